// Data Pump jobs of the sandbox that move data: exports select by mode and filters and write dump
// file sets; GET_DUMPFILE_INFO reads their headers; imports load them back with remaps and the
// table-exists actions, or read a source database over a link; SQL_FILE writes the DDL; encrypted
// sets need their password; a set whose files fill stops its job until it has more files. Copies are
// compared with their sources by value.
#include "SandboxTestSupport.h"

#include "db/PlSqlBlock.h"
#include "monitor/JobServices.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sandboxtest;

namespace {

QString dumpFolder()
{
    return sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"),
                                           QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false);
}

// Opens, defines and starts a job; the sandbox runs it to its end inside START_JOB. Returns the
// error text of a failed block (empty on success) and, through handle, the job's handle.
QString runJob(const db::SessionPtr &s, const QString &open, const QString &definition, double *handle = nullptr)
{
    db::PlSqlBlock b(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open(%1);\n  :h := hd;\n%2\n"
                                       "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;")
                            .arg(open, definition));
    db::Param &h = b.param(QStringLiteral("h"));
    h.direction = db::ParamDirection::Out;
    h.type = db::ParamType::Float;
    try {
        b.execute();
    } catch (const db::DbError &e) {
        if (handle)
            *handle = -1;
        return e.message();
    }
    if (handle)
        *handle = b.param(QStringLiteral("h")).asFloat();
    return QString();
}

// Runs open and definition in one block, then START_JOB in another so that a failing start leaves
// the handle for the job's error entries.
QString startFails(const db::SessionPtr &s, const QString &open, const QString &definition, QString *entries)
{
    db::PlSqlBlock define(
        s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open(%1);\n%2\n  :h := hd;\nend;")
               .arg(open, definition));
    db::Param &h = define.param(QStringLiteral("h"));
    h.direction = db::ParamDirection::Out;
    h.type = db::ParamType::Float;
    define.execute();
    const double handle = define.param(QStringLiteral("h")).asFloat();
    db::PlSqlBlock start(s, QStringLiteral("begin dbms_datapump.start_job(:h); end;"));
    start.param(QStringLiteral("h")).type = db::ParamType::Float;
    start.param(QStringLiteral("h")).setFloat(handle);
    QString error;
    try {
        start.execute();
    } catch (const db::DbError &e) {
        error = e.message();
    }
    *entries = monitor::FetchJobErrorText(s, s->serverUserName(), QString(), handle);
    db::PlSqlBlock stop(s, QStringLiteral("begin dbms_datapump.stop_job(:h); end;"));
    stop.param(QStringLiteral("h")).type = db::ParamType::Float;
    stop.param(QStringLiteral("h")).setFloat(handle);
    try {
        stop.execute();
    } catch (const db::DbError &) {
    }
    return error;
}

// Every row of a table as text ('|' between values), sorted: a row dump that compares tables by
// value, duplicates included. filter narrows the rows ("where deptno = 10").
QStringList tableRows(const db::SessionPtr &s, const QString &owner, const QString &table,
                      const QString &filter = QString())
{
    QStringList out = rows(s, QStringLiteral("select * from %1.%2 %3").arg(owner, table, filter));
    out.sort();
    return out;
}

QStringList tableNames(const db::SessionPtr &s, const QString &owner)
{
    return rows(s, QStringLiteral("select table_name from dba_tables where owner = :o order by 1"),
                QStringLiteral("o=") + owner);
}

// Compares every table of a copied schema with its source, by value: the same tables, and in each
// the same rows. expected names the copy's tables as "TABLE" (all the source's rows) or
// "TABLE=filter" (the source's rows the filter keeps), separated by ';'.
void compareCopy(const db::SessionPtr &source, const QString &sourceOwner, const db::SessionPtr &copy,
                 const QString &copyOwner, const QString &expected)
{
    QStringList names;
    for (const QString &entry : expected.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString table = entry.section(QLatin1Char('='), 0, 0);
        names << table;
        const QStringList wanted = tableRows(source, sourceOwner, table, entry.section(QLatin1Char('='), 1));
        const QStringList actual = tableRows(copy, copyOwner, table);
        if (actual != wanted)
            QFAIL(qPrintable(
                QStringLiteral("%1.%2 holds\n  %3\ninstead of\n  %4")
                    .arg(copyOwner, table, actual.join(QStringLiteral("\n  ")), wanted.join(QStringLiteral("\n  ")))));
    }
    QCOMPARE(tableNames(copy, copyOwner), names);
}

QString dumpFile(const QString &name)
{
    return QStringLiteral("  dbms_datapump.add_file(hd, '%1', 'DATA_PUMP_DIR', NULL, 1, 1);\n").arg(name);
}
QString logFile(const QString &name)
{
    return QStringLiteral("  dbms_datapump.add_file(hd, '%1', 'DATA_PUMP_DIR', NULL, 3);\n").arg(name);
}

} // namespace

class tst_DataPumpData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportFilters_data();
    void exportFilters();
    void tableExistsAction_data();
    void tableExistsAction();
    void keysOfImportedRows_data();
    void keysOfImportedRows();
    void keyBrokenByImportedRows();
    void dumpFileInfo_data();
    void dumpFileInfo();
    void newerSetRefused();
    void encryptedSet();
    void sqlFile_data();
    void sqlFile();
    void networkImport();
    void sizeLimitSplitsTheSet();
    void dumpSpace_data();
    void dumpSpace();
    void transportableTablespace();
    void fullSqlFileRemapsDataFiles();
    void sequentialDevice();
    void userDefinitions_data();
    void userDefinitions();
    void damagedSets_data();
    void damagedSets();

private:
    db::SessionPtr m_system;
    int m_jobs = 0;
};

void tst_DataPumpData::initTestCase()
{
    useTemporaryRoot();
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX-11.2"), 0);
    m_system = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    // Partitions of different sizes, so that the partition filters show which rows they keep.
    db::ParamList none;
    m_system->connection().execute(
        QStringLiteral("insert into scott.sales_hist values (5, to_date('2013-09-30', 'YYYY-MM-DD'), 17.5)"), none);
}

