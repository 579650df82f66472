// The object paths of the practice server's *_EXPORT_OBJECTS views, per mode and release, and what
// export path filters on them do: each filtered export is imported into a new schema and the copy
// is compared with SCOTT's tables, rows, indexes, constraints and privileges.
#include "SandboxTestSupport.h"

#include "db/PlSqlBlock.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"

#include <QFile>
#include <QtTest>

using namespace sandboxtest;

namespace {

// Opens, defines and starts a job, which runs to its end inside START_JOB; the error text of a
// failed block, or nothing.
QString runJob(const db::SessionPtr &s, const QString &open, const QString &definition)
{
    // The open text is pasted in as the argument list of dbms_datapump.open, for example 'EXPORT',
    // 'SCHEMA', and the definition lines use the handle variable hd that this block declares. The
    // block has a fixed order: open, then the file and filter calls, then start_job and detach.
    // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside the definition
    // is not substituted again.
    db::PlSqlBlock b(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open(%1);\n%2\n"
                                       "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;")
                            .arg(open, definition));
    // Only db::DbError is caught. Any other exception leaves the test function.
    try {
        b.execute();
    } catch (const db::DbError &e) {
        // Callers compare the result with an empty QString, so on failure QCOMPARE prints the
        // database's error text.
        return e.message();
    }
    return QString();
}

