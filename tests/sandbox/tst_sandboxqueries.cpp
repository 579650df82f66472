// The query texts the client sends (taken from the client's code where it holds them already), run
// on the seeded sandbox with their expected rows, and the errors of malformed or forbidden queries.
// Rows compare in order when the query sorts, as a set otherwise (Oracle promises no order then).
#include "SandboxTestSupport.h"

#include "connect/Probes.h"

#include <QtTest>

using namespace sandboxtest;

namespace {

// Parenthesised SQL list of built-in account names, spliced by %1 into the "not in" clauses of the
// schema and table queries below. The local rows and the rows over REMOTE_SANDBOX both use it, so
// they filter the same way. SYSTEM and OUTLN are not in the list, which is why both appear in the
// expected schema lists.
const char *const oracleUsers =
    "('SYS', 'ORDSYS', 'EXFSYS', 'MDSYS', 'DMSYS', 'CTXSYS', 'ORDPLUGINS', 'LBACSYS', 'XDB', 'SI_INFORMTN_SCHEMA', "
    "'DIP', 'DBSNMP', 'WMSYS' )";

// A user name and password pair for logon. The pointers refer to string literals in the static
// table of accountOf, so a copied Account never dangles.
struct Account {
    const char *user;
    const char *password;
};

// Finds the password for a sandbox user by scanning the seven seeded accounts in order. A name not
// in the table does not fail. It falls back to SCOTT/tiger, so a misspelt user in a data row
// quietly runs as SCOTT.
Account accountOf(const QString &user)
{
    // The seeded accounts the rows log on as. Any user a data row names must be added here, or
    // that row runs as SCOTT.
    static const Account accounts[] = {{"SCOTT", "tiger"},      {"HR", "hr"},           {"SYSTEM", "manager"},
                                       {"BASIC_USER", "basic"}, {"PUMP_ADMIN", "pump"}, {"LINK_MAKER", "link"},
                                       {"NO_PUMP", "nopump"}};
    // The match is exact and case-sensitive: "scott" does not match "SCOTT" and takes the fallback
    // below.
    for (const Account &a : accounts)
        if (user == QLatin1String(a.user))
            return a;
    return {"SCOTT", "tiger"};
}

} // namespace

// Data-driven QtTest object. For each pair of slots, QtTest first calls the _data slot to build a
// table of named rows, then calls the plain slot once per row, where QFETCH reads that row's
// columns. initTestCase runs once, before any test function.
class tst_SandboxQueries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before any row calls session(), so it happens before every logon made by this object.
    void initTestCase() { useTemporaryRoot(); }
    void clientQueries_data();
    void clientQueries();
    void errors_data();
    void errors();
    void columnsInOracleOrder_data();
    void columnsInOracleOrder();

private:
    // Returns a logged-on session for a user and opens one only on that user's first use.
    db::SessionPtr session(const QString &user);
    // Cache of open sessions keyed by the user name the data row gave, not by the account that was
    // logged on. It lives as long as the test object, so every row of every test function with the
    // same user shares one session.
    QHash<QString, db::SessionPtr> m_sessions;
};

// Looks up the cache first. On a miss it logs on with the account found by accountOf and stores
// the result, then reads back from the hash. A second call for "HR" returns the same session
// pointer without a new logon.
db::SessionPtr tst_SandboxQueries::session(const QString &user)
{
    if (!m_sessions.contains(user)) {
        const Account a = accountOf(user);
        // Logs on with the account's own user name. For an unknown key such as "FOO", the session
        // is SCOTT's but it is cached under "FOO".
        m_sessions.insert(user, logon(QLatin1String(a.user), QLatin1String(a.password)));
    }
    return m_sessions.value(user);
}

