// The connect command under injected faults, in the manner of SQLite's fault tests: call 1, 2, 3 ...
// of the whole flow fails in turn until a run reaches no fault. Every run must end either with the
// complete session block or with the error shown and nothing left behind.
#include "ConnectFixture.h"
#include "FaultLoop.h"
#include "SandboxTestSupport.h"

#include "connect/ProfileFile.h"
#include "db/FaultInjection.h"
#include "sandbox/SandboxBackend.h"

#include <QtTest>

using namespace app;
using namespace ui;

class tst_ConnectFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void connectUnderFaults_data();
    void connectUnderFaults();
};

void tst_ConnectFaults::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_ConnectFaults::cleanup()
{
    db::FaultInjection::uninstall();
}

void tst_ConnectFaults::connectUnderFaults_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("server error") << int(db::FaultPlan::Kind::Error);
    QTest::newRow("dead session") << int(db::FaultPlan::Kind::DeadSession);
}

void tst_ConnectFaults::connectUnderFaults()
{
    QFETCH(int, kind);
    const QStringList groups = {"system datapump jobs", "Other datapump jobs", "Accessible Directories"};
    const int runs = testsupport::faultLoop(
        [&](testsupport::FaultRun &run) {
            ConnectFixture f;
            // Profiles stored before: every run, whatever fails, leaves them in the file.
            const QList<conn::TProfile> stored = {{"scott", "SANDBOX", "", false}, {"hr", "SANDBOX-10.2", "", false}};
            QVERIFY(conn::ProfileFile::save(conn::ProfileFile::defaultPath(), stored).isEmpty());
            TfrmMain w;
            run.install(db::FaultPlan::Kind(kind));
            f.answerDialog("system", "manager", "SANDBOX");
            w.action("actConn")->trigger();
            run.noteFault();
            db::FaultInjection::uninstall();
            const auto &nodes = w.navigator()->SessionNodes();
            const conn::ProfileLoadResult profiles = conn::ProfileFile::load(conn::ProfileFile::defaultPath());
            QVERIFY2(profiles.error.isEmpty(), qPrintable(profiles.error));
            QStringList names;
            for (const conn::TProfile &p : profiles.profiles)
                names << p.UserName + "@" + p.Database;
            const QString context = run.context();
            QVERIFY2(names == (QStringList{"scott@SANDBOX", "hr@SANDBOX-10.2", "system@SANDBOX"}),
                     qPrintable(context + ": " + names.join(", ")));
            if (!run.faulted) {
                QCOMPARE(nodes.size(), size_t(1));
                QCOMPARE(f.ui.messageTexts(), QStringList{});
                return;
            }
            if (nodes.empty()) {
                // Refused: the error was shown, nothing stays connected, the commands stay off.
                QVERIFY2(f.ui.count("error") == 1, qPrintable(context));
                QVERIFY2(!w.action("actDisc")->isEnabled(), qPrintable(context));
                QVERIFY2(w.navigator()->model()->root()->childCount() == 0, qPrintable(context));
            } else {
                // Accepted: the block is complete (a swallowed fault only hides the listing helper
                // or the other users' jobs, or warns about DBMS_DATAPUMP); a failing privilege probe
                // of the command states is shown, as a failing probe always is.
                QVERIFY2(nodes.size() == 1, qPrintable(context));
                const nav::NavNode *s = nodes.front();
                QVERIFY2(s->childCount() >= 2, qPrintable(context));
                QVERIFY2(s->child(0)->caption == groups[0], qPrintable(context));
                QVERIFY2(s->child(s->childCount() - 1)->caption == groups[2], qPrintable(context));
                for (const auto &shown : f.ui.shown())
                    if (shown.kind == "error")
                        QVERIFY2(shown.text.startsWith("ORA-00600") || shown.text.startsWith("ORA-0311"),
                                 qPrintable(context + ": " + shown.text));
            }
        },
        400);
    QVERIFY(runs > 5);
}

QTEST_MAIN(tst_ConnectFaults)
#include "tst_connectfaults.moc"