// The dump file and log file of a job.
QString files(const QString &dump, const QString &log)
{
    // The dump gets a .dmp suffix and the log a .log suffix, both in DATA_PUMP_DIR. The exports
    // pass the same name twice, so job paths3 writes paths3.dmp and paths3.log. The imports pass
    // name plus _in for the log, which gives paths3_in.log and leaves the export log in place for
    // logText(name).
    return QStringLiteral("  dbms_datapump.add_file(hd, '%1.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                          "  dbms_datapump.add_file(hd, '%2.log', 'DATA_PUMP_DIR', NULL, 3);\n")
        .arg(dump, log);
}

// Reads a job's log through the host path of the SANDBOX instance's dpdump directory. A log that
// cannot be opened yields an empty array, so a contains() check on it simply finds nothing.
QByteArray logText(const QString &name)
{
    QFile f(sandbox::SandboxPaths::hostPath(
        QStringLiteral("SANDBOX"), QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/%1.log").arg(name), false));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows of a table as text, sorted: two tables with the same rows give the same list.
QStringList tableRows(const db::SessionPtr &s, const QString &owner, const QString &table)
{
    // A plain select * returns rows in no guaranteed order, so sorting here makes the comparison
    // independent of storage order.
    QStringList out = rows(s, QStringLiteral("select * from %1.%2").arg(owner, table));
    out.sort();
    return out;
}

// These expectations have the same form as rows(...) joined with commas and ordered by the first
// column: the names sorted, and in the constraint list each entry is name|type with P for primary
// and R for referential.
const QString scottPrivileges = QStringLiteral("CREATE PROCEDURE,CREATE SESSION,CREATE TABLE");
const QString scottTables = QStringLiteral("BONUS,DEPT,EMP,SALES_HIST,SALGRADE");
const QString scottIndexes = QStringLiteral("PK_DEPT,PK_EMP");
const QString scottConstraints = QStringLiteral("FK_DEPTNO|R,PK_DEPT|P,PK_EMP|P");

} // namespace

// Each data-driven slot runs once for each row of its _data function. The plain slots run one job
// each.
class tst_ExportPaths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void catalogue_data();
    void catalogue();
    void filteredExport_data();
    void filteredExport();
    void includeOfKindNotStored();
    void sequences_data();
    void sequences();
    void sequenceDdl();
    void grants_data();
    void grants();

private:
    // SYSTEM's session runs every export and import job and the dictionary queries on the copies.
    db::SessionPtr m_system;
    // Counts the jobs run so far. Incrementing it before each use gives every job its own dump and
    // log names and its own copy schema, so one row never reads another row's dump or objects.
    int m_jobs = 0;
};

// The temporary root and the job time must be set before any logon or job, so that every later
// slot sees them.
void tst_ExportPaths::initTestCase()
{
    useTemporaryRoot();
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    m_system = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
}

// Each row looks up one path in one view of one database, and the database column picks the
// release (SANDBOX or SANDBOX-10.1 and so on). The same entry is expected under a short path and a
// full path, for example TABLE and SCHEMA_EXPORT/TABLE. A full path that belongs to another mode's
// root, such as SCHEMA_EXPORT/TABLE in DATABASE_EXPORT_OBJECTS, is expected to match nothing.
void tst_ExportPaths::catalogue_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("path");
    // An empty expectation works because rows() of a query with no result joins to an empty
    // string. A path that matched two rows would join to a longer string and fail.
    QTest::addColumn<QString>("expected"); // COMMENTS|NAMED, or empty when the view lacks the path

    const QString table = QStringLiteral("Tables|Y");
    const QString index = QStringLiteral("Indexes on the tables|Y");
    const QString refConstraint = QStringLiteral("Referential (foreign key) constraints|N");
    const QString systemGrant = QStringLiteral("System privileges granted to the exported users|N");
    const QString viewsAsTables = QStringLiteral("Tables made from the rows of views (VIEWS_AS_TABLES)|Y");
    QTest::newRow("schema: short table") << "SANDBOX"
                                         << "SCHEMA_EXPORT_OBJECTS"
                                         << "TABLE" << table;
    QTest::newRow("schema: full table") << "SANDBOX"
                                        << "SCHEMA_EXPORT_OBJECTS"
                                        << "SCHEMA_EXPORT/TABLE" << table;
    QTest::newRow("schema: full index") << "SANDBOX"
                                        << "SCHEMA_EXPORT_OBJECTS"
                                        << "SCHEMA_EXPORT/TABLE/INDEX" << index;
    QTest::newRow("schema: index below table") << "SANDBOX"
                                               << "SCHEMA_EXPORT_OBJECTS"
                                               << "TABLE/INDEX" << index;
    QTest::newRow("schema: short ref constraint") << "SANDBOX"
                                                  << "SCHEMA_EXPORT_OBJECTS"
                                                  << "REF_CONSTRAINT" << refConstraint;
    QTest::newRow("schema: system grant") << "SANDBOX"
                                          << "SCHEMA_EXPORT_OBJECTS"
                                          << "SCHEMA_EXPORT/SYSTEM_GRANT" << systemGrant;
    QTest::newRow("schema: grant umbrella") << "SANDBOX"
                                            << "SCHEMA_EXPORT_OBJECTS"
                                            << "GRANT"
                                            << "Object grants and system privilege grants|N";
    QTest::newRow("schema: package body") << "SANDBOX"
                                          << "SCHEMA_EXPORT_OBJECTS"
                                          << "SCHEMA_EXPORT/PACKAGE/PACKAGE_BODY"
                                          << "Package bodies|Y";
    QTest::newRow("schema: job") << "SANDBOX"
                                 << "SCHEMA_EXPORT_OBJECTS"
                                 << "JOB"
                                 << "Jobs of the job queue|N";
    QTest::newRow("schema: no tablespaces") << "SANDBOX"
                                            << "SCHEMA_EXPORT_OBJECTS"
                                            << "TABLESPACE"
                                            << "";
    QTest::newRow("schema: no public synonyms") << "SANDBOX"
                                                << "SCHEMA_EXPORT_OBJECTS"
                                                << "PUBLIC_SYNONYM"
                                                << "";
    QTest::newRow("full: table below schema") << "SANDBOX"
                                              << "DATABASE_EXPORT_OBJECTS"
                                              << "DATABASE_EXPORT/SCHEMA/TABLE" << table;
    QTest::newRow("full: system grant") << "SANDBOX"
                                        << "DATABASE_EXPORT_OBJECTS"
                                        << "DATABASE_EXPORT/SCHEMA/GRANT/SYSTEM_GRANT" << systemGrant;
    QTest::newRow("full: tablespace") << "SANDBOX"
                                      << "DATABASE_EXPORT_OBJECTS"
                                      << "DATABASE_EXPORT/TABLESPACE"
                                      << "Tablespaces|Y";
    QTest::newRow("full: rollback segment") << "SANDBOX"
                                            << "DATABASE_EXPORT_OBJECTS"
                                            << "ROLLBACK_SEGMENT"
                                            << "Rollback segments|Y";
    QTest::newRow("full: public synonym") << "SANDBOX"
                                          << "DATABASE_EXPORT_OBJECTS"
                                          << "DATABASE_EXPORT/SCHEMA/PUBLIC_SYNONYM/SYNONYM"
                                          << "Public synonyms|Y";
    QTest::newRow("full: no schema export path") << "SANDBOX"
                                                 << "DATABASE_EXPORT_OBJECTS"
                                                 << "SCHEMA_EXPORT/TABLE"
                                                 << "";
    QTest::newRow("table: full index") << "SANDBOX"
                                       << "TABLE_EXPORT_OBJECTS"
                                       << "TABLE_EXPORT/TABLE/INDEX" << index;
    QTest::newRow("table: table data") << "SANDBOX"
                                       << "TABLE_EXPORT_OBJECTS"
                                       << "TABLE_DATA"
                                       << "Rows of the tables|N";
    QTest::newRow("table: no tables") << "SANDBOX"
                                      << "TABLE_EXPORT_OBJECTS"
                                      << "TABLE"
                                      << "";
    QTest::newRow("table: no users") << "SANDBOX"
                                     << "TABLE_EXPORT_OBJECTS"
                                     << "USER"
                                     << "";
    QTest::newRow("10.1: schema index") << "SANDBOX-10.1"
                                        << "SCHEMA_EXPORT_OBJECTS"
                                        << "SCHEMA_EXPORT/TABLE/INDEX" << index;
    QTest::newRow("10.2: full directory") << "SANDBOX-10.2"
                                          << "DATABASE_EXPORT_OBJECTS"
                                          << "DIRECTORY"
                                          << "Directory objects|Y";
    // VIEWS_AS_TABLES paths are expected to be absent at 11.2 and present from 12.1, in both table
    // mode and full mode.
    QTest::newRow("11.2: no views as tables") << "SANDBOX-11.2"
                                              << "TABLE_EXPORT_OBJECTS"
                                              << "VIEWS_AS_TABLES/TABLE"
                                              << "";
    QTest::newRow("12.1: views as tables, table mode") << "SANDBOX-12.1"
                                                       << "TABLE_EXPORT_OBJECTS"
                                                       << "TABLE_EXPORT/VIEWS_AS_TABLES/TABLE" << viewsAsTables;
    QTest::newRow("12.1: still no tables in table mode") << "SANDBOX-12.1"
                                                         << "TABLE_EXPORT_OBJECTS"
                                                         << "TABLE"
                                                         << "";
    QTest::newRow("12.1: views as tables, full mode")
        << "SANDBOX-12.1"
        << "DATABASE_EXPORT_OBJECTS"
        << "DATABASE_EXPORT/SCHEMA/VIEWS_AS_TABLES/TABLE" << viewsAsTables;
}

// The view name is formatted into the SQL because it cannot be a bind variable, while the path is
// bound as :p through the "p=" parameter text. The logon goes to the row's database, so the
// release decides which catalogue answers.
void tst_ExportPaths::catalogue()
{
    QFETCH(QString, database);
    QFETCH(QString, view);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    db::SessionPtr s = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"), database);
    QCOMPARE(rows(s, QStringLiteral("select comments, named from %1 where object_path = :p").arg(view),
                  QStringLiteral("p=") + path)
                 .join(QLatin1Char(',')),
             expected);
}

// Each row exports with SYSTEM in the given mode and imports only SCOTT's part into a fresh
// schema. It then states what the copy must hold.
void tst_ExportPaths::filteredExport_data()
{
    QTest::addColumn<QString>("mode");        // of the export, by SYSTEM; the import is SCOTT's schema
    QTest::addColumn<QString>("filters");     // metadata_filter calls of the export
    QTest::addColumn<QString>("prepare");     // statements run before the import (%1: the copy)
    QTest::addColumn<QString>("tables");      // the copy's tables
    QTest::addColumn<bool>("withRows");       // their rows are SCOTT's (else none)
    QTest::addColumn<QString>("indexes");     // the copy's indexes
    QTest::addColumn<QString>("constraints"); // the copy's constraints with their type
    QTest::addColumn<QString>("privileges");  // the copy's system privileges; "-": no user in the dump

    const QString scott = QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n");
    // The lambda doubles every single quote so the value can sit inside a PL/SQL string literal.
    // For example, IN ('INDEX') is written as 'IN (''INDEX'')'. The scott and empAndDept strings
    // are quoted by hand instead.
    auto filter = [](const char *name, const char *value) {
        return QStringLiteral("  dbms_datapump.metadata_filter(hd, '%1', '%2');\n")
            .arg(QLatin1String(name), QString::fromLatin1(value).replace(QLatin1String("'"), QLatin1String("''")));
    };
    // %1 is filled with the copy's name in filteredExport. Rows whose dump holds no user
    // definition (privileges "-") all prepend this statement, because the import would otherwise
    // have no schema to create objects in.
    const QString makeUser = QStringLiteral("create user %1 identified by copy quota unlimited on users");

    QTest::newRow("schema: nothing filtered")
        << "SCHEMA" << scott << "" << scottTables << true << scottIndexes << scottConstraints << scottPrivileges;
    QTest::newRow("schema: exclude INDEX") << "SCHEMA" << scott + filter("EXCLUDE_PATH_EXPR", "IN ('INDEX')") << ""
                                           << scottTables << true << "" << scottConstraints << scottPrivileges;
    QTest::newRow("schema: exclude index by full path")
        << "SCHEMA" << scott + filter("EXCLUDE_PATH_LIST", "'SCHEMA_EXPORT/TABLE/INDEX'") << "" << scottTables << true
        << "" << scottConstraints << scottPrivileges;
    // The expectation holds that excluding CONSTRAINT leaves REF_CONSTRAINT alone, so FK_DEPTNO
    // still arrives, while the full REF_CONSTRAINT path in the next row removes only the foreign
    // key.
    QTest::newRow("schema: exclude CONSTRAINT keeps referential ones")
        << "SCHEMA" << scott + filter("EXCLUDE_PATH_EXPR", "= 'CONSTRAINT'") << "" << scottTables << true
        << scottIndexes << "FK_DEPTNO|R" << scottPrivileges;
    QTest::newRow("schema: exclude REF_CONSTRAINT by full path")
        << "SCHEMA" << scott + filter("EXCLUDE_PATH_EXPR", "= 'SCHEMA_EXPORT/TABLE/CONSTRAINT/REF_CONSTRAINT'") << ""
        << scottTables << true << scottIndexes << "PK_DEPT|P,PK_EMP|P" << scottPrivileges;
    // With TABLE excluded, the indexes, constraints and rows go too. The user and its system
    // privileges are still in the dump.
    QTest::newRow("schema: exclude TABLE takes its dependents")
        << "SCHEMA" << scott + filter("EXCLUDE_PATH_EXPR", "IN ('TABLE')") << ""
        << "" << false << ""
        << "" << scottPrivileges;
    QTest::newRow("schema: exclude GRANT") << "SCHEMA" << scott + filter("EXCLUDE_PATH_EXPR", "= 'GRANT'") << ""
                                           << scottTables << true << scottIndexes << scottConstraints << "";
    QTest::newRow("schema: exclude system grants by full path")
        << "SCHEMA" << scott + filter("EXCLUDE_PATH_LIST", "'SCHEMA_EXPORT/SYSTEM_GRANT'") << "" << scottTables << true
        << scottIndexes << scottConstraints << "";
    QTest::newRow("schema: include TABLE brings its dependents, not the user")
        << "SCHEMA" << scott + filter("INCLUDE_PATH_EXPR", "IN ('TABLE')") << makeUser << scottTables << true
        << scottIndexes << scottConstraints << "-";
    // The prepare text holds two statements separated by ';'. The second pre-creates DEPT with a
    // NOT NULL column but no key, so only the index PK_DEPT and the rows come from the dump, and
    // the constraint list stays empty. The check looks only at P, R and U constraints, so the NOT
    // NULL constraint does not show.
    QTest::newRow("schema: include index and rows onto a table already there")
        << "SCHEMA" << scott + filter("INCLUDE_PATH_LIST", "'SCHEMA_EXPORT/TABLE/INDEX','TABLE_DATA'")
        << makeUser
               + QStringLiteral(
                   ";create table %1.dept (deptno number(2) not null, dname varchar2(14), loc varchar2(13))")
        << "DEPT" << true << "PK_DEPT"
        << ""
        << "-";
    // Excluding kinds that SCOTT's schema does not hold is expected to give the same copy as the
    // unfiltered row.
    QTest::newRow("schema: kinds not stored change nothing")
        << "SCHEMA"
        << scott
               + filter("EXCLUDE_PATH_LIST",
                        "'JOB','SCHEMA_EXPORT/MATERIALIZED_VIEW','JAVA_CLASS','TABLE/MATERIALIZED_VIEW_LOG'")
        << "" << scottTables << true << scottIndexes << scottConstraints << scottPrivileges;
    // NAME_LIST limits the table-mode export to EMP and DEPT. Both ends of FK_DEPTNO are present,
    // so all three constraints are expected.
    const QString empAndDept =
        QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                       "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''EMP'',''DEPT''');\n");
    QTest::newRow("table: exclude index by full path")
        << "TABLE" << empAndDept + filter("EXCLUDE_PATH_EXPR", "= 'TABLE_EXPORT/TABLE/INDEX'") << makeUser << "DEPT,EMP"
        << true << "" << scottConstraints << "-";
    QTest::newRow("table: exclude REF_CONSTRAINT by full path")
        << "TABLE" << empAndDept + filter("EXCLUDE_PATH_LIST", "'TABLE_EXPORT/TABLE/CONSTRAINT/REF_CONSTRAINT'")
        << makeUser << "DEPT,EMP" << true << scottIndexes << "PK_DEPT|P,PK_EMP|P"
        << "-";
    QTest::newRow("full: exclude index by full path")
        << "FULL" << filter("EXCLUDE_PATH_EXPR", "= 'DATABASE_EXPORT/SCHEMA/TABLE/INDEX'") << "" << scottTables << true
        << "" << scottConstraints << scottPrivileges;
    QTest::newRow("full: exclude REF_CONSTRAINT")
        << "FULL" << filter("EXCLUDE_PATH_EXPR", "IN ('REF_CONSTRAINT')") << "" << scottTables << true << scottIndexes
        << "PK_DEPT|P,PK_EMP|P" << scottPrivileges;
    QTest::newRow("full: include tables by full path")
        << "FULL" << filter("INCLUDE_PATH_EXPR", "= 'DATABASE_EXPORT/SCHEMA/TABLE'") << makeUser << scottTables << true
        << scottIndexes << scottConstraints << "-";
    // Excluding SCHEMA in full mode is expected to carry no tables, indexes, constraints or user.
    // The user is therefore made beforehand.
    QTest::newRow("full: exclude SCHEMA leaves no schema objects")
        << "FULL" << filter("EXCLUDE_PATH_EXPR", "= 'SCHEMA'") << makeUser << "" << false << ""
        << ""
        << "-";
    QTest::newRow("full: kinds not stored change nothing")
        << "FULL"
        << filter("EXCLUDE_PATH_EXPR",
                  "IN ('ROLLBACK_SEGMENT', 'DATABASE_EXPORT/SCHEMA/PUBLIC_SYNONYM/SYNONYM', 'CONTEXT', 'AUDIT')")
        << "" << scottTables << true << scottIndexes << scottConstraints << scottPrivileges;
}

