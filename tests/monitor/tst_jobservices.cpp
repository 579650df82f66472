// Detaching, job error texts and the explanation of Data Pump errors, on the fake backend.
#include "TestHelpers.h"
#include "db/DbError.h"
#include "db/FakeBackend.h"
#include "monitor/JobServices.h"

#include <QtTest>

using namespace monitor;
using testsupport::FakeBackend;

// init and cleanup give each test a fresh fake backend and a connected session, so scripted
// failures and outputs never leak from one test into the next.
class tst_JobServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void detach();
    void errorText_data();
    void errorText();
    void explain_data();
    void explain();

private:
    std::shared_ptr<FakeBackend> fake;
    db::SessionPtr session;
    // Counts only the Execute calls the fake recorded, which tells how many PL/SQL blocks a call
    // ran. explain uses it to check how many status fetches were made.
    int blockRuns() const
    {
        int n = 0;
        for (const auto &c : fake->calls())
            n += c.kind == FakeBackend::Call::Execute;
        return n;
    }
};

void tst_JobServices::init()
{
    // The session connects to server "FAKE", the name the fake is installed under here.
    fake = FakeBackend::install("FAKE");
    session = db::Session::create();
    session->setUserName("Scott");
    session->setServer("FAKE");
    session->connect();
}

void tst_JobServices::cleanup()
{
    // Undoes init in reverse order, disconnecting the session before the fake is uninstalled.
    session->disconnect();
    fake->uninstall();
}

void tst_JobServices::detach()
{
    DetachJob(session, 7);
    const auto &call = fake->lastExecute();
    // The detach runs as a single block, with the handle bound as a Float, so 7 arrives as 7.0.
    QCOMPARE(call.sql, QString("begin  dbms_datapump.detach( handle => :hd ); end;"));
    QCOMPARE(call.params.front().type, db::ParamType::Float);
    QCOMPARE(call.params.front().asFloat(), 7.0);
    // Once the fake makes detach raise ORA-31623, DetachJob must return without throwing, or the
    // test would stop here.
    fake->failOn("detach", "ORA-31623: a job is not attached to this session via the specified handle");
    DetachJob(session, 7); // swallowed
    session->disconnect();
    // Even without a connection, DetachJob returns quietly.
    DetachJob(session, 7); // swallowed too
}

void tst_JobServices::errorText_data()
{
    // A handle of 0 or more is bound directly, while -1 means the job is attached by name and
    // owner. "out" is what the fake returns in outMsg, "fails" makes get_status raise instead, and
    // an empty expected text stands for the privilege hint.
    QTest::addColumn<double>("handle");
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("expected");
    QTest::newRow("by handle") << 3.0 << "ORA-39087: directory name X is invalid" << false
                               << "ORA-39087: directory name X is invalid";
    QTest::newRow("attach by name") << -1.0 << "ORA-31684: object exists" << false << "ORA-31684: object exists";
    QTest::newRow("no entries") << 0.0 << "" << false << "";
    QTest::newRow("block fails") << 2.0 << "x" << true << "";
}

void tst_JobServices::errorText()
{
    QFETCH(double, handle);
    QFETCH(QString, out);
    QFETCH(bool, fails);
    QFETCH(QString, expected);
    if (fails)
        fake->failOn("get_status", "ORA-06502: PL/SQL: numeric or value error");
    else
        fake->setOut("get_status", "outMsg", out);
    // The result is the outMsg text, or privilegeHint() when that text is empty or the block
    // failed.
    const QString text = FetchJobErrorText(session, "scott", "my_job", handle);
    QCOMPARE(text, expected.isEmpty() ? testsupport::expectedPrivilegeHint : expected);
    const auto &call = fake->lastExecute();
    // The generated block has 26 lines. The one at index 8 sets hd either from the :handle bind or
    // from an attach by job name and owner.
    const QStringList lines = call.sql.split('\n');
    QCOMPARE(lines.size(), 26);
    QCOMPARE(lines[8], handle >= 0
                           ? QString(" hd := :handle; ")
                           : QString(" hd := dbms_datapump.attach( job_name => :jName, job_owner => :jOwner);"));
    QStringList names;
    // Sorting "name=value" pairs makes the check independent of bind order. outMsg is bound empty,
    // the handle 3.0 reads back as "3", and name and owner are upper-cased ("my_job" becomes
    // MY_JOB).
    for (const auto &p : call.params)
        names << p.name + "=" + p.asString();
    names.sort();
    if (handle >= 0)
        QCOMPARE(names, (QStringList{"handle=" + QString::number(handle), "outMsg="}));
    else
        QCOMPARE(names, (QStringList{"jName=MY_JOB", "jOwner=SCOTT", "outMsg="}));
    QCOMPARE(privilegeHint(), testsupport::expectedPrivilegeHint);
}

void tst_JobServices::explain_data()
{
    // expectedStart is the Cause line the explanation should carry; when it is empty the error is
    // not explained and comes back unchanged. action may be empty, and fetches is the number of
    // blocks expected to run.
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("expectedStart");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("fetches");
    QTest::newRow("unlisted") << "ORA-00942: table or view does not exist"
                              << ""
                              << "" << 0;
    QTest::newRow("lower case code") << "ora-39002: invalid operation"
                                     << "Cause:  The current API cannot be executed because of inconsistencies between "
                                        "the API and the current definition of the job."
                                     << "*Action: Modify the API call to be consistent with the current job or "
                                        "redefine the job in a manner that will support the specified API."
                                     << 1;
    // With two codes, a status fetch runs for each, and the cause and action come from the later
    // one, 39211.
    QTest::newRow("two codes, the later row wins")
        << "ORA-39001: invalid argument value\nORA-39211: unable to retrieve dumpfile information as specified"
        << "Cause: User specified an invalid or inaccessible file with the specified filename and directory object."
        << "*Action: Retry the operation with a valid directory object and filename." << 2;
    QTest::newRow("no action") << "ORA-31627: API call succeeded but more information is available"
                               << "Cause: User specified job parameters that yielded informational messages."
                               << "" << 1;
    // The 39001 cause keeps its leading asterisk and trailing blank, while the other causes start
    // with "Cause:", so the text must be taken exactly as stored.
    QTest::newRow("first row's asterisk")
        << "ORA-39001: invalid argument value"
        << "*Cause:  The user specified API parameters were of the wrong type or value range. "
        << "*Action: Correct the bad argument and retry the API." << 1;
}

void tst_JobServices::explain()
{
    QFETCH(QString, error);
    QFETCH(QString, expectedStart);
    QFETCH(QString, action);
    QFETCH(int, fetches);
    // Every fetch returns this same outMsg, so it is the text shown under "Additional
    // information:".
    fake->setOut("get_status", "outMsg", "ORA-39070: Unable to open the log file.");
    const QString text = ExplainDataPumpError(error, session, "scott", "job", 4);
    QCOMPARE(blockRuns(), fetches);
    if (expectedStart.isEmpty()) {
        QCOMPARE(text, error);
        return;
    }
    // The explanation is the error, the cause, the "Additional information:" label and the fetched
    // text, separated by character 13, with the action appended after one more separator when
    // there is one.
    QString expected = error + QChar(13) + expectedStart + QChar(13) + "Additional information:" + QChar(13)
                       + "ORA-39070: Unable to open the log file.";
    if (!action.isEmpty())
        expected += QChar(13) + action;
    QCOMPARE(text, expected);
}

QTEST_MAIN(tst_JobServices)
#include "tst_jobservices.moc"