void tst_DataPumpData::exportFilters_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QString>("expected"); // the copy's tables and their rows (see compareCopy())

    const QString scott = QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n");
    const QString none = QStringLiteral("=where 1 = 0");
    const QString all = QStringLiteral("BONUS;DEPT;EMP;SALES_HIST;SALGRADE");
    const QString noRows = "BONUS" + none + ";DEPT" + none + ";EMP" + none + ";SALES_HIST" + none + ";SALGRADE" + none;
    QTest::newRow("whole schema") << "SCHEMA" << scott << all;
    QTest::newRow("subquery on one table")
        << "SCHEMA" << scott + "  dbms_datapump.data_filter(hd, 'SUBQUERY', 'WHERE deptno = 10', 'EMP', 'SCOTT');\n"
        << "BONUS;DEPT;EMP=where deptno = 10;SALES_HIST;SALGRADE";
    QTest::newRow("subquery everywhere") << "SCHEMA"
                                         << scott + "  dbms_datapump.data_filter(hd, 'SUBQUERY', 'WHERE 1 = 0');\n"
                                         << noRows;
    QTest::newRow("no rows") << "SCHEMA" << scott + "  dbms_datapump.data_filter(hd, 'INCLUDE_ROWS', 0);\n" << noRows;
    QTest::newRow("no rows of one table")
        << "SCHEMA" << scott + "  dbms_datapump.data_filter(hd, 'INCLUDE_ROWS', 0, 'EMP');\n"
        << "BONUS;DEPT;EMP" + none + ";SALES_HIST;SALGRADE";
    QTest::newRow("exclude by name")
        << "SCHEMA"
        << scott + "  dbms_datapump.metadata_filter(hd, 'NAME_EXPR', 'not in (''BONUS'',''SALGRADE'') ', 'TABLE');\n"
        << "DEPT;EMP;SALES_HIST";
    QTest::newRow("name list") << "SCHEMA"
                               << scott
                                      + "  dbms_datapump.metadata_filter(hd, 'NAME_EXPR', 'IN (''DEPT'')', 'TABLE');\n"
                               << "DEPT";
    QTest::newRow("exclude tables")
        << "SCHEMA" << scott + "  dbms_datapump.metadata_filter(hd, 'EXCLUDE_PATH_EXPR', 'IN (''TABLE'')');\n"
        << "";
    // A user's system grants are a kind of their own: the copy logs on only when they come too.
    QTest::newRow("include users and tables") << "SCHEMA"
                                              << scott
                                                     + "  dbms_datapump.metadata_filter(hd, 'INCLUDE_PATH_EXPR', 'IN "
                                                       "(''USER'', ''SYSTEM_GRANT'', ''TABLE'')');\n"
                                              << all;
    QTest::newRow("exclude table data")
        << "SCHEMA" << scott + "  dbms_datapump.metadata_filter(hd, 'EXCLUDE_PATH_EXPR', '= ''TABLE_DATA''');\n"
        << noRows;
    // The practice server's sample is a fixed rule (see README): half of EMP's 14 rows are the
    // 2nd, 4th, ... 14th in the table's order.
    QTest::newRow("sample") << "SCHEMA" << scott + "  dbms_datapump.data_filter(hd, 'SAMPLE', 50, 'EMP', 'SCOTT');\n"
                            << "BONUS;DEPT;EMP=where empno in (7499, 7566, 7698, 7788, 7844, 7900, 7934);SALES_HIST;"
                               "SALGRADE";
    QTest::newRow("table mode") << "TABLE"
                                << "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                   "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''EMP'',''DEPT''');\n"
                                << "DEPT;EMP";
    // SALES_HIST holds two rows in SALES_2012 and three in SALES_2013 (see initTestCase()).
    QTest::newRow("partition list")
        << "SCHEMA"
        << scott + "  dbms_datapump.data_filter(hd, 'PARTITION_LIST', '''SALES_2012''', 'SALES_HIST', 'SCOTT');\n"
        << "BONUS;DEPT;EMP;SALES_HIST=where sale_id in (1, 2);SALGRADE";
    QTest::newRow("partition expression")
        << "SCHEMA"
        << scott + "  dbms_datapump.data_filter(hd, 'PARTITION_EXPR', '= ''SALES_2013''', 'SALES_HIST', 'SCOTT');\n"
        << "BONUS;DEPT;EMP;SALES_HIST=where sale_id in (3, 4, 5);SALGRADE";
    // A partitioned table belongs to every tablespace one of its partitions lies in.
    QTest::newRow("tablespace of one partition")
        << "TABLESPACE"
        << "  dbms_datapump.metadata_filter(hd, 'TABLESPACE_LIST', '''APPDATA''');\n"
        << "SALES_HIST";
    QTest::newRow("compressed") << "SCHEMA" << scott + "  dbms_datapump.set_parameter(hd, 'COMPRESSION', 'ALL');\n"
                                << all;
}

void tst_DataPumpData::exportFilters()
{
    QFETCH(QString, mode);
    QFETCH(QString, filters);
    QFETCH(QString, expected);
    const QString tag = QString::number(++m_jobs);
    const QString file = QStringLiteral("filters%1.dmp").arg(tag);
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', '%1'").arg(mode),
                    dumpFile(file) + logFile(QStringLiteral("filters%1.log").arg(tag)) + filters),
             QString());
    // Back into a new schema: the user comes from the dump in schema mode, else it is made here.
    const QString copy = QStringLiteral("FILTER_COPY_") + tag;
    if (mode != QLatin1String("SCHEMA")) {
        db::ParamList none;
        m_system->connection().execute(
            QStringLiteral("create user %1 identified by copy quota unlimited on users").arg(copy), none);
    }
    QCOMPARE(
        runJob(m_system,
               QStringLiteral("'IMPORT', '%1'")
                   .arg(mode == QLatin1String("TABLE") ? QStringLiteral("TABLE") : QStringLiteral("SCHEMA")),
               dumpFile(file)
                   + QStringLiteral("  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', '%1');\n").arg(copy)),
        QString());
    compareCopy(m_system, QStringLiteral("SCOTT"), m_system, copy, expected);
    if (QTest::currentTestFailed())
        return;
    if (mode == QLatin1String("SCHEMA") && !expected.isEmpty()) {
        // The copied user logs on with SCOTT's password, which came with the dump.
        db::SessionPtr copyUser = logon(copy, QStringLiteral("tiger"));
        QCOMPARE(rows(copyUser, QStringLiteral("select table_name from user_tables order by 1")),
                 tableNames(m_system, copy));
    }
    if (QByteArray(QTest::currentDataTag()) == "whole schema") {
        // Indexes and constraints came along with their tables, in the new schema.
        QCOMPARE(rows(m_system,
                      QStringLiteral(
                          "select index_name, table_name, uniqueness from all_indexes where owner = :o order by 1"),
                      QStringLiteral("o=") + copy),
                 (QStringList{"PK_DEPT|DEPT|UNIQUE", "PK_EMP|EMP|UNIQUE"}));
        QCOMPARE(
            rows(m_system,
                 QStringLiteral("select constraint_name, constraint_type, table_name, r_owner from all_constraints "
                                "where owner = :o order by 1"),
                 QStringLiteral("o=") + copy),
            (QStringList{"FK_DEPTNO|R|EMP|" + copy, "PK_DEPT|P|DEPT|", "PK_EMP|P|EMP|"}));
    }
    QFile log(dumpFolder() + QStringLiteral("/filters%1.log").arg(tag));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("Job \"SYSTEM\"."));
}

void tst_DataPumpData::tableExistsAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected"); // what the table holds after: OLD (its own row), SOURCE (DEPT's)
    QTest::addColumn<QString>("logLine");
    QTest::newRow("skip") << "SKIP" << QStringList{"OLD"}
                          << "ORA-39151: Table \"EXISTS_COPY\".\"DEPT\" exists. All dependent metadata and data will "
                             "be skipped due to table_exists_action of skip";
    QTest::newRow("append")
        << "APPEND" << QStringList{"OLD", "SOURCE"}
        << "ORA-39152: Table \"EXISTS_COPY\".\"DEPT\" exists. Data will be appended to existing table";
    QTest::newRow("truncate") << "TRUNCATE" << QStringList{"SOURCE"}
                              << "ORA-39153: Table \"EXISTS_COPY\".\"DEPT\" exists and has been truncated.";
    QTest::newRow("replace") << "REPLACE" << QStringList{"SOURCE"} << ". . imported \"EXISTS_COPY\".\"DEPT\"";
}