// Builds one row per query the client issues, with the user who runs it and the rows it must
// return. Each expected row joins its compared column values with '|', and a NULL value shows as
// an empty field. For example, "SALES_HIST||YES" has no tablespace.
void tst_SandboxQueries::clientQueries_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sql");
    // Bind values as comma-separated name=value pairs, for example
    // "own=SCOTT,jName=SYS_EXPORT_SCHEMA_01". An empty string binds nothing.
    QTest::addColumn<QString>("binds");
    QTest::addColumn<QString>("columns"); // compared columns, comma separated; empty = all
    // Expected rows in query order when the text sorts. Otherwise they form a set, because
    // clientQueries sorts both sides.
    QTest::addColumn<QStringList>("expected");

    // Single-row results of the count probes. "1" means one match and "0" means none.
    const QStringList one{QStringLiteral("1")};
    const QStringList zero{QStringLiteral("0")};
    // The privilege probe is the client's own text from Probes.h. The rows check a privilege held
    // directly, one that is missing, and one held through DBA by SYSTEM. LINK_MAKER shows the
    // probe matches the exact privilege name: it holds CREATE PUBLIC DATABASE LINK but gets 0 for
    // CREATE DATABASE LINK.
    const QString sessionPrivs = conn::probesql::sessionPrivilege;
    QTest::newRow("session privilege held") << "SCOTT" << sessionPrivs << "priv=CREATE TABLE"
                                            << "" << one;
    QTest::newRow("session privilege missing") << "SCOTT" << sessionPrivs << "priv=CREATE ANY DIRECTORY"
                                               << "" << zero;
    QTest::newRow("session privilege via DBA") << "SYSTEM" << sessionPrivs << "priv=CREATE ANY DIRECTORY"
                                               << "" << one;
    QTest::newRow("public link privilege") << "LINK_MAKER" << sessionPrivs << "priv=CREATE PUBLIC DATABASE LINK"
                                           << "" << one;
    QTest::newRow("private link privilege") << "LINK_MAKER" << sessionPrivs << "priv=CREATE DATABASE LINK"
                                            << "" << zero;

    // The role probe returns a count of matches, not a flag. SYSTEM holds both EXP_FULL_DATABASE
    // and DBA, so it gets 2. Code reading this probe must treat any nonzero count as held.
    const QString roleOrDba = conn::probesql::roleOrDba;
    QTest::newRow("role held") << "SCOTT" << roleOrDba << "role=JAVAUSERPRIV"
                               << "" << one;
    QTest::newRow("role missing") << "SCOTT" << roleOrDba << "role=EXP_FULL_DATABASE"
                                  << "" << zero;
    QTest::newRow("role and DBA both held") << "SYSTEM" << roleOrDba << "role=EXP_FULL_DATABASE"
                                            << "" << QStringList{QStringLiteral("2")};
    QTest::newRow("role granted") << "PUMP_ADMIN" << roleOrDba << "role=IMP_FULL_DATABASE"
                                  << "" << one;

    // Name-in-use probe. EMP is taken in SCOTT's schema, while the name in the next row returns 0,
    // and the errors test shows that querying that name gives ORA-00942.
    QTest::newRow("object name used") << "SCOTT" << conn::probesql::objectNameUsed << "obj=EMP"
                                      << "" << one;
    QTest::newRow("object name free") << "SCOTT" << conn::probesql::objectNameUsed << "obj=DIRLIST_TESSARO$$"
                                      << "" << zero;
    QTest::newRow("valid object") << "SCOTT" << conn::probesql::validObjectExists << "objName=DEPT"
                                  << "" << one;
    QTest::newRow("table exists") << "SCOTT" << conn::probesql::tableExists << "tname=SALGRADE"
                                  << "" << one;
    // EMP belongs to SCOTT, so the table probe run as HR finds nothing. The probe looks only at
    // tables the session's user owns.
    QTest::newRow("table of other schema") << "HR" << conn::probesql::tableExists << "tname=EMP"
                                           << "" << zero;
    // Link visibility: a public link is seen by any user, a private link only by its owner. SCOTT
    // finds SCOTT_REMOTE but HR does not.
    const QString linkExists = conn::probesql::databaseLinkExists;
    QTest::newRow("public link exists") << "HR" << linkExists << "objName=REMOTE_SANDBOX"
                                        << "" << one;
    QTest::newRow("own private link") << "SCOTT" << linkExists << "objName=SCOTT_REMOTE"
                                      << "" << one;
    QTest::newRow("private link of another") << "HR" << linkExists << "objName=SCOTT_REMOTE"
                                             << "" << zero;
    // Directory visibility follows grants. SCOTT sees only the directory granted to it, SYSTEM
    // sees every directory through DBA, PUMP_ADMIN sees one through a role, and BASIC_USER sees
    // none.
    const QString dirExists = conn::probesql::directoryObjectExists;
    QTest::newRow("granted directory") << "SCOTT" << dirExists << "objName=DATA_PUMP_DIR"
                                       << "" << one;
    QTest::newRow("directory not granted") << "SCOTT" << dirExists << "objName=DP_OUT"
                                           << "" << zero;
    QTest::newRow("any directory for DBA") << "SYSTEM" << dirExists << "objName=DP_OUT"
                                           << "" << one;
    QTest::newRow("no directory at all") << "BASIC_USER" << dirExists << "objName=DATA_PUMP_DIR"
                                         << "" << zero;
    QTest::newRow("directory via role") << "PUMP_ADMIN" << dirExists << "objName=DATA_PUMP_DIR"
                                        << "" << one;
    // The path probe returns one row of owner, directory name and path, compared across all
    // columns because the columns field is empty.
    QTest::newRow("directory path") << "SCOTT" << conn::probesql::directoryPathOf << "objName=DATA_PUMP_DIR"
                                    << ""
                                    << QStringList{
                                           QStringLiteral("SYS|DATA_PUMP_DIR|/u01/app/oracle/admin/orcl/dpdump/")};
    // Only the column side is upper-cased in the SQL, so the bound path must already be upper case
    // to match.
    QTest::newRow("directory by path")
        << "SCOTT"
        << "select directory_name from all_directories where Upper(directory_path) = :path"
        << "path=/U01/APP/ORACLE/ADMIN/ORCL/DPDUMP/"
        << "" << QStringList{QStringLiteral("DATA_PUMP_DIR")};
    // select * is narrowed to DIRECTORY_NAME. The text has no "order by", so the two names compare
    // as a set.
    QTest::newRow("all directories") << "SYSTEM"
                                     << "select * from all_directories"
                                     << ""
                                     << "DIRECTORY_NAME"
                                     << QStringList{QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("DP_OUT")};

    // No Data Pump jobs are seeded, so every job query below returns no rows, or 0 for a count.
    // These rows check that the views exist for the user and accept the client's binds.
    QTest::newRow("own jobs") << "SCOTT"
                              << "select * from user_datapump_jobs"
                              << ""
                              << "" << QStringList();
    QTest::newRow("other jobs") << "SYSTEM"
                                << "select * from dba_datapump_jobs where owner_name <> :own"
                                << "own=SYSTEM"
                                << "" << QStringList();
    QTest::newRow("job exists")
        << "SYSTEM"
        << "select count(1) from dba_datapump_jobs where owner_name = :own and job_name = :jName"
        << "own=SCOTT,jName=SYS_EXPORT_SCHEMA_01"
        << "" << zero;
    QTest::newRow("own job exists") << "SCOTT"
                                    << "select count(1) from user_datapump_jobs where job_name = :jName"
                                    << "jName=SYS_EXPORT_SCHEMA_01"
                                    << "" << zero;
    QTest::newRow("job state") << "SYSTEM"
                               << "select state from dba_datapump_jobs where owner_name = :jowner and job_name = :jname"
                               << "jowner=SCOTT,jname=X"
                               << "" << QStringList();
    QTest::newRow("own job state") << "SCOTT"
                                   << "select state from user_datapump_jobs where job_name = :jname"
                                   << "jname=X"
                                   << "" << QStringList();
    // PUMP_ADMIN can read dba_datapump_jobs, while the errors test shows SCOTT gets ORA-00942 for
    // the same view.
    QTest::newRow("job operation")
        << "PUMP_ADMIN"
        << "select operation from dba_datapump_jobs where owner_name = :jowner and job_name = :jname"
        << "jowner=SCOTT,jname=X"
        << "" << QStringList();
    QTest::newRow("own job operation") << "SCOTT"
                                       << "select operation from user_datapump_jobs where job_name = :jname"
                                       << "jname=X"
                                       << "" << QStringList();

    // The expected list is written sorted, not in union order. That matches because the text has
    // no "order by", so clientQueries sorts both sides before comparing.
    QTest::newRow("tablespace object types")
        << "SCOTT"
        << "select 'TABLE' from dual union all select 'CLUSTER' from dual union all select 'INDEX' from dual union all "
           "select 'ROLLBACK_SEGMENT' from dual"
        << ""
        << ""
        << QStringList{QStringLiteral("CLUSTER"), QStringLiteral("INDEX"), QStringLiteral("ROLLBACK_SEGMENT"),
                       QStringLiteral("TABLE")};
    // Oracle treats the empty string literal as NULL, so one row with a single null cell is
    // expected.
    QTest::newRow("empty text is null") << "SCOTT"
                                        << "select '' from dual"
                                        << ""
                                        << "" << QStringList{QString()};
    // One row filtered on object_path, compared across all three columns of the view.
    QTest::newRow("schema export objects") << "SCOTT"
                                           << "select * from schema_export_objects where object_path = 'TABLE'"
                                           << ""
                                           << "" << QStringList{QStringLiteral("TABLE|Tables|Y")};

    // Suffix appended to the view queries. It sorts by the first two columns of select *, and
    // because the text now contains "order by", those rows compare in order.
    const QString order = QStringLiteral(" order by 1,2 asc");
    // The doubled spaces after "from" in some of these texts are kept as given, so the sandbox
    // parser must accept them.
    QTest::newRow("functions") << "SCOTT"
                               << "select distinct owner, name from all_source where type = 'FUNCTION' " + order << ""
                               << "" << QStringList();
    QTest::newRow("java sources") << "SCOTT"
                                  << "select distinct owner, name from  all_source where type = 'JAVA SOURCE' " + order
                                  << ""
                                  << "" << QStringList();
    // Sorting by columns 1 and 2 means owner, then constraint name. That puts FK_DEPTNO before
    // PK_DEPT and PK_EMP.
    QTest::newRow("constraints") << "SCOTT"
                                 << "select * from  all_constraints" + order << ""
                                 << "OWNER,CONSTRAINT_NAME"
                                 << QStringList{QStringLiteral("SCOTT|FK_DEPTNO"), QStringLiteral("SCOTT|PK_DEPT"),
                                                QStringLiteral("SCOTT|PK_EMP")};
    QTest::newRow("db links") << "SCOTT"
                              << "select * from  all_db_links" + order << ""
                              << "OWNER,DB_LINK"
                              << QStringList{QStringLiteral("PUBLIC|REMOTE_SANDBOX"),
                                             QStringLiteral("SCOTT|SCOTT_REMOTE")};
    QTest::newRow("directories ordered") << "SYSTEM"
                                         << "select * from  all_directories" + order << ""
                                         << "OWNER,DIRECTORY_NAME"
                                         << QStringList{QStringLiteral("SYS|DATA_PUMP_DIR"),
                                                        QStringLiteral("SYS|DP_OUT")};
    // Only INDEX_NAME is compared. The rows are still in order because the owner sorted first is
    // SCOTT for both indexes.
    QTest::newRow("indexes") << "SCOTT"
                             << "select * from  all_indexes" + order << ""
                             << "INDEX_NAME" << QStringList{QStringLiteral("PK_DEPT"), QStringLiteral("PK_EMP")};
    // One row per view, each expected to be empty for SCOTT, with the view name as the row tag.
    // The two loops differ only in the single or double space after "from".
    for (const char *view :
         {"all_clusters", "all_mviews", "all_mview_logs", "all_operators", "all_triggers", "all_types", "all_views"})
        QTest::newRow(view) << "SCOTT" << QStringLiteral("select * from %1").arg(QLatin1String(view)) + order << ""
                            << "" << QStringList();
    for (const char *view : {"all_context", "all_dimensions", "all_indextypes", "all_java_classes", "all_libraries"})
        QTest::newRow(view) << "SCOTT" << QStringLiteral("select * from  %1").arg(QLatin1String(view)) + order << ""
                            << "" << QStringList();
    // SYSTEM reads dba_profiles through DBA, while the errors test shows HR gets ORA-00942 here.
    // Each of the two profiles has the same 16 resources, so 32 rows come sorted by profile, then
    // resource name.
    QTest::newRow("profiles") << "SYSTEM"
                              << "select * from dba_profiles" + order << ""
                              << "PROFILE,RESOURCE_NAME"
                              << QStringList{QStringLiteral("DEFAULT|COMPOSITE_LIMIT"),
                                             QStringLiteral("DEFAULT|CONNECT_TIME"),
                                             QStringLiteral("DEFAULT|CPU_PER_CALL"),
                                             QStringLiteral("DEFAULT|CPU_PER_SESSION"),
                                             QStringLiteral("DEFAULT|FAILED_LOGIN_ATTEMPTS"),
                                             QStringLiteral("DEFAULT|IDLE_TIME"),
                                             QStringLiteral("DEFAULT|LOGICAL_READS_PER_CALL"),
                                             QStringLiteral("DEFAULT|LOGICAL_READS_PER_SESSION"),
                                             QStringLiteral("DEFAULT|PASSWORD_GRACE_TIME"),
                                             QStringLiteral("DEFAULT|PASSWORD_LIFE_TIME"),
                                             QStringLiteral("DEFAULT|PASSWORD_LOCK_TIME"),
                                             QStringLiteral("DEFAULT|PASSWORD_REUSE_MAX"),
                                             QStringLiteral("DEFAULT|PASSWORD_REUSE_TIME"),
                                             QStringLiteral("DEFAULT|PASSWORD_VERIFY_FUNCTION"),
                                             QStringLiteral("DEFAULT|PRIVATE_SGA"),
                                             QStringLiteral("DEFAULT|SESSIONS_PER_USER"),
                                             QStringLiteral("MONITORING_PROFILE|COMPOSITE_LIMIT"),
                                             QStringLiteral("MONITORING_PROFILE|CONNECT_TIME"),
                                             QStringLiteral("MONITORING_PROFILE|CPU_PER_CALL"),
                                             QStringLiteral("MONITORING_PROFILE|CPU_PER_SESSION"),
                                             QStringLiteral("MONITORING_PROFILE|FAILED_LOGIN_ATTEMPTS"),
                                             QStringLiteral("MONITORING_PROFILE|IDLE_TIME"),
                                             QStringLiteral("MONITORING_PROFILE|LOGICAL_READS_PER_CALL"),
                                             QStringLiteral("MONITORING_PROFILE|LOGICAL_READS_PER_SESSION"),
                                             QStringLiteral("MONITORING_PROFILE|PASSWORD_GRACE_TIME"),
                                             QStringLiteral("MONITORING_PROFILE|PASSWORD_LIFE_TIME"),
                                             QStringLiteral("MONITORING_PROFILE|PASSWORD_LOCK_TIME"),
                                             QStringLiteral("MONITORING_PROFILE|PASSWORD_REUSE_MAX"),
                                             QStringLiteral("MONITORING_PROFILE|PASSWORD_REUSE_TIME"),
                                             QStringLiteral("MONITORING_PROFILE|PASSWORD_VERIFY_FUNCTION"),
                                             QStringLiteral("MONITORING_PROFILE|PRIVATE_SGA"),
                                             QStringLiteral("MONITORING_PROFILE|SESSIONS_PER_USER")};
    // Sorted on ROLE. DATAPUMP_* precedes DBA because "DA" sorts before "DB".
    QTest::newRow("roles") << "PUMP_ADMIN"
                           << "select * from dba_roles" + order << ""
                           << "ROLE"
                           << QStringList{QStringLiteral("CONNECT"),
                                          QStringLiteral("DATAPUMP_EXP_FULL_DATABASE"),
                                          QStringLiteral("DATAPUMP_IMP_FULL_DATABASE"),
                                          QStringLiteral("DBA"),
                                          QStringLiteral("EXECUTE_CATALOG_ROLE"),
                                          QStringLiteral("EXP_FULL_DATABASE"),
                                          QStringLiteral("IMP_FULL_DATABASE"),
                                          QStringLiteral("JAVADEBUGPRIV"),
                                          QStringLiteral("JAVASYSPRIV"),
                                          QStringLiteral("JAVAUSERPRIV"),
                                          QStringLiteral("RESOURCE"),
                                          QStringLiteral("SELECT_CATALOG_ROLE")};
    // In byte order "SYSTEM" sorts before the segment names starting with '_', because 'S' is 0x53
    // and '_' is 0x5F. The sandbox must sort the same way.
    QTest::newRow("rollback segments") << "SYSTEM"
                                       << "select * from dba_rollback_segs" + order << ""
                                       << "SEGMENT_NAME"
                                       << QStringList{QStringLiteral("SYSTEM"), QStringLiteral("_SYSSMU1_1518548437$"),
                                                      QStringLiteral("_SYSSMU2_2082490410$")};
    // Compared on owner and name. HR sees its own single sequence.
    QTest::newRow("sequences") << "HR"
                               << "select * from all_sequences" + order << ""
                               << "SEQUENCE_OWNER,SEQUENCE_NAME" << QStringList{QStringLiteral("HR|EMPLOYEES_SEQ")};
    QTest::newRow("tables") << "SCOTT"
                            << "select * from all_tables" + order << ""
                            << "OWNER,TABLE_NAME"
                            << QStringList{QStringLiteral("SCOTT|BONUS"), QStringLiteral("SCOTT|DEPT"),
                                           QStringLiteral("SCOTT|EMP"), QStringLiteral("SCOTT|SALES_HIST"),
                                           QStringLiteral("SCOTT|SALGRADE")};
    // ARCHIVE is the read-only tablespace, and the "read-only check" row below reads the same
    // status through user_tablespaces.
    QTest::newRow("tablespaces") << "SYSTEM"
                                 << "select * from dba_tablespaces" + order << ""
                                 << "TABLESPACE_NAME,STATUS"
                                 << QStringList{QStringLiteral("APPDATA|ONLINE"), QStringLiteral("ARCHIVE|READ ONLY"),
                                                QStringLiteral("SYSAUX|ONLINE"),  QStringLiteral("SYSTEM|ONLINE"),
                                                QStringLiteral("TEMP|ONLINE"),    QStringLiteral("UNDOTBS1|ONLINE"),
                                                QStringLiteral("USERS|ONLINE")};
    // The like filter keeps only names starting with S. SYS and SYSTEM both pass and sort after
    // SCOTT.
    QTest::newRow("users") << "SYSTEM"
                           << "select * from dba_users where username like 'S%'" + order << ""
                           << "USERNAME,ACCOUNT_STATUS"
                           << QStringList{QStringLiteral("SCOTT|OPEN"), QStringLiteral("SYS|OPEN"),
                                          QStringLiteral("SYSTEM|OPEN")};

    // Expected schemas for export: every seeded user not in oracleUsers, in username order. The
    // local and remote rows share this list, so the partner database must hold the same users.
    const QStringList pumpSchemas{QStringLiteral("BASIC_USER"), QStringLiteral("HR"),    QStringLiteral("LINK_MAKER"),
                                  QStringLiteral("NO_PUMP"),    QStringLiteral("OUTLN"), QStringLiteral("PUMP_ADMIN"),
                                  QStringLiteral("SCOTT"),      QStringLiteral("SYSTEM")};
    // Run as PUMP_ADMIN with oracleUsers spliced in. The query sorts by username, so the list
    // compares in order.
    QTest::newRow("schemas for export") << "PUMP_ADMIN"
                                        << QStringLiteral(
                                               "select * from all_users where username not in %1 order by username")
                                               .arg(QLatin1String(oracleUsers))
                                        << ""
                                        << "USERNAME" << pumpSchemas;
    QTest::newRow("user names") << "SCOTT"
                                << "select username from all_users where username like 'H%'"
                                << ""
                                << "" << QStringList{QStringLiteral("HR")};
    // Owner filter by bind. PUMP_ADMIN sees HR's three tables, while the next row shows SCOTT sees
    // none of them because all_tables is limited to what a user may access.
    QTest::newRow("tables of a schema") << "PUMP_ADMIN"
                                        << "select * from all_tables where owner = :own"
                                        << "own=HR"
                                        << "TABLE_NAME"
                                        << QStringList{QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES"),
                                                       QStringLiteral("REGIONS")};
    QTest::newRow("tables of a schema not granted") << "SCOTT"
                                                    << "select * from all_tables where owner = :own"
                                                    << "own=HR"
                                                    << "TABLE_NAME" << QStringList();
    // SALES_HIST is partitioned and has no tablespace of its own. That NULL shows as the empty
    // middle field in "SALES_HIST||YES".
    QTest::newRow("partitioned table") << "SCOTT"
                                       << "select * from all_tables where owner = :p_owner"
                                       << "p_owner=SCOTT"
                                       << "TABLE_NAME,TABLESPACE_NAME,PARTITIONED"
                                       << QStringList{QStringLiteral("BONUS|USERS|NO"), QStringLiteral("DEPT|USERS|NO"),
                                                      QStringLiteral("EMP|USERS|NO"), QStringLiteral("SALES_HIST||YES"),
                                                      QStringLiteral("SALGRADE|USERS|NO")};
    // The two partitions sit in different tablespaces and are numbered by position. Both are
    // compared as a set because there is no order by.
    QTest::newRow("partitions") << "SCOTT"
                                << "select * from all_tab_partitions where table_owner = :owner and table_name = :tname"
                                << "owner=SCOTT,tname=SALES_HIST"
                                << "PARTITION_NAME,TABLESPACE_NAME,PARTITION_POSITION"
                                << QStringList{QStringLiteral("SALES_2012|USERS|1"),
                                               QStringLiteral("SALES_2013|APPDATA|2")};
    QTest::newRow("own tables") << "SCOTT"
                                << "select * from user_tables "
                                << ""
                                << "TABLE_NAME"
                                << QStringList{QStringLiteral("BONUS"), QStringLiteral("DEPT"), QStringLiteral("EMP"),
                                               QStringLiteral("SALES_HIST"), QStringLiteral("SALGRADE")};
    // The union folds duplicate owners and always adds PUMP_ADMIN, even if it owns no tables. The
    // newline inside the text is kept as the client sends it.
    QTest::newRow("owners for table mode")
        << "PUMP_ADMIN"
        << "select distinct owner from ( select distinct owner from all_tables \n union select 'PUMP_ADMIN' from dual)"
        << ""
        << "" << QStringList{QStringLiteral("HR"), QStringLiteral("PUMP_ADMIN"), QStringLiteral("SCOTT")};
    QTest::newRow("own name from dual") << "SCOTT"
                                        << "select 'SCOTT' from dual"
                                        << ""
                                        << "" << QStringList{QStringLiteral("SCOTT")};
    // user_tablespaces differs by user: SCOTT sees two tablespaces, while PUMP_ADMIN in the next
    // row sees every one except SYSTEM.
    QTest::newRow("quota tablespaces") << "SCOTT"
                                       << "select * from user_tablespaces where tablespace_name <> 'SYSTEM' "
                                       << ""
                                       << "TABLESPACE_NAME"
                                       << QStringList{QStringLiteral("APPDATA"), QStringLiteral("USERS")};
    QTest::newRow("unlimited tablespaces")
        << "PUMP_ADMIN"
        << "select * from user_tablespaces where tablespace_name <> 'SYSTEM' "
        << ""
        << "TABLESPACE_NAME"
        << QStringList{QStringLiteral("APPDATA"), QStringLiteral("ARCHIVE"),  QStringLiteral("SYSAUX"),
                       QStringLiteral("TEMP"),    QStringLiteral("UNDOTBS1"), QStringLiteral("USERS")};
    // A single row of the tablespace bound as :tbs, with only STATUS compared.
    QTest::newRow("read-only check") << "SYSTEM"
                                     << "select * from user_tablespaces where tablespace_name = :tbs"
                                     << "tbs=ARCHIVE"
                                     << "STATUS" << QStringList{QStringLiteral("READ ONLY")};
    // The count is 0 because no job exists, so no table carries the job's name.
    QTest::newRow("master table of a missing job") << "SYSTEM"
                                                   << "select count(1) from all_tables where table_name = :t"
                                                   << "t=SYS_EXPORT_SCHEMA_01"
                                                   << "" << zero;

    // Through the database links to the partner database (SANDBOX-11.2).
    QTest::newRow("remote tablespaces")
        << "SCOTT"
        << "select * from user_tablespaces@REMOTE_SANDBOX  where tablespace_name <> 'SYSTEM' "
        << ""
        << "TABLESPACE_NAME"
        << QStringList{QStringLiteral("APPDATA"), QStringLiteral("ARCHIVE"),  QStringLiteral("SYSAUX"),
                       QStringLiteral("TEMP"),    QStringLiteral("UNDOTBS1"), QStringLiteral("USERS")};
    // Same text as "schemas for export" but run as SCOTT across REMOTE_SANDBOX. It expects the
    // same pumpSchemas in the same order.
    QTest::newRow("remote schemas")
        << "SCOTT"
        << QStringLiteral("select * from all_users@REMOTE_SANDBOX where username not in %1 order by username")
               .arg(QLatin1String(oracleUsers))
        << ""
        << "USERNAME" << pumpSchemas;
    QTest::newRow("remote tables") << "SCOTT"
                                   << QStringLiteral("select * from all_tables@REMOTE_SANDBOX where owner not in %1")
                                          .arg(QLatin1String(oracleUsers))
                                   << ""
                                   << "OWNER,TABLE_NAME"
                                   << QStringList{QStringLiteral("HR|DEPARTMENTS"),   QStringLiteral("HR|EMPLOYEES"),
                                                  QStringLiteral("HR|REGIONS"),       QStringLiteral("SCOTT|BONUS"),
                                                  QStringLiteral("SCOTT|DEPT"),       QStringLiteral("SCOTT|EMP"),
                                                  QStringLiteral("SCOTT|SALES_HIST"), QStringLiteral("SCOTT|SALGRADE")};
    // Through SCOTT's private link, user_tables returns SCOTT's five tables.
    QTest::newRow("remote own tables") << "SCOTT"
                                       << "select * from user_tables@SCOTT_REMOTE"
                                       << ""
                                       << "TABLE_NAME"
                                       << QStringList{QStringLiteral("BONUS"), QStringLiteral("DEPT"),
                                                      QStringLiteral("EMP"), QStringLiteral("SALES_HIST"),
                                                      QStringLiteral("SALGRADE")};
    QTest::newRow("remote directories") << "SCOTT"
                                        << "select * from all_directories@REMOTE_SANDBOX"
                                        << ""
                                        << "DIRECTORY_NAME"
                                        << QStringList{QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("DP_OUT")};
    // A bind value used in a query over a link. It returns HR's tables, matching the local
    // PUMP_ADMIN row.
    QTest::newRow("remote table bind") << "SCOTT"
                                       << "select * from all_tables@REMOTE_SANDBOX  where owner = :own"
                                       << "own=HR"
                                       << "TABLE_NAME"
                                       << QStringList{QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES"),
                                                      QStringLiteral("REGIONS")};

    // User tables.
    QTest::newRow("emp count") << "SCOTT"
                               << "select count(*) from emp"
                               << ""
                               << "" << QStringList{QStringLiteral("14")};
    // Only FORD, KING and SCOTT earn 3000 or more. They are joined to their department names and
    // compared in ename order.
    QTest::newRow("join and order") << "SCOTT"
                                    << "select e.ename, d.dname from emp e, dept d where e.deptno = d.deptno and "
                                       "e.sal >= 3000 order by e.ename"
                                    << ""
                                    << ""
                                    << QStringList{QStringLiteral("FORD|RESEARCH"), QStringLiteral("KING|ACCOUNTING"),
                                                   QStringLiteral("SCOTT|RESEARCH")};
    // SYSTEM reads scott.emp without a grant. Four employees have a commission: ALLEN 300, MARTIN
    // 1400, TURNER 0 and WARD 500. TURNER's 0 is not NULL, so 14 − 4 = 10 rows remain.
    QTest::newRow("granted by ANY privilege") << "SYSTEM"
                                              << "select count(*) from scott.emp where comm is null"
                                              << ""
                                              << "" << QStringList{QStringLiteral("10")};
    // The counts 3 + 5 + 6 add up to the 14 rows of "emp count".
    QTest::newRow("group by") << "SCOTT"
                              << "select deptno, count(*) from emp group by deptno order by 1"
                              << ""
                              << ""
                              << QStringList{QStringLiteral("10|3"), QStringLiteral("20|5"), QStringLiteral("30|6")};
    // Having count(*) > 3 drops department 10, which has 3 rows. The counts are doubled: 6 → 12
    // and 5 → 10. The descending sort puts 30 before 20.
    QTest::newRow("grouped expressions") << "SCOTT"
                                         << "select deptno, count(*) * 2, max(sal) - min(sal) from emp group by deptno "
                                            "having count(*) > 3 order by deptno desc"
                                         << ""
                                         << ""
                                         << QStringList{QStringLiteral("30|12|1900"), QStringLiteral("20|10|2200")};
    QTest::newRow("version banner")
        << "SCOTT"
        << "select banner from v$version where banner like 'Oracle%'"
        << ""
        << ""
        << QStringList{QStringLiteral("Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production")};
    // A CASE with no ELSE yields NULL, shown as the empty last field. DECODE falls to 'C' for
    // department 30. SMITH, a CLERK in department 20, gets B and 1.
    QTest::newRow("case and decode")
        << "SCOTT"
        << "select ename, case when sal > 2000 then 'HIGH' else 'LOW' end, decode(deptno, 10, 'A', 20, 'B', 'C'), "
           "case job when 'CLERK' then 1 end from emp where empno in (7369, 7839, 7499) order by ename"
        << ""
        << ""
        << QStringList{QStringLiteral("ALLEN|LOW|C|"), QStringLiteral("KING|HIGH|A|"), QStringLiteral("SMITH|LOW|B|1")};
    // Only department 40 has no employees, and it is not in DALLAS, so OPERATIONS is the single
    // result.
    QTest::newRow("subqueries and not in") << "SCOTT"
                                           << "select dname from dept d where not exists (select 1 from emp e where "
                                              "e.deptno = d.deptno) and deptno not in "
                                              "(select deptno from dept where loc = 'DALLAS')"
                                           << ""
                                           << "" << QStringList{QStringLiteral("OPERATIONS")};
    // ROWNUM is applied before ORDER BY. The filter keeps the first two department 10 rows in
    // table order, then sorts them. MILLER is not among them, so the result is CLARK, KING rather
    // than the first two names overall.
    QTest::newRow("rownum limit") << "SCOTT"
                                  << "select ename from emp where rownum <= 2 and deptno = 10 order by 1"
                                  << ""
                                  << "" << QStringList{QStringLiteral("CLARK"), QStringLiteral("KING")};
    // The same rule with a qualified descending sort. rownum < 3 keeps the first two emp rows,
    // SMITH and ALLEN, and only then sorts them descending. The top names such as WARD never enter
    // the result.
    QTest::newRow("rownum before a qualified sort")
        << "SCOTT"
        << "select e.ename from emp e where rownum < 3 order by e.ename desc"
        << ""
        << "" << QStringList{QStringLiteral("SMITH"), QStringLiteral("ALLEN")};
    // ROWNUM inside a subquery caps it at 4 rows, which the outer count reports.
    QTest::newRow("rownum alone") << "SCOTT"
                                  << "select count(*) from (select 1 from emp where rownum <= 4)"
                                  << ""
                                  << "" << QStringList{QStringLiteral("4")};
    // The second scalar subquery finds no department 99, so it yields NULL and shows as the empty
    // field after ACCOUNTING.
    QTest::newRow("scalar subqueries") << "SCOTT"
                                       << "select (select dname from dept d where d.deptno = e.deptno), "
                                          "(select loc from dept where deptno = 99) from emp e where empno = 7839"
                                       << ""
                                       << "" << QStringList{QStringLiteral("ACCOUNTING|")};
    // In WHERE, job still means the emp column, not the select alias, so KING is found. The errors
    // row "select alias in WHERE" shows the alias itself is unknown there.
    QTest::newRow("alias that is also a column") << "SCOTT"
                                                 << "select ename as job from emp where job = 'PRESIDENT'"
                                                 << ""
                                                 << "" << QStringList{QStringLiteral("KING")};
    // DALLAS is department 20, which has 5 employees, the same count the "group by" row gives.
    QTest::newRow("with clause")
        << "SCOTT"
        << "with d as (select deptno from dept where loc = 'DALLAS'), e as (select * from emp) "
           "select count(*) from e, d where e.deptno = d.deptno"
        << ""
        << "" << QStringList{QStringLiteral("5")};
    // NVL turns SMITH's NULL commission into -1, which the concatenation renders as text.
    QTest::newRow("concat and nvl") << "SCOTT"
                                    << "select ename || ':' || nvl(comm, -1) from emp where empno = 7369"
                                    << ""
                                    << "" << QStringList{QStringLiteral("SMITH:-1")};
    // Columns whose values repeat over runs of rows, change, come back, and go from NULL to a
    // number and back: every row keeps its own values.
    QTest::newRow("repeated values over sorted rows")
        << "SCOTT"
        << "select deptno, job, mgr, comm, ename from emp order by deptno, job, ename"
        << ""
        << ""
        << QStringList{QStringLiteral("10|CLERK|7782||MILLER"),      QStringLiteral("10|MANAGER|7839||CLARK"),
                       QStringLiteral("10|PRESIDENT|||KING"),        QStringLiteral("20|ANALYST|7566||FORD"),
                       QStringLiteral("20|ANALYST|7566||SCOTT"),     QStringLiteral("20|CLERK|7788||ADAMS"),
                       QStringLiteral("20|CLERK|7902||SMITH"),       QStringLiteral("20|MANAGER|7839||JONES"),
                       QStringLiteral("30|CLERK|7698||JAMES"),       QStringLiteral("30|MANAGER|7839||BLAKE"),
                       QStringLiteral("30|SALESMAN|7698|300|ALLEN"), QStringLiteral("30|SALESMAN|7698|1400|MARTIN"),
                       QStringLiteral("30|SALESMAN|7698|0|TURNER"),  QStringLiteral("30|SALESMAN|7698|500|WARD")};
    // Builds "select (select … 'X' from dual) … from dual" with 10 opening and 10 closing parts.
    // This depth must still work, while the 30-deep row in errors must fail.
    QTest::newRow("scalar subqueries nested 10 deep")
        << "SCOTT"
        << QStringLiteral("select ") + QStringLiteral("(select ").repeated(10) + QStringLiteral("'X'")
               + QStringLiteral(" from dual)").repeated(10) + QStringLiteral(" from dual")
        << ""
        << "" << QStringList{QStringLiteral("X")};
}

