// The navigation tree on the fake backend: the layout of a session block, other users' jobs that
// cannot be read, the lazy directory listing, command states by node, refreshes and the timer.
#include "../connect/ConnectFixture.h"
#include "NavTestHelpers.h"

#include "navigator/CommandStates.h"
#include "navigator/DirListHelper.h"

#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace app;
using namespace ui;
using nav::NavNode;
using navtest::childCaptions;
using navtest::enabled;

namespace {

int queriesMatching(const testsupport::FakeBackend &fake, const QString &part)
{
    int n = 0;
    for (const auto &c : fake.calls())
        n += c.kind == testsupport::FakeBackend::Call::Query && c.sql.contains(part, Qt::CaseInsensitive);
    return n;
}

// A fake database where SCOTT may list directories, owns two jobs and sees one of HR's.
class NavFixture : public ConnectFixture {
public:
    NavFixture()
    {
        fake->addResult("session_roles", {"COUNT(1)"}, {{1}});
        fake->addResult("from user_tables", {"COUNT(1)"}, {{1}});
        fake->addResult("from user_objects", {"COUNT(1)"}, {{1}});
        fake->addResult("session_privs", {"COUNT(1)"}, {{0}});
        fake->addResult("all_directories", {"OWNER", "DIRECTORY_NAME", "DIRECTORY_PATH"},
                        {{"SYS", "DATA_PUMP_DIR", "/u01/dpdump/"}, {"SYS", "DP_OUT", "/u01/out/"}});
        fake->addResult("select \\* from user_datapump_jobs", {"JOB_NAME", "OPERATION", "JOB_MODE", "STATE"},
                        {{"JOB_A", "EXPORT   ", "SCHEMA", "EXECUTING"}, {"JOB_B", " IMPORT", "FULL", "NOT RUNNING"}});
        fake->addResult("owner_name <>", {"OWNER_NAME", "JOB_NAME", "OPERATION", "JOB_MODE", "STATE"},
                        {{"HR", "HR_EXP", "EXPORT", "TABLE", "COMPLETING"}});
        fake->addResult("select state from", {"STATE"}, {{"EXECUTING"}});
        db::Param p;
        p.name = "P_DIRECTORY";
        fake->addProcedure("getDirList", {p});
        fake->addResult("DIRLIST_TESSARO", {"FILENAME"},
                        {{"exp.dmp(4096 bytes) "}, {"empty.log(File size > 1GB)"}, {"report (v2).txt(12 bytes) "}});
    }

    NavNode *connectScott(TfrmMain &w)
    {
        db::SessionPtr s = db::Session::create();
        s->setUserName("scott");
        s->setServer("fakedb");
        s->connect();
        w.action("actRefresh")->setEnabled(true); // as the connect command does
        return w.navigator()->AddSessionNode(s);
    }
};

} // namespace

class tst_Navigator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessionBlockLayout();
    void otherJobsUnreadable();
    void noListingHelper();
    void directoryListing();
    void listingFails();
    void fileNames_data();
    void fileNames();
    void commandStates_data();
    void commandStates();
    void refreshPartialAndFull();
    void timerRules();
    void popupStopsTimer();
};

void tst_Navigator::sessionBlockLayout()
{
    NavFixture f;
    TfrmMain w;
    NavNode *s = f.connectScott(w);
    QCOMPARE(s->caption, QString("Session :: scott@fakedb"));
    QCOMPARE(s->image, 86);
    QCOMPARE(childCaptions(s), (QStringList{"scott datapump jobs", "Other datapump jobs", "Accessible Directories"}));
    NavNode *own = s->child(0);
    QCOMPARE(own->kind, QString("Pump job list"));
    QCOMPARE(own->image, 114);
    // Rows A then B are shown B then A; the state in the caption is the job's current one.
    QCOMPARE(childCaptions(own), (QStringList{"IMPORT::JOB_B (executing)", "EXPORT::JOB_A (executing)"}));
    QCOMPARE(own->child(0)->image, 96);
    const auto *job = own->child(0)->as<nav::TPumpNode>();
    QCOMPARE(job->Owner, QString("SCOTT"));
    QCOMPARE(job->Operation, QString("IMPORT"));
    QCOMPARE(job->SessionTreeNode, s);
    QCOMPARE(childCaptions(s->child(1)), QStringList{"EXPORT::HR.HR_EXP (executing)"});
    NavNode *dirs = s->child(2);
    QCOMPARE(dirs->kind, QString("Accessible Directories"));
    QCOMPARE(childCaptions(dirs), (QStringList{"DATA_PUMP_DIR(/u01/dpdump/)", "DP_OUT(/u01/out/)"}));
    QCOMPARE(dirs->child(0)->kind, QString("Directory"));
    QCOMPARE(childCaptions(dirs->child(0)), QStringList{"Loading..."});
    QVERIFY(s->as<nav::TSessNode>()->DirListingReady);
    QCOMPARE(nav::Navigator::SessionOfNode(dirs->child(0)->child(0)), s->as<nav::TSessNode>()->OraSession);
    QCOMPARE(w.navigator()->focusedNode(), s);
}