void tst_DataPumpData::tableExistsAction()
{
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    QFETCH(QString, logLine);
    static bool exported = false;
    const QString table = QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                         "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT''');\n");
    if (!exported) {
        QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'TABLE'"), dumpFile(QStringLiteral("dept.dmp")) + table),
                 QString());
        db::ParamList none;
        m_system->connection().execute(
            QStringLiteral("create user EXISTS_COPY identified by copy quota unlimited on users"), none);
        exported = true;
    }
    db::ParamList none;
    m_system->connection().execute(
        QStringLiteral("begin execute immediate 'drop table EXISTS_COPY.DEPT'; exception when others then null; end;"),
        none);
    m_system->connection().execute(
        QStringLiteral(
            "create table EXISTS_COPY.DEPT (deptno number(2) not null, dname varchar2(14), loc varchar2(13))"),
        none);
    // A row of its own, which the action keeps or not.
    const QString old = QStringLiteral("99|OLD|NOWHERE");
    m_system->connection().execute(QStringLiteral("insert into EXISTS_COPY.DEPT values (99, 'OLD', 'NOWHERE')"), none);
    const QString log = QStringLiteral("exists_%1.log").arg(action.toLower());
    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'TABLE'"),
                    dumpFile(QStringLiteral("dept.dmp")) + logFile(log)
                        + QStringLiteral("  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'EXISTS_COPY');\n"
                                         "  dbms_datapump.set_parameter(hd, 'TABLE_EXISTS_ACTION', '%1');\n")
                              .arg(action)),
             QString());
    QStringList wanted;
    if (expected.contains(QLatin1String("OLD")))
        wanted << old;
    if (expected.contains(QLatin1String("SOURCE")))
        wanted << tableRows(m_system, QStringLiteral("SCOTT"), QStringLiteral("DEPT"));
    wanted.sort();
    QCOMPARE(tableRows(m_system, QStringLiteral("EXISTS_COPY"), QStringLiteral("DEPT")), wanted);
    QCOMPARE(tableNames(m_system, QStringLiteral("EXISTS_COPY")), QStringList{QStringLiteral("DEPT")});
    QFile f(dumpFolder() + QLatin1Char('/') + log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(text.contains(logLine), qPrintable(text));
}

void tst_DataPumpData::keysOfImportedRows_data()
{
    // SCOTT.DEPT (10, 20, 30, 40) goes into a schema whose DEPT may be there already, keyed on
    // DEPTNO and holding 10 and 20 of its own.
    QTest::addColumn<bool>("tableThere");
    QTest::addColumn<int>("dataOptions");
    QTest::addColumn<QStringList>("expected"); // the rows after: OLD (its own) or SCOTT.DEPT's of a DEPTNO
    QTest::addColumn<QStringList>("logLines");
    QTest::addColumn<QString>("absentLine");
    const QString failed = QStringLiteral(
        "ORA-31693: Table data object \"KEYS_COPY\".\"DEPT\" failed to load/unload and is being skipped due to "
        "error:\nORA-00001: unique constraint (KEYS_COPY.DEPT_KEY) violated");
    QTest::newRow("a repeated key fails the table's load")
        << true << 0 << QStringList{"OLD"} << QStringList{failed} << ". . imported \"KEYS_COPY\".\"DEPT\"";
    QTest::newRow("skipped constraint errors leave the rows out")
        << true << 1 << QStringList{"OLD", "30", "40"}
        << QStringList{"2 out of 4 rows\n2 row(s) were rejected with the following error:\n"
                       "ORA-00001: unique constraint (KEYS_COPY.DEPT_KEY) violated"}
        << "ORA-31693";
    QTest::newRow("a new table takes its keys") << false << 0 << QStringList{"10", "20", "30", "40"}
                                                << QStringList{". . imported \"KEYS_COPY\".\"DEPT\""} << "ORA-";
}

void tst_DataPumpData::keysOfImportedRows()
{
    QFETCH(bool, tableThere);
    QFETCH(int, dataOptions);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, logLines);
    QFETCH(QString, absentLine);
    static bool exported = false;
    db::ParamList none;
    if (!exported) {
        QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'TABLE'"),
                        dumpFile(QStringLiteral("keys_dept.dmp"))
                            + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                             "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT''');\n")),
                 QString());
        m_system->connection().execute(
            QStringLiteral("create user KEYS_COPY identified by copy quota unlimited on users"), none);
        exported = true;
    }
    m_system->connection().execute(
        QStringLiteral("begin execute immediate 'drop table KEYS_COPY.DEPT'; exception when others then null; end;"),
        none);
    QStringList old;
    if (tableThere) {
        m_system->connection().execute(
            QStringLiteral("create table KEYS_COPY.DEPT (deptno number(2) constraint dept_key primary key, "
                           "dname varchar2(14), loc varchar2(13))"),
            none);
        m_system->connection().execute(
            QStringLiteral("insert into KEYS_COPY.DEPT select 10, 'OLD', 'HERE' from dual union all "
                           "select 20, 'OLD', 'THERE' from dual"),
            none);
        old = tableRows(m_system, QStringLiteral("KEYS_COPY"), QStringLiteral("DEPT"));
    }
    const QString log = QStringLiteral("keys_%1_%2.log").arg(int(tableThere)).arg(dataOptions);
    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'TABLE'"),
                    dumpFile(QStringLiteral("keys_dept.dmp")) + logFile(log)
                        + QStringLiteral("  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'KEYS_COPY');\n"
                                         "  dbms_datapump.set_parameter(hd, 'TABLE_EXISTS_ACTION', 'APPEND');\n"
                                         "  dbms_datapump.set_parameter(hd, 'DATA_OPTIONS', %1);\n")
                              .arg(dataOptions)),
             QString());
    QStringList wanted;
    for (const QString &e : expected)
        wanted << (e == QLatin1String("OLD") ? old
                                             : tableRows(m_system, QStringLiteral("SCOTT"), QStringLiteral("DEPT"),
                                                         QStringLiteral("where deptno = ") + e));
    wanted.sort();
    QCOMPARE(tableRows(m_system, QStringLiteral("KEYS_COPY"), QStringLiteral("DEPT")), wanted);
    QFile f(dumpFolder() + QLatin1Char('/') + log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (const QString &line : logLines)
        QVERIFY2(text.contains(line), qPrintable(text));
    QVERIFY2(!text.contains(absentLine), qPrintable(text));
    // Whatever made the table, its key holds afterwards and the dictionary shows its column.
    QString message;
    oraCodeOf(
        [&] {
            m_system->connection().execute(QStringLiteral("insert into KEYS_COPY.DEPT (deptno) values (10)"), none);
        },
        &message);
    QVERIFY2(message.startsWith(QStringLiteral("ORA-00001: unique constraint (KEYS_COPY.%1) violated")
                                    .arg(tableThere ? QStringLiteral("DEPT_KEY") : QStringLiteral("PK_DEPT"))),
             qPrintable(message));
    QCOMPARE(rows(m_system, QStringLiteral("select c.constraint_type, k.column_name, k.position from dba_constraints c "
                                           "join dba_cons_columns k on k.owner = c.owner and k.constraint_name = "
                                           "c.constraint_name where c.owner = 'KEYS_COPY' and c.table_name = 'DEPT'")),
             QStringList{QStringLiteral("P|DEPTNO|1")});
}