// Each run uses one increment of m_jobs for both its files and its copy. For example, the fourth
// job writes paths4.dmp, paths4.log and paths4_in.log and imports into PATHS_COPY_4.
void tst_ExportPaths::filteredExport()
{
    QFETCH(QString, mode);
    QFETCH(QString, filters);
    QFETCH(QString, prepare);
    QFETCH(QString, tables);
    QFETCH(bool, withRows);
    QFETCH(QString, indexes);
    QFETCH(QString, constraints);
    QFETCH(QString, privileges);
    const QString name = QStringLiteral("paths%1").arg(++m_jobs);
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', '%1'").arg(mode), files(name, name) + filters), QString());

    // Every object type the export processed lies below its mode's root; in a full job the objects
    // of the schemas below DATABASE_EXPORT/SCHEMA.
    const QString root =
        mode == QLatin1String("FULL") ? QStringLiteral("DATABASE_EXPORT/SCHEMA/") : mode + QStringLiteral("_EXPORT/");
    int processed = 0;
    // Tablespace lines are skipped because in a full job their path, DATABASE_EXPORT/TABLESPACE,
    // lies outside DATABASE_EXPORT/SCHEMA/.
    for (const QString &line : QString::fromUtf8(logText(name)).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Processing object type ")) && !line.endsWith(QLatin1String("/TABLESPACE"))) {
            // mid(23) drops the 23 characters of "Processing object type ", leaving the path,
            // which is then checked against the root. The offending log line is printed when the
            // check fails.
            QVERIFY2(line.mid(23).startsWith(root), qPrintable(line));
            ++processed;
        }
    // A job that is expected to bring no tables may process no object types at all. Any other row
    // must have logged at least one.
    QVERIFY(processed > 0 || tables.isEmpty());
    const QString copy = QStringLiteral("PATHS_COPY_%1").arg(m_jobs);
    // Statements are split on ';', so a prepare statement cannot itself contain a semicolon.
    // SkipEmptyParts turns an empty prepare into no statements. Each statement has its %1 replaced
    // by the copy's name.
    for (const QString &statement : prepare.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        db::ParamList none;
        m_system->connection().execute(statement.arg(copy), none);
    }
    // The import always runs in SCHEMA mode, keeps only SCOTT's part of the dump and remaps it to
    // the copy, even for a FULL or TABLE dump. The dump is read under the export's name and the
    // log is written to name_in.
    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'SCHEMA'"),
                    files(name, name + QStringLiteral("_in"))
                        + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                         "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', '%1');\n")
                              .arg(copy)),
             QString());

    const QString owner = QStringLiteral("o=") + copy;
    // The ordered table names, joined with commas, must equal the row's list. An empty list means
    // the copy has no tables.
    QCOMPARE(rows(m_system, QStringLiteral("select table_name from dba_tables where owner = :o order by 1"), owner)
                 .join(QLatin1Char(',')),
             tables);
    // Only the expected tables are compared row by row. withRows false means each table must exist
    // but be empty.
    for (const QString &table : tables.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList copied = tableRows(m_system, copy, table);
        if (withRows)
            QCOMPARE(copied, tableRows(m_system, QStringLiteral("SCOTT"), table));
        else
            QCOMPARE(copied, QStringList());
    }
    QCOMPARE(rows(m_system, QStringLiteral("select index_name from all_indexes where owner = :o order by 1"), owner)
                 .join(QLatin1Char(',')),
             indexes);
    // Only P, R and U constraints are listed, so check and NOT NULL constraints never enter the
    // comparison.
    QCOMPARE(rows(m_system,
                  QStringLiteral("select constraint_name, constraint_type from all_constraints where owner = :o "
                                 "and constraint_type in ('P', 'R', 'U') order by 1"),
                  owner)
                 .join(QLatin1Char(',')),
             constraints);
    // "-" means the dump held no user. The copy was then made by a prepare statement, so its
    // privileges and password come from there and are not checked.
    if (privileges != QLatin1String("-")) {
        QCOMPARE(
            rows(m_system, QStringLiteral("select privilege from dba_sys_privs where grantee = :o order by 1"), owner)
                .join(QLatin1Char(',')),
            privileges);
        // SCOTT's password came with the user's definition; without system grants the user may
        // not log on.
        if (privileges.isEmpty())
            QCOMPARE(oraCodeOf([&] { logon(copy, QStringLiteral("tiger")); }), 1045);
        else
            QVERIFY(logon(copy, QStringLiteral("tiger")) != nullptr);
    } else {
        // The export log, not the import log, is read here. It must not name any object type path
        // ending in /USER.
        QVERIFY(!logText(name).contains("/USER"));
    }
}

