// Queries: binds sent as the text names them, the row walk, columns by name or position and the
// conversions between text, integer and float.
#include "FakeBackend.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QtTest>

using testsupport::FakeBackend;

// Runs Query against a FakeBackend installed once as server FAKE, with a fresh connected session
// and cleared rules and calls for each test.
class tst_Query : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void conversions_data();
    void conversions();
    void notANumber();
    void columnsByName();
    void walkToEnd();
    void binds();
    void missingBind();
    void serverError();
    void scalar();
    void queuedResults();

private:
    std::shared_ptr<FakeBackend> m_fake;
    db::SessionPtr m_session;
};

void tst_Query::initTestCase()
{
    m_fake = FakeBackend::install(QStringLiteral("FAKE"));
}

void tst_Query::cleanupTestCase()
{
    m_fake->uninstall();
}

void tst_Query::init()
{
    m_fake->clearRules();
    m_session = db::Session::create();
    m_session->setServer("FAKE");
    m_session->connect();
    m_fake->clearCalls();
}

void tst_Query::conversions_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("null");

    // Each row puts one cell in column VALUE and reads it back as text, integer, float and null
    // flag, both by name in any case and by position 1.
    QTest::newRow("integer") << QVariant(qint64(4)) << "4" << qint64(4) << 4.0 << false;
    // Integer reads cut the fraction toward zero, so 12.75 gives 12 and -2.5 gives -2.
    QTest::newRow("fraction") << QVariant(12.75) << "12.75" << qint64(12) << 12.75 << false;
    QTest::newRow("negative fraction") << QVariant(-2.5) << "-2.5" << qint64(-2) << -2.5 << false;
    // An integral float prints without a decimal part, even at 13 digits.
    QTest::newRow("integral float") << QVariant(3.0) << "3" << qint64(3) << 3.0 << false;
    QTest::newRow("big integral float") << QVariant(1234567890123.0) << "1234567890123" << qint64(1234567890123)
                                        << 1234567890123.0 << false;
    // Text holding a number converts despite its blanks, while asString gives the blanks back as
    // stored.
    QTest::newRow("text number") << QVariant(" 42 ") << " 42 " << qint64(42) << 42.0 << false;
    QTest::newRow("text fraction") << QVariant("2.5") << "2.5" << qint64(2) << 2.5 << false;
    QTest::newRow("null") << QVariant() << "" << qint64(0) << 0.0 << true;
    // Empty text counts as NULL, like an absent value: the text is empty and both numbers are 0.
    QTest::newRow("empty text is null") << QVariant(QString("")) << "" << qint64(0) << 0.0 << true;
}

void tst_Query::conversions()
{
    QFETCH(QVariant, cell);
    QFETCH(QString, text);
    QFETCH(qint64, integer);
    QFETCH(double, number);
    QFETCH(bool, null);

    m_fake->addResult("from t", {"ID", "VALUE"}, {{qint64(1), cell}});
    db::Query q(m_session, "select id, value from t");
    q.open();
    QCOMPARE(q.asString("value"), text);
    QCOMPARE(q.asString(1), text);
    QCOMPARE(q.asInteger("Value"), integer);
    QCOMPARE(q.asInteger(1), integer);
    QCOMPARE(q.asFloat("VALUE"), number);
    QCOMPARE(q.asFloat(1), number);
    QCOMPARE(q.isNull("value"), null);
    QCOMPARE(q.isNull(1), null);
}

void tst_Query::notANumber()
{
    m_fake->addResult("from t", {"NAME"}, {{"SCOTT"}});
    db::Query q(m_session, "select name from t");
    q.open();
    QCOMPARE(q.asString(0), QString("SCOTT"));
    // Both the integer read by position and the float read by name of a non-numeric text throw
    // ORA-01722.
    for (const auto &read : std::vector<std::function<void()>>{[&] { q.asInteger(0); }, [&] { q.asFloat("name"); }}) {
        try {
            read();
            QFAIL("a text that is no number converted");
        } catch (const db::DbError &e) {
            QCOMPARE(e.oraCode(), 1722);
        }
    }
}

void tst_Query::columnsByName()
{
    // select * keeps the backend's column order.
    const QStringList columns{"OWNER_NAME", "JOB_NAME", "OPERATION", "STATE"};
    m_fake->addResult("from dba_datapump_jobs", columns, {{"SYS", "J1", "EXPORT", "EXECUTING"}});
    db::Query q(m_session, "select * from dba_datapump_jobs");
    q.open();
    QCOMPARE(q.columnCount(), 4);
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(q.columnName(i), columns.at(i));
    // Column names match without regard to case.
    QVERIFY(q.hasColumn("job_name"));
    QVERIFY(q.hasColumn("State"));
    QVERIFY(!q.hasColumn("degree"));
    QCOMPARE(q.asString("job_NAME"), QString("J1"));
    QCOMPARE(q.asString(3), QString("EXECUTING"));
    try {
        q.asString("degree");
        QFAIL("a missing column was read");
    } catch (const db::DbError &e) {
        // A missing name throws ORA-00904, with the name in upper case in the message.
        QCOMPARE(e.oraCode(), 904);
        QVERIFY(e.message().contains("DEGREE"));
    }
    // A position outside 0 to columnCount()-1 throws as well, on either side.
    QVERIFY_THROWS_EXCEPTION(db::DbError, q.asString(4));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q.asString(-1));
}

