// Connecting to the practice server as each kind of seeded account, and the probes' answers there.
#include "ConnectFixture.h"
#include "SandboxTestSupport.h"

#include "connect/Probes.h"
#include "db/DbError.h"
#include "db/Script.h"
#include "sandbox/SandboxBackend.h"

#include <QSpinBox>
#include <QtTest>

using namespace app;
using namespace ui;

// Runs against the practice server. Each test builds its own ConnectFixture and main window, so
// sessions opened in one test never show up in the next.
class tst_ConnectSandbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void connectAs_data();
    void connectAs();
    void duplicateAndDisconnect();
    void probes();
    void versionPrefixes_data();
    void versionPrefixes();

private:
    // Opens a session directly, bypassing the connect dialog. The last argument is true only for
    // the user SYS in any letter case: "sys" upper-cases to "SYS" and gets the flag, while
    // "system" does not.
    static db::SessionPtr open(const QString &user, const QString &password, const QString &database)
    {
        return sandboxtest::logon(user, password, database, user.toUpper() == "SYS");
    }
};

// Points the practice server at a temporary root before any test runs, so the seeded accounts
// start from their seeded state in every run.
void tst_ConnectSandbox::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

// Each row gives a logon, the exact message texts the fixture must record, and whether a session
// node must appear. A missing DBMS_DATAPUMP privilege only warns and still connects, while
// password, database-name and version failures leave no session.
void tst_ConnectSandbox::connectAs_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("connected");
    QTest::newRow("scott") << "scott"
                           << "tiger"
                           << "SANDBOX" << QStringList{} << true;
    QTest::newRow("system") << "SYSTEM"
                            << "manager"
                            << "sandbox" << QStringList{} << true;
    QTest::newRow("sys as sysdba") << "sys"
                                   << "change_on_install"
                                   << "SANDBOX" << QStringList{} << true;
    QTest::newRow("hr on 10.2") << "hr"
                                << "hr"
                                << "SANDBOX-10.2" << QStringList{} << true;
    QTest::newRow("basic user on 10.1") << "basic_user"
                                        << "basic"
                                        << "SANDBOX-10.1" << QStringList{} << true;
    QTest::newRow("full export user on 12.1") << "pump_admin"
                                              << "pump"
                                              << "SANDBOX-12.1" << QStringList{} << true;
    QTest::newRow("public link maker") << "link_maker"
                                       << "link"
                                       << "SANDBOX" << QStringList{} << true;
    QTest::newRow("no execute on data pump")
        << "no_pump"
        << "nopump"
        << "SANDBOX" << QStringList{"The user no_pump has no EXECUTE privilege for the package DBMS_DATAPUMP."} << true;
    QTest::newRow("wrong password") << "scott"
                                    << "lion"
                                    << "SANDBOX" << QStringList{"ORA-01017: invalid username/password; logon denied"}
                                    << false;
    QTest::newRow("unknown database")
        << "scott"
        << "tiger"
        << "SANDBOX-7.3" << QStringList{"ORA-12154: TNS:could not resolve the connect identifier specified"} << false;
    // The 9.2 server is known and the password is right, so the logon gets as far as the version
    // check and is refused there.
    QTest::newRow("9.2 server") << "scott"
                                << "tiger"
                                << "SANDBOX-9.2" << QStringList{"Oracle version 9.2.0 is not supported."} << false;
}

void tst_ConnectSandbox::connectAs()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QStringList, messages);
    QFETCH(bool, connected);
    ConnectFixture f;
    TfrmMain w;
    f.answerDialog(user, password, database);
    // Triggering the action opens the connect dialog. The fixture answers it with the values given
    // just before, so answerDialog has to come first.
    w.action("actConn")->trigger();
    QCOMPARE(f.ui.messageTexts(), messages);
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(connected ? 1 : 0));
    // The last entered user and database are kept upper-cased in the settings even when the logon
    // fails, as the failing rows check too.
    QCOMPARE(settings().DBUserName, user.toUpper());
    QCOMPARE(settings().DBServer, database.toUpper());
    if (connected) {
        const db::SessionPtr s = nav::Navigator::SessionOfNode(w.navigator()->SessionNodes().front());
        // The node caption keeps the letters as typed, for example "Session :: SYSTEM@sandbox",
        // while the server user name is upper-cased.
        QCOMPARE(w.navigator()->SessionNodes().front()->caption, "Session :: " + user + "@" + database);
        QVERIFY(s->isConnected());
        QCOMPARE(s->serverUserName(), user.toUpper());
    }
}