// Including only a kind of which the database holds no objects selects nothing, as on a server
// without such objects.
void tst_ExportPaths::includeOfKindNotStored()
{
    // The name is fixed instead of drawn from m_jobs, because this slot makes no copy and reads
    // only its own log.
    const QString name = QStringLiteral("paths_job");
    // The job is expected to end without raising even though nothing is selected. The outcome
    // shows only in the log.
    QCOMPARE(
        runJob(m_system, QStringLiteral("'EXPORT', 'SCHEMA'"),
               files(name, name)
                   + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                    "  dbms_datapump.metadata_filter(hd, 'INCLUDE_PATH_EXPR', 'IN (''JOB'')');\n")),
        QString());
    const QByteArray log = logText(name);
    QVERIFY2(log.contains("ORA-31655: no data or metadata objects selected for job"), log.constData());
    // No ". . exported" line means no table data was written.
    QVERIFY2(!log.contains(". . exported"), log.constData());
}

// HR's sequence travels as its own kind: the path and name filters pick it, the tables stay.
void tst_ExportPaths::sequences_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("filters");
    QTest::addColumn<bool>("sequence"); // the copy has HR's sequence
    QTest::addColumn<bool>("tables");   // the copy has HR's tables with their rows; else the user is made here

    const QString hr = QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''HR''');\n");
    // Unlike the lambda in filteredExport_data, this one pastes the whole argument list unchanged,
    // so every quote in the rows is already doubled.
    auto filter = [](const char *call) {
        return QStringLiteral("  dbms_datapump.metadata_filter(hd, %1);\n").arg(QLatin1String(call));
    };
    QTest::newRow("schema: nothing filtered") << "SCHEMA" << hr << true << true;
    QTest::newRow("schema: exclude SEQUENCE")
        << "SCHEMA" << hr + filter("'EXCLUDE_PATH_EXPR', 'IN (''SEQUENCE'')'") << false << true;
    QTest::newRow("schema: exclude sequences by full path")
        << "SCHEMA" << hr + filter("'EXCLUDE_PATH_LIST', '''SCHEMA_EXPORT/SEQUENCE'''") << false << true;
    // The third argument limits the NAME_EXPR filter to the SEQUENCE kind. The tables are
    // therefore untouched and still expected.
    QTest::newRow("schema: sequence left out by name")
        << "SCHEMA" << hr + filter("'NAME_EXPR', 'NOT IN (''EMPLOYEES_SEQ'')', 'SEQUENCE'") << false << true;
    QTest::newRow("schema: include SEQUENCE only")
        << "SCHEMA" << hr + filter("'INCLUDE_PATH_EXPR', '= ''SEQUENCE'''") << true << false;
    QTest::newRow("full: exclude sequences by full path")
        << "FULL" << filter("'EXCLUDE_PATH_EXPR', '= ''DATABASE_EXPORT/SCHEMA/SEQUENCE'''") << false << true;
    QTest::newRow("full: include sequences by full path")
        << "FULL" << filter("'INCLUDE_PATH_EXPR', '= ''DATABASE_EXPORT/SCHEMA/SEQUENCE'''") << true << false;
}