void tst_Query::walkToEnd()
{
    m_fake->addResult("from t", {"N"}, {{qint64(1)}, {qint64(2)}, {qint64(3)}});
    db::Query q(m_session, "select n from t");
    // Before open, the query reports eof and is not open.
    QVERIFY(q.eof());
    QVERIFY(!q.isOpen());
    q.open();
    QVERIFY(q.isOpen());
    QList<qint64> seen;
    while (!q.eof()) {
        seen.append(q.asInteger("n"));
        q.next();
    }
    QCOMPARE(seen, (QList<qint64>{1, 2, 3}));
    q.next(); // no-op at the end
    QVERIFY(q.eof());
    // Reading a column past the last row throws.
    QVERIFY_THROWS_EXCEPTION(db::DbError, q.asString(0));

    // Reopening runs the query again from its first row; an empty result is at its end at once.
    q.open();
    QCOMPARE(q.asInteger(0), qint64(1));
    // setSql closes the query; no rule matches empty_t, and the query opens straight at its end.
    q.setSql("select n from empty_t");
    QVERIFY(!q.isOpen());
    q.open();
    QVERIFY(q.eof());
}

void tst_Query::binds()
{
    db::Query q(m_session, "select * from t where owner = :Owner and job = :JOB and x = :owner");
    q.bind(":OWNER", "SYS");
    q.bind("job", "J1");
    q.bind("job", "J2"); // the last value counts
    q.bind("unused", "X");
    q.open();
    // The last call recorded is the query itself.
    const FakeBackend::Call &call = m_fake->calls().back();
    QCOMPARE(call.kind, FakeBackend::Call::Query);
    // Each name goes once, in order of first appearance and spelled as in the text: :Owner and
    // :owner share one bind, and unused, which is absent from the text, is not sent.
    QCOMPARE(call.binds.size(), size_t(2));
    QCOMPARE(call.binds[0].name, QString("Owner"));
    QCOMPARE(call.binds[0].value, QVariant("SYS"));
    QCOMPARE(call.binds[1].name, QString("JOB"));
    QCOMPARE(call.binds[1].value, QVariant("J2"));

    // An empty text and bindNull both send NULL.
    q.bind("owner", "");
    q.bindNull("job");
    q.open();
    // Both positions now carry an invalid QVariant, which is the NULL the fake receives.
    QVERIFY(!m_fake->calls().back().binds[0].value.isValid());
    QVERIFY(!m_fake->calls().back().binds[1].value.isValid());
}

void tst_Query::missingBind()
{
    db::Query q(m_session, "select * from t where owner = :owner");
    q.bind("owner", "SYS");
    // Setting the same text again still forgets the binds, so owner is unbound.
    q.setSql(q.sql()); // new text forgets the binds
    m_fake->clearCalls();
    try {
        q.open();
        QFAIL("a query with an unbound variable ran");
    } catch (const db::DbError &e) {
        QCOMPARE(e.oraCode(), 1008);
    }
    // ORA-01008 is raised before the backend is called at all.
    QVERIFY(m_fake->calls().empty());
}

void tst_Query::serverError()
{
    m_fake->failOn("from nothere", "ORA-00942: table or view does not exist");
    db::Query q(m_session, "select * from nothere");
    try {
        q.open();
        QFAIL("the query ran");
    } catch (const db::DbError &e) {
        QCOMPARE(e.message(), QString("ORA-00942: table or view does not exist"));
        QCOMPARE(e.oraCode(), 942);
    }
    // A failed open leaves the query closed.
    QVERIFY(!q.isOpen());
}

void tst_Query::scalar()
{
    // The pattern is a regular expression, so the $ is escaped.
    m_fake->addResult("from v\\$instance", {"VERSION", "X"}, {{"11.2.0.4.0", "y"}});
    // scalar returns the first column of the first row and ignores the rest.
    QCOMPARE(db::Query::scalar(m_session, "select version, 'y' x from v$instance"), QString("11.2.0.4.0"));
    // No row gives an empty string, and the brace list supplies binds by name.
    QCOMPARE(db::Query::scalar(m_session, "select 1 from empty_t where a = :a", {{"a", "1"}}), QString());
    QCOMPARE(m_fake->calls().back().binds[0].value, QVariant("1"));
}

void tst_Query::queuedResults()
{
    // Successive runs of one query (a status poll) see the queued results in turn, then the rule.
    m_fake->addResult("from job_status", {"STATE"}, {{"COMPLETED"}});
    m_fake->queueResult("from job_status", {"STATE"}, {{"DEFINING"}});
    m_fake->queueResult("from job_status", {"STATE"}, {{"EXECUTING"}});
    m_fake->failOnce("from job_status", "ORA-03113: end-of-file on communication channel");
    db::Query q(m_session, "select state from job_status");
    // The one-time failure is used up first, then the two queued results in order, then the
    // standing rule for every later run.
    QVERIFY_THROWS_EXCEPTION(db::DbError, q.open());
    QStringList states;
    for (int i = 0; i < 4; ++i) {
        q.open();
        states.append(q.asString("state"));
    }
    QCOMPARE(states, (QStringList{"DEFINING", "EXECUTING", "COMPLETED", "COMPLETED"}));
}

QTEST_GUILESS_MAIN(tst_Query)
#include "tst_query.moc"
