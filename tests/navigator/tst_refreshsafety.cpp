// The navigation tree while it is rebuilt, on the practice server: no focus handling, probe or
// timer tick inside a refresh; an expansion that lets a disconnect or a refresh run first; errors
// reading other users' jobs; a refresh that keeps the focused node and the open directories; the
// size of an empty file.
#include "../connect/ConnectFixture.h"
#include "FaultLoop.h"
#include "NavTestHelpers.h"
#include "SandboxTestSupport.h"

#include "db/FaultInjection.h"
#include "sandbox/SandboxBackend.h"
#include "sandbox/datapump/DataPump.h"
#include "ui/CommandRunner.h"

#include <QLabel>
#include <QTreeView>
#include <QtTest>

using namespace app;
using namespace ui;
using nav::NavNode;
using navtest::childCaptions;
using navtest::enabled;

namespace {

const QString dumpDir = QStringLiteral("DATA_PUMP_DIR(/u01/app/oracle/admin/orcl/dpdump/)");
const QStringList files = {"binary.bin(1024 bytes) ", "classic.dmp(512 bytes) ", "data100k.dat(100000 bytes) ",
                           "empty.txt(0 bytes) ", "sample.txt(8500 bytes) "};
const QStringList fileCommands = {"actCopyFile",  "actCopyLocal", "actFileInfo", "actGetFile",
                                  "actNewExpJob", "actNewImpJob", "actPutFile",  "actViewFile"};
const QString injected = QStringLiteral("ORA-00600: internal error code, arguments: [fault injected]");

// An interaction that lets the test act while an error box is up.
class BoxHook : public RecordingInteraction {
public:
    std::function<void()> whileShown;
    void errorBox(const QString &text) override
    {
        RecordingInteraction::errorBox(text);
        if (whileShown)
            whileShown();
    }
};

NavNode *dumpDirectory(const NavNode *session)
{
    const NavNode *dirs = nav::Navigator::childByCaption(session, QStringLiteral("Accessible Directories"));
    return dirs ? nav::Navigator::childByCaption(dirs, dumpDir) : nullptr;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

void runSql(const QString &user, const QString &password, const QString &sql)
{
    db::SessionPtr s = sandboxtest::logon(user, password);
    db::ParamList none;
    s->connection().execute(sql, none);
    s->disconnect();
}

} // namespace

class tst_RefreshSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void noProbeOrTickInsideARefresh();
    void expansionLetsOtherWorkRunFirst_data();
    void expansionLetsOtherWorkRunFirst();
    void otherJobsErrors_data();
    void otherJobsErrors();
    void refreshKeepsFocusAndOpenDirectories();
    void refreshKeepsAFocusedJob();
    void emptyFileSize();
};

void tst_RefreshSafety::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_RefreshSafety::cleanup()
{
    db::FaultInjection::uninstall();
}

// The focused job group is removed and rebuilt by the refresh while every privilege probe fails,
// and the refresh timer fires while the probe's error box is up.
void tst_RefreshSafety::noProbeOrTickInsideARefresh()
{
    ConnectFixture f;
    TfrmMain w;
    db::FaultInjection::install(testsupport::idlePlan());
    NavNode *s = f.connectAs(w, "system", "manager");
    QVERIFY(s);
    w.navigator()->focus(s->child(0));
    QVERIFY(w.tRefresh().isActive());

    BoxHook hook;
    setInteraction(&hook);
    QList<bool> refreshingAtBox;
    int ticks = 0;
    hook.whileShown = [&] {
        refreshingAtBox << w.navigator()->refreshing();
        if (ticks++ == 0)
            runCommand([&] { w.navigator()->tRefreshTimer(); });
    };
    db::FaultPlan probes;
    probes.sqlPattern = QRegularExpression("session_privs");
    probes.repeat = true;
    db::FaultInjection::install(probes);
    w.refreshViewButton()->trigger();
    db::FaultInjection::install(testsupport::idlePlan());
    setInteraction(&f.ui);

    // One box for the refresh and one for the tick inside it, each after its rebuild was done.
    QCOMPARE(refreshingAtBox, (QList<bool>{false, false}));
    QCOMPARE(hook.messageTexts(), (QStringList{injected, injected}));
    QCOMPARE(childCaptions(s), (QStringList{"system datapump jobs", "Other datapump jobs", "Accessible Directories"}));
    QCOMPARE(w.navigator()->focusedNode(), s->child(0));
    QVERIFY(w.tRefresh().isActive());
}

void tst_RefreshSafety::expansionLetsOtherWorkRunFirst_data()
{
    QTest::addColumn<bool>("disconnect");
    QTest::newRow("disconnect") << true;
    QTest::newRow("full refresh") << false;
}