// Runs one export of HR and imports it into SEQ_COPY_n. It then compares the copy's sequences and
// tables with HR's own.
void tst_ExportPaths::sequences()
{
    QFETCH(QString, mode);
    QFETCH(QString, filters);
    QFETCH(bool, sequence);
    QFETCH(bool, tables);
    const QString name = QStringLiteral("paths%1").arg(++m_jobs);
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', '%1'").arg(mode), files(name, name) + filters), QString());
    const QString copy = QStringLiteral("SEQ_COPY_%1").arg(m_jobs);
    // An include-only dump carries no user definition, so the copy's user is created before the
    // import can place objects in it.
    if (!tables) {
        db::ParamList none;
        m_system->connection().execute(
            QStringLiteral("create user %1 identified by copy quota unlimited on users").arg(copy), none);
    }
    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'SCHEMA'"),
                    files(name, name + QStringLiteral("_in"))
                        + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''HR''');\n"
                                         "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'HR', '%1');\n")
                              .arg(copy)),
             QString());
    const QString sequenceSql = QStringLiteral(
        "select sequence_name, min_value, max_value, increment_by, cycle_flag, order_flag, cache_size, last_number "
        "from all_sequences where sequence_owner = :o order by 1");
    const QStringList source = rows(m_system, sequenceSql, QStringLiteral("o=HR"));
    // This guards against a trivial pass: with no sequence in HR, an empty copy would equal the
    // source.
    QVERIFY(!source.isEmpty());
    // The compared columns include last_number, so the copy must carry HR's current position and
    // not only its definition.
    QCOMPARE(rows(m_system, sequenceSql, QStringLiteral("o=") + copy), sequence ? source : QStringList());
    const QString tableSql = QStringLiteral("select table_name from dba_tables where owner = :o order by 1");
    const QStringList hrTables = rows(m_system, tableSql, QStringLiteral("o=HR"));
    QCOMPARE(rows(m_system, tableSql, QStringLiteral("o=") + copy), tables ? hrTables : QStringList());
    if (tables)
        for (const QString &table : hrTables)
            QCOMPARE(tableRows(m_system, copy, table), tableRows(m_system, QStringLiteral("HR"), table));
}

// A SQL file writes the sequence as Oracle's DDL, with the values of HR's sequence.
void tst_ExportPaths::sequenceDdl()
{
    // The fixed names paths_seq and paths_seq_sql do not depend on m_jobs. The SQL_FILE job below
    // reads this job's dump.
    QCOMPARE(
        runJob(m_system, QStringLiteral("'EXPORT', 'SCHEMA'"),
               files(QStringLiteral("paths_seq"), QStringLiteral("paths_seq"))
                   + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''HR''');\n"
                                    "  dbms_datapump.metadata_filter(hd, 'INCLUDE_PATH_LIST', '''SEQUENCE''');\n")),
        QString());
    // The SQL_FILE job reads paths_seq.dmp as its dump, logs to paths_seq_sql.log, and writes its
    // DDL into paths_seq.sql in the same directory.
    QCOMPARE(runJob(m_system, QStringLiteral("'SQL_FILE', 'SCHEMA'"),
                    files(QStringLiteral("paths_seq"), QStringLiteral("paths_seq_sql"))
                        + QStringLiteral("  dbms_datapump.add_file(hd, 'paths_seq.sql', 'DATA_PUMP_DIR', NULL, 4);\n")),
             QString());
    QFile f(sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"),
                                            QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/paths_seq.sql"), false));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The columns split on '|' give min_value at 0, max_value at 1, increment_by at 2 and
    // last_number at 3. Index 1 is unused because MAXVALUE is fixed in the expected text. value(0)
    // yields an empty string when HR has no sequence, which makes the comparison fail and not
    // crash.
    const QStringList hr = rows(m_system, QStringLiteral("select min_value, max_value, increment_by, last_number from "
                                                         "all_sequences where sequence_owner = 'HR'"))
                               .value(0)
                               .split(QLatin1Char('|'));
    // The whole file must match the text exactly, including its spacing, and START WITH takes HR's
    // last_number.
    QCOMPARE(
        QString::fromUtf8(f.readAll()),
        QStringLiteral("-- new object type path: SCHEMA_EXPORT/SEQUENCE/SEQUENCE\n CREATE SEQUENCE  "
                       "\"HR\".\"EMPLOYEES_SEQ\"  MINVALUE %1 MAXVALUE 1000000000000000000000000000 INCREMENT BY %2 "
                       "START WITH %3 NOCACHE  NOORDER  NOCYCLE ;\n")
            .arg(hr.value(0), hr.value(2), hr.value(3)));
}