void tst_Navigator::otherJobsUnreadable()
{
    NavFixture f;
    f.fake->failOn("owner_name <>", "ORA-00942: table or view does not exist");
    TfrmMain w;
    NavNode *s = f.connectScott(w);
    QCOMPARE(childCaptions(s), (QStringList{"scott datapump jobs", "Accessible Directories"}));
    QCOMPARE(nav::Navigator::SessionOfNode(s)->tag(), 1);
    QCOMPARE(f.ui.messageTexts(), QStringList{});
    f.fake->clearCalls();
    w.navigator()->RefreshTree();
    QCOMPARE(queriesMatching(*f.fake, "owner_name <>"), 0); // never tried again
    QCOMPARE(childCaptions(s), (QStringList{"scott datapump jobs", "Accessible Directories"}));
}

void tst_Navigator::noListingHelper()
{
    NavFixture f;
    f.fake->addResult("session_roles", {"COUNT(1)"}, {{0}});
    TfrmMain w;
    NavNode *s = f.connectScott(w);
    QVERIFY(!s->as<nav::TSessNode>()->DirListingReady);
    QCOMPARE(childCaptions(s->child(2)), QStringList{nav::noListingMessage});
    QCOMPARE(s->child(2)->child(0)->image, 98);
}

void tst_Navigator::directoryListing()
{
    NavFixture f;
    TfrmMain w;
    NavNode *dir = f.connectScott(w)->child(2)->child(0);
    w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
    QCOMPARE(childCaptions(dir),
             (QStringList{"exp.dmp(4096 bytes) ", "empty.log(File size > 1GB)", "report (v2).txt(12 bytes) "}));
    const auto *file = dir->child(2)->as<nav::TFileNode>();
    QCOMPARE(file->FileName, QString("report (v2).txt"));
    QCOMPARE(file->DirName, QString("DATA_PUMP_DIR"));
    QCOMPARE(dir->child(0)->image, 16);
    QCOMPARE(f.fake->lastExecute("getDirList").params.front().asString(), QString("/u01/dpdump/"));
    // A second expansion does not list again.
    f.fake->clearCalls();
    w.tvMain()->collapse(w.navigator()->model()->indexOf(dir));
    w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
    QCOMPARE(queriesMatching(*f.fake, "DIRLIST"), 0);
}

void tst_Navigator::listingFails()
{
    NavFixture f;
    f.fake->failOn("getDirList\\(",
                   "ORA-29532: Java call terminated by uncaught Java exception: java.security.AccessControlException");
    TfrmMain w;
    NavNode *dir = f.connectScott(w)->child(2)->child(0);
    w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
    QCOMPARE(childCaptions(dir), QStringList{nav::noListingMessage});
    QCOMPARE(f.ui.messageTexts(), QStringList{});
}

void tst_Navigator::fileNames_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("name");
    QTest::newRow("sized") << "exp01.dmp(1048576 bytes) "
                           << "exp01.dmp";
    QTest::newRow("big or empty") << "huge.dmp(File size > 1GB)"
                                  << "huge.dmp";
    QTest::newRow("parenthesis in name") << "a(1).dmp(10 bytes) "
                                         << "a(1).dmp";
    QTest::newRow("size-like name") << "b(2 bytes) (File size > 1GB)"
                                    << "b(2 bytes)";
    QTest::newRow("no suffix") << "odd(name"
                               << "odd";
}