void tst_DataPumpData::keyBrokenByImportedRows()
{
    // A key the source's rows do not keep (put into the catalogue as it is, past the server's own
    // check) is not made on import: the rows load, the key's creation fails.
    db::ParamList none;
    m_system->connection().execute(QStringLiteral("create table scott.twins (id number, note varchar2(10))"), none);
    m_system->connection().execute(QStringLiteral("insert into scott.twins select 1, 'a' from dual union all select 1, "
                                                  "'b' from dual union all select 2, 'c' from dual"),
                                   none);
    {
        sandbox::SqliteDb catalogue(sandbox::SandboxPaths::catalogueFile(QStringLiteral("SANDBOX")), false);
        catalogue.scalar(QStringLiteral("INSERT INTO constraints(owner, constraint_name, constraint_type, table_name) "
                                        "VALUES ('SCOTT', 'TWINS_PK', 'P', 'TWINS')"));
        catalogue.scalar(QStringLiteral("INSERT INTO cons_columns VALUES ('SCOTT', 'TWINS_PK', 'TWINS', 'ID', 1)"));
    }
    const QString table = QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                         "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''TWINS''');\n");
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'TABLE'"), dumpFile(QStringLiteral("twins.dmp")) + table),
             QString());
    m_system->connection().execute(QStringLiteral("drop table scott.twins"), none);
    m_system->connection().execute(QStringLiteral("create user TWIN_COPY identified by copy quota unlimited on users"),
                                   none);
    QCOMPARE(
        runJob(m_system, QStringLiteral("'IMPORT', 'TABLE'"),
               dumpFile(QStringLiteral("twins.dmp")) + logFile(QStringLiteral("twins.log"))
                   + QStringLiteral("  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'TWIN_COPY');\n")),
        QString());
    QCOMPARE(tableRows(m_system, QStringLiteral("TWIN_COPY"), QStringLiteral("TWINS")),
             (QStringList{QStringLiteral("1|a"), QStringLiteral("1|b"), QStringLiteral("2|c")}));
    QFile f(dumpFolder() + QStringLiteral("/twins.log"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(text.contains(QStringLiteral("ORA-39083: Object type CONSTRAINT:\"TWIN_COPY\".\"TWINS_PK\" failed to "
                                          "create with error:\nORA-02437: cannot validate (TWIN_COPY.TWINS_PK) - "
                                          "primary key violated")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(". . imported \"TWIN_COPY\".\"TWINS\"")), qPrintable(text));
    QCOMPARE(rows(m_system, QStringLiteral("select constraint_name from dba_constraints where owner = 'TWIN_COPY' "
                                           "union all select index_name from dba_indexes where owner = 'TWIN_COPY'")),
             QStringList());
}

void tst_DataPumpData::dumpFileInfo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected"); // filetype, then "code=value" items checked
    QTest::newRow("our dump") << "info.dmp"
                              << "1|1=3.1|2=1|4=1|8=\"SYSTEM\".\"INFO_JOB\"|15=11.02.00.04.00|11=AL32UTF8|22=2";
    // A set written for an older release has that release's file version; the database stays its own.
    QTest::newRow("our dump for 10.2") << "info_102.dmp"
                                       << "1|1=1.1|8=\"SYSTEM\".\"INFO_102\"|15=11.02.00.04.00";
    QTest::newRow("classic export") << "classic.dmp"
                                    << "2";
    QTest::newRow("other file") << "sample.txt"
                                << "0";
}

void tst_DataPumpData::dumpFileInfo()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    if (file.startsWith(QLatin1String("info")))
        QCOMPARE(runJob(m_system,
                        file == QLatin1String("info.dmp")
                            ? QStringLiteral("'EXPORT', 'TABLE', NULL, 'INFO_JOB'")
                            : QStringLiteral("'EXPORT', 'TABLE', NULL, 'INFO_102', '10.2'"),
                        dumpFile(file)
                            + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEF$_AQCALL''');\n")),
                 QString());
    db::PlSqlBlock b(m_system,
                     QStringLiteral("declare t ku$_dumpfile_info; ft number; i number; s varchar2(4000);\nbegin\n"
                                    "  dbms_datapump.get_dumpfile_info(:f, 'DATA_PUMP_DIR', t, ft);\n  s := ft;\n"
                                    "  if t is not null then i := t.FIRST;\n"
                                    "    while i is not null loop s := s || '|' || t(i).item_code || '=' || "
                                    "t(i).value; i := t.NEXT(i); end loop;\n"
                                    "  end if;\n  :out := s;\nend;"));
    b.param(QStringLiteral("f")).setString(file);
    db::Param &out = b.param(QStringLiteral("out"));
    out.direction = db::ParamDirection::Out;
    b.execute();
    const QStringList actual = b.param(QStringLiteral("out")).asString().split(QLatin1Char('|'));
    const QStringList wanted = expected.split(QLatin1Char('|'));
    QCOMPARE(actual.value(0), wanted.value(0));
    for (const QString &item : wanted.mid(1))
        QVERIFY2(actual.contains(item), qPrintable(item + QStringLiteral(" not in ") + actual.join(QLatin1Char('|'))));
}

// A set 12.1 wrote cannot be read by 11.2: the import stops at its start with ORA-39142 and
// imports nothing. Written by 12.1 for VERSION 11.2, the same table comes in.
void tst_DataPumpData::newerSetRefused()
{
    const QString newerDatabase = QStringLiteral("SANDBOX-12.1");
    const db::SessionPtr newer = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"), newerDatabase);
    sandbox::DataPumpJobs::setJobSeconds(newerDatabase, 0);
    const QString newerFolder =
        sandbox::SandboxPaths::hostPath(newerDatabase, QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false);
    const QString dept = QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_EXPR', 'IN (''SCOTT'')');\n"
                                        "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT''');\n");
    for (const auto &[file, open] :
         {std::pair{QStringLiteral("newer_set.dmp"), QStringLiteral("'EXPORT', 'TABLE', NULL, 'NEWER_SET'")},
          std::pair{QStringLiteral("older_set.dmp"), QStringLiteral("'EXPORT', 'TABLE', NULL, 'OLDER_SET', '11.2'")}}) {
        QCOMPARE(runJob(newer, open, dumpFile(file) + dept), QString());
        QFile::remove(dumpFolder() + QLatin1Char('/') + file);
        QVERIFY(QFile::copy(newerFolder + QLatin1Char('/') + file, dumpFolder() + QLatin1Char('/') + file));
    }
    // A table-mode import writes into schemas that are there.
    db::ParamList none;
    for (const char *copy : {"NEWER_COPY", "OLDER_COPY"})
        m_system->connection().execute(
            QStringLiteral("create user %1 identified by copy quota unlimited on users").arg(QLatin1String(copy)),
            none);
    const QString remap = QStringLiteral("  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', '%1');\n");
    QString entries;
    QCOMPARE(startFails(m_system, QStringLiteral("'IMPORT', 'TABLE'"),
                        dumpFile(QStringLiteral("newer_set.dmp")) + remap.arg(QStringLiteral("NEWER_COPY")), &entries)
                 .section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("ORA-39001: invalid argument value"));
    QVERIFY2(entries.contains(QLatin1String("ORA-39142: incompatible version number 4.1 in dump file "
                                            "\"newer_set.dmp\"")),
             qPrintable(entries));
    QCOMPARE(tableNames(m_system, QStringLiteral("NEWER_COPY")), QStringList());

    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'TABLE'"),
                    dumpFile(QStringLiteral("older_set.dmp")) + remap.arg(QStringLiteral("OLDER_COPY"))),
             QString());
    compareCopy(newer, QStringLiteral("SCOTT"), m_system, QStringLiteral("OLDER_COPY"), QStringLiteral("DEPT"));
}

