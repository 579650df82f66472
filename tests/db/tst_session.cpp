// Sessions: connect through the backend registry, values read back, and the ORA-03114 guard that
// makes every later call of a disconnected session fail cleanly.
#include "FakeBackend.h"

#include "db/DbError.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Session.h"
#include "db/StoredProc.h"

#include <QtTest>
#include <functional>

using testsupport::FakeBackend;

using SessionCall = std::function<void(db::SessionPtr)>;
// Lets a std::function be used as a QTest data column, so each row of disconnectedCallsFail can
// carry the call to try.
Q_DECLARE_METATYPE(SessionCall)

class tst_Session : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void connectReadsBack_data();
    void connectReadsBack();
    void connectFailure();
    void unknownServer();
    void disconnectedCallsFail_data();
    void disconnectedCallsFail();
    void queryOpenAcrossDisconnect();
    void disconnectTwice();

private:
    // Returns a session connected as scott to FAKE-ORCL; the tests that use it rely on that
    // connect succeeding with no rules set.
    db::SessionPtr connected();
    std::shared_ptr<FakeBackend> m_fake;
};

void tst_Session::initTestCase()
{
    m_fake = FakeBackend::install(QStringLiteral("FAKE"));
}

void tst_Session::cleanupTestCase()
{
    m_fake->uninstall();
}

void tst_Session::init()
{
    // Only rules and recorded calls are reset between tests; the backend itself stays installed
    // for the whole test case.
    m_fake->clearRules();
    m_fake->clearCalls();
}

db::SessionPtr tst_Session::connected()
{
    db::SessionPtr s = db::Session::create();
    s->setUserName("scott");
    s->setPassword("tiger");
    s->setServer("FAKE-ORCL");
    s->connect();
    return s;
}

// serverUserName is expected to be SCOTT in Normal mode and SYS in SysDba mode, with the typed
// user name the same in both rows.
void tst_Session::connectReadsBack_data()
{
    QTest::addColumn<bool>("sysdba");
    QTest::addColumn<QString>("user");

    QTest::newRow("normal") << false << "SCOTT";
    QTest::newRow("sysdba") << true << "SYS";
}

void tst_Session::connectReadsBack()
{
    QFETCH(bool, sysdba);
    QFETCH(QString, user);

    db::SessionPtr s = db::Session::create();
    s->setUserName("scott");
    s->setPassword("tiger");
    // The server names that connect in these tests, FAKE-ORCL and this one, begin with the
    // registered name in some letter case, while NOWHERE does not.
    s->setServer("fake:1521:orcl");
    s->setDirect(true);
    s->setMode(sysdba ? db::ConnectMode::SysDba : db::ConnectMode::Normal);
    s->setTag(7);
    // Settings can be read back before connect, and the session starts out disconnected.
    QCOMPARE(s->userName(), QString("scott"));
    QVERIFY(!s->isConnected());

    s->connect();
    QVERIFY(s->isConnected());
    QCOMPARE(s->serverUserName(), user);
    QCOMPARE(s->userName(), QString("scott")); // as typed
    QCOMPARE(s->server(), QString("fake:1521:orcl"));
    QCOMPARE(s->password(), QString("tiger"));
    QVERIFY(s->direct());
    QCOMPARE(s->serverVersion(), QString("11.2.0.4.0"));
    QCOMPARE(s->tag(), 7);
    QCOMPARE(m_fake->openConnections(), 1);
    // Saved so the test can check that disconnect moves the generation to a different value.
    const quint64 generation = s->generation();

    // Disconnect closes the backend connection but keeps the typed settings.
    s->disconnect();
    QVERIFY(!s->isConnected());
    QCOMPARE(s->userName(), QString("scott"));
    QCOMPARE(m_fake->openConnections(), 0);
    QVERIFY(s->generation() != generation);
}

void tst_Session::connectFailure()
{
    // Here the failure pattern is matched against the server name, so it is connect itself that
    // throws ORA-12541.
    m_fake->failOn("^FAKE-DOWN$", "ORA-12541: TNS:no listener");
    db::SessionPtr s = db::Session::create();
    s->setServer("FAKE-DOWN");
    try {
        s->connect();
        QFAIL("connect succeeded");
    } catch (const db::DbError &e) {
        QCOMPARE(e.oraCode(), 12541);
    }
    // A failed connect leaves the session disconnected and no connection open in the backend.
    QVERIFY(!s->isConnected());
    QCOMPARE(m_fake->openConnections(), 0);
}