// Grants travel as kinds of their own: an object grant with its table (under GRANT), a role grant
// with its user (not under GRANT).
void tst_ExportPaths::grants_data()
{
    // Every row exports SCOTT in schema mode with the extra filters and imports into a fresh copy.
    // The three flags say which grants survive.
    QTest::addColumn<QString>("filters");
    QTest::addColumn<bool>("objectGrants"); // SCOTT's grants on his tables come along
    QTest::addColumn<bool>("roles");        // SCOTT's roles come along
    QTest::addColumn<bool>("privileges");   // SCOTT's system privileges come along
    auto filter = [](const char *call) {
        return QStringLiteral("  dbms_datapump.metadata_filter(hd, %1);\n").arg(QLatin1String(call));
    };
    QTest::newRow("nothing filtered") << QString() << true << true << true;
    // Excluding GRANT is expected to drop the object grants and the system privileges but to keep
    // the roles.
    QTest::newRow("exclude GRANT") << filter("'EXCLUDE_PATH_EXPR', '= ''GRANT'''") << false << true << false;
    QTest::newRow("exclude object grants by full path")
        << filter("'EXCLUDE_PATH_LIST', '''SCHEMA_EXPORT/TABLE/GRANT/OWNER_GRANT/OBJECT_GRANT'''") << false << true
        << true;
    QTest::newRow("exclude ROLE_GRANT") << filter("'EXCLUDE_PATH_EXPR', 'IN (''ROLE_GRANT'')'") << true << false
                                        << true;
    // With the tables excluded, their object grants go too, while the roles and system privileges
    // stay.
    QTest::newRow("exclude TABLE takes its grants")
        << filter("'EXCLUDE_PATH_EXPR', 'IN (''TABLE'')'") << false << true << true;
}

