// Scripts: statements sent in order with the ';' rules, queries run and drained, the first failure
// ends the run.
#include "FakeBackend.h"

#include "db/DbError.h"
#include "db/Script.h"
#include "db/Session.h"

#include <QtTest>

using testsupport::FakeBackend;

// Each test runs a db::Script on a session connected to a FakeBackend registered as FAKE, then
// checks the statement texts the backend recorded and whether each was sent as an execute or a
// query.
class tst_Script : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void runsInOrder();
    void stopsAtFirstError();
    void emptyScript();

private:
    // Installed once in initTestCase and shared by every test function until cleanupTestCase
    // uninstalls it, so per-test state must be reset in init.
    std::shared_ptr<FakeBackend> m_fake;
    db::SessionPtr m_session;
};

void tst_Script::initTestCase()
{
    m_fake = FakeBackend::install(QStringLiteral("FAKE"));
}

void tst_Script::cleanupTestCase()
{
    m_fake->uninstall();
}

void tst_Script::init()
{
    // Rules from an earlier test would otherwise still match this test's statements.
    m_fake->clearRules();
    m_session = db::Session::create();
    m_session->setServer("FAKE");
    m_session->connect();
    // Cleared after connect so the recorded calls begin with the first script statement and the
    // indexes used by the tests line up with the script order.
    m_fake->clearCalls();
}

void tst_Script::runsInOrder()
{
    // Gives the select a column X and two rows, so the script has a result set to run and drain.
    m_fake->addResult("from dual", {"X"}, {{"1"}, {"2"}});
    // Five statements mix the ';' rules: the DDL loses its ';' and surrounding blanks, the ';'
    // inside 'a;b' does not split, the Java call specification keeps its final ';', the anonymous
    // block keeps its inner and final ';', and the unterminated commit still counts.
    db::Script s(m_session, " create global temporary table DIRLIST_TESSARO$$ \r\n"
                            " ( filename varchar2(1000) ) \r\n on commit preserve rows; \r\n"
                            "select 'a;b' x from dual;\r\n"
                            "  create or replace \r\n"
                            "  procedure getDirList( p_directory in varchar2 ) \r\n"
                            "  as language java \r\n"
                            "  name 'DirList.getList( java.lang.String )'; \r\n"
                            "begin\n  if 1 = 1 then null; end if;\nend;\n"
                            "commit");
    s.execute();
    const std::vector<FakeBackend::Call> &calls = m_fake->calls();
    const QStringList expected{
        "create global temporary table DIRLIST_TESSARO$$ \r\n ( filename varchar2(1000) ) \r\n"
        " on commit preserve rows",
        "select 'a;b' x from dual",
        "create or replace \r\n  procedure getDirList( p_directory in varchar2 ) \r\n"
        "  as language java \r\n  name 'DirList.getList( java.lang.String )';",
        "begin\n  if 1 = 1 then null; end if;\nend;",
        "commit",
    };
    QCOMPARE(m_fake->statements(), expected);
    // Only the select is sent as a query; the DDL around it is sent as an execute.
    QCOMPARE(calls[0].kind, FakeBackend::Call::Execute);
    QCOMPARE(calls[1].kind, FakeBackend::Call::Query);
    QCOMPARE(calls[2].kind, FakeBackend::Call::Execute);
    // The script sends the text alone, with no binds or parameters attached to any call.
    for (const FakeBackend::Call &c : calls)
        QVERIFY(c.binds.empty() && c.params.empty());
}

void tst_Script::stopsAtFirstError()
{
    // The pattern is anchored at the start of the statement text, so only the second insert raises
    // the error.
    m_fake->failOn("^insert into t2", "ORA-00942: table or view does not exist");
    db::Script s(m_session, "insert into t1 values (1);\ninsert into t2 values (2);\n"
                            "insert into t3 values (3);");
    try {
        s.execute();
        QFAIL("the script succeeded");
    } catch (const db::DbError &e) {
        QCOMPARE(e.oraCode(), 942);
    }
    // The failing statement is still recorded, but the third insert never reaches the backend
    // because the error ends the run.
    QCOMPARE(m_fake->statements(), (QStringList{"insert into t1 values (1)", "insert into t2 values (2)"}));
}

void tst_Script::emptyScript()
{
    // A stray ';' and a comment-only line split into no statements, so execute sends nothing and
    // does not throw.
    db::Script s(m_session, "  ;\n-- nothing to do\n");
    s.execute();
    QVERIFY(m_fake->statements().isEmpty());
}

QTEST_GUILESS_MAIN(tst_Script)
#include "tst_script.moc"