void tst_Navigator::fileNames()
{
    QFETCH(QString, listing);
    QFETCH(QString, name);
    QCOMPARE(nav::fileNameFromListing(listing), name);
}

void tst_Navigator::commandStates_data()
{
    QTest::addColumn<QString>("path"); // child positions from the session node, "" for the session node
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("createDir");
    QTest::addColumn<bool>("publicLinkOnly");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("session") << ""
                             << "11.2.0.4.0" << false << false
                             << QStringList{"actCleanUpJobs", "actDisc", "actNewExpJob", "actNewImpJob"};
    QTest::newRow("session, privileged") << ""
                                         << "11.2.0.4.0" << true << false
                                         << QStringList{"actCleanUpJobs", "actDisc", "actNewDir", "actNewExpJob",
                                                        "actNewImpJob", "actNewLink"};
    QTest::newRow("job group, public link only")
        << "0"
        << "11.2.0.4.0" << false << true << QStringList{"actNewExpJob", "actNewImpJob", "actNewLink"};
    QTest::newRow("job") << "0/0"
                         << "11.2.0.4.0" << false << false
                         << QStringList{"actDelJob", "actNewExpJob", "actNewImpJob", "actOpenJob"};
    QTest::newRow("directories group") << "2"
                                       << "11.2.0.4.0" << true << false << QStringList{};
    QTest::newRow("directory") << "2/0"
                               << "11.2.0.4.0" << false << false << QStringList{"actNewExpJob", "actPutFile"};
    QTest::newRow("placeholder") << "2/0/0"
                                 << "11.2.0.4.0" << true << false << QStringList{};
    QTest::newRow("file") << "2/0/0"
                          << "11.2.0.4.0" << false << false
                          << QStringList{"actCopyFile",  "actCopyLocal", "actFileInfo", "actGetFile",
                                         "actNewExpJob", "actNewImpJob", "actPutFile",  "actViewFile"};
    QTest::newRow("file on 10.1") << "2/0/0"
                                  << "10.1.0.5.0" << false << false
                                  << QStringList{"actCopyFile",  "actCopyLocal", "actGetFile", "actNewExpJob",
                                                 "actNewImpJob", "actPutFile",   "actViewFile"};
}

void tst_Navigator::commandStates()
{
    QFETCH(QString, path);
    QFETCH(QString, version);
    QFETCH(bool, createDir);
    QFETCH(bool, publicLinkOnly);
    QFETCH(QStringList, expected);
    NavFixture f;
    f.fake->version = version;
    if (createDir) {
        f.fake->addResult("session_privs", {"COUNT(1)"}, {{1}});
    } else if (publicLinkOnly) {
        f.fake->onExecute("never", {});
        f.fake->addResult("session_privs", {"COUNT(1)"}, {{0}});
        f.fake->queueResult("session_privs", {"COUNT(1)"}, {{0}}); // CREATE ANY DIRECTORY
        f.fake->queueResult("session_privs", {"COUNT(1)"}, {{0}}); // CREATE DATABASE LINK
        f.fake->queueResult("session_privs", {"COUNT(1)"}, {{1}}); // CREATE PUBLIC DATABASE LINK
    }
    TfrmMain w;
    NavNode *node = f.connectScott(w);
    const bool expandFirst = expected.contains("actViewFile");
    if (expandFirst)
        w.tvMain()->expand(w.navigator()->model()->indexOf(node->child(2)->child(0)));
    for (const QString &step : path.split('/', Qt::SkipEmptyParts))
        node = node->child(step.toInt());
    if (publicLinkOnly) {
        f.fake->queueResult("session_privs", {"COUNT(1)"}, {{0}});
        f.fake->queueResult("session_privs", {"COUNT(1)"}, {{0}});
        f.fake->queueResult("session_privs", {"COUNT(1)"}, {{1}});
    }
    w.navigator()->focus(node);
    QCOMPARE(enabled(w), expected);
}

