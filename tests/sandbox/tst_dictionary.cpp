// The dictionary a DBA queries around a Data Pump job: indexes and their columns, constraints and
// their columns, segments, views, sequences, synonyms, errors, V$DATABASE, NLS_DATABASE_PARAMETERS
// and V$SESSION_LONGOPS, with Oracle's columns for the release each database plays, the rows the
// seeded schemas give, and Oracle's privileges; and the row generator on DUAL
// ("select level from dual connect by level <= n").
#include "SandboxTestSupport.h"

#include "db/PlSqlBlock.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"

#include <QtTest>

using namespace sandboxtest;

namespace {

void execute(const db::SessionPtr &s, const QString &sql)
{
    db::ParamList none;
    s->connection().execute(sql, none);
}

// The V$SESSION_LONGOPS row of a job, or empty once it is gone.
QString longOp(const db::SessionPtr &s, const QString &job)
{
    return rows(s,
                QStringLiteral("select opname, target_desc, sofar, totalwork, units, username, message from "
                               "v$session_longops where opname = :j"),
                QStringLiteral("j=") + job)
        .value(0);
}

} // namespace

class tst_Dictionary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void columnsPerRelease_data();
    void columnsPerRelease();
    void seededRows_data();
    void seededRows();
    void privileges_data();
    void privileges();
    void rowGenerator_data();
    void rowGenerator();
    void insertFromGenerator();
    void longOperationsOfARunningJob();
    void olderDatabaseGetsKeyColumns();

private:
    db::SessionPtr session(const QString &user, const QString &database = QStringLiteral("SANDBOX"));
    QHash<QString, db::SessionPtr> m_sessions;
};

void tst_Dictionary::initTestCase()
{
    useTemporaryRoot();
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    execute(session(QStringLiteral("HR")),
            QStringLiteral("create view rich as select last_name, salary from employees where salary >= 13000"));
}

db::SessionPtr tst_Dictionary::session(const QString &user, const QString &database)
{
    static const QHash<QString, QString> passwords = {{QStringLiteral("SCOTT"), QStringLiteral("tiger")},
                                                      {QStringLiteral("HR"), QStringLiteral("hr")},
                                                      {QStringLiteral("SYSTEM"), QStringLiteral("manager")},
                                                      {QStringLiteral("BASIC_USER"), QStringLiteral("basic")}};
    const QString key = user + QLatin1Char('@') + database;
    if (!m_sessions.contains(key))
        m_sessions.insert(key, logon(user, passwords.value(user), database));
    return m_sessions.value(key);
}

