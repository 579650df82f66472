// Partial and full refreshes under injected faults on the practice server: each call of the refresh
// fails in turn; every run ends with the error shown (or no error when the fault was swallowed), and
// the next clean refresh brings back the complete tree.
#include "../connect/ConnectFixture.h"
#include "FaultLoop.h"
#include "SandboxTestSupport.h"

#include "db/FaultInjection.h"
#include "sandbox/SandboxBackend.h"

#include <QtTest>

using namespace app;
using namespace ui;

namespace {
QStringList groups(const nav::NavNode *n)
{
    QStringList out;
    for (int i = 0; i < n->childCount(); ++i)
        out << n->child(i)->caption;
    return out;
}
} // namespace

class tst_RefreshFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void refreshUnderFaults_data();
    void refreshUnderFaults();
};

void tst_RefreshFaults::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_RefreshFaults::cleanup()
{
    db::FaultInjection::uninstall();
}

void tst_RefreshFaults::refreshUnderFaults_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("partial") << false;
    QTest::newRow("full") << true;
}

void tst_RefreshFaults::refreshUnderFaults()
{
    QFETCH(bool, full);
    ConnectFixture f;
    TfrmMain w;
    db::FaultInjection::install(testsupport::idlePlan()); // connections made now can fail later
    f.answerDialog("system", "manager", "SANDBOX");
    w.action("actConn")->trigger();
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));
    nav::NavNode *s = w.navigator()->SessionNodes().front();
    const QStringList complete = groups(s);
    QCOMPARE(complete, (QStringList{"system datapump jobs", "Other datapump jobs", "Accessible Directories"}));

    const int runs = testsupport::faultLoop([&](testsupport::FaultRun &run) {
        f.ui.clear();
        run.install(); // counted from here on
        if (full)
            w.refreshViewButton()->trigger();
        else
            w.action("actRefresh")->trigger();
        run.noteFault();
        db::FaultInjection::install(testsupport::idlePlan());
        const QString context = run.context();
        const bool faulted = run.faulted;
        QVERIFY2(!w.navigator()->FullRefreshRequested, qPrintable(context));
        // The injected error is shown as it stands, or within the report of the session that
        // could not be refreshed, which is then marked.
        for (const QString &text : f.ui.messageTexts())
            QVERIFY2(text.startsWith("ORA-00600")
                         || text.startsWith("The session system@SANDBOX could not be refreshed:\nORA-00600"),
                     qPrintable(context + ": " + text));
        QVERIFY2(faulted || s->caption == "Session :: system@SANDBOX", qPrintable(context + ": " + s->caption));
        // The tree stays usable: the next clean refresh restores every group and the caption. An
        // internal error reading other users' jobs does not hide them for good.
        f.ui.clear();
        w.refreshViewButton()->trigger();
        QVERIFY2(f.ui.messageTexts().isEmpty(), qPrintable(context));
        QVERIFY2(groups(s) == complete, qPrintable(context + ": " + groups(s).join(", ")));
        QCOMPARE(s->caption, QString("Session :: system@SANDBOX"));
        QCOMPARE(nav::Navigator::SessionOfNode(s)->tag(), 0);
    });
    QVERIFY(runs > 3);
}

QTEST_MAIN(tst_RefreshFaults)
#include "tst_refreshfaults.moc"