void tst_Navigator::refreshPartialAndFull()
{
    NavFixture f;
    TfrmMain w;
    NavNode *s = f.connectScott(w);
    NavNode *dir = s->child(2)->child(0);
    w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
    QCOMPARE(dir->childCount(), 3);
    // Partial: the job groups are rebuilt, the listed directory stays.
    w.action("actRefresh")->trigger();
    QCOMPARE(childCaptions(s), (QStringList{"scott datapump jobs", "Other datapump jobs", "Accessible Directories"}));
    QCOMPARE(s->child(2)->child(0)->childCount(), 3);
    // Full (the Refresh View button): the open directory is listed again and stays open; once
    // closed, it comes back with its placeholder.
    f.fake->clearCalls();
    w.refreshViewButton()->trigger();
    QCOMPARE(childCaptions(s), (QStringList{"scott datapump jobs", "Other datapump jobs", "Accessible Directories"}));
    QCOMPARE(s->child(2)->child(0)->childCount(), 3);
    QVERIFY(w.tvMain()->isExpanded(w.navigator()->model()->indexOf(s->child(2)->child(0))));
    QVERIFY(!w.navigator()->FullRefreshRequested);
    w.tvMain()->collapse(w.navigator()->model()->indexOf(s->child(2)->child(0)));
    w.refreshViewButton()->trigger();
    QCOMPARE(childCaptions(s->child(2)->child(0)), QStringList{"Loading..."});
}

void tst_Navigator::timerRules()
{
    ui::ManualClock clock; // the window's timers run on it
    NavFixture f;
    TfrmMain w;
    w.seRefresh()->setValue(30);
    QVERIFY(!w.tRefresh().isActive()); // no session yet
    f.connectScott(w);
    QVERIFY(w.tRefresh().isActive());
    QCOMPARE(w.tRefresh().interval(), 30000);

    // 30 to 10 while running: taken at the next tick, when the running 30 seconds are over.
    const qint64 started = clock.now();
    w.seRefresh()->setValue(10);
    QCOMPARE(w.tRefresh().interval(), 30000);
    clock.advance(29999);
    QCOMPARE(w.tRefresh().interval(), 30000);
    clock.advance(1);
    QCOMPARE(w.tRefresh().interval(), 10000);
    QVERIFY(w.tRefresh().isActive());
    QCOMPARE(clock.dueTime(&w.tRefresh()), started + 30000 + 10000);
    QCOMPARE(w.statusPanel(0)->text(), QString("Press F1 for Help"));

    // 0 stops it at the next tick; back to 10 restarts it at once.
    w.seRefresh()->setValue(0);
    clock.advance(10000);
    QVERIFY(!w.tRefresh().isActive());
    QCOMPARE(w.tRefresh().interval(), 0);
    w.seRefresh()->setValue(10);
    QVERIFY(w.tRefresh().isActive());
    QCOMPARE(w.tRefresh().interval(), 10000);

    // A failing timed refresh is reported once; the automatic refresh goes on.
    f.fake->failOn("all_directories|user_datapump_jobs", "ORA-03113: end-of-file on communication channel");
    for (int tick = 0; tick < 2; ++tick) {
        clock.advance(w.tRefresh().interval()); // the timer fires: the failure reaches the error box
        QCOMPARE(
            f.ui.messageTexts(),
            QStringList{"The session scott@fakedb could not be refreshed:\nORA-03113: end-of-file on communication "
                        "channel"});
        QVERIFY(w.tRefresh().isActive());
        QCOMPARE(w.statusPanel(0)->text(), QString("Press F1 for Help"));
    }
}

void tst_Navigator::popupStopsTimer()
{
    NavFixture f;
    TfrmMain w;
    w.show();
    w.seRefresh()->setValue(30);
    NavNode *s = f.connectScott(w);
    QVERIFY(w.tRefresh().isActive());
    const QRect r = w.tvMain()->visualRect(w.navigator()->model()->indexOf(s));
    w.navigator()->tvMainMouseDown(r.center());
    QMenu *menu = w.popupMenu("popConnect");
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(!w.tRefresh().isActive());
    menu->close();
    QTRY_VERIFY(w.tRefresh().isActive());
    // A job node opens the job menu.
    const QRect jr = w.tvMain()->visualRect(w.navigator()->model()->indexOf(s->child(0)->child(0)));
    w.navigator()->tvMainMouseDown(jr.center());
    QTRY_VERIFY(w.popupMenu("popJob")->isVisible());
    w.popupMenu("popJob")->close();
}

QTEST_MAIN(tst_Navigator)
#include "tst_navigator.moc"
