// Logons to sandbox databases: the database texts and their versions, the logon errors, SYSDBA,
// and the seeded state on disk (password verifiers, directory folders with their sample files).
#include "SandboxTestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sandboxtest;

class tst_SandboxLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_root = useTemporaryRoot().path(); }
    void logonCases_data();
    void logonCases();
    void sysdbaSessionIsSys();
    void dictionaryByRelease_data();
    void dictionaryByRelease();
    void windowsServerPaths();
    void passwordsStoredAsVerifiers();
    void directoryFilesOnDisk();
    void stateSurvivesNewSessions();
    void anotherRootIsSeededToo();

private:
    QString m_root;
};

void tst_SandboxLogin::logonCases_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("sysdba");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("version");

    QTest::newRow("scott") << "scott"
                           << "tiger"
                           << "SANDBOX" << false << 0 << "11.2.0.4.0";
    QTest::newRow("server text case ignored") << "scott"
                                              << "tiger"
                                              << "sandbox-10.1" << false << 0 << "10.1.0.5.0";
    QTest::newRow("10.2") << "SCOTT"
                          << "tiger"
                          << "SANDBOX-10.2" << false << 0 << "10.2.0.5.0";
    QTest::newRow("11.1") << "system"
                          << "manager"
                          << "SANDBOX-11.1" << false << 0 << "11.1.0.7.0";
    QTest::newRow("11.2") << "hr"
                          << "hr"
                          << "SANDBOX-11.2" << false << 0 << "11.2.0.4.0";
    QTest::newRow("12.1") << "scott"
                          << "tiger"
                          << "SANDBOX-12.1" << false << 0 << "12.1.0.2.0";
    QTest::newRow("9.2") << "scott"
                         << "tiger"
                         << "SANDBOX-9.2" << false << 0 << "9.2.0.8.0";
    QTest::newRow("no java") << "scott"
                             << "tiger"
                             << "SANDBOX-NOJAVA" << false << 0 << "11.2.0.4.0";
    QTest::newRow("10g passwords ignore case") << "scott"
                                               << "TIGER"
                                               << "SANDBOX-10.2" << false << 0 << "10.2.0.5.0";
    QTest::newRow("11g passwords keep case") << "scott"
                                             << "TIGER"
                                             << "SANDBOX" << false << 1017 << "";
    QTest::newRow("wrong password") << "scott"
                                    << "lion"
                                    << "SANDBOX" << false << 1017 << "";
    QTest::newRow("unknown user") << "nobody"
                                  << "tiger"
                                  << "SANDBOX" << false << 1017 << "";
    QTest::newRow("locked account") << "outln"
                                    << "outln"
                                    << "SANDBOX" << false << 1017 << "";
    QTest::newRow("empty password") << "scott"
                                    << ""
                                    << "SANDBOX" << false << 1005 << "";
    QTest::newRow("unknown sandbox") << "scott"
                                     << "tiger"
                                     << "SANDBOX-8.0" << false << 12154 << "";
    QTest::newRow("sys without sysdba") << "sys"
                                        << "change_on_install"
                                        << "SANDBOX" << false << 28009 << "";
    QTest::newRow("sys wrong password") << "sys"
                                        << "nope"
                                        << "SANDBOX" << true << 1017 << "";
    QTest::newRow("sys as sysdba") << "sys"
                                   << "change_on_install"
                                   << "SANDBOX" << true << 0 << "11.2.0.4.0";
    QTest::newRow("scott as sysdba") << "scott"
                                     << "tiger"
                                     << "SANDBOX" << true << 1031 << "";
    QTest::newRow("create session only") << "basic_user"
                                         << "basic"
                                         << "SANDBOX" << false << 0 << "11.2.0.4.0";
    QTest::newRow("full database roles") << "pump_admin"
                                         << "pump"
                                         << "SANDBOX" << false << 0 << "11.2.0.4.0";
    QTest::newRow("public link only") << "link_maker"
                                      << "link"
                                      << "SANDBOX" << false << 0 << "11.2.0.4.0";
    QTest::newRow("no datapump") << "no_pump"
                                 << "nopump"
                                 << "SANDBOX" << false << 0 << "11.2.0.4.0";
}