void tst_Dictionary::columnsPerRelease_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("columns");

    const QString index = QStringLiteral(
        "INDEX_NAME,INDEX_TYPE,TABLE_OWNER,TABLE_NAME,TABLE_TYPE,UNIQUENESS,COMPRESSION,PREFIX_LENGTH,"
        "TABLESPACE_NAME,INI_TRANS,MAX_TRANS,INITIAL_EXTENT,NEXT_EXTENT,MIN_EXTENTS,MAX_EXTENTS,PCT_INCREASE,"
        "PCT_THRESHOLD,INCLUDE_COLUMN,FREELISTS,FREELIST_GROUPS,PCT_FREE,LOGGING,BLEVEL,LEAF_BLOCKS,DISTINCT_KEYS,"
        "AVG_LEAF_BLOCKS_PER_KEY,AVG_DATA_BLOCKS_PER_KEY,CLUSTERING_FACTOR,STATUS,NUM_ROWS,SAMPLE_SIZE,"
        "LAST_ANALYZED,DEGREE,INSTANCES,PARTITIONED,TEMPORARY,GENERATED,SECONDARY,BUFFER_POOL,%1USER_STATS,"
        "DURATION,PCT_DIRECT_ACCESS,ITYP_OWNER,ITYP_NAME,PARAMETERS,GLOBAL_STATS,DOMIDX_STATUS,DOMIDX_OPSTATUS,"
        "FUNCIDX_STATUS,JOIN_INDEX,IOT_REDUNDANT_PKEY_ELIM,DROPPED%2");
    QTest::newRow("user_indexes 10.2") << "SANDBOX-10.2"
                                       << "user_indexes" << index.arg(QString(), QString());
    QTest::newRow("all_indexes 11.1") << "SANDBOX-11.1"
                                      << "all_indexes"
                                      << QStringLiteral("OWNER,")
                                             + index.arg(QString(), QStringLiteral(",VISIBILITY,DOMIDX_MANAGEMENT"));
    QTest::newRow("dba_indexes 11.2") << "SANDBOX"
                                      << "dba_indexes"
                                      << QStringLiteral("OWNER,")
                                             + index.arg(
                                                 QStringLiteral("FLASH_CACHE,CELL_FLASH_CACHE,"),
                                                 QStringLiteral(",VISIBILITY,DOMIDX_MANAGEMENT,SEGMENT_CREATED"));
    QTest::newRow("dba_indexes 12.1")
        << "SANDBOX-12.1"
        << "dba_indexes"
        << QStringLiteral("OWNER,")
               + index.arg(QStringLiteral("FLASH_CACHE,CELL_FLASH_CACHE,"),
                           QStringLiteral(",VISIBILITY,DOMIDX_MANAGEMENT,SEGMENT_CREATED,ORPHANED_ENTRIES,INDEXING"));
    QTest::newRow("user_ind_columns") << "SANDBOX"
                                      << "user_ind_columns"
                                      << "INDEX_NAME,TABLE_NAME,COLUMN_NAME,COLUMN_POSITION,COLUMN_LENGTH,"
                                         "CHAR_LENGTH,DESCEND";
    QTest::newRow("all_ind_columns") << "SANDBOX-10.1"
                                     << "all_ind_columns"
                                     << "INDEX_OWNER,INDEX_NAME,TABLE_OWNER,TABLE_NAME,COLUMN_NAME,COLUMN_POSITION,"
                                        "COLUMN_LENGTH,CHAR_LENGTH,DESCEND";
    const QString constraint = QStringLiteral(
        "OWNER,CONSTRAINT_NAME,CONSTRAINT_TYPE,TABLE_NAME,SEARCH_CONDITION,R_OWNER,R_CONSTRAINT_NAME,DELETE_RULE,"
        "STATUS,DEFERRABLE,DEFERRED,VALIDATED,GENERATED,BAD,RELY,LAST_CHANGE,INDEX_OWNER,INDEX_NAME,INVALID,"
        "VIEW_RELATED");
    QTest::newRow("user_constraints") << "SANDBOX"
                                      << "user_constraints" << constraint;
    QTest::newRow("dba_constraints") << "SANDBOX-10.1"
                                     << "dba_constraints" << constraint;
    QTest::newRow("user_cons_columns") << "SANDBOX"
                                       << "user_cons_columns"
                                       << "OWNER,CONSTRAINT_NAME,TABLE_NAME,COLUMN_NAME,POSITION";
    QTest::newRow("dba_segments 10.2")
        << "SANDBOX-10.2"
        << "dba_segments"
        << "OWNER,SEGMENT_NAME,PARTITION_NAME,SEGMENT_TYPE,TABLESPACE_NAME,HEADER_FILE,HEADER_BLOCK,BYTES,BLOCKS,"
           "EXTENTS,INITIAL_EXTENT,NEXT_EXTENT,MIN_EXTENTS,MAX_EXTENTS,PCT_INCREASE,FREELISTS,FREELIST_GROUPS,"
           "RELATIVE_FNO,BUFFER_POOL";
    QTest::newRow("dba_segments 11.1")
        << "SANDBOX-11.1"
        << "dba_segments"
        << "OWNER,SEGMENT_NAME,PARTITION_NAME,SEGMENT_TYPE,SEGMENT_SUBTYPE,TABLESPACE_NAME,HEADER_FILE,"
           "HEADER_BLOCK,BYTES,BLOCKS,EXTENTS,INITIAL_EXTENT,NEXT_EXTENT,MIN_EXTENTS,MAX_EXTENTS,MAX_SIZE,RETENTION,"
           "MINRETENTION,PCT_INCREASE,FREELISTS,FREELIST_GROUPS,RELATIVE_FNO,BUFFER_POOL";
    QTest::newRow("user_segments 11.2")
        << "SANDBOX"
        << "user_segments"
        << "SEGMENT_NAME,PARTITION_NAME,SEGMENT_TYPE,SEGMENT_SUBTYPE,TABLESPACE_NAME,BYTES,BLOCKS,EXTENTS,"
           "INITIAL_EXTENT,NEXT_EXTENT,MIN_EXTENTS,MAX_EXTENTS,MAX_SIZE,RETENTION,MINRETENTION,PCT_INCREASE,"
           "FREELISTS,FREELIST_GROUPS,BUFFER_POOL,FLASH_CACHE,CELL_FLASH_CACHE";
    const QString view =
        QStringLiteral("TEXT_LENGTH,TEXT%1,TYPE_TEXT_LENGTH,TYPE_TEXT,OID_TEXT_LENGTH,OID_TEXT,VIEW_TYPE_OWNER,"
                       "VIEW_TYPE,SUPERVIEW_NAME%2");
    QTest::newRow("user_views 10.2") << "SANDBOX-10.2"
                                     << "user_views" << QStringLiteral("VIEW_NAME,") + view.arg(QString(), QString());
    QTest::newRow("all_views 11.2") << "SANDBOX"
                                    << "all_views"
                                    << QStringLiteral("OWNER,VIEW_NAME,")
                                           + view.arg(QString(), QStringLiteral(",EDITIONING_VIEW,READ_ONLY"));
    QTest::newRow("dba_views 12.1")
        << "SANDBOX-12.1"
        << "dba_views"
        << QStringLiteral("OWNER,VIEW_NAME,")
               + view.arg(QStringLiteral(",TEXT_VC"),
                          QStringLiteral(",EDITIONING_VIEW,READ_ONLY,CONTAINER_DATA,BEQUEATH,ORIGIN_CON_ID"));
    const QString sequence =
        QStringLiteral("SEQUENCE_NAME,MIN_VALUE,MAX_VALUE,INCREMENT_BY,CYCLE_FLAG,ORDER_FLAG,CACHE_SIZE,LAST_NUMBER");
    QTest::newRow("user_sequences") << "SANDBOX"
                                    << "user_sequences" << sequence;
    QTest::newRow("dba_sequences 12.1") << "SANDBOX-12.1"
                                        << "dba_sequences"
                                        << QStringLiteral("SEQUENCE_OWNER,") + sequence
                                               + QStringLiteral(",PARTITION_COUNT,SESSION_FLAG,KEEP_VALUE");
    QTest::newRow("user_synonyms") << "SANDBOX"
                                   << "user_synonyms"
                                   << "SYNONYM_NAME,TABLE_OWNER,TABLE_NAME,DB_LINK";
    QTest::newRow("dba_synonyms 12.1") << "SANDBOX-12.1"
                                       << "dba_synonyms"
                                       << "OWNER,SYNONYM_NAME,TABLE_OWNER,TABLE_NAME,DB_LINK,ORIGIN_CON_ID";
    QTest::newRow("user_errors 10.1") << "SANDBOX-10.1"
                                      << "user_errors"
                                      << "NAME,TYPE,SEQUENCE,LINE,POSITION,TEXT,ATTRIBUTE,MESSAGE_NUMBER";
    QTest::newRow("all_errors 10.2") << "SANDBOX-10.2"
                                     << "all_errors"
                                     << "OWNER,NAME,TYPE,SEQUENCE,LINE,POSITION,TEXT,ATTRIBUTE,MESSAGE_NUMBER";
    QTest::newRow("nls_database_parameters") << "SANDBOX"
                                             << "nls_database_parameters"
                                             << "PARAMETER,VALUE";
    const QString longops = QStringLiteral(
        "SID,SERIAL#,OPNAME,TARGET,TARGET_DESC,SOFAR,TOTALWORK,UNITS,START_TIME,LAST_UPDATE_TIME,%1TIME_REMAINING,"
        "ELAPSED_SECONDS,CONTEXT,MESSAGE,USERNAME,SQL_ADDRESS,SQL_HASH_VALUE,SQL_ID,%2QCSID%3");
    QTest::newRow("v$session_longops 9.2")
        << "SANDBOX-9.2"
        << "v$session_longops"
        << "SID,SERIAL#,OPNAME,TARGET,TARGET_DESC,SOFAR,TOTALWORK,UNITS,START_TIME,"
           "LAST_UPDATE_TIME,TIME_REMAINING,ELAPSED_SECONDS,CONTEXT,MESSAGE,USERNAME,"
           "SQL_ADDRESS,SQL_HASH_VALUE,QCSID";
    QTest::newRow("v$session_longops 10.1") << "SANDBOX-10.1"
                                            << "v$session_longops" << longops.arg(QString(), QString(), QString());
    QTest::newRow("v$session_longops 12.1")
        << "SANDBOX-12.1"
        << "v$session_longops"
        << longops.arg(QStringLiteral("TIMESTAMP,"),
                       QStringLiteral("SQL_PLAN_HASH_VALUE,SQL_EXEC_START,SQL_EXEC_ID,SQL_PLAN_LINE_ID,"
                                      "SQL_PLAN_OPERATION,SQL_PLAN_OPTIONS,"),
                       QStringLiteral(",CON_ID"));
    const QString database = QStringLiteral(
        "DBID,NAME,CREATED,RESETLOGS_CHANGE#,RESETLOGS_TIME,PRIOR_RESETLOGS_CHANGE#,PRIOR_RESETLOGS_TIME,LOG_MODE,"
        "CHECKPOINT_CHANGE#,ARCHIVE_CHANGE#,CONTROLFILE_TYPE,CONTROLFILE_CREATED,CONTROLFILE_SEQUENCE#,"
        "CONTROLFILE_CHANGE#,CONTROLFILE_TIME,OPEN_RESETLOGS,VERSION_TIME,OPEN_MODE,PROTECTION_MODE,"
        "PROTECTION_LEVEL,REMOTE_ARCHIVE,ACTIVATION#,SWITCHOVER#,DATABASE_ROLE,ARCHIVELOG_CHANGE#,%1"
        "SWITCHOVER_STATUS,DATAGUARD_BROKER,GUARD_STATUS,SUPPLEMENTAL_LOG_DATA_MIN,SUPPLEMENTAL_LOG_DATA_PK,"
        "SUPPLEMENTAL_LOG_DATA_UI,FORCE_LOGGING,PLATFORM_ID,PLATFORM_NAME,RECOVERY_TARGET_INCARNATION#,"
        "LAST_OPEN_INCARNATION#,CURRENT_SCN,FLASHBACK_ON,SUPPLEMENTAL_LOG_DATA_FK,SUPPLEMENTAL_LOG_DATA_ALL,"
        "DB_UNIQUE_NAME,STANDBY_BECAME_PRIMARY_SCN%2");
    const QString failover = QStringLiteral(
        ",FS_FAILOVER_STATUS,FS_FAILOVER_CURRENT_TARGET,FS_FAILOVER_THRESHOLD,FS_FAILOVER_OBSERVER_PRESENT,"
        "FS_FAILOVER_OBSERVER_HOST,CONTROLFILE_CONVERTED,PRIMARY_DB_UNIQUE_NAME,SUPPLEMENTAL_LOG_DATA_PL");
    QTest::newRow("v$database 10.1") << "SANDBOX-10.1"
                                     << "v$database" << database.arg(QString(), QString());
    QTest::newRow("v$database 11.2") << "SANDBOX"
                                     << "v$database"
                                     << database.arg(QStringLiteral("ARCHIVELOG_COMPRESSION,"),
                                                     failover + QStringLiteral(",MIN_REQUIRED_CAPTURE_CHANGE#"));
    const QString freeSpace = QStringLiteral("TABLESPACE_NAME,FILE_ID,BLOCK_ID,BYTES,BLOCKS,RELATIVE_FNO");
    QTest::newRow("user_free_space 10.1") << "SANDBOX-10.1"
                                          << "user_free_space" << freeSpace;
    QTest::newRow("dba_free_space 12.1") << "SANDBOX-12.1"
                                         << "dba_free_space" << freeSpace;
}