void tst_DataPumpData::encryptedSet()
{
    const QString scott = QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n");
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'SCHEMA'"),
                    dumpFile(QStringLiteral("secret.dmp")) + scott
                        + QStringLiteral("  dbms_datapump.set_parameter(hd, 'ENCRYPTION_PASSWORD', 'open sesame');\n")),
             QString());
    QFile f(dumpFolder() + QStringLiteral("/secret.dmp"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("ACCOUNTING")); // DEPT's rows are not readable in the file

    const QString remap =
        QStringLiteral("  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'SECRET_COPY');\n");
    QString entries;
    QCOMPARE(startFails(m_system, QStringLiteral("'IMPORT', 'SCHEMA'"), dumpFile(QStringLiteral("secret.dmp")) + remap,
                        &entries)
                 .section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("ORA-39002: invalid operation"));
    QVERIFY2(entries.contains(QLatin1String("ORA-39174: Encryption password must be supplied.")), qPrintable(entries));
    QCOMPARE(startFails(m_system, QStringLiteral("'IMPORT', 'SCHEMA'"),
                        dumpFile(QStringLiteral("secret.dmp")) + remap
                            + QStringLiteral("  dbms_datapump.set_parameter(hd, 'ENCRYPTION_PASSWORD', 'guess');\n"),
                        &entries)
                 .section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("ORA-39002: invalid operation"));
    QVERIFY2(entries.contains(QLatin1String("ORA-39176: Encryption password is incorrect.")), qPrintable(entries));
    QCOMPARE(tableNames(m_system, QStringLiteral("SECRET_COPY")), QStringList());
    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'SCHEMA'"),
                    dumpFile(QStringLiteral("secret.dmp")) + remap
                        + QStringLiteral("  dbms_datapump.set_parameter(hd, 'ENCRYPTION_PASSWORD', 'open sesame');\n")),
             QString());
    compareCopy(m_system, QStringLiteral("SCOTT"), m_system, QStringLiteral("SECRET_COPY"),
                QStringLiteral("BONUS;DEPT;EMP;SALES_HIST;SALGRADE"));
}

void tst_DataPumpData::sqlFile_data()
{
    QTest::addColumn<QString>("transforms");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("as exported") << ""
                                 << QStringList{"SEGMENT CREATION IMMEDIATE", "PCTFREE 10", "NOCOMPRESS LOGGING",
                                                "STORAGE(INITIAL 65536 ", "TABLESPACE \"USERS\" ;"}
                                 << QStringList{};
    QTest::newRow("no segment attributes")
        << "  dbms_datapump.metadata_transform(hd, 'SEGMENT_ATTRIBUTES', 0);\n"
        << QStringList{"SEGMENT CREATION IMMEDIATE"} << QStringList{"PCTFREE", "STORAGE(", "TABLESPACE \"USERS\""};
    QTest::newRow("no storage") << "  dbms_datapump.metadata_transform(hd, 'STORAGE', 0);\n"
                                << QStringList{"PCTFREE 10", "TABLESPACE \"USERS\" ;"} << QStringList{"STORAGE("};
    QTest::newRow("half the space") << "  dbms_datapump.metadata_transform(hd, 'PCTSPACE', 50);\n"
                                    << QStringList{"STORAGE(INITIAL 32768 "} << QStringList{"STORAGE(INITIAL 65536 "};
    QTest::newRow("deferred segments") << "  dbms_datapump.metadata_transform(hd, 'SEGMENT_CREATION', 0, 'TABLE');\n"
                                       << QStringList{"PCTFREE 10"} << QStringList{"SEGMENT CREATION"};
}

void tst_DataPumpData::sqlFile()
{
    QFETCH(QString, transforms);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    static bool exported = false;
    if (!exported) {
        QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'SCHEMA'"),
                        dumpFile(QStringLiteral("ddl.dmp"))
                            + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n")),
                 QString());
        exported = true;
    }
    QCOMPARE(runJob(m_system, QStringLiteral("'SQL_FILE', 'SCHEMA'"),
                    dumpFile(QStringLiteral("ddl.dmp"))
                        + QStringLiteral("  dbms_datapump.add_file(hd, 'ddl.sql', 'DATA_PUMP_DIR', NULL, 4);\n"
                                         "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'DDL_ONLY');\n")
                        + transforms),
             QString());
    QFile f(dumpFolder() + QStringLiteral("/ddl.sql"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // DEPT's statement, as the transforms leave it.
    const int at = int(text.indexOf(QLatin1String("CREATE TABLE \"DDL_ONLY\".\"DEPT\" \n   (\t\"DEPTNO\" NUMBER(2,0) "
                                                  "NOT NULL, \n\t\"DNAME\" VARCHAR2(14 BYTE)")));
    QVERIFY2(at >= 0, qPrintable(text));
    const QString dept = text.mid(at, int(text.indexOf(QLatin1String(" ;\n"), at)) - at + 2);
    for (const QString &p : present)
        QVERIFY2(dept.contains(p), qPrintable(p + QStringLiteral(" missing in ") + dept));
    for (const QString &a : absent)
        QVERIFY2(!dept.contains(a), qPrintable(a + QStringLiteral(" found in ") + dept));
    QVERIFY(text.contains(QLatin1String("CREATE USER \"DDL_ONLY\"")));
    // Nothing was created.
    QVERIFY(rows(m_system, QStringLiteral("select username from dba_users where username = 'DDL_ONLY'")).isEmpty());
}

void tst_DataPumpData::networkImport()
{
    // SANDBOX's public link REMOTE_SANDBOX reaches SANDBOX-11.2 as SYSTEM.
    db::SessionPtr remote = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"), QStringLiteral("SANDBOX-11.2"));
    const QStringList source = tableNames(remote, QStringLiteral("HR"));
    QVERIFY(!source.isEmpty());
    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'SCHEMA', 'REMOTE_SANDBOX'"),
                    QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''HR''');\n"
                                   "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'HR', 'HR_NET');\n")),
             QString());
    compareCopy(remote, QStringLiteral("HR"), m_system, QStringLiteral("HR_NET"), source.join(QLatin1Char(';')));
}

void tst_DataPumpData::sizeLimitSplitsTheSet()
{
    db::ParamList none;
    m_system->connection().execute(QStringLiteral("create table scott.many_rows (n number, t varchar2(100))"), none);
    m_system->connection().execute(
        QStringLiteral(
            "begin for i in 1..6000 loop insert into scott.many_rows values (i, rpad('x', 80, 'y')); end loop; "
            "commit; end;"),
        none);
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'TABLE'"),
                    QStringLiteral("  dbms_datapump.add_file(hd, 'part%U.dmp', 'DATA_PUMP_DIR', '100K', 1, 1);\n"
                                   "  dbms_datapump.set_parameter(hd, 'COMPRESSION', 'NONE');\n"
                                   "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                   "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''MANY_ROWS''');\n")),
             QString());
    const QStringList parts = QDir(dumpFolder()).entryList({QStringLiteral("part*.dmp")}, QDir::Files, QDir::Name);
    QVERIFY2(parts.size() >= 3, qPrintable(parts.join(QLatin1Char(','))));
    for (const QString &p : parts)
        QVERIFY(QFileInfo(dumpFolder() + QLatin1Char('/') + p).size() <= 100 * 1024);
    m_system->connection().execute(QStringLiteral("create user PARTS_COPY identified by copy quota unlimited on users"),
                                   none);
    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'TABLE'"),
                    QStringLiteral("  dbms_datapump.add_file(hd, 'part%U.dmp', 'DATA_PUMP_DIR');\n"
                                   "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'PARTS_COPY');\n")),
             QString());
    compareCopy(m_system, QStringLiteral("SCOTT"), m_system, QStringLiteral("PARTS_COPY"), QStringLiteral("MANY_ROWS"));
}

