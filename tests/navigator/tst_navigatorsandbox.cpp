// The navigation tree end to end on the practice server: connect through the dialog, see the groups
// and directories, list a directory, the command states of each kind of node, and a full refresh
// that brings the placeholders back.
#include "../connect/ConnectFixture.h"
#include "NavTestHelpers.h"
#include "SandboxTestSupport.h"

#include "db/Session.h"
#include "navigator/CommandStates.h"
#include "navigator/DirListHelper.h"
#include "sandbox/SandboxBackend.h"
#include "sandbox/datapump/DataPump.h"

#include <QTreeView>
#include <QtTest>

using namespace app;
using namespace ui;
using nav::NavNode;
using navtest::childCaptions;
using navtest::enabled;

namespace {

NavNode *connectAs(ConnectFixture &f, TfrmMain &w, const QString &user, const QString &password, const QString &db)
{
    f.answerDialog(user, password, db);
    w.action("actConn")->trigger();
    return w.navigator()->SessionNodes().empty() ? nullptr : w.navigator()->SessionNodes().back();
}

} // namespace

class tst_NavigatorSandbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void listAndRefresh();
    void withoutJavaPrivilege();
    void fileInformationNotOn101();
    void jobNodes();
};

void tst_NavigatorSandbox::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_NavigatorSandbox::listAndRefresh()
{
    ConnectFixture f;
    TfrmMain w;
    NavNode *s = connectAs(f, w, "scott", "tiger", "SANDBOX");
    QVERIFY(s);
    QCOMPARE(f.ui.messageTexts(), QStringList{});
    // SCOTT may not read other users' jobs: that group is absent.
    QCOMPARE(childCaptions(s), (QStringList{"scott datapump jobs", "Accessible Directories"}));
    NavNode *dirs = s->child(1);
    QVERIFY(childCaptions(dirs).contains("DATA_PUMP_DIR(/u01/app/oracle/admin/orcl/dpdump/)"));
    NavNode *dir = dirs->child(int(childCaptions(dirs).indexOf("DATA_PUMP_DIR(/u01/app/oracle/admin/orcl/dpdump/)")));
    QCOMPARE(childCaptions(dir), QStringList{"Loading..."});
    QCOMPARE(enabled(w), (QStringList{"actCleanUpJobs", "actDisc", "actNewExpJob", "actNewImpJob"}));

    w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
    const QStringList files = childCaptions(dir);
    QStringList sortedFiles = files;
    sortedFiles.sort();
    QCOMPARE(sortedFiles,
             (QStringList{"binary.bin(1024 bytes) ", "classic.dmp(512 bytes) ", "data100k.dat(100000 bytes) ",
                          "empty.txt(0 bytes) ", "sample.txt(8500 bytes) "}));
    w.navigator()->focus(dir);
    QCOMPARE(enabled(w), (QStringList{"actNewExpJob", "actPutFile"}));
    w.navigator()->focus(dir->child(0));
    QCOMPARE(enabled(w), (QStringList{"actCopyFile", "actCopyLocal", "actFileInfo", "actGetFile", "actNewExpJob",
                                      "actNewImpJob", "actPutFile", "actViewFile"}));
    w.navigator()->focus(dirs);
    QCOMPARE(enabled(w), QStringList{});

    // A partial refresh keeps the listing; a full one lists the open directory again and brings
    // the placeholder back everywhere else.
    const int dirRow = dir->row();
    w.action("actRefresh")->trigger();
    QCOMPARE(s->child(1)->child(dirRow)->childCount(), 5);
    w.refreshViewButton()->trigger();
    for (int i = 0; i < s->child(1)->childCount(); ++i)
        QCOMPARE(childCaptions(s->child(1)->child(i)).size(), i == dirRow ? 5 : 1);
    QCOMPARE(childCaptions(s->child(1)->child(dirRow)), files);
    w.tvMain()->collapse(w.navigator()->model()->indexOf(s->child(1)->child(dirRow)));
    w.refreshViewButton()->trigger();
    for (int i = 0; i < s->child(1)->childCount(); ++i)
        QCOMPARE(childCaptions(s->child(1)->child(i)), QStringList{"Loading..."});
    QCOMPARE(f.ui.messageTexts(), QStringList{});
}

