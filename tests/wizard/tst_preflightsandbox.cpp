// The pre-flight questions answered on sessions of the practice server, on every release it plays:
// directory privileges granted directly, to PUBLIC and through an enabled role; a file of the
// directory; a dump file's release; the link and the remote server's version; the schemas, the job
// name and the default tablespace's quota and free space.
#include "SandboxTestSupport.h"

#include "db/PlSqlBlock.h"
#include "sandbox/datapump/DataPump.h"
#include "wizard/PreflightQuestions.h"

#include <QtTest>

using namespace wizard;

namespace {

void run(const db::SessionPtr &s, const QString &sql)
{
    db::ParamList none;
    s->connection().execute(sql, none);
}

QString privileges(const db::SessionPtr &s, const QString &directory)
{
    QStringList held = SessionPreflightQuestions(s).directoryPrivileges(directory);
    held.sort();
    return held.join(',');
}

} // namespace

class tst_PreflightSandbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void questions_data();
    void questions();
    void linkQuestions();
};

void tst_PreflightSandbox::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_PreflightSandbox::questions_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("release");
    QTest::newRow("10.1") << "SANDBOX-10.1"
                          << "10.1";
    QTest::newRow("10.2") << "SANDBOX-10.2"
                          << "10.2";
    QTest::newRow("11.2") << "SANDBOX-11.2"
                          << "11.2";
    QTest::newRow("12.1") << "SANDBOX-12.1"
                          << "12.1";
}

void tst_PreflightSandbox::questions()
{
    QFETCH(QString, database);
    QFETCH(QString, release);
    sandboxtest::logon("SYSTEM", "manager", database)->disconnect();
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    // A directory SYS made, so that nobody holds a privilege on it by creating it: READ to a role that
    // SYSTEM holds through DBA, WRITE to PUBLIC.
    const db::SessionPtr sys = sandboxtest::logon("SYS", "change_on_install", database, true);
    run(sys, "create directory pf_shared as '/u01/app/oracle/pf_shared/'");
    run(sys, "grant read on directory pf_shared to exp_full_database");
    run(sys, "grant write on directory pf_shared to public");

    const db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger", database);
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager", database);
    QCOMPARE(privileges(scott, "DATA_PUMP_DIR"), QStringLiteral("READ,WRITE"));
    QCOMPARE(privileges(scott, "PF_SHARED"), QStringLiteral("WRITE"));
    QCOMPARE(privileges(system, "PF_SHARED"), QStringLiteral("READ,WRITE"));
    QCOMPARE(privileges(sys, "PF_SHARED"), QStringLiteral("READ,WRITE"));
    const PreflightQuestions ask = SessionPreflightQuestions(scott);
    QVERIFY(ask.directoryExists("PF_SHARED"));
    QVERIFY(!ask.directoryExists("PF_NOWHERE"));

    // A dump file SCOTT writes: there afterwards, of the database's release.
    QVERIFY(!ask.fileExists("DATA_PUMP_DIR", "pf_check.dmp"));
    db::PlSqlBlock b(scott, "declare hd number; begin\n"
                            "  hd := dbms_datapump.open('EXPORT', 'TABLE');\n"
                            "  dbms_datapump.add_file(hd, 'pf_check.dmp', 'DATA_PUMP_DIR');\n"
                            "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT''');\n"
                            "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
    b.execute();
    QVERIFY(ask.fileExists("DATA_PUMP_DIR", "pf_check.dmp"));
    if (release != "10.1")
        QCOMPARE(ask.dumpVersion("DATA_PUMP_DIR", "pf_check.dmp"), release);

    QVERIFY(ask.schemaExists("HR"));
    QVERIFY(!ask.schemaExists("PF_NOBODY"));
    QVERIFY(!ask.hasPrivilege("CREATE USER"));
    QVERIFY(SessionPreflightQuestions(system).hasPrivilege("CREATE USER"));
    QVERIFY(!ask.jobExists("PF_JOB"));
    QVERIFY(ask.objectNameUsed("DEPT"));

    // SCOTT writes in USERS with an unlimited quota; SYSTEM through UNLIMITED TABLESPACE.
    const SpaceFacts scottSpace = ask.space();
    QCOMPARE(scottSpace.tablespace, QStringLiteral("USERS"));
    QVERIFY(!scottSpace.unlimitedPrivilege);
    QCOMPARE(scottSpace.quotaBytes, std::optional<qint64>(-1));
    QVERIFY(scottSpace.freeBytes && *scottSpace.freeBytes > masterTableBytes);
    run(system, "alter user scott quota 2m on users");
    QCOMPARE(ask.space().quotaBytes, std::optional<qint64>(2 * 1024 * 1024));
    run(system, "alter user scott quota unlimited on users");
    const SpaceFacts systemSpace = SessionPreflightQuestions(system).space();
    QVERIFY(systemSpace.unlimitedPrivilege);
    QVERIFY(systemSpace.freeBytes && *systemSpace.freeBytes > masterTableBytes);
}

// Over the public link of SANDBOX the remote server (11.2) answers; a link that does not exist gives
// the server's error.
void tst_PreflightSandbox::linkQuestions()
{
    const PreflightQuestions ask = SessionPreflightQuestions(sandboxtest::logon("SCOTT", "tiger", "SANDBOX"));
    ask.pingLink("REMOTE_SANDBOX");
    QCOMPARE(ReleaseOf(ask.remoteVersion("REMOTE_SANDBOX")), QStringLiteral("11.2"));
    QCOMPARE(sandboxtest::oraCodeOf([&] { ask.pingLink("NO_SUCH_LINK"); }), 2019);
    QCOMPARE(sandboxtest::oraCodeOf([&] { ask.pingLink("BAD LINK"); }), 2019);
}

QTEST_MAIN(tst_PreflightSandbox)
#include "tst_preflightsandbox.moc"