void tst_Dictionary::columnsPerRelease()
{
    QFETCH(QString, database);
    QFETCH(QString, view);
    QFETCH(QString, columns);
    QCOMPARE(columnNames(session(QStringLiteral("SYSTEM"), database), QStringLiteral("select * from ") + view)
                 .join(QLatin1Char(',')),
             columns);
}

void tst_Dictionary::seededRows_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("user_indexes") << "SANDBOX"
                                  << "SCOTT"
                                  << "select index_name, index_type, table_name, uniqueness, tablespace_name, status "
                                     "from user_indexes order by index_name"
                                  << QStringList{"PK_DEPT|NORMAL|DEPT|UNIQUE|USERS|VALID",
                                                 "PK_EMP|NORMAL|EMP|UNIQUE|USERS|VALID"};
    QTest::newRow("user_ind_columns") << "SANDBOX"
                                      << "SCOTT"
                                      << "select index_name, table_name, column_name, column_position, column_length, "
                                         "descend from user_ind_columns order by index_name"
                                      << QStringList{"PK_DEPT|DEPT|DEPTNO|1|22|ASC", "PK_EMP|EMP|EMPNO|1|22|ASC"};
    QTest::newRow("all_ind_columns of another schema")
        << "SANDBOX"
        << "SYSTEM"
        << "select index_owner, index_name, column_name from all_ind_columns where table_owner = 'SCOTT' "
           "order by index_name"
        << QStringList{"SCOTT|PK_DEPT|DEPTNO", "SCOTT|PK_EMP|EMPNO"};
    QTest::newRow("user_constraints")
        << "SANDBOX"
        << "SCOTT"
        << "select owner, constraint_name, constraint_type, table_name, r_constraint_name, "
           "status, index_name from user_constraints order by constraint_name"
        << QStringList{"SCOTT|FK_DEPTNO|R|EMP|PK_DEPT|ENABLED|", "SCOTT|PK_DEPT|P|DEPT||ENABLED|PK_DEPT",
                       "SCOTT|PK_EMP|P|EMP||ENABLED|PK_EMP"};
    QTest::newRow("dba_cons_columns") << "SANDBOX"
                                      << "SYSTEM"
                                      << "select owner, constraint_name, table_name, column_name, position from "
                                         "dba_cons_columns where owner = 'SCOTT' order by constraint_name"
                                      << QStringList{"SCOTT|FK_DEPTNO|EMP|DEPTNO|1", "SCOTT|PK_DEPT|DEPT|DEPTNO|1",
                                                     "SCOTT|PK_EMP|EMP|EMPNO|1"};
    // From 11.2 a table without rows has no segment yet (BONUS); before, every table has one.
    QTest::newRow("user_segments 11.2")
        << "SANDBOX"
        << "SCOTT"
        << "select segment_name, segment_type, tablespace_name, bytes, blocks, extents from user_segments "
           "where segment_type in ('TABLE', 'INDEX') order by segment_name"
        << QStringList{"DEPT|TABLE|USERS|65536|8|1", "EMP|TABLE|USERS|65536|8|1", "PK_DEPT|INDEX|USERS|65536|8|1",
                       "PK_EMP|INDEX|USERS|65536|8|1", "SALGRADE|TABLE|USERS|65536|8|1"};
    QTest::newRow("dba_segments 10.2")
        << "SANDBOX-10.2"
        << "SYSTEM"
        << "select owner, segment_name, bytes from dba_segments where owner = 'SCOTT' and segment_type = 'TABLE' "
           "order by segment_name"
        << QStringList{"SCOTT|BONUS|65536", "SCOTT|DEPT|65536", "SCOTT|EMP|65536", "SCOTT|SALGRADE|65536"};
    QTest::newRow("segment of an index")
        << "SANDBOX"
        << "SYSTEM"
        << "select i.index_name, i.segment_created, count(s.segment_name) from dba_indexes i left join dba_segments s "
           "on s.owner = i.owner and s.segment_name = i.index_name where i.owner = 'SCOTT' group by i.index_name, "
           "i.segment_created order by 1"
        << QStringList{"PK_DEPT|YES|1", "PK_EMP|YES|1"};
    QTest::newRow("partitions 11.2") << "SANDBOX"
                                     << "SYSTEM"
                                     << "select segment_name, partition_name, tablespace_name, bytes from dba_segments "
                                        "where segment_type = 'TABLE PARTITION' and owner = 'SCOTT' order by 2"
                                     << QStringList{"SALES_HIST|SALES_2012|USERS|8388608",
                                                    "SALES_HIST|SALES_2013|APPDATA|8388608"};
    QTest::newRow("user_views") << "SANDBOX"
                                << "HR"
                                << "select view_name, text_length, text from user_views"
                                << QStringList{"RICH|61|select last_name, salary from employees where salary >= 13000"};
    QTest::newRow("user_sequences") << "SANDBOX"
                                    << "HR"
                                    << "select sequence_name, min_value, increment_by, cycle_flag, last_number from "
                                       "user_sequences"
                                    << QStringList{"EMPLOYEES_SEQ|1|1|N|207"};
    QTest::newRow("all_synonyms public") << "SANDBOX"
                                         << "SCOTT"
                                         << "select owner, synonym_name, table_owner, table_name, db_link from "
                                            "all_synonyms where synonym_name = 'DBMS_DATAPUMP'"
                                         << QStringList{"PUBLIC|DBMS_DATAPUMP|SYS|DBMS_DATAPUMP|"};
    QTest::newRow("user_errors none") << "SANDBOX"
                                      << "SCOTT"
                                      << "select name, type, line, text from user_errors" << QStringList{};
    QTest::newRow("nls_database_parameters")
        << "SANDBOX-10.2"
        << "BASIC_USER"
        << "select parameter, value from nls_database_parameters where parameter in ('NLS_CHARACTERSET', "
           "'NLS_NCHAR_CHARACTERSET', 'NLS_RDBMS_VERSION', 'NLS_DATE_FORMAT') order by parameter"
        << QStringList{"NLS_CHARACTERSET|AL32UTF8", "NLS_DATE_FORMAT|DD-MON-RR", "NLS_NCHAR_CHARACTERSET|AL16UTF16",
                       "NLS_RDBMS_VERSION|10.2.0.5.0"};
    QTest::newRow("v$database") << "SANDBOX-10.2"
                                << "SYSTEM"
                                << "select name, log_mode, open_mode, database_role, platform_id, platform_name "
                                   "from v$database"
                                << QStringList{"ORCL|NOARCHIVELOG|READ WRITE|PRIMARY|12|Microsoft Windows x86 64-bit"};
    // The free space of a tablespace is what its segments leave of its 100 MB data file; a user sees
    // the tablespaces it has a quota on.
    QTest::newRow("user_free_space") << "SANDBOX"
                                     << "SCOTT"
                                     << "select tablespace_name, file_id > 0, blocks * 8192 - bytes from "
                                        "user_free_space order by tablespace_name"
                                     << QStringList{"APPDATA|1|0", "USERS|1|0"};
    QTest::newRow("dba_free_space and dba_segments")
        << "SANDBOX"
        << "SYSTEM"
        << "select f.tablespace_name, f.bytes + (select sum(s.bytes) from dba_segments s where s.tablespace_name = "
           "f.tablespace_name) from dba_free_space f where f.tablespace_name in ('USERS', 'APPDATA') order by 1"
        << QStringList{"APPDATA|104857600", "USERS|104857600"};
}