// Runs one row's query through that user's cached session. It narrows the result to the named
// columns and compares it with the expected rows.
void tst_SandboxQueries::clientQueries()
{
    QFETCH(QString, user);
    QFETCH(QString, sql);
    QFETCH(QString, binds);
    QFETCH(QString, columns);
    QFETCH(QStringList, expected);
    // Splitting with SkipEmptyParts turns an empty columns field into an empty list, which
    // compares all columns.
    QStringList actual = rows(session(user), sql, binds, columns.split(QLatin1Char(','), Qt::SkipEmptyParts));
    // The check is on the literal lower-case text "order by". Without it, both lists are sorted so
    // that rows compare as a set. With it, the query order must match exactly.
    if (!sql.contains(QLatin1String("order by"))) {
        actual.sort();
        expected.sort();
    }
    QCOMPARE(actual, expected);
}

// Builds rows of malformed or forbidden queries with the full error text each must raise. Any ORA
// code and message must match character for character.
void tst_SandboxQueries::errors_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("binds");
    // The full message. It may span two lines joined by '\n', as in the remote error row.
    QTest::addColumn<QString>("message");

    // Without privileges on the DBA views, SCOTT gets "does not exist" rather than a privilege
    // error.
    QTest::newRow("DBA view without privilege") << "SCOTT"
                                                << "select * from dba_datapump_jobs where owner_name <> :own"
                                                << "own=SCOTT"
                                                << "ORA-00942: table or view does not exist";
    QTest::newRow("DBA view of profiles") << "HR"
                                          << "select * from dba_profiles order by 1,2 asc"
                                          << ""
                                          << "ORA-00942: table or view does not exist";
    // The same name the "object name free" row reports unused, so selecting from it fails.
    QTest::newRow("temporary table not created yet") << "SCOTT"
                                                     << "select * from DIRLIST_TESSARO$$"
                                                     << ""
                                                     << "ORA-00942: table or view does not exist";
    QTest::newRow("other schema without grant") << "HR"
                                                << "select * from scott.emp"
                                                << ""
                                                << "ORA-00942: table or view does not exist";
    // The unknown name is reported upper-cased and quoted. A qualified name reports the alias and
    // the column as separate quoted parts.
    QTest::newRow("unknown column") << "SCOTT"
                                    << "select foo from dual"
                                    << ""
                                    << "ORA-00904: \"FOO\": invalid identifier";
    QTest::newRow("unknown qualified column") << "SCOTT"
                                              << "select e.foo from emp e"
                                              << ""
                                              << "ORA-00904: \"E\".\"FOO\": invalid identifier";
    // Mixing an aggregate with an ungrouped column and no GROUP BY gives 937. With a GROUP BY that
    // leaves job out, the next row gives 979.
    QTest::newRow("single-group function") << "SCOTT"
                                           << "select deptno, count(*) from emp"
                                           << ""
                                           << "ORA-00937: not a single-group group function";
    QTest::newRow("not grouped") << "SCOTT"
                                 << "select deptno, job, count(*) from emp group by deptno"
                                 << ""
                                 << "ORA-00979: not a GROUP BY expression";
    // Department 10 has three salaries, so the subquery used with = returns more than one row.
    QTest::newRow("single-row subquery") << "SCOTT"
                                         << "select ename from emp where sal = (select sal from emp where deptno = 10)"
                                         << ""
                                         << "ORA-01427: single-row subquery returns more than one row";
    QTest::newRow("select alias in WHERE") << "SCOTT"
                                           << "select ename as who from emp where who = 'KING'"
                                           << ""
                                           << "ORA-00904: \"WHO\": invalid identifier";
    QTest::newRow("unknown function") << "SCOTT"
                                      << "select frobnicate(1) from dual"
                                      << ""
                                      << "ORA-00904: \"FROBNICATE\": invalid identifier";
    // The trailing semicolon is rejected, so query texts must be sent without one.
    QTest::newRow("semicolon") << "SCOTT"
                               << "select * from dual;"
                               << ""
                               << "ORA-00911: invalid character";
    // x is read as the table alias, which leaves y unexpected.
    QTest::newRow("trailing words") << "SCOTT"
                                    << "select * from dual x y"
                                    << ""
                                    << "ORA-00933: SQL command not properly ended";
    QTest::newRow("missing expression") << "SCOTT"
                                        << "select * from dual where"
                                        << ""
                                        << "ORA-00936: missing expression";
    // dual is read as a column alias of 1, so the FROM keyword is missing.
    QTest::newRow("missing FROM") << "SCOTT"
                                  << "select 1 dual"
                                  << ""
                                  << "ORA-00923: FROM keyword not found where expected";
    QTest::newRow("not SQL") << "SCOTT"
                             << "selec 1 from dual"
                             << ""
                             << "ORA-00900: invalid SQL statement";
    // The text names :priv but the binds field is empty.
    QTest::newRow("unbound variable") << "SCOTT"
                                      << "select count(1) from session_privs where privilege = :priv"
                                      << ""
                                      << "ORA-01008: not all variables bound";
    QTest::newRow("unterminated literal") << "SCOTT"
                                          << "select 'abc from dual"
                                          << ""
                                          << "ORA-01756: quoted string not properly terminated";
    // The union's branches give 2 and 1 columns.
    QTest::newRow("union widths") << "SCOTT"
                                  << "select 1, 2 from dual union select 1 from dual"
                                  << ""
                                  << "ORA-01789: query block has incorrect number of result columns";
    // An unknown link name fails before anything is sent through it.
    QTest::newRow("unknown link") << "SCOTT"
                                  << "select * from all_db_links@NO_SUCH_LINK"
                                  << ""
                                  << "ORA-02019: connection description for remote database not found";
    // An error raised across a link comes back as two lines. The second line names the link.
    QTest::newRow("remote error")
        << "SCOTT"
        << "select * from no_such_table@REMOTE_SANDBOX"
        << ""
        << "ORA-00942: table or view does not exist\nORA-02063: preceding line from REMOTE_SANDBOX";
    // Deeper than SQLite parses; the translation before it used to double at every level (2^30 steps).
    QTest::newRow("scalar subqueries nested 30 deep")
        << "SCOTT"
        << QStringLiteral("select ") + QStringLiteral("(select ").repeated(30) + QStringLiteral("'X'")
               + QStringLiteral(" from dual)").repeated(30) + QStringLiteral(" from dual")
        << ""
        << "ORA-00600: internal error code, arguments: [sandbox], [parser stack overflow]";
    // 300 nested parentheses with no subqueries. The expected code differs from that of the
    // 30-deep subquery row.
    QTest::newRow("brackets nested 300 deep")
        << "SCOTT"
        << QStringLiteral("select ") + QStringLiteral("(").repeated(300) + QStringLiteral("1")
               + QStringLiteral(")").repeated(300) + QStringLiteral(" from dual")
        << ""
        << "ORA-03001: unimplemented feature";
}