void tst_ConnectSandbox::duplicateAndDisconnect()
{
    ConnectFixture f;
    TfrmMain w;
    // A nonzero refresh interval makes the refresh timer run while a session is open, so its
    // stopping on disconnect can be checked at the end.
    w.seRefresh()->setValue(30);
    f.answerDialog("scott", "tiger", "sandbox");
    w.action("actConn")->trigger();
    // Duplicates are matched ignoring case. "SCOTT"/"SANDBOX" equals the open "scott"/"sandbox"
    // session, so the second connect only reports the duplicate and adds no node.
    f.answerDialog("SCOTT", "TIGER", "SANDBOX"); // the same in other letter case
    w.action("actConn")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{"You have already connected to this user."});
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));
    QVERIFY(w.tRefresh().isActive());
    const db::SessionPtr s = nav::Navigator::SessionOfNode(w.navigator()->SessionNodes().front());
    // Disconnecting asks a yes/no question. The queued true answers yes, so the disconnect goes
    // ahead.
    f.ui.yesNoAnswers = {true};
    w.action("actDisc")->trigger();
    QVERIFY(!s->isConnected());
    QVERIFY(w.navigator()->SessionNodes().empty());
    // With no session left, every session action is disabled and the refresh timer is stopped.
    for (const char *id : {"actDisc", "actRefresh", "actOpenExp", "actOpenImp"})
        QVERIFY2(!w.action(id)->isEnabled(), id);
    QVERIFY(!w.tRefresh().isActive());
}

void tst_ConnectSandbox::probes()
{
    // Four accounts with different rights, opened directly. The probes below read the seeded
    // dictionary of the practice server.
    db::SessionPtr sys = open("sys", "change_on_install", "SANDBOX");
    db::SessionPtr system = open("system", "manager", "SANDBOX");
    db::SessionPtr scott = open("scott", "tiger", "SANDBOX");
    db::SessionPtr linker = open("link_maker", "link", "SANDBOX");

    // SYS counts as holding any role, even one that does not exist. Role and privilege names match
    // whatever letter case they are given in.
    QVERIFY(conn::HasRoleOrDba(sys, "NO_SUCH_ROLE"));
    QVERIFY(conn::HasRoleOrDba(system, "exp_full_database"));
    QVERIFY(conn::HasRoleOrDba(scott, "javauserpriv"));
    QVERIFY(!conn::HasRoleOrDba(scott, "EXP_FULL_DATABASE"));

    QVERIFY(conn::HasSessionPrivilege(scott, "create table"));
    QVERIFY(!conn::HasSessionPrivilege(scott, "CREATE ANY DIRECTORY"));
    QVERIFY(conn::HasSessionPrivilege(system, "CREATE ANY DIRECTORY"));
    // link_maker holds only the public link privilege, and that does not imply the private one.
    QVERIFY(!conn::HasSessionPrivilege(linker, "CREATE DATABASE LINK"));
    QVERIFY(conn::HasSessionPrivilege(linker, "CREATE PUBLIC DATABASE LINK"));

    QVERIFY(conn::TableExists(scott, "emp"));
    QVERIFY(!conn::TableExists(scott, "employees"));
    QVERIFY(conn::ObjectNameUsed(scott, "dept"));
    QVERIFY(conn::DirectoryObjectExists(scott, "data_pump_dir"));
    QCOMPARE(conn::DirectoryPathOf(scott, "DATA_PUMP_DIR"), QString("/u01/app/oracle/admin/orcl/dpdump/"));
    // An unknown directory gives an empty path, not an error.
    QCOMPARE(conn::DirectoryPathOf(scott, "NO_SUCH_DIR"), QString());
    QVERIFY(conn::DatabaseLinkExists(scott, "remote_sandbox"));

    // A directory created with a quoted lower-case name is not found: names are upper-cased.
    db::Script(system, "create or replace directory \"lower_dir\" as '/u01/lower';").execute();
    QVERIFY(!conn::DirectoryObjectExists(system, "lower_dir"));
    QVERIFY(conn::DirectoryObjectExists(system, "DATA_PUMP_DIR"));
}

// Plain SANDBOX answers as 11.2. The supported versions give major.minor with a trailing dot,
// while 9.2 gives "9.2.0".
void tst_ConnectSandbox::versionPrefixes_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("10.1") << "SANDBOX-10.1"
                          << "10.1.";
    QTest::newRow("10.2") << "SANDBOX-10.2"
                          << "10.2.";
    QTest::newRow("11.1") << "SANDBOX-11.1"
                          << "11.1.";
    QTest::newRow("11.2") << "SANDBOX"
                          << "11.2.";
    QTest::newRow("12.1") << "SANDBOX-12.1"
                          << "12.1.";
    QTest::newRow("9.2") << "SANDBOX-9.2"
                         << "9.2.0";
}

void tst_ConnectSandbox::versionPrefixes()
{
    QFETCH(QString, database);
    QFETCH(QString, prefix);
    // The session is opened inline and used only for this one probe.
    QCOMPARE(conn::ServerVersionPrefix(open("scott", "tiger", database)), prefix);
}

QTEST_MAIN(tst_ConnectSandbox)
#include "tst_connectsandbox.moc"
