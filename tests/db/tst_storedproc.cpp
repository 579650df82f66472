// Stored-procedure calls: prepare describes the procedure, execute sends a named-notation call.
#include "FakeBackend.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "db/StoredProc.h"

#include <QtTest>

using testsupport::FakeBackend;

namespace {

db::Param param(const QString &name, db::ParamDirection direction = db::ParamDirection::In,
                db::ParamType type = db::ParamType::Text)
{
    db::Param p;
    p.name = name;
    p.direction = direction;
    p.type = type;
    return p;
}

} // namespace

class tst_StoredProc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void callText_data();
    void callText();
    void prepareFails_data();
    void prepareFails();
    void execute();
    void outParams();
    void newNameResets();

private:
    std::shared_ptr<FakeBackend> m_fake;
    db::SessionPtr m_session;
};

void tst_StoredProc::initTestCase()
{
    m_fake = FakeBackend::install(QStringLiteral("FAKE"));
}

void tst_StoredProc::cleanupTestCase()
{
    m_fake->uninstall();
}

void tst_StoredProc::init()
{
    m_fake->clearRules();
    m_session = db::Session::create();
    m_session->setServer("FAKE");
    m_session->connect();
    m_fake->clearCalls();
}

void tst_StoredProc::callText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("text");

    QTest::newRow("no parameters") << "refresh_all" << QStringList{} << "begin refresh_all; end;";
    QTest::newRow("one") << "getDirList" << QStringList{"P_DIRECTORY"}
                         << "begin getDirList(P_DIRECTORY => :P_DIRECTORY); end;";
    QTest::newRow("qualified, two") << "SCOTT.PKG.RUN" << QStringList{"A", "B"}
                                    << "begin SCOTT.PKG.RUN(A => :A, B => :B); end;";
}

void tst_StoredProc::callText()
{
    QFETCH(QString, name);
    QFETCH(QStringList, params);
    QFETCH(QString, text);
    db::ParamList list;
    for (const QString &p : params)
        list.push_back(param(p));
    QCOMPARE(db::StoredProc::callText(name, list), text);
}

void tst_StoredProc::prepareFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");

    QTest::newRow("missing") << "NO_SUCH_PROC" << 4043;
    QTest::newRow("not executable") << "SYS.LOCKED_PROC" << 1031;
}

void tst_StoredProc::prepareFails()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    m_fake->addProcedure("SYS.LOCKED_PROC", {});
    m_fake->failOn("^SYS\\.LOCKED_PROC$", "ORA-01031: insufficient privileges");
    db::StoredProc p(m_session, name);
    try {
        p.prepare();
        QFAIL("prepare succeeded");
    } catch (const db::DbError &e) {
        QCOMPARE(e.oraCode(), code);
    }
    QVERIFY(!p.isPrepared());
    QVERIFY_THROWS_EXCEPTION(db::DbError, p.execute());
    QVERIFY(m_fake->statements().isEmpty());
}

void tst_StoredProc::execute()
{
    m_fake->addProcedure("GETDIRLIST", {param("P_DIRECTORY")});
    db::StoredProc p(m_session, "getDirList");
    p.prepare();
    QVERIFY(p.isPrepared());
    QCOMPARE(p.params().size(), size_t(1));
    p.param("p_directory").setString("/u01/dump");
    p.execute();
    const FakeBackend::Call &call = m_fake->lastExecute();
    QCOMPARE(call.sql, QString("begin getDirList(P_DIRECTORY => :P_DIRECTORY); end;"));
    QCOMPARE(call.params.size(), size_t(1));
    QCOMPARE(call.params[0].asString(), QString("/u01/dump"));

    // The same object runs again with a new value, describing only once.
    p.param(":P_Directory").setString("/u02");
    p.execute();
    QCOMPARE(m_fake->lastExecute().params[0].asString(), QString("/u02"));
    int describes = 0;
    for (const FakeBackend::Call &c : m_fake->calls())
        describes += c.kind == FakeBackend::Call::Describe;
    QCOMPARE(describes, 1);
    QVERIFY_THROWS_EXCEPTION(db::DbError, p.param("p_other"));
}

void tst_StoredProc::outParams()
{
    m_fake->addProcedure("PKG.STATUS", {param("JOB"), param("PCT", db::ParamDirection::Out, db::ParamType::Float),
                                        param("MSG", db::ParamDirection::InOut)});
    m_fake->onExecute("PKG.STATUS", [](const QString &, db::ParamList &params) {
        params[1].setFloat(37.5);
        params[2].setString(params[2].asString() + " done");
    });
    db::StoredProc p(m_session, "PKG.STATUS");
    p.param("job").setString("J1"); // prepares on first use
    p.param("msg").setString("copy");
    p.execute();
    QCOMPARE(m_fake->lastExecute().sql, QString("begin PKG.STATUS(JOB => :JOB, PCT => :PCT, MSG => :MSG); end;"));
    QCOMPARE(p.param("pct").asFloat(), 37.5);
    QCOMPARE(p.param("msg").asString(), QString("copy done"));
    QCOMPARE(p.param("job").asString(), QString("J1"));
}

void tst_StoredProc::newNameResets()
{
    m_fake->addProcedure("A", {param("X")});
    db::StoredProc p(m_session, "A");
    p.prepare();
    p.setName("B");
    QVERIFY(!p.isPrepared());
    QVERIFY(p.params().empty());
    QVERIFY_THROWS_EXCEPTION(db::DbError, p.execute());
}

QTEST_GUILESS_MAIN(tst_StoredProc)
#include "tst_storedproc.moc"