void tst_SandboxLogin::logonCases()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, server);
    QFETCH(bool, sysdba);
    QFETCH(int, error);
    QFETCH(QString, version);
    db::SessionPtr s;
    QString message;
    const int code = oraCodeOf([&] { s = logon(user, password, server, sysdba); }, &message);
    QCOMPARE(code, error);
    if (error == 0) {
        QCOMPARE(s->serverVersion(), version);
        QCOMPARE(s->connection().userName(), sysdba ? QStringLiteral("SYS") : user.toUpper());
    } else {
        QVERIFY2(message.startsWith(QStringLiteral("ORA-%1:").arg(error, 5, 10, QLatin1Char('0'))),
                 qPrintable(message));
    }
}

void tst_SandboxLogin::sysdbaSessionIsSys()
{
    db::SessionPtr s =
        logon(QStringLiteral("SYS"), QStringLiteral("change_on_install"), QStringLiteral("SANDBOX"), true);
    QCOMPARE(rows(s, QStringLiteral("select user from dual")), QStringList{QStringLiteral("SYS")});
    QCOMPARE(rows(s, QStringLiteral("select count(1) from session_privs where privilege = :priv"),
                  QStringLiteral("priv=CREATE ANY DIRECTORY")),
             QStringList{QStringLiteral("1")});
    QVERIFY(rows(s, QStringLiteral("select * from dba_users")).size() > 10);
}

void tst_SandboxLogin::dictionaryByRelease_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("result"); // column names, or the error text

    QTest::newRow("9.2 has no Data Pump views") << "SANDBOX-9.2"
                                                << "select * from user_datapump_jobs"
                                                << "ORA-00942: table or view does not exist";
    QTest::newRow("9.2 has no export object lists") << "SANDBOX-9.2"
                                                    << "select * from schema_export_objects"
                                                    << "ORA-00942: table or view does not exist";
    QTest::newRow("10.1 jobs without sessions") << "SANDBOX-10.1"
                                                << "select * from user_datapump_jobs"
                                                << "JOB_NAME,OPERATION,JOB_MODE,STATE,DEGREE,ATTACHED_SESSIONS";
    QTest::newRow("10.2 jobs with sessions")
        << "SANDBOX-10.2"
        << "select * from user_datapump_jobs"
        << "JOB_NAME,OPERATION,JOB_MODE,STATE,DEGREE,ATTACHED_SESSIONS,DATAPUMP_SESSIONS";
    QTest::newRow("12.1 users") << "SANDBOX-12.1"
                                << "select * from all_users"
                                << "USERNAME,USER_ID,CREATED,COMMON,ORACLE_MAINTAINED";
    QTest::newRow("11.2 roles") << "SANDBOX"
                                << "select * from dba_roles"
                                << "ROLE,PASSWORD_REQUIRED,AUTHENTICATION_TYPE";
    QTest::newRow("11.1 roles") << "SANDBOX-11.1"
                                << "select * from dba_roles"
                                << "ROLE,PASSWORD_REQUIRED";
}

void tst_SandboxLogin::dictionaryByRelease()
{
    QFETCH(QString, server);
    QFETCH(QString, sql);
    QFETCH(QString, result);
    db::SessionPtr s = logon(QStringLiteral("system"), QStringLiteral("manager"), server);
    QString actual; // the columns, or the error's text
    oraCodeOf([&] { actual = columnNames(s, sql).join(QLatin1Char(',')); }, &actual);
    QCOMPARE(actual, result);
}