void tst_Dictionary::seededRows()
{
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    QCOMPARE(rows(session(user, database), sql), expected);
}

void tst_Dictionary::privileges_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("count"); // rows seen when the query runs

    // DBA_ and V$ views need SELECT_CATALOG_ROLE (or SELECT ANY DICTIONARY, or DBA).
    QTest::newRow("dba_indexes") << "SCOTT"
                                 << "select * from dba_indexes" << 942 << 0;
    QTest::newRow("dba_segments") << "HR"
                                  << "select * from dba_segments" << 942 << 0;
    QTest::newRow("v$database") << "SCOTT"
                                << "select name from v$database" << 942 << 0;
    QTest::newRow("v$session_longops") << "SCOTT"
                                       << "select * from v$session_longops" << 942 << 0;
    // There is no ALL_SEGMENTS.
    QTest::newRow("all_segments") << "SYSTEM"
                                  << "select * from all_segments" << 942 << 0;
    // ALL_ views show what the user may reach: another user's index or view only with a privilege.
    QTest::newRow("all_indexes without access") << "BASIC_USER"
                                                << "select * from all_indexes where owner = 'SCOTT'" << 0 << 0;
    QTest::newRow("all_indexes through SELECT ANY TABLE")
        << "SYSTEM"
        << "select * from all_indexes where owner = 'SCOTT'" << 0 << 2;
    QTest::newRow("all_views without access") << "SCOTT"
                                              << "select * from all_views where owner = 'HR'" << 0 << 0;
    QTest::newRow("user_ind_columns of another user") << "HR"
                                                      << "select * from user_ind_columns" << 0 << 0;
    QTest::newRow("nls_database_parameters for everyone") << "BASIC_USER"
                                                          << "select * from nls_database_parameters" << 0 << 20;
    QTest::newRow("dba_free_space") << "SCOTT"
                                    << "select * from dba_free_space" << 942 << 0;
    QTest::newRow("user_free_space without a quota") << "BASIC_USER"
                                                     << "select * from user_free_space" << 0 << 0;
}