void tst_DataPumpData::dumpSpace_data()
{
    QTest::addColumn<QString>("files");       // the export's dump files, as ADD_FILE calls
    QTest::addColumn<QString>("more");        // "": the set does not fill; else the file added to go on
    QTest::addColumn<QStringList>("imports"); // the files of the whole set, for the import
    const QString call = QStringLiteral("  dbms_datapump.add_file(hd, '%1', 'DATA_PUMP_DIR', '100K', 1, 1);\n");
    QTest::newRow("one file") << call.arg(QStringLiteral("space1.dmp")) << "space1_more%U.dmp"
                              << QStringList{"space1.dmp", "space1_more%U.dmp"};
    QTest::newRow("two files") << call.arg(QStringLiteral("space2a.dmp")) + call.arg(QStringLiteral("space2b.dmp"))
                               << "space2_more%U.dmp" << QStringList{"space2a.dmp", "space2b.dmp", "space2_more%U.dmp"};
    QTest::newRow("template") << call.arg(QStringLiteral("space3_%U.dmp")) << "" << QStringList{"space3_%U.dmp"};
}

void tst_DataPumpData::dumpSpace()
{
    QFETCH(QString, files);
    QFETCH(QString, more);
    QFETCH(QStringList, imports);
    // DEPT goes into the set whole before SPACE_ROWS outgrows it (the tables go by name).
    db::ParamList none;
    if (!tableNames(m_system, QStringLiteral("SCOTT")).contains(QLatin1String("SPACE_ROWS"))) {
        m_system->connection().execute(QStringLiteral("create table scott.space_rows (n number, t varchar2(100))"),
                                       none);
        m_system->connection().execute(
            QStringLiteral("begin for i in 1..3000 loop insert into scott.space_rows values (i, rpad('r' || i, 80, "
                           "'-')); end loop; commit; end;"),
            none);
    }
    const QString job = QStringLiteral("SPACE_") + QString::number(++m_jobs);
    const QString log = job.toLower() + QStringLiteral(".log");
    QCOMPARE(
        runJob(m_system, QStringLiteral("'EXPORT', 'TABLE', NULL, '%1'").arg(job),
               files + logFile(log)
                   + QStringLiteral("  dbms_datapump.set_parameter(hd, 'COMPRESSION', 'NONE');\n"
                                    "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                    "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT'',''SPACE_ROWS''');\n")),
        QString());
    auto logText = [&] {
        QFile f(dumpFolder() + QLatin1Char('/') + log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QRegularExpression deptLine(QStringLiteral("\\. \\. exported \"SCOTT\"\\.\"DEPT\" +[0-9.]+ KB +4 rows"));
    const QRegularExpression allRows(
        QStringLiteral("\\. \\. exported \"SCOTT\"\\.\"SPACE_ROWS\" +[0-9.]+ [KM]B +3000 rows"));
    const QString jobState = QStringLiteral("select state from dba_datapump_jobs where job_name = '%1'").arg(job);
    if (!more.isEmpty()) {
        // The job did what fitted and waits, restartable; what it reports is what the set holds.
        QCOMPARE(rows(m_system, jobState), QStringList{QStringLiteral("NOT RUNNING")});
        const QString text = logText();
        QVERIFY2(text.contains(QLatin1String("ORA-39095: Dump file space has been exhausted: Unable to allocate")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Job \"SYSTEM\".\"%1\" stopped due to fatal error").arg(job)),
                 qPrintable(text));
        QVERIFY2(text.contains(deptLine), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("\"SPACE_ROWS\"")), qPrintable(text));
        // Given another file and restarted, it writes the rest there.
        db::PlSqlBlock restart(m_system, QStringLiteral("declare hd number;\nbegin\n"
                                                        "  hd := dbms_datapump.attach('%1', 'SYSTEM');\n"
                                                        "  dbms_datapump.add_file(hd, '%2', 'DATA_PUMP_DIR');\n"
                                                        "  dbms_datapump.start_job(hd);\n"
                                                        "  dbms_datapump.detach(hd);\nend;")
                                             .arg(job, more));
        restart.execute();
    }
    QCOMPARE(rows(m_system, jobState), QStringList());
    const QString text = logText();
    QVERIFY2(text.contains(deptLine) && text.contains(allRows), qPrintable(text));
    QCOMPARE(text.count(deptLine), 1);
    // No file of the set grew past its size.
    for (const QString &name : imports)
        for (const QString &f : QDir(dumpFolder()).entryList({QString(name).replace(QLatin1String("%U"), "*")}))
            QVERIFY2(QFileInfo(dumpFolder() + QLatin1Char('/') + f).size() <= 100 * 1024, qPrintable(f));
    // The set imports as the source: every row once.
    const QString copy = job + QStringLiteral("_COPY");
    m_system->connection().execute(
        QStringLiteral("create user %1 identified by copy quota unlimited on users").arg(copy), none);
    QString importFiles;
    for (const QString &f : imports)
        importFiles += QStringLiteral("  dbms_datapump.add_file(hd, '%1', 'DATA_PUMP_DIR');\n").arg(f);
    QCOMPARE(
        runJob(m_system, QStringLiteral("'IMPORT', 'TABLE'"),
               importFiles
                   + QStringLiteral("  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', '%1');\n").arg(copy)),
        QString());
    compareCopy(m_system, QStringLiteral("SCOTT"), m_system, copy, QStringLiteral("DEPT;SPACE_ROWS"));
}

void tst_DataPumpData::transportableTablespace()
{
    // A table in the read-only ARCHIVE tablespace travels with its tablespace to the other database.
    db::ParamList none;
    m_system->connection().execute(
        QStringLiteral("create table scott.old_sales (id number, note varchar2(20)) tablespace archive"), none);
    m_system->connection().execute(QStringLiteral("insert into scott.old_sales values (1, 'first')"), none);
    m_system->connection().execute(QStringLiteral("insert into scott.old_sales values (2, 'second')"), none);
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'TRANSPORTABLE'"),
                    dumpFile(QStringLiteral("tts.dmp"))
                        + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'TABLESPACE_LIST', '''ARCHIVE''');\n"
                                         "  dbms_datapump.set_parameter(hd, 'TTS_FULL_CHECK', 1);\n")),
             QString());
    // With the full check, a set whose tables have indexes outside it is refused. (The practice
    // server has no CREATE INDEX: the index goes straight into its catalogue.)
    {
        sandbox::SqliteDb catalogue(sandbox::SandboxPaths::catalogueFile(QStringLiteral("SANDBOX")), false);
        catalogue.scalar(
            QStringLiteral("INSERT INTO indexes VALUES ('SCOTT', 'OLD_SALES_IX', 'NORMAL', 'SCOTT', 'OLD_SALES', "
                           "'NONUNIQUE', 'USERS')"));
    }
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'TRANSPORTABLE'"),
                    dumpFile(QStringLiteral("tts_check.dmp")) + logFile(QStringLiteral("tts_check.log"))
                        + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'TABLESPACE_LIST', '''ARCHIVE''');\n"
                                         "  dbms_datapump.set_parameter(hd, 'TTS_FULL_CHECK', 1);\n")),
             QString());
    QFile checkLog(dumpFolder() + QStringLiteral("/tts_check.log"));
    QVERIFY(checkLog.open(QIODevice::ReadOnly));
    QVERIFY(checkLog.readAll().contains("ORA-29341: The transportable set is not self-contained"));
    // A tablespace that is not read only cannot be transported.
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'TRANSPORTABLE'"),
                    dumpFile(QStringLiteral("tts_users.dmp")) + logFile(QStringLiteral("tts_users.log"))
                        + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'TABLESPACE_LIST', '''USERS''');\n")),
             QString());
    QFile usersLog(dumpFolder() + QStringLiteral("/tts_users.log"));
    QVERIFY(usersLog.open(QIODevice::ReadOnly));
    QVERIFY(usersLog.readAll().contains("ORA-29335: tablespace 'USERS' is not read only"));

    // The dump file goes to the other database's folder, as a file transfer would take it.
    const QString otherFolder = sandbox::SandboxPaths::hostPath(
        QStringLiteral("SANDBOX-11.2"), QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false);
    db::SessionPtr other = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"), QStringLiteral("SANDBOX-11.2"));
    QFile::remove(otherFolder + QStringLiteral("/tts.dmp"));
    QVERIFY(QFile::copy(dumpFolder() + QStringLiteral("/tts.dmp"), otherFolder + QStringLiteral("/tts.dmp")));
    const QString import =
        dumpFile(QStringLiteral("tts.dmp")) + logFile(QStringLiteral("tts_import.log"))
        + QStringLiteral("  dbms_datapump.metadata_remap(hd, 'REMAP_TABLESPACE', 'ARCHIVE', 'ARCHIVE2');\n");
    // Without the data file that holds it, the tablespace is not plugged in.
    QCOMPARE(
        runJob(other, QStringLiteral("'IMPORT', 'TRANSPORTABLE'"),
               import
                   + QStringLiteral("  dbms_datapump.set_parameter(hd, 'TABLESPACE_DATAFILE', '/u02/other01.dbf');\n")),
        QString());
    QVERIFY(
        rows(other, QStringLiteral("select tablespace_name from dba_tablespaces where tablespace_name = 'ARCHIVE2'"))
            .isEmpty());
    QVERIFY(rows(other,
                 QStringLiteral("select table_name from dba_tables where owner = 'SCOTT' and table_name = 'OLD_SALES'"))
                .isEmpty());
    QCOMPARE(
        runJob(other, QStringLiteral("'IMPORT', 'TRANSPORTABLE'"),
               import
                   + QStringLiteral(
                       "  dbms_datapump.set_parameter(hd, 'TABLESPACE_DATAFILE', '/u02/oradata/archive01.dbf');\n")),
        QString());
    QCOMPARE(rows(other, QStringLiteral("select status from dba_tablespaces where tablespace_name = 'ARCHIVE2'")),
             QStringList{QStringLiteral("READ ONLY")});
    QCOMPARE(
        rows(other, QStringLiteral(
                        "select tablespace_name from dba_tables where owner = 'SCOTT' and table_name = 'OLD_SALES'")),
        QStringList{QStringLiteral("ARCHIVE2")});
    QCOMPARE(tableRows(other, QStringLiteral("SCOTT"), QStringLiteral("OLD_SALES")),
             (QStringList{QStringLiteral("1|first"), QStringLiteral("2|second")}));
    // A second plug of the same tablespace is refused.
    QCOMPARE(
        runJob(other, QStringLiteral("'IMPORT', 'TRANSPORTABLE'"),
               import
                   + QStringLiteral(
                       "  dbms_datapump.set_parameter(hd, 'TABLESPACE_DATAFILE', '/u02/oradata/archive01.dbf');\n")),
        QString());
    QFile log(otherFolder + QStringLiteral("/tts_import.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray importLog = log.readAll();
    QVERIFY2(importLog.contains("ORA-29349: tablespace 'ARCHIVE2' already exists"), importLog.constData());
}

void tst_DataPumpData::fullSqlFileRemapsDataFiles()
{
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'FULL'"),
                    dumpFile(QStringLiteral("full.dmp"))
                        + QStringLiteral(
                            "  dbms_datapump.metadata_filter(hd, 'INCLUDE_PATH_EXPR', 'IN (''TABLESPACE'')');\n")),
             QString());
    QCOMPARE(runJob(m_system, QStringLiteral("'SQL_FILE', 'FULL'"),
                    dumpFile(QStringLiteral("full.dmp"))
                        + QStringLiteral("  dbms_datapump.add_file(hd, 'full.sql', 'DATA_PUMP_DIR', NULL, 4);\n"
                                         "  dbms_datapump.metadata_remap(hd, 'REMAP_DATAFILE', "
                                         "'/u01/app/oracle/oradata/orcl/appdata01.dbf', "
                                         "'/u09/appdata01.dbf');\n")),
             QString());
    QFile f(dumpFolder() + QStringLiteral("/full.sql"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(text.contains(QLatin1String("CREATE TABLESPACE \"APPDATA\" DATAFILE\n  '/u09/appdata01.dbf'")),
             qPrintable(text));
    QVERIFY(text.contains(
        QLatin1String("CREATE TABLESPACE \"USERS\" DATAFILE\n  '/u01/app/oracle/oradata/orcl/users01.dbf'")));
    QVERIFY(!text.contains(QLatin1String("\"SYSTEM\" DATAFILE")));
}

void tst_DataPumpData::sequentialDevice()
{
    // The set goes to a tape device and comes back from it.
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'TABLE'"),
                    QStringLiteral("  dbms_datapump.add_device(hd, '/dev/nst0');\n"
                                   "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                   "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''EMP''');\n")),
             QString());
    db::ParamList none;
    m_system->connection().execute(QStringLiteral("create user TAPE_COPY identified by tape quota unlimited on users"),
                                   none);
    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'TABLE'"),
                    QStringLiteral("  dbms_datapump.add_device(hd, '/dev/nst0');\n"
                                   "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'TAPE_COPY');\n")),
             QString());
    compareCopy(m_system, QStringLiteral("SCOTT"), m_system, QStringLiteral("TAPE_COPY"), QStringLiteral("EMP"));
    // A volume size is written as a file size is.
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'TABLE'"),
                    QStringLiteral("  dbms_datapump.add_device(hd, '/dev/nst1', '2G');\n"
                                   "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                   "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''EMP''');\n")),
             QString());
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'TABLE'"),
                    QStringLiteral("  dbms_datapump.add_device(hd, '/dev/nst2', '2 GB');\n"))
                 .section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("ORA-39001: invalid argument value"));
    // Devices need the full-database role, and a device to read from.
    db::SessionPtr scott = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    QCOMPARE(runJob(scott, QStringLiteral("'EXPORT', 'SCHEMA'"),
                    QStringLiteral("  dbms_datapump.add_device(hd, '/dev/nst0');\n"))
                 .section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("ORA-31631: privileges are required"));
    QCOMPARE(runJob(m_system, QStringLiteral("'IMPORT', 'FULL'"),
                    QStringLiteral("  dbms_datapump.add_device(hd, '/dev/nst9');\n"))
                 .section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("ORA-39001: invalid argument value"));
}

// A privileged schema export carries the users' own definitions unless USER_METADATA is 0.
void tst_DataPumpData::userDefinitions_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QStringList>("objectTypes");

    const QStringList tables = {"SCHEMA_EXPORT/TABLE/TABLE_DATA", "SCHEMA_EXPORT/TABLE/TABLE",
                                "SCHEMA_EXPORT/TABLE/INDEX/INDEX", "SCHEMA_EXPORT/TABLE/CONSTRAINT/CONSTRAINT",
                                "SCHEMA_EXPORT/TABLE/CONSTRAINT/REF_CONSTRAINT"};
    const QStringList users = QStringList{"SCHEMA_EXPORT/USER", "SCHEMA_EXPORT/SYSTEM_GRANT",
                                          "SCHEMA_EXPORT/ROLE_GRANT", "SCHEMA_EXPORT/TABLESPACE_QUOTA"}
                              + tables;
    QTest::newRow("by default") << QString() << users;
    QTest::newRow("asked for") << "  dbms_datapump.set_parameter(hd, 'USER_METADATA', 1);\n" << users;
    QTest::newRow("left out") << "  dbms_datapump.set_parameter(hd, 'USER_METADATA', 0);\n" << tables;
}

void tst_DataPumpData::userDefinitions()
{
    QFETCH(QString, parameter);
    QFETCH(QStringList, objectTypes);
    const QString tag = QString::number(++m_jobs);
    QCOMPARE(runJob(m_system, QStringLiteral("'EXPORT', 'SCHEMA'"),
                    dumpFile(QStringLiteral("users%1.dmp").arg(tag)) + logFile(QStringLiteral("users%1.log").arg(tag))
                        + QStringLiteral("  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n")
                        + parameter),
             QString());
    QFile log(dumpFolder() + QStringLiteral("/users%1.log").arg(tag));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QStringList processed;
    for (const QString &line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Processing object type ")))
            processed << line.mid(23);
    QCOMPARE(processed, objectTypes);
}

void tst_DataPumpData::damagedSets_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("error"); // the error the job reports
    QTest::newRow("cut short") << "cut"
                               << "ORA-39059: dump file set is incomplete";
    QTest::newRow("a record longer than the file") << "length"
                                                   << "ORA-39059: dump file set is incomplete";
    QTest::newRow("more rows than the record holds") << "rows"
                                                     << "ORA-31639: unexpected data found";
    QTest::newRow("more values than the record holds") << "columns"
                                                       << "ORA-31639: unexpected data found";
    // START_JOB raises the generic error; its detail lines (ORA-39000, ORA-31619) wait in the status.
    QTest::newRow("a header that is not one") << "header"
                                              << "ORA-39001: invalid argument value";
}

void tst_DataPumpData::damagedSets()
{
    // A set whose sizes or counts cannot be true is refused with an error; nothing is made of the
    // counts, the process goes on, and the dump file information of the file is still answered.
    QFETCH(QString, damage);
    QFETCH(QString, error);
    const QString base = QDir(dumpFolder()).filePath("damage_base.dmp");
    if (!QFileInfo::exists(base))
        QCOMPARE(runJob(m_system, "'EXPORT', 'TABLE', NULL, 'DAMAGE_BASE'",
                        dumpFile("damage_base.dmp")
                            + "  dbms_datapump.metadata_filter(hd, 'SCHEMA_EXPR', 'IN (''SCOTT'')');\n"
                              "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''EMP''');\n"),
                 QString());
    QFile in(base);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // The records follow three lines: the mark, the job's name, the header.
    qsizetype at = 0;
    for (int line = 0; line < 3; ++line)
        at = bytes.indexOf('\n', at) + 1;
    auto put32 = [&bytes](qsizetype where, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[where + i] = char(v >> (8 * (3 - i)));
    };
    qsizetype data = at; // the first record of rows
    while (data < bytes.size() && bytes[data] != 'D') {
        const quint32 length = (quint32(quint8(bytes[data + 1])) << 24) | (quint32(quint8(bytes[data + 2])) << 16)
                               | (quint32(quint8(bytes[data + 3])) << 8) | quint8(bytes[data + 4]);
        data += 5 + length;
    }
    QVERIFY(data < bytes.size());
    if (damage == "cut")
        bytes.chop(bytes.size() - data - 12);
    else if (damage == "length")
        put32(at + 1, 0xfffffff0u);
    else if (damage == "rows")
        put32(data + 5 + 4, 0x7fffffffu);
    else if (damage == "columns") {
        bytes[data + 5 + 8] = char(0xff);
        bytes[data + 5 + 9] = char(0xff);
    } else {
        const qsizetype header = bytes.indexOf('\n', bytes.indexOf('\n') + 1) + 1;
        bytes[header] = '#';
    }
    const QString name = "damaged_" + damage + ".dmp";
    QFile out(QDir(dumpFolder()).filePath(name));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    const QString job = "DAMAGED_" + damage.toUpper();
    const QString raised =
        runJob(m_system, "'IMPORT', 'TABLE', NULL, '" + job + "'",
               dumpFile(name) + logFile(job.toLower() + ".log")
                   + "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', '" + job + "');\n");
    QFile log(QDir(dumpFolder()).filePath(job.toLower() + ".log"));
    const QString logText = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    QVERIFY2(raised.contains(error) || logText.contains(error), qPrintable(raised + " / " + logText));

    db::PlSqlBlock info(m_system, "declare t ku$_dumpfile_info; ft number;\nbegin\n"
                                  "  dbms_datapump.get_dumpfile_info(:f, 'DATA_PUMP_DIR', t, ft);\n  :ft := ft;\nend;");
    info.param("f").setString(name);
    db::Param &ft = info.param("ft");
    ft.direction = db::ParamDirection::Out;
    ft.type = db::ParamType::Float;
    info.execute();
    QCOMPARE(ft.asFloat(), damage == "header" ? 0.0 : 1.0);
}

QTEST_GUILESS_MAIN(tst_DataPumpData)
#include "tst_datapumpdata.moc"
