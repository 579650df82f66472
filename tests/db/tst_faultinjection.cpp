// The fault-injecting wrapper: reading its setting, failing the Nth call or matching calls, dead
// sessions, short and empty LOBs, and a first fault loop over a small flow.
#include "FakeBackend.h"
#include "FaultLoop.h"
#include "TestHelpers.h"
#include "db/FaultInjection.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"

#include <QtTest>

using namespace db;
using testsupport::FakeBackend;

// Exercises FaultInjection on top of a FakeBackend registered as server FAKE, which answers any
// SQL containing dual with the single row X.
class tst_FaultInjection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void parse_data();
    void parse();
    void nthCall();
    void matchingSql();
    void deadSession();
    void lobs_data();
    void lobs();
    void faultLoop();

private:
    std::shared_ptr<FakeBackend> fake;
    // Opens a fresh session on the fake; its connect is itself a call the injector sees, which is
    // why call numbers count from it.
    SessionPtr open()
    {
        SessionPtr s = Session::create();
        s->setUserName("scott");
        s->setServer("FAKE");
        s->connect();
        return s;
    }
    // Returns the message of a DbError thrown by f, or an empty string when f returns normally;
    // any other exception passes through.
    QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    }
};

void tst_FaultInjection::init()
{
    fake = FakeBackend::install("FAKE");
    fake->addResult("dual", {"DUMMY"}, {{"X"}});
}

void tst_FaultInjection::cleanup()
{
    FaultInjection::uninstall();
    fake->uninstall();
}

void tst_FaultInjection::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("kind");
    // A plan needs a target, either call= or sql=; error= takes either server text, which gives
    // Kind::Error, or one of the words dead, shortlob and emptylob.
    QTest::newRow("call and text") << "call=3;error=ORA-01555: snapshot too old" << true << 3
                                   << int(FaultPlan::Kind::Error);
    QTest::newRow("dead by sql") << "sql=all_directories;error=dead" << true << 0 << int(FaultPlan::Kind::DeadSession);
    QTest::newRow("short lob, repeated") << "call=2;error=shortlob;repeat=1" << true << 2
                                         << int(FaultPlan::Kind::ShortLob);
    QTest::newRow("empty lob") << "sql=dbms_lob;error=emptylob" << true << 0 << int(FaultPlan::Kind::EmptyLob);
    QTest::newRow("no target") << "error=dead" << false << 0 << 0;
    QTest::newRow("bad number") << "call=x" << false << 0 << 0;
    QTest::newRow("bad pattern") << "sql=(" << false << 0 << 0;
    QTest::newRow("unknown key") << "call=1;when=now" << false << 0 << 0;
}

void tst_FaultInjection::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, call);
    QFETCH(int, kind);
    FaultPlan plan;
    QString reason;
    QCOMPARE(FaultPlan::parse(text, &plan, &reason), ok);
    // The reason is filled exactly when parsing fails and stays empty on success.
    QCOMPARE(reason.isEmpty(), ok);
    if (ok) {
        // A plan with only sql= has failAtCall 0.
        QCOMPARE(plan.failAtCall, call);
        QCOMPARE(int(plan.kind), kind);
    }
}

void tst_FaultInjection::nthCall()
{
    FaultPlan plan;
    plan.failAtCall = 2; // connect is call 1, the query call 2
    plan.errorText = "ORA-01555: snapshot too old";
    FaultInjection::install(plan);
    SessionPtr s = open();
    QCOMPARE(errorOf([&] { Query::scalar(s, "select dummy from dual"); }), QString("ORA-01555: snapshot too old"));
    // With repeat left unset, the plan fired once, so the same query at a later call number
    // succeeds.
    QCOMPARE(Query::scalar(s, "select dummy from dual"), QString("X")); // once only
    QCOMPARE(FaultInjection::state().faultsInjected, 1);
    // calls counts every call through the wrapper, faulted or not, so it keeps rising after the
    // fault, while faultsInjected counts the single fault.
    QVERIFY(FaultInjection::state().calls >= 4);
}

void tst_FaultInjection::matchingSql()
{
    FaultPlan plan;
    // The pattern ignores case, so it also matches DUAL in the upper-case text below; with repeat,
    // every matching call fails, three in all.
    plan.sqlPattern = QRegularExpression("dual", QRegularExpression::CaseInsensitiveOption);
    plan.repeat = true;
    plan.errorText = "ORA-00942: table or view does not exist";
    FaultInjection::install(plan);
    SessionPtr s = open();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(errorOf([&] { Query::scalar(s, "select dummy from DUAL"); }),
                 QString("ORA-00942: table or view does not exist"));
    QCOMPARE(FaultInjection::state().faultsInjected, 3);
}