void tst_Dictionary::privileges()
{
    QFETCH(QString, user);
    QFETCH(QString, sql);
    QFETCH(int, code);
    QFETCH(int, count);
    QStringList seen;
    QCOMPARE(oraCodeOf([&] { seen = rows(session(user), sql); }), code);
    QCOMPARE(seen.size(), count);
}

void tst_Dictionary::rowGenerator_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected"); // rows, or the error's first line

    // The root row comes before any condition: a bound below 1 still gives level 1.
    QTest::newRow("n = 0") << "select level from dual connect by level <= 0" << QStringList{"1"};
    QTest::newRow("n = 1") << "select level from dual connect by level <= 1" << QStringList{"1"};
    QTest::newRow("n = 5") << "select level from dual connect by level <= 5" << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("less than") << "select level from dual connect by level < 3" << QStringList{"1", "2"};
    QTest::newRow("bound first") << "select level n from dual connect by 4 >= level order by n desc"
                                 << QStringList{"4", "3", "2", "1"};
    QTest::newRow("with where and expressions")
        << "select level * 10, dummy from dual where mod(level, 2) = 0 connect by level <= 6"
        << QStringList{"20|X", "40|X", "60|X"};
    QTest::newRow("bind as bound") << "select count(*) from dual connect by level <= :n" << QStringList{"7"};
    QTest::newRow("bound that is no number")
        << "select level from dual connect by level <= 'five'" << QStringList{"ORA-01722: invalid number"};
    QTest::newRow("level without connect by")
        << "select level from dual" << QStringList{"ORA-01788: CONNECT BY clause required in this query block"};
    QTest::newRow("a real hierarchy")
        << "select ename from scott.emp start with mgr is null connect by prior empno = mgr"
        << QStringList{"ORA-03001: unimplemented feature"};
    QTest::newRow("generator on a table")
        << "select level from scott.dept connect by level <= 2" << QStringList{"ORA-03001: unimplemented feature"};
    QTest::newRow("prior outside connect by")
        << "select prior dummy from dual"
        << QStringList{"ORA-00976: Specified pseudocolumn or operator not allowed here."};
}

