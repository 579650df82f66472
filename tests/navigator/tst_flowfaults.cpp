// The directory listing and the command-state probes under injected faults on the practice server:
// call 1, 2, 3 ... of the flow fails in turn (with a server error or a dead session) until a run
// reaches no fault. Every run ends with the complete result or the error shown, and never leaves a
// half-listed directory behind.
#include "../connect/ConnectFixture.h"
#include "FaultLoop.h"
#include "NavTestHelpers.h"
#include "SandboxTestSupport.h"

#include "db/FaultInjection.h"
#include "navigator/DirListHelper.h"
#include "sandbox/SandboxBackend.h"

#include <QTreeView>
#include <QtTest>

using namespace app;
using namespace ui;
using nav::NavNode;
using navtest::childCaptions;
using navtest::enabled;

namespace {

const QString dumpDir = QStringLiteral("DATA_PUMP_DIR(/u01/app/oracle/admin/orcl/dpdump/)");

NavNode *directory(TfrmMain &w)
{
    NavNode *s = w.navigator()->SessionNodes().front();
    NavNode *dirs = s->child(s->childCount() - 1);
    const int at = int(childCaptions(dirs).indexOf(dumpDir));
    return at < 0 ? nullptr : dirs->child(at);
}

bool fromTheServer(const QString &text)
{
    return text.startsWith(QLatin1String("ORA-00600")) || text.startsWith(QLatin1String("ORA-03113"))
           || text.startsWith(QLatin1String("ORA-03114"));
}

const QStringList files = {"binary.bin(1024 bytes) ", "classic.dmp(512 bytes) ", "data100k.dat(100000 bytes) ",
                           "empty.txt(0 bytes) ", "sample.txt(8500 bytes) "};
// The same listing when the empty file's length could not be read: the helper's mark stays.
const QStringList filesLengthUnread = {"binary.bin(1024 bytes) ", "classic.dmp(512 bytes) ",
                                       "data100k.dat(100000 bytes) ", "empty.txt(File size > 1GB)",
                                       "sample.txt(8500 bytes) "};

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

class tst_FlowFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void listingUnderFaults_data();
    void listingUnderFaults();
    void probesUnderFaults_data();
    void probesUnderFaults();
};

void tst_FlowFaults::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_FlowFaults::cleanup()
{
    db::FaultInjection::uninstall();
}

void tst_FlowFaults::listingUnderFaults_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("server error") << int(db::FaultPlan::Kind::Error);
    QTest::newRow("dead session") << int(db::FaultPlan::Kind::DeadSession);
}

void tst_FlowFaults::listingUnderFaults()
{
    QFETCH(int, kind);
    const int runs = testsupport::faultLoop([&](testsupport::FaultRun &run) {
        ConnectFixture f;
        TfrmMain w;
        db::FaultInjection::install(testsupport::idlePlan()); // the session opened now can fail later
        f.answerDialog("scott", "tiger", "SANDBOX");
        w.action("actConn")->trigger();
        QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));
        NavNode *dir = directory(w);
        QVERIFY(dir);
        f.ui.clear();
        run.install(db::FaultPlan::Kind(kind));
        w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
        run.noteFault();
        db::FaultInjection::install(testsupport::idlePlan());
        const QString context = run.context();
        for (const QString &text : f.ui.messageTexts())
            QVERIFY2(fromTheServer(text), qPrintable(context + ": " + text));
        const QStringList shown = childCaptions(dir);
        if (!run.faulted) {
            QCOMPARE(sorted(shown), files);
            QVERIFY(f.ui.messageTexts().isEmpty());
            return;
        }
        // Failed: the directory is as before (listed again on the next expansion), or shows the
        // message node of a helper that could not run, or every file with the empty one's length
        // left unknown; never a part of the files.
        QVERIFY2(shown == QStringList{"Loading..."} || shown == QStringList{nav::noListingMessage}
                     || sorted(shown) == files || sorted(shown) == filesLengthUnread,
                 qPrintable(context + ": " + shown.join(", ")));
        if (shown == QStringList{"Loading..."} && kind == int(db::FaultPlan::Kind::Error)) {
            f.ui.clear();
            w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
            QVERIFY2(sorted(childCaptions(dir)) == files, qPrintable(context));
        }
    });
    QVERIFY(runs > 2);
}

void tst_FlowFaults::probesUnderFaults_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("server error") << int(db::FaultPlan::Kind::Error);
    QTest::newRow("dead session") << int(db::FaultPlan::Kind::DeadSession);
}

void tst_FlowFaults::probesUnderFaults()
{
    QFETCH(int, kind);
    const QStringList fileCommands = {"actCopyFile",  "actCopyLocal", "actFileInfo", "actGetFile",
                                      "actNewExpJob", "actNewImpJob", "actPutFile",  "actViewFile"};
    const int runs = testsupport::faultLoop([&](testsupport::FaultRun &run) {
        ConnectFixture f;
        TfrmMain w;
        db::FaultInjection::install(testsupport::idlePlan());
        f.answerDialog("scott", "tiger", "SANDBOX");
        w.action("actConn")->trigger();
        NavNode *dir = directory(w);
        w.tvMain()->expand(w.navigator()->model()->indexOf(dir));
        NavNode *file = dir->child(0);
        w.navigator()->focus(dir);
        f.ui.clear();
        run.install(db::FaultPlan::Kind(kind));
        w.navigator()->focus(file); // the file node's commands and their privilege probes
        run.noteFault();
        db::FaultInjection::install(testsupport::idlePlan());
        const QString context = run.context();
        for (const QString &text : f.ui.messageTexts())
            QVERIFY2(fromTheServer(text), qPrintable(context + ": " + text));
        if (!run.faulted) {
            QCOMPARE(enabled(w), fileCommands);
            return;
        }
        // The commands that need no probe are on whatever the probes did.
        for (const char *id : {"actNewExpJob", "actNewImpJob", "actPutFile"})
            QVERIFY2(w.action(id)->isEnabled(), qPrintable(context + ": " + id));
        if (kind == int(db::FaultPlan::Kind::Error)) {
            w.navigator()->focus(dir);
            w.navigator()->focus(file);
            QVERIFY2(enabled(w) == fileCommands, qPrintable(context + ": " + enabled(w).join(", ")));
        }
    });
    QVERIFY(runs > 1);
}

QTEST_MAIN(tst_FlowFaults)
#include "tst_flowfaults.moc"
