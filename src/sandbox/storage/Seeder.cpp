// Seed data of sandbox databases. The accounts and their passwords are the documented sample
// accounts; only verifiers of the passwords are stored.
#include "sandbox/storage/Seeder.h"

#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/PasswordHash.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"

#include <QDir>
#include <QFile>

namespace sandbox::Seeder {

namespace {

const char *const allSystemPrivileges[] = {
    "ADMINISTER DATABASE TRIGGER", "ADMINISTER RESOURCE MANAGER", "ALTER ANY CLUSTER", "ALTER ANY INDEX",
    "ALTER ANY PROCEDURE", "ALTER ANY ROLE", "ALTER ANY SEQUENCE", "ALTER ANY TABLE", "ALTER ANY TRIGGER",
    "ALTER ANY TYPE", "ALTER DATABASE", "ALTER PROFILE", "ALTER SESSION", "ALTER SYSTEM", "ALTER TABLESPACE",
    "ALTER USER", "ANALYZE ANY", "AUDIT ANY", "AUDIT SYSTEM", "BACKUP ANY TABLE", "BECOME USER",
    "COMMENT ANY TABLE", "CREATE ANY CLUSTER", "CREATE ANY CONTEXT", "CREATE ANY DIRECTORY",
    "CREATE ANY INDEX", "CREATE ANY PROCEDURE", "CREATE ANY SEQUENCE", "CREATE ANY SYNONYM", "CREATE ANY TABLE",
    "CREATE ANY TRIGGER", "CREATE ANY TYPE", "CREATE ANY VIEW", "CREATE CLUSTER", "CREATE DATABASE LINK",
    "CREATE INDEXTYPE", "CREATE OPERATOR", "CREATE PROCEDURE", "CREATE PROFILE", "CREATE PUBLIC DATABASE LINK",
    "CREATE PUBLIC SYNONYM", "CREATE ROLE", "CREATE SEQUENCE", "CREATE SESSION", "CREATE SYNONYM",
    "CREATE TABLE", "CREATE TABLESPACE", "CREATE TRIGGER", "CREATE TYPE", "CREATE USER", "CREATE VIEW",
    "DELETE ANY TABLE", "DROP ANY CLUSTER", "DROP ANY CONTEXT", "DROP ANY DIRECTORY", "DROP ANY INDEX",
    "DROP ANY PROCEDURE", "DROP ANY ROLE", "DROP ANY SEQUENCE", "DROP ANY SYNONYM", "DROP ANY TABLE",
    "DROP ANY TRIGGER", "DROP ANY TYPE", "DROP ANY VIEW", "DROP PROFILE", "DROP PUBLIC DATABASE LINK",
    "DROP PUBLIC SYNONYM", "DROP TABLESPACE", "DROP USER", "EXECUTE ANY PROCEDURE", "EXECUTE ANY TYPE",
    "FLASHBACK ANY TABLE", "GRANT ANY OBJECT PRIVILEGE", "GRANT ANY PRIVILEGE", "GRANT ANY ROLE",
    "INSERT ANY TABLE", "LOCK ANY TABLE", "MANAGE TABLESPACE", "READ ANY FILE GROUP", "RESTRICTED SESSION",
    "RESUMABLE", "SELECT ANY DICTIONARY", "SELECT ANY SEQUENCE", "SELECT ANY TABLE", "UNDER ANY TYPE",
    "UNLIMITED TABLESPACE", "UPDATE ANY TABLE",
};

const char *const expFullPrivileges[] = {
    "ADMINISTER RESOURCE MANAGER", "BACKUP ANY TABLE", "CREATE SESSION", "CREATE TABLE", "EXECUTE ANY PROCEDURE",
    "EXECUTE ANY TYPE", "READ ANY FILE GROUP", "RESUMABLE", "SELECT ANY SEQUENCE", "SELECT ANY TABLE",
};

const char *const impFullPrivileges[] = {
    "ADMINISTER DATABASE TRIGGER", "ADMINISTER RESOURCE MANAGER", "ALTER ANY PROCEDURE", "ALTER ANY TABLE",
    "ALTER ANY TRIGGER", "ALTER ANY TYPE", "ALTER PROFILE", "ALTER USER", "AUDIT ANY", "BECOME USER",
    "COMMENT ANY TABLE", "CREATE ANY CLUSTER", "CREATE ANY CONTEXT", "CREATE ANY DIRECTORY", "CREATE ANY INDEX",
    "CREATE ANY PROCEDURE", "CREATE ANY SEQUENCE", "CREATE ANY SYNONYM", "CREATE ANY TABLE",
    "CREATE ANY TRIGGER", "CREATE ANY TYPE", "CREATE ANY VIEW", "CREATE DATABASE LINK", "CREATE PROFILE",
    "CREATE PUBLIC DATABASE LINK", "CREATE PUBLIC SYNONYM", "CREATE ROLE", "CREATE SESSION", "CREATE TABLESPACE",
    "CREATE USER", "DROP ANY CLUSTER", "DROP ANY CONTEXT", "DROP ANY DIRECTORY", "DROP ANY INDEX",
    "DROP ANY PROCEDURE", "DROP ANY ROLE", "DROP ANY SEQUENCE", "DROP ANY SYNONYM", "DROP ANY TABLE",
    "DROP ANY TRIGGER", "DROP ANY TYPE", "DROP ANY VIEW", "DROP PROFILE", "DROP PUBLIC DATABASE LINK",
    "DROP PUBLIC SYNONYM", "DROP TABLESPACE", "DROP USER", "EXECUTE ANY PROCEDURE", "EXECUTE ANY TYPE",
    "GRANT ANY OBJECT PRIVILEGE", "GRANT ANY PRIVILEGE", "GRANT ANY ROLE", "INSERT ANY TABLE", "MANAGE TABLESPACE",
    "RESUMABLE", "SELECT ANY TABLE", "UPDATE ANY TABLE",
};

class Seed {
public:
    Seed(SqliteDb &db, const DatabaseProfile &p) : db(db), cat(db), profile(p) {}