void tst_SandboxLogin::windowsServerPaths()
{
    db::SessionPtr win = logon(QStringLiteral("system"), QStringLiteral("manager"), QStringLiteral("SANDBOX-10.2"));
    QCOMPARE(
        rows(win, QStringLiteral("select directory_path from all_directories where directory_name = 'DATA_PUMP_DIR'")),
        QStringList{QStringLiteral("C:\\DP\\")});
    QCOMPARE(rows(win, QStringLiteral("select file_name from dba_data_files where tablespace_name = 'USERS'")),
             QStringList{QStringLiteral("C:\\ORACLE\\ORADATA\\ORCL\\USERS01.DBF")});
    QVERIFY(QFile::exists(m_root + QStringLiteral("/SANDBOX-10.2/fs/C/DP/sample.txt")));
    db::SessionPtr unix = logon(QStringLiteral("system"), QStringLiteral("manager"), QStringLiteral("SANDBOX-11.1"));
    QCOMPARE(
        rows(unix, QStringLiteral("select directory_path from all_directories where directory_name = 'DATA_PUMP_DIR'")),
        QStringList{QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/")});
}

void tst_SandboxLogin::passwordsStoredAsVerifiers()
{
    logon(QStringLiteral("scott"), QStringLiteral("tiger"));
    QFile f(m_root + QStringLiteral("/SANDBOX/catalogue.db"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    QFile wal(f.fileName() + QStringLiteral("-wal"));
    if (wal.open(QIODevice::ReadOnly))
        bytes += wal.readAll();
    for (const char *secret : {"change_on_install", "tiger", "nopump"})
        QVERIFY2(!bytes.contains(secret), secret);
}

void tst_SandboxLogin::directoryFilesOnDisk()
{
    logon(QStringLiteral("scott"), QStringLiteral("tiger"));
    const QString dir = m_root + QStringLiteral("/SANDBOX/fs/u01/app/oracle/admin/orcl/dpdump/");
    QFile text(dir + QStringLiteral("sample.txt"));
    QVERIFY(text.open(QIODevice::ReadOnly));
    QCOMPARE(text.readAll().count('\n'), 250);
    QCOMPARE(QFileInfo(dir + QStringLiteral("empty.txt")).size(), 0);
    QCOMPARE(QFileInfo(dir + QStringLiteral("data100k.dat")).size(), 100000);
    QVERIFY(QFileInfo(dir + QStringLiteral("binary.bin")).size() > 0);
    QFile classic(dir + QStringLiteral("classic.dmp"));
    QVERIFY(classic.open(QIODevice::ReadOnly));
    QVERIFY(classic.read(32).contains("EXPORT:V"));
}

void tst_SandboxLogin::stateSurvivesNewSessions()
{
    db::SessionPtr system = logon(QStringLiteral("system"), QStringLiteral("manager"));
    db::ParamList none;
    system->connection().execute(QStringLiteral("create or replace directory KEEP_ME as '/u01/keep/'"), none);
    system->disconnect();
    db::SessionPtr again = logon(QStringLiteral("system"), QStringLiteral("manager"));
    QCOMPARE(rows(again, QStringLiteral("select directory_path from all_directories where directory_name = 'KEEP_ME'")),
             QStringList{QStringLiteral("/u01/keep/")});
}

void tst_SandboxLogin::anotherRootIsSeededToo()
{
    QTemporaryDir other;
    qputenv("TESSARO_SANDBOX_DIR", other.path().toUtf8());
    db::SessionPtr s = logon(QStringLiteral("scott"), QStringLiteral("tiger"));
    qputenv("TESSARO_SANDBOX_DIR", m_root.toUtf8());
    QCOMPARE(rows(s, QStringLiteral("select count(*) from emp")), QStringList{QStringLiteral("14")});
    QVERIFY(QFile::exists(other.path() + QStringLiteral("/SANDBOX/catalogue.db")));
}

QTEST_GUILESS_MAIN(tst_SandboxLogin)
#include "tst_sandboxlogin.moc"
