// Seed data of sandbox databases, as tables of values walked by small loops: tablespaces, roles,
// accounts, grants, packages, directories, the sample schemas with their rows, profiles, Data Pump
// object paths and database links. The accounts are the documented sample accounts; only verifiers
// of the passwords are stored.
#include "sandbox/storage/Seeder.h"
#include "sandbox/storage/ExportPaths.h"

#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/PasswordHash.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"
#include "sandbox/storage/TableKeys.h"

#include <QDir>
#include <QFile>

namespace sandbox::Seeder {

namespace {

// Every system privilege the sandbox knows. seedAccounts writes each one to system_privilege_map,
// and the whole list is granted to DBA and SYS with the admin option.
const char *const allSystemPrivileges[] = {
    "ADMINISTER DATABASE TRIGGER",
    "ADMINISTER RESOURCE MANAGER",
    "ALTER ANY CLUSTER",
    "ALTER ANY INDEX",
    "ALTER ANY PROCEDURE",
    "ALTER ANY ROLE",
    "ALTER ANY SEQUENCE",
    "ALTER ANY TABLE",
    "ALTER ANY TRIGGER",
    "ALTER ANY TYPE",
    "ALTER DATABASE",
    "ALTER PROFILE",
    "ALTER SESSION",
    "ALTER SYSTEM",
    "ALTER TABLESPACE",
    "ALTER USER",
    "ANALYZE ANY",
    "AUDIT ANY",
    "AUDIT SYSTEM",
    "BACKUP ANY TABLE",
    "BECOME USER",
    "COMMENT ANY TABLE",
    "CREATE ANY CLUSTER",
    "CREATE ANY CONTEXT",
    "CREATE ANY DIRECTORY",
    "CREATE ANY INDEX",
    "CREATE ANY PROCEDURE",
    "CREATE ANY SEQUENCE",
    "CREATE ANY SYNONYM",
    "CREATE ANY TABLE",
    "CREATE ANY TRIGGER",
    "CREATE ANY TYPE",
    "CREATE ANY VIEW",
    "CREATE CLUSTER",
    "CREATE DATABASE LINK",
    "CREATE INDEXTYPE",
    "CREATE OPERATOR",
    "CREATE PROCEDURE",
    "CREATE PROFILE",
    "CREATE PUBLIC DATABASE LINK",
    "CREATE PUBLIC SYNONYM",
    "CREATE ROLE",
    "CREATE SEQUENCE",
    "CREATE SESSION",
    "CREATE SYNONYM",
    "CREATE TABLE",
    "CREATE TABLESPACE",
    "CREATE TRIGGER",
    "CREATE TYPE",
    "CREATE USER",
    "CREATE VIEW",
    "DELETE ANY TABLE",
    "DROP ANY CLUSTER",
    "DROP ANY CONTEXT",
    "DROP ANY DIRECTORY",
    "DROP ANY INDEX",
    "DROP ANY PROCEDURE",
    "DROP ANY ROLE",
    "DROP ANY SEQUENCE",
    "DROP ANY SYNONYM",
    "DROP ANY TABLE",
    "DROP ANY TRIGGER",
    "DROP ANY TYPE",
    "DROP ANY VIEW",
    "DROP PROFILE",
    "DROP PUBLIC DATABASE LINK",
    "DROP PUBLIC SYNONYM",
    "DROP TABLESPACE",
    "DROP USER",
    "EXECUTE ANY PROCEDURE",
    "EXECUTE ANY TYPE",
    "FLASHBACK ANY TABLE",
    "GRANT ANY OBJECT PRIVILEGE",
    "GRANT ANY PRIVILEGE",
    "GRANT ANY ROLE",
    "INSERT ANY TABLE",
    "LOCK ANY TABLE",
    "MANAGE TABLESPACE",
    "READ ANY FILE GROUP",
    "RESTRICTED SESSION",
    "RESUMABLE",
    "SELECT ANY DICTIONARY",
    "SELECT ANY SEQUENCE",
    "SELECT ANY TABLE",
    "UNDER ANY TYPE",
    "UNLIMITED TABLESPACE",
    "UPDATE ANY TABLE",
};

// Granted to EXP_FULL_DATABASE as one list row of sysGrants; every name here also appears in
// allSystemPrivileges.
const char *const expFullPrivileges[] = {
    "ADMINISTER RESOURCE MANAGER", "BACKUP ANY TABLE", "CREATE SESSION",      "CREATE TABLE",
    "EXECUTE ANY PROCEDURE",       "EXECUTE ANY TYPE", "READ ANY FILE GROUP", "RESUMABLE",
    "SELECT ANY SEQUENCE",         "SELECT ANY TABLE",
};

// Granted to IMP_FULL_DATABASE as one list row of sysGrants; every name here also appears in
// allSystemPrivileges.
const char *const impFullPrivileges[] = {
    "ADMINISTER DATABASE TRIGGER",
    "ADMINISTER RESOURCE MANAGER",
    "ALTER ANY PROCEDURE",
    "ALTER ANY TABLE",
    "ALTER ANY TRIGGER",
    "ALTER ANY TYPE",
    "ALTER PROFILE",
    "ALTER USER",
    "AUDIT ANY",
    "BECOME USER",
    "COMMENT ANY TABLE",
    "CREATE ANY CLUSTER",
    "CREATE ANY CONTEXT",
    "CREATE ANY DIRECTORY",
    "CREATE ANY INDEX",
    "CREATE ANY PROCEDURE",
    "CREATE ANY SEQUENCE",
    "CREATE ANY SYNONYM",
    "CREATE ANY TABLE",
    "CREATE ANY TRIGGER",
    "CREATE ANY TYPE",
    "CREATE ANY VIEW",
    "CREATE DATABASE LINK",
    "CREATE PROFILE",
    "CREATE PUBLIC DATABASE LINK",
    "CREATE PUBLIC SYNONYM",
    "CREATE ROLE",
    "CREATE SESSION",
    "CREATE TABLESPACE",
    "CREATE USER",
    "DROP ANY CLUSTER",
    "DROP ANY CONTEXT",
    "DROP ANY DIRECTORY",
    "DROP ANY INDEX",
    "DROP ANY PROCEDURE",
    "DROP ANY ROLE",
    "DROP ANY SEQUENCE",
    "DROP ANY SYNONYM",
    "DROP ANY TABLE",
    "DROP ANY TRIGGER",
    "DROP ANY TYPE",
    "DROP ANY VIEW",
    "DROP PROFILE",
    "DROP PUBLIC DATABASE LINK",
    "DROP PUBLIC SYNONYM",
    "DROP TABLESPACE",
    "DROP USER",
    "EXECUTE ANY PROCEDURE",
    "EXECUTE ANY TYPE",
    "GRANT ANY OBJECT PRIVILEGE",
    "GRANT ANY PRIVILEGE",
    "GRANT ANY ROLE",
    "INSERT ANY TABLE",
    "MANAGE TABLESPACE",
    "RESUMABLE",
    "SELECT ANY TABLE",
    "UPDATE ANY TABLE",
};

// When a row of the seed applies: always, or only to some releases and profiles.
enum class Need { Always, Release10, Release11, Java };

// Release needs compare only the major version, so a 10.2 profile meets Release10 but not
// Release11. Java follows the profile's java flag. The final return is reached only for a value
// outside the enum.
bool applies(Need need, const DatabaseProfile &p)
{
    switch (need) {
    case Need::Always: return true;
    case Need::Release10: return p.majorVersion() >= 10;
    case Need::Release11: return p.majorVersion() >= 11;
    case Need::Java: return p.java;
    }
    return false;
}

// One tablespace. file is a bare file name that dataFile turns into a server path for the
// profile's platform.
struct TablespaceRow {
    const char *name;
    const char *status;
    const char *contents;
    const char *file;
};

// ARCHIVE is the only tablespace seeded READ ONLY.
const TablespaceRow tablespaces[] = {
    {"SYSTEM", "ONLINE", "PERMANENT", "system01.dbf"},      {"SYSAUX", "ONLINE", "PERMANENT", "sysaux01.dbf"},
    {"UNDOTBS1", "ONLINE", "UNDO", "undotbs01.dbf"},        {"TEMP", "ONLINE", "TEMPORARY", "temp01.dbf"},
    {"USERS", "ONLINE", "PERMANENT", "users01.dbf"},        {"APPDATA", "ONLINE", "PERMANENT", "appdata01.dbf"},
    {"ARCHIVE", "READ ONLY", "PERMANENT", "archive01.dbf"},
};

struct RoleRow {
    const char *name;
    Need need;
};

// A role is created only where its need applies. roleGrants carries the same need on every grant
// of a conditional role, so no grant names a role that was left out.
const RoleRow roles[] = {
    {"CONNECT", Need::Always},
    {"RESOURCE", Need::Always},
    {"DBA", Need::Always},
    {"SELECT_CATALOG_ROLE", Need::Always},
    {"EXECUTE_CATALOG_ROLE", Need::Always},
    {"EXP_FULL_DATABASE", Need::Always},
    {"IMP_FULL_DATABASE", Need::Always},
    {"DATAPUMP_EXP_FULL_DATABASE", Need::Release11},
    {"DATAPUMP_IMP_FULL_DATABASE", Need::Release11},
    {"JAVAUSERPRIV", Need::Java},
    {"JAVASYSPRIV", Need::Java},
    {"JAVADEBUGPRIV", Need::Java},
};

// A system privilege, or a whole list of them, granted to a role or an account.
struct SysGrantRow {
    const char *grantee;
    const char *privilege; // nullptr: every privilege of the list
    // Granted name by name when privilege is null. listSize counts the entries and is 0 for a
    // single grant.
    const char *const *list;
    size_t listSize;
    // Written as YES or NO through yesNo.
    bool admin;
};

// Fills privilege, list and listSize in one go. PRIVILEGE_LIST(expFullPrivileges) gives nullptr,
// the array and its 10 entries.
#define PRIVILEGE_LIST(list) nullptr, list, std::size(list)
// ONE("CREATE SESSION") gives the name, nullptr and 0, so the list loop in seedAccounts runs zero
// times for it.
#define ONE(privilege) privilege, nullptr, 0

// Every grantee here is a role from roles or an account from users. HR's CREATE VIEW is also added
// by upgrade for databases seeded before seed version 2.
const SysGrantRow sysGrants[] = {
    {"CONNECT", ONE("CREATE SESSION"), false},
    {"RESOURCE", ONE("CREATE CLUSTER"), false},
    {"RESOURCE", ONE("CREATE INDEXTYPE"), false},
    {"RESOURCE", ONE("CREATE OPERATOR"), false},
    {"RESOURCE", ONE("CREATE PROCEDURE"), false},
    {"RESOURCE", ONE("CREATE SEQUENCE"), false},
    {"RESOURCE", ONE("CREATE TABLE"), false},
    {"RESOURCE", ONE("CREATE TRIGGER"), false},
    {"RESOURCE", ONE("CREATE TYPE"), false},
    {"DBA", PRIVILEGE_LIST(allSystemPrivileges), true},
    {"EXP_FULL_DATABASE", PRIVILEGE_LIST(expFullPrivileges), false},
    {"IMP_FULL_DATABASE", PRIVILEGE_LIST(impFullPrivileges), false},
    {"SYS", PRIVILEGE_LIST(allSystemPrivileges), true},
    {"SYSTEM", ONE("UNLIMITED TABLESPACE"), true},
    {"SCOTT", ONE("CREATE SESSION"), false},
    {"HR", ONE("CREATE SESSION"), false},
    {"NO_PUMP", ONE("CREATE SESSION"), false},
    {"SCOTT", ONE("CREATE TABLE"), false},
    {"HR", ONE("CREATE TABLE"), false},
    {"NO_PUMP", ONE("CREATE TABLE"), false},
    {"SCOTT", ONE("CREATE PROCEDURE"), false},
    {"HR", ONE("CREATE PROCEDURE"), false},
    {"NO_PUMP", ONE("CREATE PROCEDURE"), false},
    {"HR", ONE("CREATE SEQUENCE"), false},
    {"HR", ONE("CREATE VIEW"), false},
    {"BASIC_USER", ONE("CREATE SESSION"), false},
    {"PUMP_ADMIN", ONE("CREATE SESSION"), false},
    {"PUMP_ADMIN", ONE("UNLIMITED TABLESPACE"), false},
    {"LINK_MAKER", ONE("CREATE SESSION"), false},
    {"LINK_MAKER", ONE("CREATE PUBLIC DATABASE LINK"), false},
};

#undef PRIVILEGE_LIST
#undef ONE

// A role granted to a role or an account. The row is written only where its need applies, and
// admin becomes the YES or NO of admin_option.
struct RoleGrantRow {
    const char *grantee;
    const char *role;
    bool admin;
    Need need;
};

// Grants nest. DATAPUMP_EXP_FULL_DATABASE holds EXP_FULL_DATABASE, which in turn holds
// SELECT_CATALOG_ROLE and EXECUTE_CATALOG_ROLE, and DBA holds all of them.
const RoleGrantRow roleGrants[] = {
    {"EXP_FULL_DATABASE", "SELECT_CATALOG_ROLE", false, Need::Always},
    {"EXP_FULL_DATABASE", "EXECUTE_CATALOG_ROLE", false, Need::Always},
    {"IMP_FULL_DATABASE", "SELECT_CATALOG_ROLE", false, Need::Always},
    {"IMP_FULL_DATABASE", "EXECUTE_CATALOG_ROLE", false, Need::Always},
    {"DATAPUMP_EXP_FULL_DATABASE", "EXP_FULL_DATABASE", false, Need::Release11},
    {"DATAPUMP_IMP_FULL_DATABASE", "IMP_FULL_DATABASE", false, Need::Release11},
    {"DBA", "SELECT_CATALOG_ROLE", false, Need::Always},
    {"DBA", "EXECUTE_CATALOG_ROLE", false, Need::Always},
    {"DBA", "EXP_FULL_DATABASE", false, Need::Always},
    {"DBA", "IMP_FULL_DATABASE", false, Need::Always},
    {"DBA", "DATAPUMP_EXP_FULL_DATABASE", false, Need::Release11},
    {"DBA", "DATAPUMP_IMP_FULL_DATABASE", false, Need::Release11},
    {"DBA", "JAVAUSERPRIV", false, Need::Java},
    {"DBA", "JAVASYSPRIV", false, Need::Java},
    // SYS holds every role with the admin option.
    {"SYS", "CONNECT", true, Need::Always},
    {"SYS", "RESOURCE", true, Need::Always},
    {"SYS", "DBA", true, Need::Always},
    {"SYS", "SELECT_CATALOG_ROLE", true, Need::Always},
    {"SYS", "EXECUTE_CATALOG_ROLE", true, Need::Always},
    {"SYS", "EXP_FULL_DATABASE", true, Need::Always},
    {"SYS", "IMP_FULL_DATABASE", true, Need::Always},
    {"SYS", "DATAPUMP_EXP_FULL_DATABASE", true, Need::Release11},
    {"SYS", "DATAPUMP_IMP_FULL_DATABASE", true, Need::Release11},
    {"SYS", "JAVAUSERPRIV", true, Need::Java},
    {"SYS", "JAVASYSPRIV", true, Need::Java},
    {"SYS", "JAVADEBUGPRIV", true, Need::Java},
    {"SYSTEM", "DBA", true, Need::Always},
    {"SCOTT", "JAVAUSERPRIV", false, Need::Java},
    {"PUMP_ADMIN", "EXP_FULL_DATABASE", false, Need::Always},
    {"PUMP_ADMIN", "IMP_FULL_DATABASE", false, Need::Always},
};

// Oracle's own accounts (the locked ones never log on), then the sample accounts.
struct UserRow {
    // Written to user_id as given, not generated.
    qint64 id;
    const char *name;
    // Clear text used only to build the stored verifier in seedAccounts.
    const char *password;
    // Copied to account_status unchanged.
    const char *status;
    const char *defaultTablespace;
};

// The locked accounts share one password text, but their verifiers still differ because each gets
// its own salt.
const UserRow users[] = {
    {0, "SYS", "change_on_install", "OPEN", "SYSTEM"},
    {5, "SYSTEM", "manager", "OPEN", "SYSTEM"},
    {9, "OUTLN", "locked account", "EXPIRED & LOCKED", "SYSAUX"},
    {10, "DIP", "locked account", "EXPIRED & LOCKED", "SYSAUX"},
    {11, "DBSNMP", "locked account", "EXPIRED & LOCKED", "SYSAUX"},
    {12, "WMSYS", "locked account", "EXPIRED & LOCKED", "SYSAUX"},
    {13, "EXFSYS", "locked account", "EXPIRED & LOCKED", "SYSAUX"},
    {14, "CTXSYS", "locked account", "EXPIRED & LOCKED", "SYSAUX"},
    {15, "XDB", "locked account", "EXPIRED & LOCKED", "SYSAUX"},
    {16, "ORDSYS", "locked account", "EXPIRED & LOCKED", "SYSAUX"},
    {17, "MDSYS", "locked account", "EXPIRED & LOCKED", "SYSAUX"},
    {84, "SCOTT", "tiger", "OPEN", "USERS"},
    {85, "HR", "hr", "OPEN", "USERS"},
    {86, "BASIC_USER", "basic", "OPEN", "USERS"},
    {87, "PUMP_ADMIN", "pump", "OPEN", "USERS"},
    {88, "LINK_MAKER", "link", "OPEN", "USERS"},
    {89, "NO_PUMP", "nopump", "OPEN", "USERS"},
};

// Pairs of account and tablespace. seedAccounts writes each pair with -1 as the third value.
const char *const quotas[][2] = {
    {"SCOTT", "USERS"}, {"SCOTT", "APPDATA"}, {"HR", "USERS"},
    {"HR", "APPDATA"},  {"NO_PUMP", "USERS"}, {"NO_PUMP", "APPDATA"},
};

// Packages the client calls, with their public synonyms.
struct PackageRow {
    const char *name;
    Need need;
};

// Each package that applies becomes a SYS package, its body and a PUBLIC synonym. DBMS_DATAPUMP
// and DBMS_FILE_TRANSFER need release 10 or later.
const PackageRow packages[] = {
    {"DBMS_LOB", Need::Always},
    {"UTL_FILE", Need::Always},
    {"DBMS_METADATA", Need::Always},
    {"DBMS_DATAPUMP", Need::Release10},
    {"DBMS_FILE_TRANSFER", Need::Release10},
};

// Object privileges on SYS's packages and directories. DBMS_DATAPUMP is not granted to PUBLIC here,
// so that one account can go without it.
struct ObjectGrantRow {
    const char *grantee;
    const char *object;
    const char *privilege;
    Need need;
};

// DBMS_DATAPUMP goes to named accounts and roles only. NO_PUMP is left out, and PUMP_ADMIN gets it
// only through EXP_FULL_DATABASE and IMP_FULL_DATABASE.
const ObjectGrantRow packageGrants[] = {
    {"PUBLIC", "DBMS_LOB", "EXECUTE", Need::Always},
    {"PUBLIC", "UTL_FILE", "EXECUTE", Need::Always},
    {"PUBLIC", "DBMS_METADATA", "EXECUTE", Need::Always},
    {"SCOTT", "DBMS_DATAPUMP", "EXECUTE", Need::Release10},
    {"HR", "DBMS_DATAPUMP", "EXECUTE", Need::Release10},
    {"BASIC_USER", "DBMS_DATAPUMP", "EXECUTE", Need::Release10},
    {"LINK_MAKER", "DBMS_DATAPUMP", "EXECUTE", Need::Release10},
    {"EXP_FULL_DATABASE", "DBMS_DATAPUMP", "EXECUTE", Need::Release10},
    {"IMP_FULL_DATABASE", "DBMS_DATAPUMP", "EXECUTE", Need::Release10},
    {"EXECUTE_CATALOG_ROLE", "DBMS_FILE_TRANSFER", "EXECUTE", Need::Release10},
};

// DATA_PUMP_DIR is open to SCOTT, NO_PUMP and the two full-database roles. HR is granted only
// DP_OUT.
const ObjectGrantRow directoryGrants[] = {
    {"SCOTT", "DATA_PUMP_DIR", "READ", Need::Always},
    {"SCOTT", "DATA_PUMP_DIR", "WRITE", Need::Always},
    {"NO_PUMP", "DATA_PUMP_DIR", "READ", Need::Always},
    {"NO_PUMP", "DATA_PUMP_DIR", "WRITE", Need::Always},
    {"EXP_FULL_DATABASE", "DATA_PUMP_DIR", "READ", Need::Always},
    {"EXP_FULL_DATABASE", "DATA_PUMP_DIR", "WRITE", Need::Always},
    {"IMP_FULL_DATABASE", "DATA_PUMP_DIR", "READ", Need::Always},
    {"IMP_FULL_DATABASE", "DATA_PUMP_DIR", "WRITE", Need::Always},
    {"HR", "DP_OUT", "READ", Need::Always},
    {"HR", "DP_OUT", "WRITE", Need::Always},
};

// The name is upper-cased for Windows and lower-cased for Unix. "users01.dbf" becomes
// C:\ORACLE\ORADATA\ORCL\USERS01.DBF on Windows and /u01/app/oracle/oradata/orcl/users01.dbf on
// Unix.
QString dataFile(const DatabaseProfile &p, const QString &file)
{
    return p.windows ? QStringLiteral("C:\\ORACLE\\ORADATA\\ORCL\\") + file.toUpper()
                     : QStringLiteral("/u01/app/oracle/oradata/orcl/") + file.toLower();
}

// An existing file is never overwritten, so running the seed again keeps whatever a file holds
// now. A file that cannot be opened is left unwritten.
void writeFile(const QString &path, const QByteArray &bytes)
{
    if (QFile::exists(path))
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Fills a folder with fixed test files: text, empty, binary, a padded dump header and a
// 100,000-byte file. The folder is created first.
void sampleFiles(const QString &folder)
{
    QDir().mkpath(folder);
    QByteArray lines;
    for (int i = 1; i <= 250; ++i)
        lines += QStringLiteral("Line %1 of the sample text file.\n").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
    writeFile(folder + QLatin1String("/sample.txt"), lines);
    writeFile(folder + QLatin1String("/empty.txt"), QByteArray());
    QByteArray binary;
    // 1024 bytes where byte i is (7i + 3) & 0xff: i = 0 gives 3, i = 1 gives 10, and i = 37 gives
    // 262 & 0xff = 6.
    for (int i = 0; i < 1024; ++i)
        binary += char((i * 7 + 3) & 0xff);
    writeFile(folder + QLatin1String("/binary.bin"), binary);
    // Header of an export file written by the original exp utility.
    QByteArray classic("\x03\x03"
                       "iEXPORT:V11.02.00\nDSCOTT\nRUSERS\n2048\n0\n20\n0\n",
                       47);
    // The header is padded with zero bytes to 512 bytes in total. Its length is passed explicitly,
    // so the bytes are taken by count rather than up to the first zero.
    classic += QByteArray(512 - classic.size(), '\0');
    writeFile(folder + QLatin1String("/classic.dmp"), classic);
    QByteArray hundred;
    hundred.reserve(100000);
    // The letters A to Z repeat, so byte 26 is 'A' again; reserve avoids regrowing the array
    // during the loop.
    for (int i = 0; i < 100000; ++i)
        hundred += char('A' + i % 26);
    writeFile(folder + QLatin1String("/data100k.dat"), hundred);
}

// Every NUMBER column gets length 22. Precision and scale stay -1 unless a caller gives them, as
// DEPTNO's (2, 0) does.
ColumnDef num(const char *name, int precision = -1, int scale = -1, bool nullable = true)
{
    return ColumnDef{QString::fromLatin1(name), QStringLiteral("NUMBER"), 22, precision, scale, nullable};
}
// A VARCHAR2 column of the given length; precision and scale are always -1.
ColumnDef text(const char *name, int length, bool nullable = true)
{
    return ColumnDef{QString::fromLatin1(name), QStringLiteral("VARCHAR2"), length, -1, -1, nullable};
}
// A DATE column of length 7, always nullable.
ColumnDef date(const char *name)
{
    return ColumnDef{QString::fromLatin1(name), QStringLiteral("DATE"), 7, -1, -1, true};
}

// Leaves partitions and partitionKey empty; laterTables sets them for SALES_HIST.
TableDef tableDef(const QString &owner, const char *name, const QString &tablespace, std::vector<ColumnDef> columns)
{
    TableDef def;
    def.owner = owner;
    def.name = QString::fromLatin1(name);
    def.tablespace = tablespace;
    def.columns = std::move(columns);
    return def;
}

using Rows = std::vector<std::vector<QVariant>>;

// A sample table with its rows.
struct SampleTable {
    TableDef def;
    // One vector of values per row, in column order.
    Rows rows;
};

// Builds a partition bound expression: "2013-01-01" becomes TO_DATE(' 2013-01-01 00:00:00', ...).
QString dateBound(const char *day)
{
    return QStringLiteral("TO_DATE(' %1 00:00:00', 'SYYYY-MM-DD HH24:MI:SS', 'NLS_CALENDAR=GREGORIAN')")
        .arg(QLatin1String(day));
}

// SCOTT's classic tables.
std::vector<SampleTable> scottTables()
{
    // A null QVariant stands for a missing value, as in EMPNO 7839's MGR and most COMM values.
    const QVariant null;
    const QString scott = QStringLiteral("SCOTT");
    const QString users = QStringLiteral("USERS");
    std::vector<SampleTable> t;
    t.push_back({tableDef(scott, "DEPT", users, {num("DEPTNO", 2, 0, false), text("DNAME", 14), text("LOC", 13)}),
                 {{10, "ACCOUNTING", "NEW YORK"},
                  {20, "RESEARCH", "DALLAS"},
                  {30, "SALES", "CHICAGO"},
                  {40, "OPERATIONS", "BOSTON"}}});
    // Dates are given as "YYYY-MM-DD HH:MM:SS" text, the same form the partitioned table below
    // uses.
    t.push_back({tableDef(scott, "EMP", users,
                          {num("EMPNO", 4, 0, false), text("ENAME", 10), text("JOB", 9), num("MGR", 4, 0),
                           date("HIREDATE"), num("SAL", 7, 2), num("COMM", 7, 2), num("DEPTNO", 2, 0)}),
                 {{7369, "SMITH", "CLERK", 7902, "1980-12-17 00:00:00", 800, null, 20},
                  {7499, "ALLEN", "SALESMAN", 7698, "1981-02-20 00:00:00", 1600, 300, 30},
                  {7521, "WARD", "SALESMAN", 7698, "1981-02-22 00:00:00", 1250, 500, 30},
                  {7566, "JONES", "MANAGER", 7839, "1981-04-02 00:00:00", 2975, null, 20},
                  {7654, "MARTIN", "SALESMAN", 7698, "1981-09-28 00:00:00", 1250, 1400, 30},
                  {7698, "BLAKE", "MANAGER", 7839, "1981-05-01 00:00:00", 2850, null, 30},
                  {7782, "CLARK", "MANAGER", 7839, "1981-06-09 00:00:00", 2450, null, 10},
                  {7788, "SCOTT", "ANALYST", 7566, "1987-04-19 00:00:00", 3000, null, 20},
                  {7839, "KING", "PRESIDENT", null, "1981-11-17 00:00:00", 5000, null, 10},
                  {7844, "TURNER", "SALESMAN", 7698, "1981-09-08 00:00:00", 1500, 0, 30},
                  {7876, "ADAMS", "CLERK", 7788, "1987-05-23 00:00:00", 1100, null, 20},
                  {7900, "JAMES", "CLERK", 7698, "1981-12-03 00:00:00", 950, null, 30},
                  {7902, "FORD", "ANALYST", 7566, "1981-12-03 00:00:00", 3000, null, 20},
                  {7934, "MILLER", "CLERK", 7782, "1982-01-23 00:00:00", 1300, null, 10}}});
    // BONUS has no rows, so createTables creates it but skips insertRows.
    t.push_back({tableDef(scott, "BONUS", users, {text("ENAME", 10), text("JOB", 9), num("SAL"), num("COMM")}), {}});
    t.push_back({tableDef(scott, "SALGRADE", users, {num("GRADE"), num("LOSAL"), num("HISAL")}),
                 {{1, 700, 1200}, {2, 1201, 1400}, {3, 1401, 2000}, {4, 2001, 3000}, {5, 3001, 9999}}});
    return t;
}

// A range-partitioned table with partitions in two tablespaces, then HR: a second schema.
std::vector<SampleTable> laterTables()
{
    const QString hr = QStringLiteral("HR");
    const QString users = QStringLiteral("USERS");
    std::vector<SampleTable> t;
    // No table-level tablespace is given; each partition carries its own.
    SampleTable sales{tableDef(QStringLiteral("SCOTT"), "SALES_HIST", QString(),
                               {num("SALE_ID", 10, 0, false), date("SALE_DATE"), num("AMOUNT", 10, 2)}),
                      {{1, "2012-03-14 00:00:00", 120.5},
                       {2, "2012-11-02 00:00:00", 80},
                       {3, "2013-02-01 00:00:00", 310.25},
                       {4, "2013-07-19 00:00:00", 42}}};
    // By these bounds, rows 1 and 2 (2012) fall below 2013-01-01 and rows 3 and 4 (2013) below
    // 2014-01-01. SALES_2013 lies in APPDATA and SALES_2012 in USERS.
    sales.def.partitions = {{QStringLiteral("SALES_2012"), dateBound("2013-01-01"), users},
                            {QStringLiteral("SALES_2013"), dateBound("2014-01-01"), QStringLiteral("APPDATA")}};
    sales.def.partitionKey = QStringLiteral("SALE_DATE");
    t.push_back(std::move(sales));
    t.push_back({tableDef(hr, "REGIONS", users, {num("REGION_ID", -1, -1, false), text("REGION_NAME", 25)}),
                 {{1, "Europe"}, {2, "Americas"}, {3, "Asia"}, {4, "Middle East and Africa"}}});
    t.push_back({tableDef(hr, "DEPARTMENTS", users,
                          {num("DEPARTMENT_ID", 4, 0, false), text("DEPARTMENT_NAME", 30, false),
                           num("MANAGER_ID", 6, 0), num("LOCATION_ID", 4, 0)}),
                 {{10, "Administration", 200, 1700},
                  {20, "Marketing", 201, 1800},
                  {50, "Shipping", 121, 1500},
                  {60, "IT", 103, 1400},
                  {90, "Executive", 100, 1700}}});
    t.push_back({tableDef(hr, "EMPLOYEES", users,
                          {num("EMPLOYEE_ID", 6, 0, false), text("FIRST_NAME", 20), text("LAST_NAME", 25, false),
                           text("EMAIL", 25, false), date("HIRE_DATE"), text("JOB_ID", 10, false), num("SALARY", 8, 2),
                           num("DEPARTMENT_ID", 4, 0)}),
                 {{100, "Steven", "King", "SKING", "2003-06-17 00:00:00", "AD_PRES", 24000, 90},
                  {101, "Neena", "Kochhar", "NKOCHHAR", "2005-09-21 00:00:00", "AD_VP", 17000, 90},
                  {103, "Alexander", "Hunold", "AHUNOLD", "2006-01-03 00:00:00", "IT_PROG", 9000, 60},
                  {121, "Adam", "Fripp", "AFRIPP", "2005-04-10 00:00:00", "ST_MAN", 8200, 50},
                  {200, "Jennifer", "Whalen", "JWHALEN", "2003-09-17 00:00:00", "AD_ASST", 4400, 10},
                  {201, "Michael", "Hartstein", "MHARTSTE", "2004-02-17 00:00:00", "MK_MAN", 13000, 20}}});
    return t;
}

// Creates each table before its rows, and skips insertRows for a table without rows.
void createTables(Catalog &cat, const std::vector<SampleTable> &tables)
{
    for (const SampleTable &t : tables) {
        cat.createTable(t.def);
        if (!t.rows.empty())
            cat.insertRows(t.def.owner, t.def.name, t.rows);
    }
}

// SCOTT's keys: owner, name, type, table, and the key a foreign key refers to.
const char *const scottConstraints[][5] = {
    {"PK_DEPT", "P", "DEPT", nullptr, "DEPTNO"},
    {"PK_EMP", "P", "EMP", nullptr, "EMPNO"},
    {"FK_DEPTNO", "R", "EMP", "PK_DEPT", "DEPTNO"},
};

// Resource and password limits of a profile: name, resource type and the DEFAULT profile's value.
const char *const profileRows[][3] = {{"COMPOSITE_LIMIT", "KERNEL", "UNLIMITED"},
                                      {"SESSIONS_PER_USER", "KERNEL", "UNLIMITED"},
                                      {"CPU_PER_SESSION", "KERNEL", "UNLIMITED"},
                                      {"CPU_PER_CALL", "KERNEL", "UNLIMITED"},
                                      {"LOGICAL_READS_PER_SESSION", "KERNEL", "UNLIMITED"},
                                      {"LOGICAL_READS_PER_CALL", "KERNEL", "UNLIMITED"},
                                      {"IDLE_TIME", "KERNEL", "UNLIMITED"},
                                      {"CONNECT_TIME", "KERNEL", "UNLIMITED"},
                                      {"PRIVATE_SGA", "KERNEL", "UNLIMITED"},
                                      {"FAILED_LOGIN_ATTEMPTS", "PASSWORD", "10"},
                                      {"PASSWORD_LIFE_TIME", "PASSWORD", "180"},
                                      {"PASSWORD_REUSE_TIME", "PASSWORD", "UNLIMITED"},
                                      {"PASSWORD_REUSE_MAX", "PASSWORD", "UNLIMITED"},
                                      {"PASSWORD_VERIFY_FUNCTION", "PASSWORD", "NULL"},
                                      {"PASSWORD_LOCK_TIME", "PASSWORD", "1"},
                                      {"PASSWORD_GRACE_TIME", "PASSWORD", "7"}};

// Object paths that Data Pump filters accept, per mode.
// Database links to the partner database: SANDBOX and SANDBOX-11.2 point at each other.
struct LinkRow {
    // The canonical database text whose seed holds this link.
    const char *database;
    const char *owner;
    const char *name;
    const char *user;
    const char *password;
    const char *host;
};

// Links are written only where database equals the profile name exactly. SANDBOX gets two links,
// SANDBOX-11.2 gets one, and any other database gets none.
const LinkRow links[] = {
    {"SANDBOX", "PUBLIC", "REMOTE_SANDBOX", "SYSTEM", "manager", "SANDBOX-11.2"},
    {"SANDBOX", "SCOTT", "SCOTT_REMOTE", "SCOTT", "tiger", "SANDBOX-11.2"},
    {"SANDBOX-11.2", "PUBLIC", "MAIN_SANDBOX", "SYSTEM", "manager", "SANDBOX"},
};

// One fixed creation time for every seeded account and link, so two seeds write the same
// timestamps.
const QString created = QStringLiteral("2013-08-24 11:37:40");

QString latin(const char *s)
{
    return QString::fromLatin1(s);
}
QString yesNo(bool b)
{
    return b ? QStringLiteral("YES") : QStringLiteral("NO");
}

// Writes the privilege map, tablespaces, roles, accounts, system grants, role grants and quotas,
// in that order.
void seedAccounts(SqliteDb &db, const DatabaseProfile &p)
{
    for (const char *priv : allSystemPrivileges)
        db.scalar(QStringLiteral("INSERT INTO system_privilege_map VALUES (?)"), {latin(priv)});
    for (const TablespaceRow &t : tablespaces)
        db.scalar(
            QStringLiteral("INSERT INTO tablespaces(tablespace_name, status, contents, file_name) VALUES (?,?,?,?)"),
            {latin(t.name), latin(t.status), latin(t.contents), dataFile(p, latin(t.file))});
    for (const RoleRow &r : roles)
        if (applies(r.need, p))
            db.scalar(QStringLiteral("INSERT INTO roles(role) VALUES (?)"), {latin(r.name)});
    for (const UserRow &u : users) {
        // Before release 11 the password is upper-cased before hashing. A 10.2 profile stores a
        // verifier of TIGER rather than tiger, which only the upper-cased text matches.
        const QString password = p.caseSensitivePasswords() ? latin(u.password) : latin(u.password).toUpper();
        db.scalar(QStringLiteral("INSERT INTO users(user_id, username, password, account_status, default_tablespace, "
                                 "temporary_tablespace, created) VALUES (?,?,?,?,?,?,?)"),
                  {u.id, latin(u.name), PasswordHash::make(password), latin(u.status), latin(u.defaultTablespace),
                   QStringLiteral("TEMP"), created});
    }
    for (const SysGrantRow &g : sysGrants) {
        // Writes one row per privilege. OR IGNORE turns an insert that collides with a key of
        // sys_privs into a no-op.
        const auto grant = [&](const char *privilege) {
            db.scalar(QStringLiteral("INSERT OR IGNORE INTO sys_privs VALUES (?,?,?)"),
                      {latin(g.grantee), latin(privilege), yesNo(g.admin)});
        };
        // A row gives either a single privilege or a list, so exactly one of these two paths
        // writes grants.
        if (g.privilege)
            grant(g.privilege);
        for (size_t i = 0; i < g.listSize; ++i)
            grant(g.list[i]);
    }
    for (const RoleGrantRow &g : roleGrants)
        if (applies(g.need, p))
            db.scalar(
                QStringLiteral("INSERT OR IGNORE INTO role_privs(grantee, granted_role, admin_option) VALUES (?,?,?)"),
                {latin(g.grantee), latin(g.role), yesNo(g.admin)});
    // Every quota row gets -1 as its third value.
    for (const auto &q : quotas)
        db.scalar(QStringLiteral("INSERT INTO ts_quotas VALUES (?,?,-1)"), {latin(q[0]), latin(q[1])});
}

// Writes the grants on SYS objects whose need applies, with SYS in both the second and fourth
// columns and 'NO' as the last value. OR IGNORE turns a collision with a key of obj_privs into a
// no-op.
void grantOnSysObjects(SqliteDb &db, const DatabaseProfile &p, const ObjectGrantRow *rows, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (applies(rows[i].need, p))
            db.scalar(QStringLiteral("INSERT OR IGNORE INTO obj_privs VALUES (?,?,?,?,?,'NO')"),
                      {latin(rows[i].grantee), QStringLiteral("SYS"), latin(rows[i].object), QStringLiteral("SYS"),
                       latin(rows[i].privilege)});
}

void seedPackagesAndDirectories(SqliteDb &db, Catalog &cat, const DatabaseProfile &p)
{
    // Packages whose need the release does not meet get no objects, no synonym and, through
    // grantOnSysObjects, no grants.
    for (const PackageRow &pkg : packages) {
        if (!applies(pkg.need, p))
            continue;
        const QString name = latin(pkg.name);
        cat.addObject(QStringLiteral("SYS"), name, QStringLiteral("PACKAGE"));
        cat.addObject(QStringLiteral("SYS"), name, QStringLiteral("PACKAGE BODY"));
        cat.addObject(QStringLiteral("PUBLIC"), name, QStringLiteral("SYNONYM"));
        // The public synonym has the package's own name and points at the SYS package of that
        // name.
        db.scalar(QStringLiteral("INSERT INTO synonyms VALUES ('PUBLIC', ?, 'SYS', ?, NULL)"), {name, name});
    }
    grantOnSysObjects(db, p, packageGrants, std::size(packageGrants));

    // Directory objects over real folders.
    const QString dpPath = dataPumpDirPath(p);
    // DP_OUT's server path ends in a separator, like DATA_PUMP_DIR's.
    const QString outPath = p.windows ? QStringLiteral("C:\\DP\\OUT\\") : QStringLiteral("/u01/app/oracle/dp_out/");
    db.scalar(QStringLiteral("INSERT INTO directories VALUES ('SYS', 'DATA_PUMP_DIR', ?)"), {dpPath});
    db.scalar(QStringLiteral("INSERT INTO directories VALUES ('SYS', 'DP_OUT', ?)"), {outPath});
    cat.addObject(QStringLiteral("SYS"), QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("DIRECTORY"));
    cat.addObject(QStringLiteral("SYS"), QStringLiteral("DP_OUT"), QStringLiteral("DIRECTORY"));
    grantOnSysObjects(db, p, directoryGrants, std::size(directoryGrants));
    sampleFiles(SandboxPaths::hostPath(p.name, dpPath, p.windows));
    QDir().mkpath(SandboxPaths::hostPath(p.name, outPath, p.windows));
}

// The columns of SCOTT's keys and of their indexes, where the key or index is there (also for a
// database seeded before the catalogue kept them).
void seedKeyColumns(SqliteDb &db)
{
    // INSERT ... SELECT writes a column only where the matching constraint or index row exists, at
    // position 1, with c[4] as the column. FK_DEPTNO has no index row, so it gets only a
    // cons_columns entry. OR IGNORE turns an insert that collides with a key of cons_columns or
    // ind_columns into a no-op when upgrade runs this again.
    for (const auto &c : scottConstraints) {
        db.scalar(QStringLiteral("INSERT OR IGNORE INTO cons_columns SELECT owner, constraint_name, table_name, ?, 1 "
                                 "FROM constraints WHERE owner = 'SCOTT' AND constraint_name = ? AND table_name = ?"),
                  {latin(c[4]), latin(c[0]), latin(c[2])});
        db.scalar(QStringLiteral("INSERT OR IGNORE INTO ind_columns SELECT owner, index_name, table_owner, table_name, "
                                 "?, 1, 'ASC' FROM indexes WHERE owner = 'SCOTT' AND index_name = ? AND "
                                 "table_name = ?"),
                  {latin(c[4]), latin(c[0]), latin(c[2])});
    }
}

// The storage holds the keys of the tables (also in a database seeded before it did).
void holdKeys(SqliteDb &db)
{
    // Hands each table that has a primary or unique key to TableKeys::enforce, ordered by owner
    // and then table name.
    const auto tables = db.rows(QStringLiteral("SELECT DISTINCT owner, table_name FROM constraints WHERE "
                                               "constraint_type IN ('P', 'U') ORDER BY 1, 2"));
    TableKeys keys(db);
    for (const auto &t : tables)
        keys.enforce(t[0].toString(), t[1].toString());
}

void seedSchemas(SqliteDb &db, Catalog &cat)
{
    // SCOTT's tables, keys, key indexes and key columns come first, then holdKeys, then the
    // partitioned table and HR.
    createTables(cat, scottTables());
    for (const auto &c : scottConstraints)
        db.scalar(
            QStringLiteral("INSERT INTO constraints(owner, constraint_name, constraint_type, table_name, r_owner, "
                           "r_constraint_name) VALUES (?,?,?,?,?,?)"),
            {QStringLiteral("SCOTT"), latin(c[0]), latin(c[1]), latin(c[2]),
             c[3] ? QVariant(QStringLiteral("SCOTT")) : QVariant(), c[3] ? QVariant(latin(c[3])) : QVariant()});
    // The primary keys' indexes.
    for (const auto &c : scottConstraints) {
        // Only primary keys get an index row and an INDEX object here. The foreign key gets
        // neither.
        if (c[1][0] != 'P')
            continue;
        db.scalar(QStringLiteral("INSERT INTO indexes VALUES ('SCOTT', ?, 'NORMAL', 'SCOTT', ?, 'UNIQUE', 'USERS')"),
                  {latin(c[0]), latin(c[2])});
        cat.addObject(QStringLiteral("SCOTT"), latin(c[0]), QStringLiteral("INDEX"));
    }
    seedKeyColumns(db);
    // Runs before laterTables, so only SCOTT's key tables exist when the keys are handed to
    // TableKeys.
    holdKeys(db);
    createTables(cat, laterTables());
    // HR's EMPLOYEES_SEQ, written both as a sequences row and as a catalogue object.
    db.scalar(QStringLiteral("INSERT INTO sequences VALUES ('HR', 'EMPLOYEES_SEQ', 1, 1e27, 1, 'N', 'N', 0, 207)"));
    cat.addObject(QStringLiteral("HR"), QStringLiteral("EMPLOYEES_SEQ"), QStringLiteral("SEQUENCE"));
}

void seedSettings(SqliteDb &db, Catalog &cat, const DatabaseProfile &p)
{
    // DEFAULT gets the values from profileRows. MONITORING_PROFILE gets the text DEFAULT for every
    // resource.
    for (const char *profile : {"DEFAULT", "MONITORING_PROFILE"})
        for (const auto &r : profileRows)
            db.scalar(QStringLiteral("INSERT INTO profiles VALUES (?,?,?,?)"),
                      {latin(profile), latin(r[0]), latin(r[1]),
                       latin(profile) == QLatin1String("DEFAULT") ? latin(r[2]) : QStringLiteral("DEFAULT")});
    // Uses the same call that upgrade uses for databases seeded before seed version 3.
    ExportPaths::seed(db, p);
    // link.key lives in the database folder and is passed to Catalog::seal along with each link
    // password.
    const QString keyFile = SandboxPaths::databaseFolder(p.name) + QLatin1String("/link.key");
    for (const LinkRow &l : links) {
        // Only the links whose database field equals this profile's name are written.
        if (p.name != QLatin1String(l.database))
            continue;
        db.scalar(QStringLiteral("INSERT INTO db_links VALUES (?,?,?,?,?,?)"),
                  {latin(l.owner), latin(l.name), latin(l.user), Catalog::seal(keyFile, latin(l.password)),
                   latin(l.host), created});
        cat.addObject(latin(l.owner), latin(l.name), QStringLiteral("DATABASE LINK"));
    }
}

} // namespace

// The server path of DATA_PUMP_DIR for the profile's platform. It ends in a separator on both
// platforms.
QString dataPumpDirPath(const DatabaseProfile &profile)
{
    return profile.windows ? QStringLiteral("C:\\DP\\") : QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/");
}

// Seeds a new catalogue in one pass. Accounts and roles go in before the package and directory
// grants that name them. bumpVersion runs last.
void seed(SqliteDb &db, const DatabaseProfile &p)
{
    Catalog cat(db);
    seedAccounts(db, p);
    seedPackagesAndDirectories(db, cat, p);
    seedSchemas(db, cat);
    seedSettings(db, cat, p);
    cat.bumpVersion();
}

// Each step runs when the stored version is below the step's number, so steps add up. From 1 all
// four run; from 4 only holdKeys runs. SandboxDatabase::prepare calls this only when the stored
// version is below Seeder::seedVersion.
void upgrade(SqliteDb &db, const DatabaseProfile &profile, int from)
{
    if (from < 2) // HR may create views
        db.scalar(QStringLiteral("INSERT OR IGNORE INTO sys_privs VALUES ('HR', 'CREATE VIEW', 'NO')"));
    if (from < 3) // the object paths of every common object kind
        ExportPaths::seed(db, profile);
    if (from < 4) // the columns of keys and indexes
        seedKeyColumns(db);
    if (from < 5) // keys held by the storage
        holdKeys(db);
}

} // namespace sandbox::Seeder
