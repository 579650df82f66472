// A session whose server goes away, end to end in the window layer on the practice server: the
// refresh reports it once and marks it, the sessions after it are still refreshed, the automatic
// refresh goes on, the session disconnects cleanly and the other session is untouched.
#include "../connect/ConnectFixture.h"
#include "SandboxTestSupport.h"

#include "db/FaultInjection.h"
#include "sandbox/SandboxBackend.h"

#include "db/Script.h"
#include "ui/CommandRunner.h"

#include <QLabel>
#include <QTreeView>
#include <QtTest>

using namespace app;
using namespace ui;

class tst_DeadSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void lostSession();
};

void tst_DeadSession::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_DeadSession::cleanup()
{
    db::FaultInjection::uninstall();
}

void tst_DeadSession::lostSession()
{
    ConnectFixture f;
    TfrmMain w;
    // Every connection made from now on is wrapped; nothing fails until the plan says so.
    db::FaultPlan idle;
    idle.failAtCall = 1000000;
    db::FaultInjection::install(idle);
    f.answerDialog("scott", "tiger", "SANDBOX");
    w.action("actConn")->trigger();
    f.answerDialog("system", "manager", "SANDBOX");
    w.action("actConn")->trigger();
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(2));
    nav::NavNode *scottNode = w.navigator()->SessionNodes()[0];
    nav::NavNode *systemNode = w.navigator()->SessionNodes()[1];
    const db::SessionPtr scott = nav::Navigator::SessionOfNode(scottNode);
    const db::SessionPtr system = nav::Navigator::SessionOfNode(systemNode);
    f.ui.clear();

    // SYSTEM makes a directory: the next full refresh shows it, although SCOTT's session, first in
    // the tree, fails before.
    db::Script(system, QStringLiteral("create or replace directory NEW_DIR as '/tmp/new_dir'")).execute();

    // SCOTT's server goes away during a refresh: its own-jobs query is the first to see it.
    db::FaultPlan lost;
    lost.sqlPattern = QRegularExpression("^select \\* from user_datapump_jobs$");
    lost.kind = db::FaultPlan::Kind::DeadSession;
    db::FaultInjection::install(lost);
    w.refreshViewButton()->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{"The session scott@SANDBOX could not be refreshed:\n"
                                              "ORA-03113: end-of-file on communication channel"});
    QCOMPARE(scottNode->caption, QString("Session :: scott@SANDBOX (refresh failed)"));
    QCOMPARE(systemNode->caption, QString("Session :: system@SANDBOX"));
    const nav::NavNode *systemDirs = nav::Navigator::childByCaption(systemNode, "Accessible Directories");
    QVERIFY(systemDirs && nav::Navigator::childByCaption(systemDirs, "NEW_DIR(/tmp/new_dir)"));

    // Reported once: later refreshes, timed or not, say nothing more, and the timer keeps running.
    f.ui.clear();
    w.action("actRefresh")->trigger();
    QVERIFY(runCommand([&] { w.navigator()->tRefreshTimer(); }));
    QCOMPARE(f.ui.messageTexts(), QStringList{});
    QVERIFY(w.tRefresh().isActive());
    QCOMPARE(w.statusPanel(0)->text(), QString("Press F1 for Help"));
    QCOMPARE(scottNode->caption, QString("Session :: scott@SANDBOX (refresh failed)"));

    // Focusing it asks nothing more of the dead server; it can still be disconnected.
    w.navigator()->focus(scottNode);
    QCOMPARE(f.ui.messageTexts(), QStringList{});
    QVERIFY(w.action("actDisc")->isEnabled());

    // Disconnecting it is clean, and the other session works on.
    f.ui.clear();
    f.ui.yesNoAnswers = {true};
    w.action("actDisc")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{"Are you sure to disconnect?"});
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));
    QVERIFY(!scott->isConnected());
    f.ui.clear();
    w.action("actRefresh")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{});
    QVERIFY(system->isConnected());
    QCOMPARE(systemNode->child(0)->caption, QString("system datapump jobs"));
}

QTEST_MAIN(tst_DeadSession)
#include "tst_deadsession.moc"