// Expanding a directory lets pending events run first; what they free must not be used.
void tst_RefreshSafety::expansionLetsOtherWorkRunFirst()
{
    QFETCH(bool, disconnect);
    ConnectFixture f;
    TfrmMain w;
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    NavNode *dir = dumpDirectory(s);
    QVERIFY(dir);
    f.ui.clear();
    f.ui.yesNoAnswers = {true};
    QTimer::singleShot(0, &w, [&] {
        if (disconnect)
            w.action("actDisc")->trigger();
        else
            w.refreshViewButton()->trigger();
    });
    w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
    if (disconnect) {
        QCOMPARE(f.ui.messageTexts(), QStringList{"Are you sure to disconnect?"});
        QVERIFY(w.navigator()->SessionNodes().empty());
        QCOMPARE(w.navigator()->model()->root()->childCount(), 0);
    } else {
        // The refresh replaced the node; the new one waits for its own expansion.
        QCOMPARE(f.ui.messageTexts(), QStringList{});
        NavNode *fresh = dumpDirectory(s);
        QVERIFY(fresh);
        QCOMPARE(childCaptions(fresh), QStringList{"Loading..."});
        w.tvMain()->expand(w.navigator()->model()->indexOf(fresh));
        QCOMPARE(sorted(childCaptions(fresh)), files);
    }
}

void tst_RefreshSafety::otherJobsErrors_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("atConnect");
    QTest::addColumn<bool>("forGood");
    const QString noView = QStringLiteral("ORA-00942: table or view does not exist");
    const QString noPrivilege = QStringLiteral("ORA-01031: insufficient privileges");
    const QString lost = QStringLiteral("ORA-03113: end-of-file on communication channel");
    QTest::newRow("no such view, at connect") << noView << true << true;
    QTest::newRow("no such view, at refresh") << noView << false << true;
    QTest::newRow("no privilege, at refresh") << noPrivilege << false << true;
    QTest::newRow("internal error, at connect") << injected << true << false;
    QTest::newRow("internal error, at refresh") << injected << false << false;
    QTest::newRow("lost contact, at refresh") << lost << false << false;
}

// Only a dictionary that refuses the view hides other users' jobs for good; any other error is
// shown and the group is read again at the next refresh.
void tst_RefreshSafety::otherJobsErrors()
{
    QFETCH(QString, error);
    QFETCH(bool, atConnect);
    QFETCH(bool, forGood);
    ConnectFixture f;
    TfrmMain w;
    db::FaultPlan plan;
    plan.sqlPattern = QRegularExpression("dba_datapump_jobs");
    plan.errorText = error;
    db::FaultInjection::install(atConnect ? plan : testsupport::idlePlan());
    NavNode *s = f.connectAs(w, "system", "manager");
    QVERIFY(s);
    const QString caption = QStringLiteral("Session :: system@SANDBOX");
    const QStringList complete = {"system datapump jobs", "Other datapump jobs", "Accessible Directories"};
    const QStringList without = {"system datapump jobs", "Accessible Directories"};
    if (!atConnect) {
        QCOMPARE(childCaptions(s), complete);
        f.ui.clear();
        db::FaultInjection::install(plan);
        w.action("actRefresh")->trigger();
        db::FaultInjection::install(testsupport::idlePlan());
    }
    QCOMPARE(childCaptions(s), without);
    QStringList expected;
    if (!forGood)
        expected << (atConnect ? error
                               : QStringLiteral("The session system@SANDBOX could not be refreshed:\n") + error);
    QCOMPARE(f.ui.messageTexts(), expected);
    QCOMPARE(s->caption, caption + (forGood || atConnect ? QString() : nav::Navigator::refreshFailedMark));

    f.ui.clear();
    w.action("actRefresh")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{});
    QCOMPARE(childCaptions(s), forGood ? without : complete);
    QCOMPARE(s->caption, caption);
    QCOMPARE(nav::Navigator::SessionOfNode(s)->tag(), forGood ? 1 : 0);
}