void tst_Dictionary::rowGenerator()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    QStringList actual;
    QString message;
    if (oraCodeOf([&] { actual = rows(session(QStringLiteral("SCOTT")), sql, QStringLiteral("n=7")); }, &message))
        actual = QStringList{message.section(QLatin1Char('\n'), 0, 0)};
    QCOMPARE(actual, expected);
}

void tst_Dictionary::insertFromGenerator()
{
    const db::SessionPtr scott = session(QStringLiteral("SCOTT"));
    execute(scott, QStringLiteral("create table gen_rows (n number, square number, label varchar2(10))"));
    execute(scott, QStringLiteral("insert into gen_rows select level, level * level, 'row ' || level from dual "
                                  "connect by level <= 5"));
    QCOMPARE(rows(scott, QStringLiteral("select n, square, label from gen_rows order by n")),
             (QStringList{"1|1|row 1", "2|4|row 2", "3|9|row 3", "4|16|row 4", "5|25|row 5"}));
    // The table and the generator hold the same rows, both ways.
    const QString generated =
        QStringLiteral("select level n, level * level square, 'row ' || level label from dual connect by level <= 5");
    QCOMPARE(rows(scott,
                  QStringLiteral("select count(*) from (select * from gen_rows minus ") + generated + QLatin1Char(')')),
             QStringList{"0"});
    QCOMPARE(rows(scott, QStringLiteral("select count(*) from (") + generated
                             + QStringLiteral(" minus select * from gen_rows)")),
             QStringList{"0"});
}