// oraCodeOf runs the query and writes the error message it catches into actual. Only that message
// is compared, and any rows returned are discarded. rows is called here with three arguments,
// without a column list.
void tst_SandboxQueries::errors()
{
    QFETCH(QString, user);
    QFETCH(QString, sql);
    QFETCH(QString, binds);
    QFETCH(QString, message);
    QString actual;
    oraCodeOf([&] { rows(session(user), sql, binds); }, &actual);
    QCOMPARE(actual, message);
}

// For each view, the full column list that select * must return, in this exact order.
void tst_SandboxQueries::columnsInOracleOrder_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("columns");
    QTest::newRow("session_privs") << "session_privs"
                                   << "PRIVILEGE";
    QTest::newRow("session_roles") << "session_roles"
                                   << "ROLE";
    QTest::newRow("user_objects")
        << "user_objects"
        << "OBJECT_NAME,SUBOBJECT_NAME,OBJECT_ID,DATA_OBJECT_ID,OBJECT_TYPE,CREATED,"
           "LAST_DDL_TIME,TIMESTAMP,STATUS,TEMPORARY,GENERATED,SECONDARY,NAMESPACE,EDITION_NAME";
    QTest::newRow("all_directories") << "all_directories"
                                     << "OWNER,DIRECTORY_NAME,DIRECTORY_PATH";
    QTest::newRow("all_db_links") << "all_db_links"
                                  << "OWNER,DB_LINK,USERNAME,HOST,CREATED";
    QTest::newRow("all_users") << "all_users"
                               << "USERNAME,USER_ID,CREATED";
    QTest::newRow("export objects") << "table_export_objects"
                                    << "OBJECT_PATH,COMMENTS,NAMED";
    QTest::newRow("user_datapump_jobs")
        << "user_datapump_jobs"
        << "JOB_NAME,OPERATION,JOB_MODE,STATE,DEGREE,ATTACHED_SESSIONS,DATAPUMP_SESSIONS";
    QTest::newRow("dba_datapump_jobs") << "dba_datapump_jobs"
                                       << "OWNER_NAME,JOB_NAME,OPERATION,JOB_MODE,STATE,DEGREE,ATTACHED_SESSIONS,"
                                          "DATAPUMP_SESSIONS";
    QTest::newRow("dba_profiles") << "dba_profiles"
                                  << "PROFILE,RESOURCE_NAME,RESOURCE_TYPE,LIMIT";
    QTest::newRow("all_source") << "all_source"
                                << "OWNER,NAME,TYPE,LINE,TEXT";
    QTest::newRow("emp") << "scott.emp"
                         << "EMPNO,ENAME,JOB,MGR,HIREDATE,SAL,COMM,DEPTNO";
}

// Every view is read as SYSTEM, so the dba views and scott.emp are readable. Joining the names
// with ',' makes one comparison check both the names and their order. A missing, extra or moved
// column fails.
void tst_SandboxQueries::columnsInOracleOrder()
{
    QFETCH(QString, view);
    QFETCH(QString, columns);
    QCOMPARE(
        columnNames(session(QStringLiteral("SYSTEM")), QStringLiteral("select * from ") + view).join(QLatin1Char(',')),
        columns);
}

// Generates main() without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_SandboxQueries)
#include "tst_sandboxqueries.moc"