void tst_RefreshSafety::refreshKeepsFocusAndOpenDirectories()
{
    ConnectFixture f;
    TfrmMain w;
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    w.tvMain()->expand(w.navigator()->model()->indexOf(dumpDirectory(s)));
    w.navigator()->focus(nav::Navigator::childByCaption(dumpDirectory(s), "sample.txt(8500 bytes) "));
    QCOMPARE(enabled(w), fileCommands);
    f.ui.clear();

    for (const QString how : {"partial", "full", "timed"}) {
        if (how == "partial")
            w.action("actRefresh")->trigger();
        else if (how == "full")
            w.refreshViewButton()->trigger();
        else
            w.navigator()->tRefreshTimer();
        NavNode *dir = dumpDirectory(s);
        QVERIFY2(w.tvMain()->isExpanded(w.navigator()->model()->indexOf(dir)), qPrintable(how));
        QCOMPARE(sorted(childCaptions(dir)), files);
        NavNode *focused = w.navigator()->focusedNode();
        QVERIFY2(focused && focused->parent() == dir, qPrintable(how));
        QCOMPARE(focused->caption, QString("sample.txt(8500 bytes) "));
        QCOMPARE(enabled(w), fileCommands);
    }

    // A listed directory that was closed again comes back with its placeholder; the focus moves to
    // the nearest node that is still there.
    w.tvMain()->collapse(w.navigator()->model()->indexOf(dumpDirectory(s)));
    w.refreshViewButton()->trigger();
    QCOMPARE(childCaptions(dumpDirectory(s)), QStringList{"Loading..."});
    QCOMPARE(w.navigator()->focusedNode(), dumpDirectory(s));
    QCOMPARE(enabled(w), (QStringList{"actNewExpJob", "actPutFile"}));
    QCOMPARE(f.ui.messageTexts(), QStringList{});
}

void tst_RefreshSafety::refreshKeepsAFocusedJob()
{
    runSql("SCOTT", "tiger",
           "declare hd number;\nbegin\n  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, 'KEPT_JOB');\n"
           "  dbms_datapump.add_file(hd, 'kept.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n  dbms_datapump.start_job(hd);\n"
           "  dbms_datapump.stop_job(hd, 1, 1, 0);\nend;");
    ConnectFixture f;
    TfrmMain w;
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    QCOMPARE(childCaptions(s->child(0)), QStringList{"EXPORT::KEPT_JOB (not running)"});
    w.navigator()->focus(s->child(0)->child(0));
    const QStringList jobCommands = {"actDelJob", "actNewExpJob", "actNewImpJob", "actOpenJob"};
    QCOMPARE(enabled(w), jobCommands);

    // The timed refresh rebuilds the job list under the user's hands; the job stays focused.
    w.navigator()->tRefreshTimer();
    NavNode *focused = w.navigator()->focusedNode();
    QVERIFY(focused && focused->as<nav::TPumpNode>());
    QCOMPARE(focused->as<nav::TPumpNode>()->JobName, QString("KEPT_JOB"));
    QCOMPARE(enabled(w), jobCommands);

    // Once the job is gone, its group takes the focus.
    runSql("SCOTT", "tiger",
           "declare hd number;\nbegin\n  hd := dbms_datapump.attach('KEPT_JOB');\n  dbms_datapump.stop_job(hd, 1, 0, "
           "0);\nend;");
    w.navigator()->tRefreshTimer();
    QCOMPARE(w.navigator()->focusedNode(), s->child(0));
    QCOMPARE(childCaptions(s->child(0)), QStringList{});
    QCOMPARE(enabled(w), (QStringList{"actNewExpJob", "actNewImpJob"}));
    QCOMPARE(f.ui.messageTexts(), QStringList{});
}

// The listing helper marks an empty file like a huge one; the server's length tells them apart,
// and the mark stays when that length cannot be read.
void tst_RefreshSafety::emptyFileSize()
{
    for (const bool lengthReadable : {true, false}) {
        ConnectFixture f;
        TfrmMain w;
        db::FaultInjection::install(testsupport::idlePlan());
        NavNode *s = f.connectAs(w, "scott", "tiger");
        QVERIFY(s);
        db::FaultPlan plan;
        plan.sqlPattern = QRegularExpression("getlength");
        plan.repeat = true;
        db::FaultInjection::install(lengthReadable ? testsupport::idlePlan() : plan);
        NavNode *dir = dumpDirectory(s);
        w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
        QStringList expected = files;
        if (!lengthReadable)
            expected.replace(int(expected.indexOf("empty.txt(0 bytes) ")), "empty.txt(File size > 1GB)");
        QCOMPARE(sorted(childCaptions(dir)), sorted(expected));
        const NavNode *empty = dir->child(int(childCaptions(dir).indexOf(QRegularExpression("^empty\\.txt\\(.*"))));
        QCOMPARE(empty->as<nav::TFileNode>()->FileName, QString("empty.txt"));
        QCOMPARE(f.ui.messageTexts(), QStringList{});
    }
}

QTEST_MAIN(tst_RefreshSafety)
#include "tst_refreshsafety.moc"