void tst_FaultInjection::deadSession()
{
    FaultPlan plan;
    plan.sqlPattern = QRegularExpression("dual");
    plan.kind = FaultPlan::Kind::DeadSession;
    FaultInjection::install(plan);
    SessionPtr s = open();
    SessionPtr other = open();
    // The first matching call kills the session with ORA-03113; from then on every call on it
    // fails with ORA-03114, even SQL the pattern does not match.
    QCOMPARE(errorOf([&] { Query::scalar(s, "select dummy from dual"); }),
             QString("ORA-03113: end-of-file on communication channel"));
    QCOMPARE(errorOf([&] { Query::scalar(s, "select 1 from all_users"); }),
             QString("ORA-03114: not connected to ORACLE"));
    // serverVersion raises nothing on the dead session, since errorOf returns an empty string.
    QCOMPARE(errorOf([&] { s->serverVersion(); }), QString());              // the client still knows the version
    QCOMPARE(Query::scalar(other, "select dummy from dual"), QString("X")); // other sessions live on
    s->disconnect();                                                        // and the dead one closes cleanly
    QVERIFY(!s->isConnected());
}

void tst_FaultInjection::lobs_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("blobSize");
    QTest::addColumn<int>("clobSize");
    // The fake fills b with 100 bytes and c with six characters; a short LOB comes back with half
    // of each, 50 bytes and 3 characters, and an empty one with nothing.
    QTest::newRow("short") << int(FaultPlan::Kind::ShortLob) << 50 << 3;
    QTest::newRow("empty") << int(FaultPlan::Kind::EmptyLob) << 0 << 0;
}

void tst_FaultInjection::lobs()
{
    QFETCH(int, kind);
    QFETCH(int, blobSize);
    QFETCH(int, clobSize);
    fake->onExecute("read_lobs", [](const QString &, ParamList &params) {
        for (Param &p : params)
            p.value = p.name == "b" ? QVariant(QByteArray(100, 'x')) : QVariant(QString("abcdef"));
    });
    FaultPlan plan;
    plan.sqlPattern = QRegularExpression("read_lobs");
    plan.kind = FaultPlan::Kind(kind);
    FaultInjection::install(plan);
    SessionPtr s = open();
    PlSqlBlock block(s, "begin read_lobs(:b, :c); end;");
    block.param("b").type = ParamType::Blob;
    block.param("b").direction = ParamDirection::Out;
    block.param("c").type = ParamType::Clob;
    block.param("c").direction = ParamDirection::Out;
    block.execute();
    QCOMPARE(int(block.param("b").asBytes().size()), blobSize);
    QCOMPARE(int(block.param("c").asString().size()), clobSize);
}

// The manner of the later fault loops: fail call 1, 2, 3 ... of a flow until a run reaches no
// fault; every run ends in the right result or a clean database error.
void tst_FaultInjection::faultLoop()
{
    fake->addResult("all_directories", {"DIRECTORY_NAME", "DIRECTORY_PATH"}, {{"DP", "/dp/"}, {"OUT", "/out/"}});
    // The flow under test connects, opens the query and fetches every row, and each of those steps
    // is a call the loop can make fail.
    auto flow = [&]() -> QStringList {
        SessionPtr s = open();
        Query q(s, "select * from all_directories");
        q.open();
        QStringList names;
        for (; !q.eof(); q.next())
            names << q.asString("directory_name");
        return names;
    };
    // The callback runs again with the next call failing until a run sees no fault; the returned
    // count is the number of runs made.
    const int runs = testsupport::faultLoop(
        [&](testsupport::FaultRun &run) {
            run.install();
            QStringList result;
            const QString error = errorOf([&] { result = flow(); });
            // noteFault comes after the flow, once the injector's state shows whether this run's
            // fault was reached; faulted is read only after it.
            run.noteFault();
            if (!run.faulted) {
                QCOMPARE(result, (QStringList{"DP", "OUT"}));
                return;
            }
            // A faulted run must end in an ORA-00600 error, not in a wrong result; context() names
            // the run in the failure message.
            QVERIFY2(error.startsWith("ORA-00600"), qPrintable(run.context() + ": " + error));
        },
        50);
    QVERIFY(runs > 3); // connect, query and each fetch were each made to fail once
}

QTEST_MAIN(tst_FaultInjection)
#include "tst_faultinjection.moc"