void tst_Session::unknownServer()
{
    db::SessionPtr s = db::Session::create();
    s->setUserName("scott");
    s->setServer("NOWHERE");
    try {
        s->connect();
        QFAIL("connect succeeded");
    } catch (const db::DbError &e) {
        // A server name that matches no installed backend gives 12154, and the message carries the
        // ORA-12154: prefix.
        QCOMPARE(e.oraCode(), 12154);
        QVERIFY(e.message().startsWith("ORA-12154:"));
    }
    QVERIFY(!s->isConnected());
}

void tst_Session::disconnectedCallsFail_data()
{
    // Each row is a call that must throw ORA-03114 on a disconnected session; the unopened query's
    // eof and the empty script are included because they would otherwise send nothing to the
    // backend and could succeed quietly.
    QTest::addColumn<SessionCall>("call");

    QTest::newRow("server version") << SessionCall([](db::SessionPtr s) { s->serverVersion(); });
    QTest::newRow("query open") << SessionCall([](db::SessionPtr s) {
        db::Query q(s, "select * from dual");
        q.open();
    });
    QTest::newRow("query eof unopened") << SessionCall([](db::SessionPtr s) {
        db::Query q(s, "select * from dual");
        q.eof();
    });
    QTest::newRow("query scalar") << SessionCall([](db::SessionPtr s) { db::Query::scalar(s, "select 1 from dual"); });
    QTest::newRow("block") << SessionCall([](db::SessionPtr s) {
        db::PlSqlBlock b(s, "begin :x := 1; end;");
        b.param("x").direction = db::ParamDirection::Out;
        b.execute();
    });
    QTest::newRow("stored procedure prepare") << SessionCall([](db::SessionPtr s) {
        db::StoredProc p(s, "P");
        p.prepare();
    });
    QTest::newRow("stored procedure execute") << SessionCall([](db::SessionPtr s) {
        db::StoredProc p(s, "P");
        p.execute();
    });
    QTest::newRow("script") << SessionCall([](db::SessionPtr s) {
        db::Script sc(s, "create table t (a number);");
        sc.execute();
    });
    QTest::newRow("empty script") << SessionCall([](db::SessionPtr s) { db::Script(s).execute(); });
}

void tst_Session::disconnectedCallsFail()
{
    QFETCH(SessionCall, call);
    // P is registered so the stored procedure rows can fail only because of the disconnect.
    m_fake->addProcedure("P", {});
    db::SessionPtr s = connected();
    s->disconnect();
    // Cleared after disconnect, so the final check sees only what the row's call sent.
    m_fake->clearCalls();
    try {
        call(s);
        QFAIL("the call succeeded on a disconnected session");
    } catch (const db::DbError &e) {
        QCOMPARE(e.oraCode(), 3114);
        QVERIFY(e.message().startsWith("ORA-03114:"));
    }
    // An empty call list shows that the guard throws before anything reaches the backend.
    QVERIFY(m_fake->calls().empty());
}

// The query, block and procedure are made while connected, and the query is already positioned on
// its first row; every later call on them must throw 3114.
void tst_Session::queryOpenAcrossDisconnect()
{
    m_fake->addResult("from t", {"A"}, {{"1"}, {"2"}});
    db::SessionPtr s = connected();
    db::Query q(s, "select a from t");
    q.open();
    QCOMPARE(q.asString("a"), QString("1"));
    db::PlSqlBlock block(s, "begin :x := 1; end;");
    db::StoredProc proc(s, "P");

    s->disconnect();
    // Covers the cursor accessors by name and by index, plus the block execute and the procedure
    // prepare.
    const std::vector<std::function<void()>> calls = {
        [&] { q.eof(); },         [&] { q.next(); },       [&] { q.asString(0); },    [&] { q.asInteger("A"); },
        [&] { q.asFloat(0); },    [&] { q.isNull(0); },    [&] { q.hasColumn("A"); }, [&] { q.columnCount(); },
        [&] { block.execute(); }, [&] { proc.prepare(); },
    };
    for (const auto &call : calls) {
        try {
            call();
            QFAIL("a call succeeded on a disconnected session");
        } catch (const db::DbError &e) {
            QCOMPARE(e.oraCode(), 3114);
        }
    }

    // A new connection does not revive the cursor of the old one.
    s->connect();
    // After a reconnect the old cursor still throws on next, and only close followed by open runs
    // the query again on the new connection, starting again at the first row.
    QVERIFY_THROWS_EXCEPTION(db::DbError, q.next());
    q.close();
    q.open();
    QCOMPARE(q.asString(0), QString("1"));
}

void tst_Session::disconnectTwice()
{
    db::SessionPtr s = connected();
    s->disconnect();
    // A second disconnect neither throws nor changes the open-connection count.
    s->disconnect();
    QVERIFY(!s->isConnected());
    QCOMPARE(m_fake->openConnections(), 0);
}

QTEST_GUILESS_MAIN(tst_Session)
#include "tst_session.moc"