    void user(qint64 id, const QString &name, const QString &password, const QString &status = QStringLiteral("OPEN"),
              const QString &defaultTs = QStringLiteral("USERS"))
    {
        const QString pw = profile.caseSensitivePasswords() ? password : password.toUpper();
        db.scalar(QStringLiteral("INSERT INTO users(user_id, username, password, account_status, default_tablespace, "
                                 "temporary_tablespace, created) VALUES (?,?,?,?,?,?,?)"),
                  {id, name, PasswordHash::make(pw), status, defaultTs, QStringLiteral("TEMP"), created});
    }
    void role(const QString &name) { db.scalar(QStringLiteral("INSERT INTO roles(role) VALUES (?)"), {name}); }
    void sys(const QString &grantee, const QString &priv, bool admin = false)
    {
        db.scalar(QStringLiteral("INSERT OR IGNORE INTO sys_privs VALUES (?,?,?)"),
                  {grantee, priv, admin ? QStringLiteral("YES") : QStringLiteral("NO")});
    }
    void grantRole(const QString &grantee, const QString &role, bool admin = false)
    {
        db.scalar(QStringLiteral("INSERT OR IGNORE INTO role_privs(grantee, granted_role, admin_option) VALUES (?,?,?)"),
                  {grantee, role, admin ? QStringLiteral("YES") : QStringLiteral("NO")});
    }
    void obj(const QString &grantee, const QString &owner, const QString &name, const QString &priv)
    {
        db.scalar(QStringLiteral("INSERT OR IGNORE INTO obj_privs VALUES (?,?,?,?,?,'NO')"),
                  {grantee, owner, name, owner, priv});
    }
    void tablespace(const QString &name, const QString &status, const QString &contents, const QString &file)
    {
        db.scalar(QStringLiteral("INSERT INTO tablespaces(tablespace_name, status, contents, file_name) VALUES (?,?,?,?)"),
                  {name, status, contents, file});
    }
    void quota(const QString &user, const QString &ts)
    {
        db.scalar(QStringLiteral("INSERT INTO ts_quotas VALUES (?,?,-1)"), {user, ts});
    }

