// The job services against real jobs of the practice server: state, operation and existence from the
// job views, and the error explanation with the job's own error entries read through GET_STATUS.
#include "SandboxTestSupport.h"
#include "TestHelpers.h"

#include "connect/JobCatalog.h"
#include "db/PlSqlBlock.h"
#include "monitor/JobServices.h"
#include "sandbox/datapump/DataPump.h"

#include <QtTest>

using namespace sandboxtest;

namespace {

// Character 13 separates the parts of an explained error text.
const QChar cr(13);

// Opens a schema export under the given name and returns its handle from the outHandle bind,
// leaving the job in DEFINING. The name is spliced into the block text rather than bound, and the
// output is preset to -1 before the call.
double defineJob(const db::SessionPtr &s, const QString &name)
{
    db::PlSqlBlock b(
        s, QStringLiteral("DECLARE\n  hd  NUMBER;\nBEGIN\n"
                          "  hd := DBMS_DATAPUMP.OPEN(operation => 'EXPORT',job_mode => 'SCHEMA',remote_link => NULL,"
                          "job_name => '%1',version => 'COMPATIBLE' );\n  :outHandle := hd; \nEND;")
               .arg(name));
    db::Param &h = b.param(QStringLiteral("outHandle"));
    h.direction = db::ParamDirection::Out;
    h.type = db::ParamType::Float;
    h.setFloat(-1);
    b.execute();
    return b.param(QStringLiteral("outHandle")).asFloat();
}

// Runs a definition call that fails and returns the server's text.
QString failingCall(const db::SessionPtr &s, double handle, const QString &call)
{
    // Assigning :handle to hd first lets the spliced call refer to hd. An empty result means the
    // call raised no error.
    db::PlSqlBlock b(s, QStringLiteral("DECLARE\n  hd  NUMBER;\nBEGIN\n  hd := :handle;\n%1\nEND;").arg(call));
    b.param(QStringLiteral("handle")).type = db::ParamType::Float;
    b.param(QStringLiteral("handle")).setFloat(handle);
    try {
        b.execute();
    } catch (const db::DbError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class tst_JobServicesSandbox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void catalogue();
    void explain_data();
    void explain();

private:
    // The SCOTT session is opened once in initTestCase and shared by every test, which each define
    // their own job.
    db::SessionPtr m_scott;
};

void tst_JobServicesSandbox::initTestCase()
{
    useTemporaryRoot();
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 600);
    m_scott = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
}

void tst_JobServicesSandbox::catalogue()
{
    // The DEFINING job stays alive while this handle is attached, so every lookup below sees it
    // until the detach.
    const double h = defineJob(m_scott, QStringLiteral("CATALOGUE_JOB"));
    db::SessionPtr system = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    // An owner that differs from the session user only in letter case reads the USER_ view.
    QCOMPARE(conn::JobState(m_scott, QStringLiteral("scott"), QStringLiteral("catalogue_job")),
             QStringLiteral("DEFINING"));
    // SYSTEM reads another owner's job, and with a lower-case owner JobOperation still finds it.
    QCOMPARE(conn::JobState(system, QStringLiteral("SCOTT"), QStringLiteral("CATALOGUE_JOB")),
             QStringLiteral("DEFINING"));
    QCOMPARE(conn::JobOperation(system, QStringLiteral("scott"), QStringLiteral("CATALOGUE_JOB")),
             QStringLiteral("EXPORT"));
    QVERIFY(conn::JobExists(m_scott, QStringLiteral("SCOTT"), QStringLiteral("CATALOGUE_JOB")));
    // SCOTT may not read DBA_DATAPUMP_JOBS: another owner's job does not exist for him.
    QVERIFY(!conn::JobExists(m_scott, QStringLiteral("HR"), QStringLiteral("CATALOGUE_JOB")));
    monitor::DetachJob(m_scott, h); // the last client of a DEFINING job: it goes
    // After the last detach the job reads as UNDEFINED rather than raising an error, and JobExists
    // turns false.
    QCOMPARE(conn::JobState(m_scott, QStringLiteral("SCOTT"), QStringLiteral("CATALOGUE_JOB")),
             QStringLiteral("UNDEFINED"));
    QVERIFY(!conn::JobExists(m_scott, QStringLiteral("SCOTT"), QStringLiteral("CATALOGUE_JOB")));
    // With no job left, JobOperation throws a DbError carrying its own fixed message instead of
    // returning an empty text.
    try {
        conn::JobOperation(m_scott, QStringLiteral("SCOTT"), QStringLiteral("CATALOGUE_JOB"));
        QFAIL("no operation expected");
    } catch (const db::DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to retrieve job operation."));
    }
    monitor::DetachJob(m_scott, h); // a second detach is swallowed
}

void tst_JobServicesSandbox::explain_data()
{
    QTest::addColumn<QString>("call");     // the failing call; empty: none
    QTest::addColumn<QString>("text");     // the error text explained; empty: the call's own
    QTest::addColumn<bool>("byName");      // the handle is -1: attach by owner and name
    QTest::addColumn<QString>("expected"); // %E the text, %I the entries, %H the hint

    const QString cause39001 =
        QStringLiteral("*Cause:  The user specified API parameters were of the wrong type or value range. ");
    const QString action39001 = QStringLiteral("*Action: Correct the bad argument and retry the API.");
    const QString cause39211 = QStringLiteral(
        "Cause: User specified an invalid or inaccessible file with the specified filename and directory object.");
    const QString action39211 =
        QStringLiteral("*Action: Retry the operation with a valid directory object and filename.");
    // Every explained text begins with the error itself followed by character 13.
    const QString frame = QStringLiteral("%E") + cr;
    // The job's own entries follow "Additional information:" joined with no separator, so the
    // 39001 and 39049 texts run together.
    QTest::newRow("entries of a failed call")
        << "  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => 'NOPE', value => 1 );"
        << "" << false
        << frame + cause39001 + cr + "Additional information:" + cr
               + "ORA-39001: invalid argument valueORA-39049: invalid parameter name NOPE" + cr + action39001;
    QTest::newRow("no entries") << ""
                                << "ORA-39001: invalid argument value" << false
                                << frame + cause39001 + cr + "Additional information:" + cr + "%H" + cr + action39001;
    // Attaching by name from a second session does not see the entries the failed call left on the
    // first handle, so the hint appears.
    QTest::newRow("by name sees no older entries")
        << "  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => 'NOPE', value => 1 );"
        << "" << true << frame + cause39001 + cr + "Additional information:" + cr + "%H" + cr + action39001;
    QTest::newRow("lower case code")
        << ""
        << "ora-39002: invalid operation" << false
        << frame
               + "Cause:  The current API cannot be executed because of inconsistencies between the API and "
                 "the current definition of the job."
               + cr + "Additional information:" + cr + "%H" + cr
               + "*Action: Modify the API call to be consistent with the current job or redefine the job in a "
                 "manner that will support the specified API.";
    // Both codes: the last row decides, and the entries were read by the first fetch already.
    QTest::newRow("last row wins")
        << "  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => 'NOPE', value => 1 );"
        << "ORA-39001: invalid argument value\nORA-39211: unable to retrieve dumpfile information as specified" << false
        << frame + cause39211 + cr + "Additional information:" + cr + "%H" + cr + action39211;
    // An error code outside the list comes back unchanged, with no cause, entries or action.
    QTest::newRow("no listed code") << ""
                                    << "ORA-01017: invalid username/password; logon denied" << false << "%E";
    // This code has a cause but no action, so the text ends right after the hint.
    QTest::newRow("information only")
        << ""
        << "ORA-31627: API call succeeded but more information is available" << false
        << frame + "Cause: User specified job parameters that yielded informational messages." + cr
               + "Additional information:" + cr + "%H";
}

void tst_JobServicesSandbox::explain()
{
    QFETCH(QString, call);
    QFETCH(QString, text);
    QFETCH(bool, byName);
    QFETCH(QString, expected);
    // Each row gets its own job, named from its data tag: upper-cased, with blanks turned into
    // underscores and cut to 30 characters. For example, "no entries" becomes EXPLAIN_NO_ENTRIES.
    const QString job = QStringLiteral("EXPLAIN_%1")
                            .arg(QTest::currentDataTag())
                            .toUpper()
                            .replace(QLatin1Char(' '), QLatin1Char('_'))
                            .left(30);
    const double h = defineJob(m_scott, job);
    // When a row gives no text, the failing call's own message is the error that gets explained.
    QString error = text;
    if (!call.isEmpty()) {
        const QString message = failingCall(m_scott, h, call);
        QVERIFY(!message.isEmpty());
        if (error.isEmpty())
            error = message;
    }
    // A second SCOTT session serves the by-name case, where the handle is -1 and the job is
    // attached by owner and name.
    db::SessionPtr other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    const QString explained = byName ? monitor::ExplainDataPumpError(error, other, QStringLiteral("scott"), job, -1)
                                     : monitor::ExplainDataPumpError(error, m_scott, QStringLiteral("scott"), job, h);
    QCOMPARE(explained, QString(expected)
                            .replace(QLatin1String("%E"), error)
                            .replace(QLatin1String("%H"), testsupport::expectedPrivilegeHint));
    // Detaching the only handle removes the job, since it is still DEFINING.
    monitor::DetachJob(m_scott, h);
}

QTEST_GUILESS_MAIN(tst_JobServicesSandbox)
#include "tst_jobservicessandbox.moc"