// Before the export, SCOTT grants HR SELECT on EMP and SELECT and INSERT on DEPT, so the dump has
// object grants to carry. The names then follow m_jobs, as in filteredExport: paths n for the
// files and GRANT_COPY_n for the copy.
void tst_ExportPaths::grants()
{
    QFETCH(QString, filters);
    QFETCH(bool, objectGrants);
    QFETCH(bool, roles);
    QFETCH(bool, privileges);
    db::SessionPtr scott = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    db::SessionPtr hr = logon(QStringLiteral("HR"), QStringLiteral("hr"));
    db::ParamList none;
    scott->connection().execute(QStringLiteral("grant select on emp to hr"), none);
    scott->connection().execute(QStringLiteral("grant select, insert on dept to hr"), none);

    const QString name = QStringLiteral("paths%1").arg(++m_jobs);
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'SCHEMA'"),
                    files(name, name)
                        + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n")
                        + filters),
             QString());
    const QString copy = QStringLiteral("GRANT_COPY_%1").arg(m_jobs);
    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'SCHEMA'"),
                    files(name, name + QStringLiteral("_in"))
                        + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                         "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', '%1');\n")
                              .arg(copy)),
             QString());

    // HR sees the grants made to him on the copy's tables as on SCOTT's.
    const QString granted = QStringLiteral("select table_name, privilege, grantor from all_tab_privs where grantee = "
                                           "'HR' and table_schema = :o order by 1, 2");
    // The query runs in HR's session, so it lists what HR is allowed to see. The three grants made
    // above give exactly three rows.
    QStringList expected = rows(hr, granted, QStringLiteral("o=SCOTT"));
    QCOMPARE(expected.size(), 3);
    // The copy's owner becomes the grantor. For example, DEPT|INSERT|SCOTT turns into
    // DEPT|INSERT|GRANT_COPY_5.
    expected.replaceInStrings(QStringLiteral("|SCOTT"), QLatin1Char('|') + copy);
    QCOMPARE(rows(hr, granted, QStringLiteral("o=") + copy), objectGrants ? expected : QStringList());
    const QString roleSql = QStringLiteral("select granted_role from dba_role_privs where grantee = :o order by 1");
    const QStringList scottRoles = rows(m_system, roleSql, QStringLiteral("o=SCOTT"));
    // Without this check, an empty role list would let the role comparison pass trivially.
    QVERIFY(!scottRoles.isEmpty());
    QCOMPARE(rows(m_system, roleSql, QStringLiteral("o=") + copy), roles ? scottRoles : QStringList());
    const QString privilegeSql = QStringLiteral("select privilege from dba_sys_privs where grantee = :o order by 1");
    // The expected privileges are read from SCOTT at check time, not from the fixed
    // scottPrivileges list.
    QCOMPARE(rows(m_system, privilegeSql, QStringLiteral("o=") + copy),
             privileges ? rows(m_system, privilegeSql, QStringLiteral("o=SCOTT")) : QStringList());
}

// The macro provides a main without a GUI application. The generated moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_ExportPaths)
#include "tst_exportpaths.moc"
