// The dictionary probes: exact texts, upper-cased binds, and the answers' special cases.
#include "connect/Probes.h"
#include "db/FakeBackend.h"

#include "TestHelpers.h"
#include "db/DbError.h"

#include <QtTest>

using testsupport::throwsDbError;

using namespace conn;

// Checks each dictionary probe on the fake backend: the exact statement text, the bind name and
// its upper-cased value, how counts become answers, and that errors reach the caller.
class tst_Probes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void countProbes_data();
    void countProbes();
    void roleOrDba();
    void directoryPath();
    void versionPrefix_data();
    void versionPrefix();

private:
    std::shared_ptr<testsupport::FakeBackend> fake;
    // Returns a new connected session on the fake for the given user. It only works after init has
    // installed the fake under FAKE.
    db::SessionPtr session(const QString &user = "scott")
    {
        db::SessionPtr s = db::Session::create();
        s->setUserName(user);
        s->setServer("FAKE");
        s->connect();
        return s;
    }
};

void tst_Probes::init()
{
    fake = testsupport::FakeBackend::install("FAKE");
}

void tst_Probes::cleanup()
{
    fake->uninstall();
}

// The probe column indexes the function table in countProbes, so row values must follow that
// table's order. Trailing spaces in the expected texts are part of the statements.
void tst_Probes::countProbes_data()
{
    QTest::addColumn<int>("probe");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("bind");
    QTest::newRow("HasSessionPrivilege") << 0 << "select count(1) from session_privs where privilege = :priv"
                                         << "priv";
    QTest::newRow("ObjectNameUsed") << 1 << "select count(1) from user_objects where object_name = :obj"
                                    << "obj";
    QTest::newRow("ValidObjectExists")
        << 2 << "select count(1) from user_objects where Upper(object_name) = :objName and status = 'VALID' "
        << "objName";
    QTest::newRow("TableExists") << 3 << "select count(1) from user_tables where table_name = :tname"
                                 << "tname";
    QTest::newRow("DatabaseLinkExists") << 4 << "select count(1) from all_db_links where Upper(db_link) = :objName "
                                        << "objName";
    QTest::newRow("DirectoryObjectExists")
        << 5 << "select count(1) from all_directories where directory_name = :objName "
        << "objName";
}

void tst_Probes::countProbes()
{
    QFETCH(int, probe);
    QFETCH(QString, sql);
    QFETCH(QString, bind);
    using Probe = bool (*)(const db::SessionPtr &, const QString &);
    // All six probes share one signature, so a single data-driven test covers them.
    const Probe probes[] = {HasSessionPrivilege, ObjectNameUsed,     ValidObjectExists,
                            TableExists,         DatabaseLinkExists, DirectoryObjectExists};
    db::SessionPtr s = session();
    // queueResult answers one matching statement, and "." matches any statement. A count of 2
    // still gives true, so any count above zero means found.
    fake->queueResult(".", {"COUNT(1)"}, {{2}});
    QVERIFY(probes[probe](s, "Mixed_Name"));
    fake->queueResult(".", {"COUNT(1)"}, {{0}});
    QVERIFY(!probes[probe](s, "other"));
    // Only the last call, the one made with "other", is checked. Its value is upper-cased to
    // "OTHER", and the bind name is compared ignoring case.
    const auto &call = fake->calls().back();
    QCOMPARE(call.sql, sql);
    QCOMPARE(call.binds.size(), size_t(1));
    QCOMPARE(call.binds.front().name.toLower(), bind.toLower());
    QCOMPARE(call.binds.front().value.toString(), QString("OTHER"));
    // Errors reach the caller.
    fake->failOnce(".", "ORA-00942: table or view does not exist");
    // failOnce makes the next statement fail, and the probe must throw a DbError rather than
    // answer false.
    QVERIFY(throwsDbError([&] { probes[probe](s, "x"); }));
}

void tst_Probes::roleOrDba()
{
    // A null session answers false without sending any statement.
    QVERIFY(!HasRoleOrDba(nullptr, "DBA"));
    QCOMPARE(fake->calls().size(), size_t(0));

    db::SessionPtr scott = session("scott");
    fake->queueResult(".", {"COUNT(1)"}, {{0}});
    QVERIFY(!HasRoleOrDba(scott, "exp_full_database"));
    QCOMPARE(fake->calls().back().sql, QString("select count(1) from session_roles where role in (:role, 'DBA' )"));
    QCOMPARE(fake->calls().back().binds.front().value.toString(), QString("EXP_FULL_DATABASE"));
    fake->queueResult(".", {"COUNT(1)"}, {{1}});
    QVERIFY(HasRoleOrDba(scott, "ANY_ROLE"));

    // The session user is "Sys" in mixed case, and the answer is true although the queued count is
    // 0. SYS is therefore recognised by name, ignoring case.
    db::SessionPtr sys = session("Sys");
    fake->queueResult(".", {"COUNT(1)"}, {{0}});
    QVERIFY(HasRoleOrDba(sys, "JAVAUSERPRIV")); // SYS holds every role
}

void tst_Probes::directoryPath()
{
    db::SessionPtr s = session();
    // The path comes from the DIRECTORY_PATH column of the returned row. No rows give an empty
    // string.
    fake->queueResult(".", {"OWNER", "DIRECTORY_NAME", "DIRECTORY_PATH"}, {{"SYS", "DATA_PUMP_DIR", "/u01/dpdump/"}});
    QCOMPARE(DirectoryPathOf(s, "data_pump_dir"), QString("/u01/dpdump/"));
    QCOMPARE(fake->calls().back().sql, QString("select * from all_directories where directory_name = :objName "));
    QCOMPARE(fake->calls().back().binds.front().value.toString(), QString("DATA_PUMP_DIR"));
    fake->queueResult(".", {"OWNER", "DIRECTORY_NAME", "DIRECTORY_PATH"}, {});
    QCOMPARE(DirectoryPathOf(s, "missing"), QString());
}

void tst_Probes::versionPrefix_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("supported");
    QTest::newRow("10.1") << "10.1.0.5.0"
                          << "10.1." << true;
    QTest::newRow("10.2") << "10.2.0.5.0"
                          << "10.2." << true;
    QTest::newRow("11.2") << "11.2.0.3.0"
                          << "11.2." << true;
    QTest::newRow("12.1") << "12.1.0.2.0"
                          << "12.1." << true;
    // The prefix is the first five characters whether supported or not: "10.1.0.5.0" gives "10.1."
    // and "9.2.0.8.0" gives "9.2.0". Both 9.2 and 12.2 are refused by isSupportedVersionPrefix.
    QTest::newRow("9.2") << "9.2.0.8.0"
                         << "9.2.0" << false;
    QTest::newRow("12.2") << "12.2.0.1.0"
                          << "12.2." << false;
}

void tst_Probes::versionPrefix()
{
    QFETCH(QString, version);
    QFETCH(QString, prefix);
    QFETCH(bool, supported);
    fake->version = version;
    QCOMPARE(ServerVersionPrefix(session()), prefix);
    QCOMPARE(isSupportedVersionPrefix(prefix), supported);
    // A null session gives an empty prefix.
    QCOMPARE(ServerVersionPrefix(nullptr), QString());
}

QTEST_MAIN(tst_Probes)
#include "tst_probes.moc"
