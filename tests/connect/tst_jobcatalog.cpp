// The job catalogue questions (state, operation, existence, state image), on the fake backend.
#include "connect/JobCatalog.h"
#include "db/DbError.h"
#include "db/FakeBackend.h"

#include <QtTest>

using namespace conn;
using testsupport::FakeBackend;

// Tests the job catalogue functions on a FakeBackend registered as FAKE. The fake records each
// statement with its binds and answers with the results added beforehand.
class tst_JobCatalog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stateImages_data();
    void stateImages();
    void viewChosenByOwner_data();
    void viewChosenByOwner();
    void missingJob();

private:
    std::shared_ptr<FakeBackend> fake;
    db::SessionPtr session;
};

// init and cleanup run around every test function, so each test gets a new fake and a freshly
// connected session. The mixed-case user "Scott" lets the tests check that matching the owner
// ignores case.
void tst_JobCatalog::init()
{
    fake = FakeBackend::install("FAKE");
    session = db::Session::create();
    session->setUserName("Scott");
    session->setServer("FAKE");
    session->connect();
}

void tst_JobCatalog::cleanup()
{
    // Disconnects before uninstalling, so the session is closed while its backend is still
    // registered.
    session->disconnect();
    fake->uninstall();
}

void tst_JobCatalog::stateImages_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("image");
    // Each known state has its own image index, and lower case maps like upper case. Empty and
    // unknown states, such as "WAITING", get the same index as UNDEFINED.
    const QList<QPair<QString, int>> rows = {{"UNDEFINED", 91},    {"COMPLETING", 92}, {"DEFINING", 93},
                                             {"EXECUTING", 94},    {"IDLING", 95},     {"NOT RUNNING", 96},
                                             {"STOP PENDING", 97}, {"STOPPED", 98},    {"STOPPING", 99},
                                             {"COMPLETED", 100},   {"executing", 94},  {"", 91},
                                             {"WAITING", 91}};
    for (const auto &[state, image] : rows)
        QTest::newRow(state.isEmpty() ? "empty" : qPrintable(state)) << state << image;
}

void tst_JobCatalog::stateImages()
{
    QFETCH(QString, state);
    QFETCH(int, image);
    QCOMPARE(JobStateImageIndex(state), image);
}

void tst_JobCatalog::viewChosenByOwner_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("stateSql");
    QTest::addColumn<QString>("existsSql");
    QTest::addColumn<QString>("operationSql");
    QTest::addColumn<int>("binds");
    // The owner "SCOTT" equals the session user "Scott" ignoring case, so the user's own view is
    // read with only the job name bound. Another owner reads the dba view with owner and name
    // bound, which makes two binds.
    QTest::newRow("own job, other letter case")
        << "SCOTT"
        << "select state from user_datapump_jobs where job_name = :jname"
        << "select count(1) from user_datapump_jobs where job_name = :jName"
        << "select operation from user_datapump_jobs where job_name = :jname" << 1;
    QTest::newRow("another user's job")
        << "hr"
        << "select state from dba_datapump_jobs where owner_name = :jowner and job_name = :jname"
        << "select count(1) from dba_datapump_jobs where owner_name = :own and job_name = :jName"
        << "select operation from dba_datapump_jobs where owner_name = :jowner and job_name = :jname" << 2;
}

void tst_JobCatalog::viewChosenByOwner()
{
    QFETCH(QString, owner);
    QFETCH(QString, stateSql);
    QFETCH(QString, existsSql);
    QFETCH(QString, operationSql);
    QFETCH(int, binds);
    // Results are chosen by statement prefix, so each of the three queries gets its answer
    // whichever view it reads.
    fake->addResult("select state", {"STATE"}, {{"EXECUTING"}});
    fake->addResult("select count", {"COUNT(1)"}, {{1}});
    fake->addResult("select operation", {"OPERATION"}, {{"EXPORT"}});
    QCOMPARE(JobState(session, owner, "exp_job"), QString("EXECUTING"));
    QCOMPARE(fake->calls().back().sql, stateSql);
    QCOMPARE(int(fake->calls().back().binds.size()), binds);
    // Every bound value is upper-cased: "exp_job" is sent as "EXP_JOB", and "hr" as "HR".
    for (const auto &b : fake->calls().back().binds)
        QCOMPARE(b.value.toString(), b.value.toString().toUpper());
    QVERIFY(JobExists(session, owner, "exp_job"));
    QCOMPARE(fake->calls().back().sql, existsSql);
    QCOMPARE(JobOperation(session, owner, "exp_job"), QString("EXPORT"));
    QCOMPARE(fake->calls().back().sql, operationSql);
}

void tst_JobCatalog::missingJob()
{
    // Every select returns no rows. The state then reads as UNDEFINED and existence as false, but
    // a missing operation is an error.
    fake->addResult("select", {"X"}, {});
    QCOMPARE(JobState(session, "scott", "NONE"), QString("UNDEFINED"));
    QVERIFY(!JobExists(session, "scott", "NONE"));
    try {
        JobOperation(session, "scott", "NONE");
        QFAIL("no error");
    } catch (const db::DbError &e) {
        QCOMPARE(e.message(), QString("Unable to retrieve job operation."));
    }
    fake->failOn("dba_datapump_jobs", "ORA-00942: table or view does not exist");
    // With the dba view failing, JobExists swallows the error while JobState passes it on as a
    // DbError.
    QVERIFY(!JobExists(session, "hr", "JOB")); // failures read as "no such job"
    QVERIFY_EXCEPTION_THROWN(JobState(session, "hr", "JOB"), db::DbError);
}

QTEST_MAIN(tst_JobCatalog)
#include "tst_jobcatalog.moc"