    SqliteDb &db;
    Catalog cat;
    const DatabaseProfile &profile;
    QString created = QStringLiteral("2013-08-24 11:37:40");
};

ColumnDef num(const QString &name, int precision = -1, int scale = -1, bool nullable = true)
{
    return ColumnDef{name, QStringLiteral("NUMBER"), 22, precision, scale, nullable};
}
ColumnDef text(const QString &name, int length, bool nullable = true)
{
    return ColumnDef{name, QStringLiteral("VARCHAR2"), length, -1, -1, nullable};
}
ColumnDef date(const QString &name)
{
    return ColumnDef{name, QStringLiteral("DATE"), 7, -1, -1, true};
}

QString dataFile(const DatabaseProfile &p, const QString &file)
{
    return p.windows ? QStringLiteral("C:\\ORACLE\\ORADATA\\ORCL\\") + file.toUpper()
                     : QStringLiteral("/u01/app/oracle/oradata/orcl/") + file.toLower();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    if (QFile::exists(path))
        return;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void sampleFiles(const QString &folder)
{
    QDir().mkpath(folder);
    QByteArray lines;
    for (int i = 1; i <= 250; ++i)
        lines += QStringLiteral("Line %1 of the sample text file.\n").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
    writeFile(folder + QLatin1String("/sample.txt"), lines);
    writeFile(folder + QLatin1String("/empty.txt"), QByteArray());
    QByteArray binary;
    for (int i = 0; i < 1024; ++i)
        binary += char((i * 7 + 3) & 0xff);
    writeFile(folder + QLatin1String("/binary.bin"), binary);
    // Header of an export file written by the original exp utility.
    QByteArray classic("\x03\x03" "iEXPORT:V11.02.00\nDSCOTT\nRUSERS\n2048\n0\n20\n0\n", 47);
    classic += QByteArray(512 - classic.size(), '\0');
    writeFile(folder + QLatin1String("/classic.dmp"), classic);
    QByteArray hundred;
    hundred.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        hundred += char('A' + i % 26);
    writeFile(folder + QLatin1String("/data100k.dat"), hundred);
}

} // namespace

QString dataPumpDirPath(const DatabaseProfile &profile)
{
    return profile.windows ? QStringLiteral("C:\\DP\\") : QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/");
}

void seed(SqliteDb &db, const DatabaseProfile &p)
{
    Seed s(db, p);
    const bool has11 = p.majorVersion() >= 11;

    for (const char *priv : allSystemPrivileges)
        db.scalar(QStringLiteral("INSERT INTO system_privilege_map VALUES (?)"), {QString::fromLatin1(priv)});

    // Tablespaces.
    s.tablespace(QStringLiteral("SYSTEM"), QStringLiteral("ONLINE"), QStringLiteral("PERMANENT"), dataFile(p, QStringLiteral("system01.dbf")));
    s.tablespace(QStringLiteral("SYSAUX"), QStringLiteral("ONLINE"), QStringLiteral("PERMANENT"), dataFile(p, QStringLiteral("sysaux01.dbf")));
    s.tablespace(QStringLiteral("UNDOTBS1"), QStringLiteral("ONLINE"), QStringLiteral("UNDO"), dataFile(p, QStringLiteral("undotbs01.dbf")));
    s.tablespace(QStringLiteral("TEMP"), QStringLiteral("ONLINE"), QStringLiteral("TEMPORARY"), dataFile(p, QStringLiteral("temp01.dbf")));
    s.tablespace(QStringLiteral("USERS"), QStringLiteral("ONLINE"), QStringLiteral("PERMANENT"), dataFile(p, QStringLiteral("users01.dbf")));
    s.tablespace(QStringLiteral("APPDATA"), QStringLiteral("ONLINE"), QStringLiteral("PERMANENT"), dataFile(p, QStringLiteral("appdata01.dbf")));
    s.tablespace(QStringLiteral("ARCHIVE"), QStringLiteral("READ ONLY"), QStringLiteral("PERMANENT"), dataFile(p, QStringLiteral("archive01.dbf")));

    // Roles.
    QStringList roles = {QStringLiteral("CONNECT"), QStringLiteral("RESOURCE"), QStringLiteral("DBA"),
                         QStringLiteral("SELECT_CATALOG_ROLE"), QStringLiteral("EXECUTE_CATALOG_ROLE"),
                         QStringLiteral("EXP_FULL_DATABASE"), QStringLiteral("IMP_FULL_DATABASE")};
    if (has11)
        roles << QStringLiteral("DATAPUMP_EXP_FULL_DATABASE") << QStringLiteral("DATAPUMP_IMP_FULL_DATABASE");
    if (p.java)
        roles << QStringLiteral("JAVAUSERPRIV") << QStringLiteral("JAVASYSPRIV") << QStringLiteral("JAVADEBUGPRIV");
    for (const QString &r : roles)
        s.role(r);

    s.sys(QStringLiteral("CONNECT"), QStringLiteral("CREATE SESSION"));
    for (const char *priv : {"CREATE CLUSTER", "CREATE INDEXTYPE", "CREATE OPERATOR", "CREATE PROCEDURE",
                             "CREATE SEQUENCE", "CREATE TABLE", "CREATE TRIGGER", "CREATE TYPE"})
        s.sys(QStringLiteral("RESOURCE"), QString::fromLatin1(priv));
    for (const char *priv : allSystemPrivileges)
        s.sys(QStringLiteral("DBA"), QString::fromLatin1(priv), true);
    for (const char *priv : expFullPrivileges)
        s.sys(QStringLiteral("EXP_FULL_DATABASE"), QString::fromLatin1(priv));
    for (const char *priv : impFullPrivileges)
        s.sys(QStringLiteral("IMP_FULL_DATABASE"), QString::fromLatin1(priv));
    for (const QString &r : {QStringLiteral("EXP_FULL_DATABASE"), QStringLiteral("IMP_FULL_DATABASE")}) {
        s.grantRole(r, QStringLiteral("SELECT_CATALOG_ROLE"));
        s.grantRole(r, QStringLiteral("EXECUTE_CATALOG_ROLE"));
    }
    if (has11) {
        s.grantRole(QStringLiteral("DATAPUMP_EXP_FULL_DATABASE"), QStringLiteral("EXP_FULL_DATABASE"));
        s.grantRole(QStringLiteral("DATAPUMP_IMP_FULL_DATABASE"), QStringLiteral("IMP_FULL_DATABASE"));
    }
    for (const QString &r : {QStringLiteral("SELECT_CATALOG_ROLE"), QStringLiteral("EXECUTE_CATALOG_ROLE"),
                             QStringLiteral("EXP_FULL_DATABASE"), QStringLiteral("IMP_FULL_DATABASE")})
        s.grantRole(QStringLiteral("DBA"), r);
    if (has11) {
        s.grantRole(QStringLiteral("DBA"), QStringLiteral("DATAPUMP_EXP_FULL_DATABASE"));
        s.grantRole(QStringLiteral("DBA"), QStringLiteral("DATAPUMP_IMP_FULL_DATABASE"));
    }
    if (p.java) {
        s.grantRole(QStringLiteral("DBA"), QStringLiteral("JAVAUSERPRIV"));
        s.grantRole(QStringLiteral("DBA"), QStringLiteral("JAVASYSPRIV"));
    }

    // Accounts: Oracle's own (locked), then the sample accounts.
    s.user(0, QStringLiteral("SYS"), QStringLiteral("change_on_install"), QStringLiteral("OPEN"), QStringLiteral("SYSTEM"));
    s.user(5, QStringLiteral("SYSTEM"), QStringLiteral("manager"), QStringLiteral("OPEN"), QStringLiteral("SYSTEM"));
    qint64 id = 9;
    for (const char *name : {"OUTLN", "DIP", "DBSNMP", "WMSYS", "EXFSYS", "CTXSYS", "XDB", "ORDSYS", "MDSYS"})
        s.user(id++, QString::fromLatin1(name), QStringLiteral("locked account"), QStringLiteral("EXPIRED & LOCKED"),
               QStringLiteral("SYSAUX"));
    for (const QString &r : roles)
        s.grantRole(QStringLiteral("SYS"), r, true);
    for (const char *priv : allSystemPrivileges)
        s.sys(QStringLiteral("SYS"), QString::fromLatin1(priv), true);
    s.grantRole(QStringLiteral("SYSTEM"), QStringLiteral("DBA"), true);
    s.sys(QStringLiteral("SYSTEM"), QStringLiteral("UNLIMITED TABLESPACE"), true);

    id = 84;
    s.user(id++, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    s.user(id++, QStringLiteral("HR"), QStringLiteral("hr"));
    s.user(id++, QStringLiteral("BASIC_USER"), QStringLiteral("basic"));
    s.user(id++, QStringLiteral("PUMP_ADMIN"), QStringLiteral("pump"));
    s.user(id++, QStringLiteral("LINK_MAKER"), QStringLiteral("link"));
    s.user(id++, QStringLiteral("NO_PUMP"), QStringLiteral("nopump"));

    for (const char *priv : {"CREATE SESSION", "CREATE TABLE", "CREATE PROCEDURE"}) {
        s.sys(QStringLiteral("SCOTT"), QString::fromLatin1(priv));
        s.sys(QStringLiteral("HR"), QString::fromLatin1(priv));
        s.sys(QStringLiteral("NO_PUMP"), QString::fromLatin1(priv));
    }
    if (p.java)
        s.grantRole(QStringLiteral("SCOTT"), QStringLiteral("JAVAUSERPRIV"));
    s.sys(QStringLiteral("HR"), QStringLiteral("CREATE SEQUENCE"));
    s.sys(QStringLiteral("HR"), QStringLiteral("CREATE VIEW"));
    s.sys(QStringLiteral("BASIC_USER"), QStringLiteral("CREATE SESSION"));
    s.sys(QStringLiteral("PUMP_ADMIN"), QStringLiteral("CREATE SESSION"));
    s.sys(QStringLiteral("PUMP_ADMIN"), QStringLiteral("UNLIMITED TABLESPACE"));
    s.grantRole(QStringLiteral("PUMP_ADMIN"), QStringLiteral("EXP_FULL_DATABASE"));
    s.grantRole(QStringLiteral("PUMP_ADMIN"), QStringLiteral("IMP_FULL_DATABASE"));
    s.sys(QStringLiteral("LINK_MAKER"), QStringLiteral("CREATE SESSION"));
    s.sys(QStringLiteral("LINK_MAKER"), QStringLiteral("CREATE PUBLIC DATABASE LINK"));
    for (const char *user : {"SCOTT", "HR", "NO_PUMP"})
        for (const char *ts : {"USERS", "APPDATA"})
            s.quota(QString::fromLatin1(user), QString::fromLatin1(ts));

    // Packages the client calls; DBMS_DATAPUMP is not granted to PUBLIC here, so that one account
    // can go without it.
    Catalog &cat = s.cat;
    QStringList packages = {QStringLiteral("DBMS_LOB"), QStringLiteral("UTL_FILE"), QStringLiteral("DBMS_METADATA")};
    if (p.majorVersion() >= 10)
        packages << QStringLiteral("DBMS_DATAPUMP") << QStringLiteral("DBMS_FILE_TRANSFER");
    for (const QString &package : packages) {
        const QByteArray name = package.toLatin1();
        const char *pkg = name.constData();
        cat.addObject(QStringLiteral("SYS"), QString::fromLatin1(pkg), QStringLiteral("PACKAGE"));
        cat.addObject(QStringLiteral("SYS"), QString::fromLatin1(pkg), QStringLiteral("PACKAGE BODY"));
        cat.addObject(QStringLiteral("PUBLIC"), QString::fromLatin1(pkg), QStringLiteral("SYNONYM"));
        db.scalar(QStringLiteral("INSERT INTO synonyms VALUES ('PUBLIC', ?, 'SYS', ?, NULL)"),
                  {QString::fromLatin1(pkg), QString::fromLatin1(pkg)});
    }
    for (const char *pkg : {"DBMS_LOB", "UTL_FILE", "DBMS_METADATA"})
        s.obj(QStringLiteral("PUBLIC"), QStringLiteral("SYS"), QString::fromLatin1(pkg), QStringLiteral("EXECUTE"));
    if (p.majorVersion() >= 10) {
        for (const char *grantee : {"SCOTT", "HR", "BASIC_USER", "LINK_MAKER", "EXP_FULL_DATABASE", "IMP_FULL_DATABASE"})
            s.obj(QString::fromLatin1(grantee), QStringLiteral("SYS"), QStringLiteral("DBMS_DATAPUMP"),
                  QStringLiteral("EXECUTE"));
        s.obj(QStringLiteral("EXECUTE_CATALOG_ROLE"), QStringLiteral("SYS"), QStringLiteral("DBMS_FILE_TRANSFER"),
              QStringLiteral("EXECUTE"));
    }

    // Directory objects over real folders.
    const QString dpPath = dataPumpDirPath(p);
    const QString outPath = p.windows ? QStringLiteral("C:\\DP\\OUT\\") : QStringLiteral("/u01/app/oracle/dp_out/");
    db.scalar(QStringLiteral("INSERT INTO directories VALUES ('SYS', 'DATA_PUMP_DIR', ?)"), {dpPath});
    db.scalar(QStringLiteral("INSERT INTO directories VALUES ('SYS', 'DP_OUT', ?)"), {outPath});
    cat.addObject(QStringLiteral("SYS"), QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("DIRECTORY"));
    cat.addObject(QStringLiteral("SYS"), QStringLiteral("DP_OUT"), QStringLiteral("DIRECTORY"));
    for (const char *grantee : {"SCOTT", "NO_PUMP", "EXP_FULL_DATABASE", "IMP_FULL_DATABASE"}) {
        s.obj(QString::fromLatin1(grantee), QStringLiteral("SYS"), QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("READ"));
        s.obj(QString::fromLatin1(grantee), QStringLiteral("SYS"), QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("WRITE"));
    }
    s.obj(QStringLiteral("HR"), QStringLiteral("SYS"), QStringLiteral("DP_OUT"), QStringLiteral("READ"));
    s.obj(QStringLiteral("HR"), QStringLiteral("SYS"), QStringLiteral("DP_OUT"), QStringLiteral("WRITE"));
    sampleFiles(SandboxPaths::hostPath(p.name, dpPath, p.windows));
    QDir().mkpath(SandboxPaths::hostPath(p.name, outPath, p.windows));

    // SCOTT's classic tables.
    TableDef dept{QStringLiteral("SCOTT"), QStringLiteral("DEPT"), QStringLiteral("USERS"), false, false,
                  {num(QStringLiteral("DEPTNO"), 2, 0, false), text(QStringLiteral("DNAME"), 14), text(QStringLiteral("LOC"), 13)}, {}};
    cat.createTable(dept);
    cat.insertRows(QStringLiteral("SCOTT"), QStringLiteral("DEPT"),
                   {{10, "ACCOUNTING", "NEW YORK"}, {20, "RESEARCH", "DALLAS"}, {30, "SALES", "CHICAGO"},
                    {40, "OPERATIONS", "BOSTON"}});
    TableDef emp{QStringLiteral("SCOTT"), QStringLiteral("EMP"), QStringLiteral("USERS"), false, false,
                 {num(QStringLiteral("EMPNO"), 4, 0, false), text(QStringLiteral("ENAME"), 10), text(QStringLiteral("JOB"), 9),
                  num(QStringLiteral("MGR"), 4, 0), date(QStringLiteral("HIREDATE")), num(QStringLiteral("SAL"), 7, 2),
                  num(QStringLiteral("COMM"), 7, 2), num(QStringLiteral("DEPTNO"), 2, 0)}, {}};
    cat.createTable(emp);
    const QVariant null;
    cat.insertRows(QStringLiteral("SCOTT"), QStringLiteral("EMP"), {
        {7369, "SMITH", "CLERK", 7902, "1980-12-17 00:00:00", 800, null, 20},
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
        {7934, "MILLER", "CLERK", 7782, "1982-01-23 00:00:00", 1300, null, 10}});
    TableDef bonus{QStringLiteral("SCOTT"), QStringLiteral("BONUS"), QStringLiteral("USERS"), false, false,
                   {text(QStringLiteral("ENAME"), 10), text(QStringLiteral("JOB"), 9), num(QStringLiteral("SAL")),
                    num(QStringLiteral("COMM"))}, {}};
    cat.createTable(bonus);
    TableDef salgrade{QStringLiteral("SCOTT"), QStringLiteral("SALGRADE"), QStringLiteral("USERS"), false, false,
                      {num(QStringLiteral("GRADE")), num(QStringLiteral("LOSAL")), num(QStringLiteral("HISAL"))}, {}};
    cat.createTable(salgrade);
    cat.insertRows(QStringLiteral("SCOTT"), QStringLiteral("SALGRADE"),
                   {{1, 700, 1200}, {2, 1201, 1400}, {3, 1401, 2000}, {4, 2001, 3000}, {5, 3001, 9999}});
    for (const auto &c : std::vector<std::vector<QVariant>>{
             {"SCOTT", "PK_DEPT", "P", "DEPT", null}, {"SCOTT", "PK_EMP", "P", "EMP", null},
             {"SCOTT", "FK_DEPTNO", "R", "EMP", "PK_DEPT"}}) {
        db.scalar(QStringLiteral("INSERT INTO constraints(owner, constraint_name, constraint_type, table_name, r_owner, "
                                 "r_constraint_name) VALUES (?,?,?,?,?,?)"),
                  {c[0], c[1], c[2], c[3], c[4].isValid() ? c[0] : null, c[4]});
    }
    for (const char *ix : {"PK_DEPT", "PK_EMP"}) {
        db.scalar(QStringLiteral("INSERT INTO indexes VALUES ('SCOTT', ?, 'NORMAL', 'SCOTT', ?, 'UNIQUE', 'USERS')"),
                  {QString::fromLatin1(ix), QString::fromLatin1(ix).mid(3)});
        cat.addObject(QStringLiteral("SCOTT"), QString::fromLatin1(ix), QStringLiteral("INDEX"));
    }

    // A range-partitioned table with partitions in two tablespaces.
    TableDef sales{QStringLiteral("SCOTT"), QStringLiteral("SALES_HIST"), QString(), false, false,
                   {num(QStringLiteral("SALE_ID"), 10, 0, false), date(QStringLiteral("SALE_DATE")),
                    num(QStringLiteral("AMOUNT"), 10, 2)},
                   {{QStringLiteral("SALES_2012"),
                     QStringLiteral("TO_DATE(' 2013-01-01 00:00:00', 'SYYYY-MM-DD HH24:MI:SS', 'NLS_CALENDAR=GREGORIAN')"),
                     QStringLiteral("USERS")},
                    {QStringLiteral("SALES_2013"),
                     QStringLiteral("TO_DATE(' 2014-01-01 00:00:00', 'SYYYY-MM-DD HH24:MI:SS', 'NLS_CALENDAR=GREGORIAN')"),
                     QStringLiteral("APPDATA")}}};
    sales.partitionKey = QStringLiteral("SALE_DATE");
    cat.createTable(sales);
    cat.insertRows(QStringLiteral("SCOTT"), QStringLiteral("SALES_HIST"),
                   {{1, "2012-03-14 00:00:00", 120.5}, {2, "2012-11-02 00:00:00", 80}, {3, "2013-02-01 00:00:00", 310.25},
                    {4, "2013-07-19 00:00:00", 42}});

    // HR: a second schema.
    TableDef regions{QStringLiteral("HR"), QStringLiteral("REGIONS"), QStringLiteral("USERS"), false, false,
                     {num(QStringLiteral("REGION_ID"), -1, -1, false), text(QStringLiteral("REGION_NAME"), 25)}, {}};
    cat.createTable(regions);
    cat.insertRows(QStringLiteral("HR"), QStringLiteral("REGIONS"),
                   {{1, "Europe"}, {2, "Americas"}, {3, "Asia"}, {4, "Middle East and Africa"}});
    TableDef departments{QStringLiteral("HR"), QStringLiteral("DEPARTMENTS"), QStringLiteral("USERS"), false, false,
                         {num(QStringLiteral("DEPARTMENT_ID"), 4, 0, false), text(QStringLiteral("DEPARTMENT_NAME"), 30, false),
                          num(QStringLiteral("MANAGER_ID"), 6, 0), num(QStringLiteral("LOCATION_ID"), 4, 0)}, {}};
    cat.createTable(departments);
    cat.insertRows(QStringLiteral("HR"), QStringLiteral("DEPARTMENTS"),
                   {{10, "Administration", 200, 1700}, {20, "Marketing", 201, 1800}, {50, "Shipping", 121, 1500},
                    {60, "IT", 103, 1400}, {90, "Executive", 100, 1700}});
    TableDef employees{QStringLiteral("HR"), QStringLiteral("EMPLOYEES"), QStringLiteral("USERS"), false, false,
                       {num(QStringLiteral("EMPLOYEE_ID"), 6, 0, false), text(QStringLiteral("FIRST_NAME"), 20),
                        text(QStringLiteral("LAST_NAME"), 25, false), text(QStringLiteral("EMAIL"), 25, false),
                        date(QStringLiteral("HIRE_DATE")), text(QStringLiteral("JOB_ID"), 10, false),
                        num(QStringLiteral("SALARY"), 8, 2), num(QStringLiteral("DEPARTMENT_ID"), 4, 0)}, {}};
    cat.createTable(employees);
    cat.insertRows(QStringLiteral("HR"), QStringLiteral("EMPLOYEES"), {
        {100, "Steven", "King", "SKING", "2003-06-17 00:00:00", "AD_PRES", 24000, 90},
        {101, "Neena", "Kochhar", "NKOCHHAR", "2005-09-21 00:00:00", "AD_VP", 17000, 90},
        {103, "Alexander", "Hunold", "AHUNOLD", "2006-01-03 00:00:00", "IT_PROG", 9000, 60},
        {121, "Adam", "Fripp", "AFRIPP", "2005-04-10 00:00:00", "ST_MAN", 8200, 50},
        {200, "Jennifer", "Whalen", "JWHALEN", "2003-09-17 00:00:00", "AD_ASST", 4400, 10},
        {201, "Michael", "Hartstein", "MHARTSTE", "2004-02-17 00:00:00", "MK_MAN", 13000, 20}});
    db.scalar(QStringLiteral("INSERT INTO sequences VALUES ('HR', 'EMPLOYEES_SEQ', 1, 1e27, 1, 'N', 'N', 0, 207)"));
    cat.addObject(QStringLiteral("HR"), QStringLiteral("EMPLOYEES_SEQ"), QStringLiteral("SEQUENCE"));

    // Profiles.
    const char *const profileRows[][3] = {
        {"COMPOSITE_LIMIT", "KERNEL", "UNLIMITED"}, {"SESSIONS_PER_USER", "KERNEL", "UNLIMITED"},
        {"CPU_PER_SESSION", "KERNEL", "UNLIMITED"}, {"CPU_PER_CALL", "KERNEL", "UNLIMITED"},
        {"LOGICAL_READS_PER_SESSION", "KERNEL", "UNLIMITED"}, {"LOGICAL_READS_PER_CALL", "KERNEL", "UNLIMITED"},
        {"IDLE_TIME", "KERNEL", "UNLIMITED"}, {"CONNECT_TIME", "KERNEL", "UNLIMITED"},
        {"PRIVATE_SGA", "KERNEL", "UNLIMITED"}, {"FAILED_LOGIN_ATTEMPTS", "PASSWORD", "10"},
        {"PASSWORD_LIFE_TIME", "PASSWORD", "180"}, {"PASSWORD_REUSE_TIME", "PASSWORD", "UNLIMITED"},
        {"PASSWORD_REUSE_MAX", "PASSWORD", "UNLIMITED"}, {"PASSWORD_VERIFY_FUNCTION", "PASSWORD", "NULL"},
        {"PASSWORD_LOCK_TIME", "PASSWORD", "1"}, {"PASSWORD_GRACE_TIME", "PASSWORD", "7"}};
    for (const char *profile : {"DEFAULT", "MONITORING_PROFILE"})
        for (const auto &r : profileRows)
            db.scalar(QStringLiteral("INSERT INTO profiles VALUES (?,?,?,?)"),
                      {QString::fromLatin1(profile), QString::fromLatin1(r[0]), QString::fromLatin1(r[1]),
                       QString::fromLatin1(profile) == QLatin1String("DEFAULT") ? QString::fromLatin1(r[2])
                                                                                : QStringLiteral("DEFAULT")});

    // Object paths that Data Pump filters accept, per mode.
    struct PathRow {
        const char *path;
        const char *comment;
        const char *named;
    };
    const PathRow schemaPaths[] = {
        {"CONSTRAINT", "Constraints (including referential constraints)", "N"},
        {"DB_LINK", "Private database links in the selected schemas", "Y"},
        {"FUNCTION", "Functions and their dependent grants and audits", "Y"},
        {"GRANT", "Object grants on the selected tables", "N"},
        {"INDEX", "Indexes", "Y"},
        {"JAVA_SOURCE", "Java sources", "Y"},
        {"PACKAGE", "Package specifications and bodies", "Y"},
        {"PROCEDURE", "Procedures and their dependent grants and objects", "Y"},
        {"REF_CONSTRAINT", "Referential constraints", "N"},
        {"SEQUENCE", "Sequences", "Y"},
        {"STATISTICS", "Statistics", "N"},
        {"SYNONYM", "Synonyms", "Y"},
        {"TABLE", "Tables", "Y"},
        {"TABLE_DATA", "Table data", "N"},
        {"TRIGGER", "Triggers", "Y"},
        {"TYPE", "Types", "Y"},
        {"VIEW", "Views", "Y"},
    };
    const PathRow extraDatabasePaths[] = {
        {"DIRECTORY", "Directory objects", "Y"},
        {"PROFILE", "Profiles", "Y"},
        {"ROLE", "Roles", "Y"},
        {"ROLLBACK_SEGMENT", "Rollback segments", "Y"},
        {"TABLESPACE", "Tablespaces", "Y"},
        {"USER", "Users", "Y"},
    };
    const PathRow tablePaths[] = {
        {"CONSTRAINT", "Constraints (including referential constraints)", "N"},
        {"GRANT", "Object grants on the selected tables", "N"},
        {"INDEX", "Indexes", "N"},
        {"REF_CONSTRAINT", "Referential constraints", "N"},
        {"STATISTICS", "Statistics", "N"},
        {"TABLE_DATA", "Table data", "N"},
        {"TRIGGER", "Triggers", "N"},
    };
    auto addPaths = [&](const char *kind, const PathRow *rows, size_t n) {
        for (size_t i = 0; i < n; ++i)
            db.scalar(QStringLiteral("INSERT OR IGNORE INTO export_objects VALUES (?,?,?,?)"),
                      {QString::fromLatin1(kind), QString::fromLatin1(rows[i].path),
                       QString::fromLatin1(rows[i].comment), QString::fromLatin1(rows[i].named)});
    };
    addPaths("SCHEMA", schemaPaths, std::size(schemaPaths));
    addPaths("DATABASE", schemaPaths, std::size(schemaPaths));
    addPaths("DATABASE", extraDatabasePaths, std::size(extraDatabasePaths));
    addPaths("TABLE", tablePaths, std::size(tablePaths));

    // Database links to the partner database: SANDBOX and SANDBOX-11.2 point at each other.
    const QString keyFile = SandboxPaths::databaseFolder(p.name) + QLatin1String("/link.key");
    auto link = [&](const QString &owner, const QString &name, const QString &user, const QString &password,
                    const QString &host) {
        db.scalar(QStringLiteral("INSERT INTO db_links VALUES (?,?,?,?,?,?)"),
                  {owner, name, user, Catalog::seal(keyFile, password), host, s.created});
        cat.addObject(owner, name, QStringLiteral("DATABASE LINK"));
    };
    if (p.name == QLatin1String("SANDBOX")) {
        link(QStringLiteral("PUBLIC"), QStringLiteral("REMOTE_SANDBOX"), QStringLiteral("SYSTEM"), QStringLiteral("manager"),
             QStringLiteral("SANDBOX-11.2"));
        link(QStringLiteral("SCOTT"), QStringLiteral("SCOTT_REMOTE"), QStringLiteral("SCOTT"), QStringLiteral("tiger"),
             QStringLiteral("SANDBOX-11.2"));
    } else if (p.name == QLatin1String("SANDBOX-11.2")) {
        link(QStringLiteral("PUBLIC"), QStringLiteral("MAIN_SANDBOX"), QStringLiteral("SYSTEM"), QStringLiteral("manager"),
             QStringLiteral("SANDBOX"));
    }
    cat.bumpVersion();
}

void upgrade(SqliteDb &db, const DatabaseProfile &profile, int from)
{
    Q_UNUSED(profile);
    if (from < 2) // HR may create views
        db.scalar(QStringLiteral("INSERT OR IGNORE INTO sys_privs VALUES ('HR', 'CREATE VIEW', 'NO')"));
}

} // namespace sandbox::Seeder