void tst_NavigatorSandbox::withoutJavaPrivilege()
{
    ConnectFixture f;
    TfrmMain w;
    NavNode *s = connectAs(f, w, "hr", "hr", "SANDBOX");
    QVERIFY(s);
    QCOMPARE(childCaptions(s->child(s->childCount() - 1)), QStringList{nav::noListingMessage});
}

void tst_NavigatorSandbox::fileInformationNotOn101()
{
    ConnectFixture f;
    TfrmMain w;
    NavNode *s = connectAs(f, w, "system", "manager", "SANDBOX-10.1");
    QVERIFY(s);
    NavNode *dirs = s->child(s->childCount() - 1);
    NavNode *dir = dirs->child(int(childCaptions(dirs).indexOf(QRegularExpression("DATA_PUMP_DIR\\(.*"))));
    w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
    QVERIFY(dir->childCount() > 0);
    w.navigator()->focus(dir->child(0));
    QVERIFY(w.action("actViewFile")->isEnabled());
    QVERIFY(!w.action("actFileInfo")->isEnabled());
    QVERIFY(w.action("actNewDir")->isEnabled()); // SYSTEM holds CREATE ANY DIRECTORY
}

void tst_NavigatorSandbox::jobNodes()
{
    // Jobs that stay: SCOTT's running export and a job SCOTT stopped keeping its master table.
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 600);
    db::SessionPtr scott = sandboxtest::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    const QString define = QStringLiteral(
        "declare hd number;\nbegin\n  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, '%1');\n"
        "  dbms_datapump.add_file(hd, '%2.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n  dbms_datapump.start_job(hd);\n"
        "  %3\n  dbms_datapump.detach(hd);\nend;");
    db::ParamList none;
    scott->connection().execute(define.arg("RUNNING_EXPORT", "running", ""), none);
    scott->connection().execute(
        QStringLiteral(
            "declare hd number;\nbegin\n  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, 'STOPPED_EXPORT');\n"
            "  dbms_datapump.add_file(hd, 'stopped.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n  "
            "dbms_datapump.start_job(hd);\n"
            "  dbms_datapump.stop_job(hd, 1, 1, 0);\nend;"),
        none);

    ConnectFixture f;
    TfrmMain w;
    NavNode *s = connectAs(f, w, "scott", "tiger", "SANDBOX");
    QVERIFY(s);
    QCOMPARE(childCaptions(s->child(0)),
             (QStringList{"EXPORT::STOPPED_EXPORT (not running)", "EXPORT::RUNNING_EXPORT (executing)"}));
    w.navigator()->focus(s->child(0)->child(0));
    QCOMPARE(enabled(w), (QStringList{"actDelJob", "actNewExpJob", "actNewImpJob", "actOpenJob"}));

    // SYSTEM reads every job: its own group is empty and SCOTT's jobs come with their owner.
    NavNode *system = connectAs(f, w, "system", "manager", "SANDBOX");
    QVERIFY(system);
    QCOMPARE(system->child(0)->childCount(), 0);
    QStringList others = childCaptions(system->child(1));
    others.sort();
    QCOMPARE(others,
             (QStringList{"EXPORT::SCOTT.RUNNING_EXPORT (executing)", "EXPORT::SCOTT.STOPPED_EXPORT (not running)"}));

    // When the jobs are gone, a refresh shows it.
    scott->connection().execute(
        QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.attach('STOPPED_EXPORT');\n  "
                       "dbms_datapump.stop_job(hd, 1, 0, 0);\n"
                       "  hd := dbms_datapump.attach('RUNNING_EXPORT');\n  dbms_datapump.stop_job(hd, 1, 0, 0);\nend;"),
        none);
    w.action("actRefresh")->trigger();
    QCOMPARE(w.navigator()->SessionNodes().front()->child(0)->childCount(), 0);
    QCOMPARE(f.ui.messageTexts(), QStringList{});
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
}

QTEST_MAIN(tst_NavigatorSandbox)
#include "tst_navigatorsandbox.moc"