void tst_Dictionary::longOperationsOfARunningJob()
{
    // A table of about 6 MB, made by the row generator, exported over a 60-second run: the job's
    // V$SESSION_LONGOPS row counts the megabytes written as the sandbox clock moves on.
    const db::SessionPtr system = session(QStringLiteral("SYSTEM"));
    execute(system, QStringLiteral("create table SCOTT.BULK (id number, pad varchar2(1000))"));
    execute(system, QStringLiteral("insert into SCOTT.BULK select level, rpad('x', 1000, 'x') from dual "
                                   "connect by level <= 6000"));
    QCOMPARE(rows(system, QStringLiteral("select count(*), sum(length(pad)) from SCOTT.BULK")),
             QStringList{"6000|6000000"});
    sandbox::Clock::set(QDateTime::currentDateTime());
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 60);
    db::PlSqlBlock b(system, QStringLiteral("declare hd number;\nbegin\n"
                                            "  hd := dbms_datapump.open('EXPORT', 'TABLE', NULL, 'BULK_OUT');\n"
                                            "  dbms_datapump.add_file(hd, 'bulk_out.dmp', 'DATA_PUMP_DIR');\n"
                                            "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                                            "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''BULK''');\n"
                                            "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;"));
    b.execute();
    // The rows move between 40 % and 90 % of the run.
    int lastDone = -1;
    int total = -1;
    int at = 0;
    for (int seconds : {0, 30, 36, 45, 50}) {
        sandbox::Clock::advance(qint64(seconds - at) * 1000);
        at = seconds;
        const QStringList op = longOp(system, QStringLiteral("BULK_OUT")).split(QLatin1Char('|'));
        QCOMPARE(op.size(), 7);
        const int done = op[2].toInt();
        if (total < 0)
            total = op[3].toInt();
        QCOMPARE(op[3].toInt(), total);
        QVERIFY2(done >= lastDone && done <= total, qPrintable(op.join(QLatin1Char('|'))));
        if (seconds == 0)
            QCOMPARE(done, 0);
        QCOMPARE(op.mid(0, 2), (QStringList{"BULK_OUT", "EXPORT"}));
        QCOMPARE(op.mid(4),
                 (QStringList{"MB", "SYSTEM",
                              QStringLiteral("BULK_OUT: EXPORT : %1 out of %2 MB done").arg(done).arg(total)}));
        lastDone = done;
    }
    QVERIFY2(total >= 6, qPrintable(QString::number(total)));
    QVERIFY2(lastDone > 0 && lastDone < total, qPrintable(QString::number(lastDone)));
    // When the job is over, its row is gone with it.
    sandbox::Clock::advance(10000);
    QCOMPARE(longOp(system, QStringLiteral("BULK_OUT")), QString());
    sandbox::Clock::reset();
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
}

void tst_Dictionary::olderDatabaseGetsKeyColumns()
{
    // A database seeded before the catalogue kept the columns of keys and indexes gets SCOTT's
    // when a newer build opens it.
    const QByteArray root = qgetenv("TESSARO_SANDBOX_DIR");
    QTemporaryDir older, opened;
    qputenv("TESSARO_SANDBOX_DIR", older.path().toUtf8());
    logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"), QStringLiteral("SANDBOX-11.1"));
    const QString catalogue = sandbox::SandboxPaths::catalogueFile(QStringLiteral("SANDBOX-11.1"));
    {
        sandbox::SqliteDb db(catalogue);
        db.exec(QStringLiteral("DELETE FROM cons_columns; DELETE FROM ind_columns; "
                               "UPDATE meta SET value = 3 WHERE key = 'seed_version'"));
    }
    // The same files under another folder, which this process has not opened yet.
    QVERIFY(QDir().mkpath(opened.path() + QStringLiteral("/SANDBOX-11.1")));
    QVERIFY(QFile::copy(catalogue, opened.path() + QStringLiteral("/SANDBOX-11.1/catalogue.db")));
    {
        sandbox::SqliteDb copy(opened.path() + QStringLiteral("/SANDBOX-11.1/catalogue.db"));
        QCOMPARE(copy.scalar(QStringLiteral("SELECT (SELECT count(*) FROM cons_columns) + (SELECT count(*) FROM "
                                            "ind_columns)"))
                     .toInt(),
                 0);
    }
    qputenv("TESSARO_SANDBOX_DIR", opened.path().toUtf8());
    const db::SessionPtr scott =
        logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"), QStringLiteral("SANDBOX-11.1"));
    const QStringList keys = rows(scott, QStringLiteral("select constraint_name, column_name from user_cons_columns "
                                                        "order by 1"));
    const QStringList indexed =
        rows(scott, QStringLiteral("select index_name, column_name from user_ind_columns order by 1"));
    qputenv("TESSARO_SANDBOX_DIR", root);
    QCOMPARE(keys, (QStringList{"FK_DEPTNO|DEPTNO", "PK_DEPT|DEPTNO", "PK_EMP|EMPNO"}));
    QCOMPARE(indexed, (QStringList{"PK_DEPT|DEPTNO", "PK_EMP|EMPNO"}));
}

QTEST_GUILESS_MAIN(tst_Dictionary)
#include "tst_dictionary.moc"
