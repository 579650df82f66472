// Definitions of the dictionary views over the catalogue tables. The session context lives in
// temp.sess (one row: user name, user id, SYSDBA flag) and temp.sess_roles (roles enabled at logon).
#include "sandbox/sql/DictionaryViews.h"

#include "sandbox/storage/SqliteDb.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace sandbox::DictionaryViews {

namespace {

struct View {
    const char *name;
    const char *sql;
    int sinceMajor = 0; // first release that has the view (Data Pump views came with 10g)
};

// Shorthands expanded in the view texts.
const char *const shorthands[][2] = {
    {"$USER", "(SELECT username FROM temp.sess)"},
    {"$SYSDBA", "(SELECT sysdba FROM temp.sess)"},
    {"$GRANTEES", "(SELECT g FROM temp.sess_grantees)"},
    {"$HASPRIV(", "(SELECT count(*) FROM temp.sess_privs WHERE privilege IN ("},
};

// Columns of tables; shared by USER_, ALL_ and DBA_TABLES.
const char *const tableColumns =
    "t.table_name AS TABLE_NAME, t.tablespace_name AS TABLESPACE_NAME, NULL AS CLUSTER_NAME, NULL AS IOT_NAME, "
    "CASE WHEN t.partitioned = 'YES' THEN NULL ELSE 'VALID' END AS STATUS, "
    "CASE WHEN t.partitioned = 'YES' THEN NULL ELSE 10 END AS PCT_FREE, NULL AS PCT_USED, "
    "CASE WHEN t.partitioned = 'YES' THEN NULL ELSE 1 END AS INI_TRANS, "
    "CASE WHEN t.partitioned = 'YES' THEN NULL ELSE 255 END AS MAX_TRANS, "
    "CASE WHEN t.temporary = 'Y' OR t.partitioned = 'YES' THEN NULL ELSE 65536 END AS INITIAL_EXTENT, "
    "CASE WHEN t.temporary = 'Y' OR t.partitioned = 'YES' THEN NULL ELSE 1048576 END AS NEXT_EXTENT, "
    "CASE WHEN t.temporary = 'Y' OR t.partitioned = 'YES' THEN NULL ELSE 1 END AS MIN_EXTENTS, "
    "CASE WHEN t.temporary = 'Y' OR t.partitioned = 'YES' THEN NULL ELSE 2147483645 END AS MAX_EXTENTS, "
    "NULL AS PCT_INCREASE, NULL AS FREELISTS, NULL AS FREELIST_GROUPS, "
    "CASE WHEN t.temporary = 'Y' THEN 'NO' WHEN t.partitioned = 'YES' THEN NULL ELSE 'YES' END AS LOGGING, "
    "'N' AS BACKED_UP, NULL AS NUM_ROWS, NULL AS BLOCKS, NULL AS EMPTY_BLOCKS, NULL AS AVG_SPACE, "
    "NULL AS CHAIN_CNT, NULL AS AVG_ROW_LEN, NULL AS AVG_SPACE_FREELIST_BLOCKS, NULL AS NUM_FREELIST_BLOCKS, "
    "'         1' AS DEGREE, '         1' AS INSTANCES, '    N' AS CACHE, 'ENABLED' AS TABLE_LOCK, "
    "NULL AS SAMPLE_SIZE, NULL AS LAST_ANALYZED, t.partitioned AS PARTITIONED, t.iot_type AS IOT_TYPE, "
    "t.temporary AS TEMPORARY, 'N' AS SECONDARY, 'NO' AS NESTED, 'DEFAULT' AS BUFFER_POOL, "
    "'DISABLED' AS ROW_MOVEMENT, 'NO' AS GLOBAL_STATS, 'NO' AS USER_STATS, t.duration AS DURATION, "
    "'DISABLED' AS SKIP_CORRUPT, 'YES' AS MONITORING, NULL AS CLUSTER_OWNER, 'DISABLED' AS DEPENDENCIES, "
    "'DISABLED' AS COMPRESSION, NULL AS COMPRESS_FOR, 'NO' AS DROPPED, 'NO' AS READ_ONLY";

const char *const objectColumns =
    "o.object_name AS OBJECT_NAME, o.subobject_name AS SUBOBJECT_NAME, o.object_id AS OBJECT_ID, "
    "CASE WHEN o.object_type IN ('TABLE','INDEX','TABLE PARTITION') AND o.temporary = 'N' THEN o.object_id END "
    "AS DATA_OBJECT_ID, o.object_type AS OBJECT_TYPE, o.created AS CREATED, o.last_ddl_time AS LAST_DDL_TIME, "
    "replace(o.created, ' ', ':') AS TIMESTAMP, o.status AS STATUS, o.temporary AS TEMPORARY, "
    "o.generated AS GENERATED, 'N' AS SECONDARY, "
    "CASE WHEN o.object_type IN ('PACKAGE BODY','TYPE BODY') THEN 2 WHEN o.object_type = 'INDEX' THEN 4 "
    "WHEN o.object_type = 'DIRECTORY' THEN 9 WHEN o.object_type = 'DATABASE LINK' THEN 0 ELSE 1 END AS NAMESPACE, "
    "NULL AS EDITION_NAME";

// An object is visible in ALL_ views to its owner, through a grant, or through an ANY privilege.
const char *const objectVisible =
    "(o.owner = $USER OR o.owner = 'PUBLIC' OR $SYSDBA = 1 "
    "OR EXISTS (SELECT 1 FROM main.obj_privs p WHERE p.owner = o.owner AND p.object_name = o.object_name "
    "AND p.grantee IN $GRANTEES) "
    "OR (o.object_type IN ('TABLE','TABLE PARTITION','VIEW','SEQUENCE','INDEX','SYNONYM') AND "
    "$HASPRIV('SELECT ANY TABLE','SELECT ANY DICTIONARY')) > 0) "
    "OR (o.object_type IN ('PROCEDURE','FUNCTION','PACKAGE','PACKAGE BODY','TYPE','JAVA SOURCE','JAVA CLASS') AND "
    "$HASPRIV('EXECUTE ANY PROCEDURE','CREATE ANY PROCEDURE')) > 0) "
    "OR (o.object_type = 'DIRECTORY' AND $HASPRIV('CREATE ANY DIRECTORY','DROP ANY DIRECTORY')) > 0))";

const char *const tableVisible =
    "(t.owner = $USER OR $SYSDBA = 1 "
    "OR EXISTS (SELECT 1 FROM main.obj_privs p WHERE p.owner = t.owner AND p.object_name = t.table_name "
    "AND p.grantee IN $GRANTEES) "
    "OR $HASPRIV('SELECT ANY TABLE','INSERT ANY TABLE','UPDATE ANY TABLE','DELETE ANY TABLE')) > 0)";

const char *const tablespaceColumns =
    "s.tablespace_name AS TABLESPACE_NAME, s.block_size AS BLOCK_SIZE, 65536 AS INITIAL_EXTENT, "
    "NULL AS NEXT_EXTENT, 1 AS MIN_EXTENTS, 2147483645 AS MAX_EXTENTS, 2147483645 AS MAX_SIZE, "
    "NULL AS PCT_INCREASE, 65536 AS MIN_EXTLEN, s.status AS STATUS, s.contents AS CONTENTS, "
    "s.logging AS LOGGING, 'NO' AS FORCE_LOGGING, s.extent_management AS EXTENT_MANAGEMENT, "
    "s.allocation_type AS ALLOCATION_TYPE, s.segment_space_management AS SEGMENT_SPACE_MANAGEMENT, "
    "'DISABLED' AS DEF_TAB_COMPRESSION, CASE WHEN s.contents = 'UNDO' THEN 'NOGUARANTEE' ELSE 'NOT APPLY' END "
    "AS RETENTION, s.bigfile AS BIGFILE, 'HOST' AS PREDICATE_EVALUATION, 'NO' AS ENCRYPTED, NULL AS COMPRESS_FOR";

const char *const partitionColumns =
    "p.table_owner AS TABLE_OWNER, p.table_name AS TABLE_NAME, 'NO' AS COMPOSITE, "
    "p.partition_name AS PARTITION_NAME, 0 AS SUBPARTITION_COUNT, p.high_value AS HIGH_VALUE, "
    "length(p.high_value) AS HIGH_VALUE_LENGTH, p.partition_position AS PARTITION_POSITION, "
    "p.tablespace_name AS TABLESPACE_NAME, 10 AS PCT_FREE, NULL AS PCT_USED, 1 AS INI_TRANS, 255 AS MAX_TRANS, "
    "8388608 AS INITIAL_EXTENT, 1048576 AS NEXT_EXTENT, 1 AS MIN_EXTENT, 2147483645 AS MAX_EXTENT, "
    "NULL AS PCT_INCREASE, NULL AS FREELISTS, NULL AS FREELIST_GROUPS, 'YES' AS LOGGING, "
    "'DISABLED' AS COMPRESSION, NULL AS COMPRESS_FOR, NULL AS NUM_ROWS, NULL AS BLOCKS, NULL AS EMPTY_BLOCKS, "
    "NULL AS AVG_SPACE, NULL AS CHAIN_CNT, NULL AS AVG_ROW_LEN, NULL AS SAMPLE_SIZE, NULL AS LAST_ANALYZED, "
    "'DEFAULT' AS BUFFER_POOL, 'NO' AS GLOBAL_STATS, 'NO' AS USER_STATS";

// Columns of constraints after OWNER; shared by USER_, ALL_ and DBA_CONSTRAINTS (all three show OWNER).
const char *const constraintColumns =
    "c.constraint_name AS CONSTRAINT_NAME, c.constraint_type AS CONSTRAINT_TYPE, c.table_name AS TABLE_NAME, "
    "c.search_condition AS SEARCH_CONDITION, c.r_owner AS R_OWNER, c.r_constraint_name AS R_CONSTRAINT_NAME, "
    "CASE WHEN c.constraint_type = 'R' THEN 'NO ACTION' END AS DELETE_RULE, c.status AS STATUS, "
    "'NOT DEFERRABLE' AS DEFERRABLE, 'IMMEDIATE' AS DEFERRED, 'VALIDATED' AS VALIDATED, "
    "CASE WHEN c.constraint_name LIKE 'SYS\\_C%' ESCAPE '\\' THEN 'GENERATED NAME' ELSE 'USER NAME' END AS GENERATED, "
    "NULL AS BAD, NULL AS RELY, NULL AS LAST_CHANGE, "
    "CASE WHEN c.constraint_type IN ('P','U') THEN c.owner END AS INDEX_OWNER, "
    "CASE WHEN c.constraint_type IN ('P','U') THEN c.constraint_name END AS INDEX_NAME, NULL AS INVALID, "
    "NULL AS VIEW_RELATED";

// Columns of indexes after OWNER; shared by USER_, ALL_ and DBA_INDEXES. Statistics are not gathered.
const char *const indexColumns =
    "i.index_name AS INDEX_NAME, i.index_type AS INDEX_TYPE, i.table_owner AS TABLE_OWNER, "
    "i.table_name AS TABLE_NAME, 'TABLE' AS TABLE_TYPE, i.uniqueness AS UNIQUENESS, 'DISABLED' AS COMPRESSION, "
    "NULL AS PREFIX_LENGTH, i.tablespace_name AS TABLESPACE_NAME, 2 AS INI_TRANS, 255 AS MAX_TRANS, "
    "65536 AS INITIAL_EXTENT, 1048576 AS NEXT_EXTENT, 1 AS MIN_EXTENTS, 2147483645 AS MAX_EXTENTS, "
    "NULL AS PCT_INCREASE, NULL AS PCT_THRESHOLD, NULL AS INCLUDE_COLUMN, NULL AS FREELISTS, "
    "NULL AS FREELIST_GROUPS, 10 AS PCT_FREE, 'YES' AS LOGGING, NULL AS BLEVEL, NULL AS LEAF_BLOCKS, "
    "NULL AS DISTINCT_KEYS, NULL AS AVG_LEAF_BLOCKS_PER_KEY, NULL AS AVG_DATA_BLOCKS_PER_KEY, "
    "NULL AS CLUSTERING_FACTOR, 'VALID' AS STATUS, NULL AS NUM_ROWS, NULL AS SAMPLE_SIZE, NULL AS LAST_ANALYZED, "
    "'1' AS DEGREE, '1' AS INSTANCES, 'NO' AS PARTITIONED, 'N' AS TEMPORARY, "
    "CASE WHEN i.index_name LIKE 'SYS\\_C%' ESCAPE '\\' THEN 'Y' ELSE 'N' END AS GENERATED, 'N' AS SECONDARY, "
    "'DEFAULT' AS BUFFER_POOL%IDXFLASH, 'NO' AS USER_STATS, NULL AS DURATION, NULL AS PCT_DIRECT_ACCESS, "
    "NULL AS ITYP_OWNER, NULL AS ITYP_NAME, NULL AS PARAMETERS, 'NO' AS GLOBAL_STATS, NULL AS DOMIDX_STATUS, "
    "NULL AS DOMIDX_OPSTATUS, NULL AS FUNCIDX_STATUS, 'NO' AS JOIN_INDEX, 'NO' AS IOT_REDUNDANT_PKEY_ELIM, "
    "'NO' AS DROPPED%IDX111%IDX112%IDX121";

// Columns of index columns after the owners; lengths as the table's column gives them.
const char *const indColumnColumns =
    "ic.column_name AS COLUMN_NAME, ic.column_position AS COLUMN_POSITION, "
    "CASE WHEN c.data_type = 'DATE' THEN 7 WHEN c.data_type IN ('NUMBER','FLOAT','INTEGER') THEN 22 "
    "ELSE coalesce(c.data_length, 0) END AS COLUMN_LENGTH, "
    "CASE WHEN c.data_type IN ('VARCHAR2','CHAR','NVARCHAR2','NCHAR') THEN c.data_length ELSE 0 END "
    "AS CHAR_LENGTH, ic.descend AS DESCEND";

const char *const indColumnSource = "main.ind_columns ic LEFT JOIN main.tab_columns c ON c.owner = ic.table_owner AND "
                                    "c.table_name = ic.table_name AND c.column_name = ic.column_name";

const char *const viewColumns =
    "length(v.text) AS TEXT_LENGTH, v.text AS TEXT%VIEWTEXTVC, NULL AS TYPE_TEXT_LENGTH, NULL AS TYPE_TEXT, "
    "NULL AS OID_TEXT_LENGTH, NULL AS OID_TEXT, NULL AS VIEW_TYPE_OWNER, NULL AS VIEW_TYPE, "
    "NULL AS SUPERVIEW_NAME%VIEWS112%VIEWS121";

const char *const viewVisible =
    "(v.owner = $USER OR $SYSDBA = 1 "
    "OR EXISTS (SELECT 1 FROM main.obj_privs p WHERE p.owner = v.owner AND p.object_name = v.view_name "
    "AND p.grantee IN $GRANTEES) OR $HASPRIV('SELECT ANY TABLE','SELECT ANY DICTIONARY')) > 0)";

const char *const sequenceColumns =
    "s.sequence_name AS SEQUENCE_NAME, s.min_value AS MIN_VALUE, s.max_value AS MAX_VALUE, "
    "s.increment_by AS INCREMENT_BY, s.cycle_flag AS CYCLE_FLAG, s.order_flag AS ORDER_FLAG, "
    "s.cache_size AS CACHE_SIZE, s.last_number AS LAST_NUMBER%SEQ121";

const char *const errorColumns =
    "e.name AS NAME, e.type AS TYPE, e.sequence AS SEQUENCE, e.line AS LINE, e.position AS POSITION, "
    "e.text AS TEXT%ERR101";

// The segments of what is stored: a table (or each partition of a partitioned one) and its indexes.
// A table's size is its rows rounded up to its extents (64 KB each up to 1 MB, then 1 MB each); from
// 11.2 a table gets its segment with its first row (deferred segment creation).
const char *const segmentSource =
    "(SELECT t.owner AS owner, t.table_name AS segment_name, NULL AS partition_name, 'TABLE' AS segment_type, "
    "t.tablespace_name AS tablespace_name, %SEGBYTES AS bytes, %SEGEXTENTS AS extents, 65536 AS initial_extent "
    "FROM main.tabs t LEFT JOIN %USEDBYTES u ON u.name = t.owner || '.' || t.table_name "
    "WHERE t.temporary = 'N' AND t.partitioned = 'NO' AND %HASSEGMENT "
    "UNION ALL SELECT p.table_owner, p.table_name, p.partition_name, 'TABLE PARTITION', p.tablespace_name, "
    "%PARTEXTENT, 1, %PARTEXTENT FROM main.tab_partitions p "
    "LEFT JOIN %USEDBYTES u ON u.name = p.table_owner || '.' || p.table_name WHERE %HASSEGMENT "
    "UNION ALL SELECT i.owner, i.index_name, NULL, 'INDEX', i.tablespace_name, 65536, 1, 65536 "
    "FROM main.indexes i JOIN main.tabs t ON t.owner = i.table_owner AND t.table_name = i.table_name "
    "LEFT JOIN %USEDBYTES u ON u.name = t.owner || '.' || t.table_name WHERE %HASSEGMENT) s";

// One free extent per data file of a permanent or undo tablespace: what its segments leave of the
// file (every data file is 100 MB, as DBA_DATA_FILES shows it).
const char *const freeSpaceSource =
    "(SELECT ts.tablespace_name AS tablespace_name, ts.rowid AS file_id, ts.block_size AS block_size, "
    "104857600 - coalesce((SELECT sum(s.bytes) FROM %SEGMENTSOURCE WHERE s.tablespace_name = ts.tablespace_name), 0) "
    "AS bytes FROM main.tablespaces ts WHERE ts.contents <> 'TEMPORARY') f";

const char *const freeSpaceColumns =
    "f.tablespace_name AS TABLESPACE_NAME, f.file_id AS FILE_ID, "
    "128 + (104857600 - f.bytes) / f.block_size AS BLOCK_ID, f.bytes AS BYTES, f.bytes / f.block_size AS BLOCKS, "
    "f.file_id AS RELATIVE_FNO";

const View views[] = {
    {"SESSION_PRIVS", "SELECT privilege AS PRIVILEGE FROM temp.sess_privs"},
    {"SESSION_ROLES", "SELECT role AS ROLE FROM temp.sess_roles"},
    {"USER_OBJECTS", "SELECT %OBJECTCOLUMNS FROM main.objects o WHERE o.owner = $USER"},
    {"ALL_OBJECTS", "SELECT o.owner AS OWNER, %OBJECTCOLUMNS FROM main.objects o WHERE %OBJECTVISIBLE"},
    {"DBA_OBJECTS", "SELECT o.owner AS OWNER, %OBJECTCOLUMNS FROM main.objects o"},
    {"USER_TABLES", "SELECT %TABLECOLUMNS FROM main.tabs t WHERE t.owner = $USER"},
    {"ALL_TABLES", "SELECT t.owner AS OWNER, %TABLECOLUMNS FROM main.tabs t WHERE %TABLEVISIBLE"},
    {"DBA_TABLES", "SELECT t.owner AS OWNER, %TABLECOLUMNS FROM main.tabs t"},
    {"USER_TAB_COLUMNS", "SELECT c.table_name AS TABLE_NAME, c.column_name AS COLUMN_NAME, c.data_type AS DATA_TYPE, "
                         "NULL AS DATA_TYPE_MOD, NULL AS DATA_TYPE_OWNER, c.data_length AS DATA_LENGTH, "
                         "c.data_precision AS DATA_PRECISION, c.data_scale AS DATA_SCALE, c.nullable AS NULLABLE, "
                         "c.column_id AS COLUMN_ID FROM main.tab_columns c WHERE c.owner = $USER"},
    {"ALL_TAB_COLUMNS",
     "SELECT c.owner AS OWNER, c.table_name AS TABLE_NAME, c.column_name AS COLUMN_NAME, c.data_type AS DATA_TYPE, "
     "NULL AS DATA_TYPE_MOD, NULL AS DATA_TYPE_OWNER, c.data_length AS DATA_LENGTH, "
     "c.data_precision AS DATA_PRECISION, c.data_scale AS DATA_SCALE, c.nullable AS NULLABLE, "
     "c.column_id AS COLUMN_ID FROM main.tab_columns c JOIN main.tabs t ON t.owner = c.owner AND "
     "t.table_name = c.table_name WHERE %TABLEVISIBLE"},
    {"ALL_TAB_PARTITIONS",
     "SELECT %PARTITIONCOLUMNS FROM main.tab_partitions p JOIN main.tabs t ON t.owner = p.table_owner AND "
     "t.table_name = p.table_name WHERE %TABLEVISIBLE"},
    {"USER_TAB_PARTITIONS",
     "SELECT p.table_name AS TABLE_NAME, 'NO' AS COMPOSITE, p.partition_name AS PARTITION_NAME, "
     "0 AS SUBPARTITION_COUNT, p.high_value AS HIGH_VALUE, length(p.high_value) AS HIGH_VALUE_LENGTH, "
     "p.partition_position AS PARTITION_POSITION, p.tablespace_name AS TABLESPACE_NAME "
     "FROM main.tab_partitions p WHERE p.table_owner = $USER"},
    {"DBA_TAB_PARTITIONS", "SELECT %PARTITIONCOLUMNS FROM main.tab_partitions p"},
    {"ALL_USERS", "SELECT u.username AS USERNAME, u.user_id AS USER_ID, u.created AS CREATED%USERS12 "
                  "FROM main.users u"},
    {"USER_USERS",
     "SELECT u.username AS USERNAME, u.user_id AS USER_ID, u.account_status AS ACCOUNT_STATUS, "
     "NULL AS LOCK_DATE, NULL AS EXPIRY_DATE, u.default_tablespace AS DEFAULT_TABLESPACE, "
     "u.temporary_tablespace AS TEMPORARY_TABLESPACE, u.created AS CREATED, NULL AS INITIAL_RSRC_CONSUMER_GROUP, "
     "NULL AS EXTERNAL_NAME FROM main.users u WHERE u.username = $USER"},
    {"DBA_USERS",
     "SELECT u.username AS USERNAME, u.user_id AS USER_ID, NULL AS PASSWORD, u.account_status AS ACCOUNT_STATUS, "
     "CASE WHEN u.account_status LIKE '%LOCKED%' THEN u.created END AS LOCK_DATE, NULL AS EXPIRY_DATE, "
     "u.default_tablespace AS DEFAULT_TABLESPACE, u.temporary_tablespace AS TEMPORARY_TABLESPACE, "
     "u.created AS CREATED, u.profile AS PROFILE, 'DEFAULT_CONSUMER_GROUP' AS INITIAL_RSRC_CONSUMER_GROUP, "
     "NULL AS EXTERNAL_NAME%USERS11 FROM main.users u"},
    {"DBA_ROLES", "SELECT r.role AS ROLE, r.password_required AS PASSWORD_REQUIRED%ROLES11 FROM main.roles r"},
    {"DBA_PROFILES", "SELECT p.profile AS PROFILE, p.resource_name AS RESOURCE_NAME, p.resource_type AS RESOURCE_TYPE, "
                     "p.limit_value AS LIMIT FROM main.profiles p"},
    {"USER_SYS_PRIVS", "SELECT s.grantee AS USERNAME, s.privilege AS PRIVILEGE, s.admin_option AS ADMIN_OPTION "
                       "FROM main.sys_privs s WHERE s.grantee IN ($USER, 'PUBLIC')"},
    {"USER_ROLE_PRIVS",
     "SELECT r.grantee AS USERNAME, r.granted_role AS GRANTED_ROLE, r.admin_option AS ADMIN_OPTION, "
     "r.default_role AS DEFAULT_ROLE, 'NO' AS OS_GRANTED FROM main.role_privs r WHERE r.grantee IN ($USER, 'PUBLIC')"},
    {"DBA_SYS_PRIVS",
     "SELECT s.grantee AS GRANTEE, s.privilege AS PRIVILEGE, s.admin_option AS ADMIN_OPTION FROM main.sys_privs s"},
    {"DBA_ROLE_PRIVS", "SELECT r.grantee AS GRANTEE, r.granted_role AS GRANTED_ROLE, r.admin_option AS ADMIN_OPTION, "
                       "r.default_role AS DEFAULT_ROLE FROM main.role_privs r"},
    {"ROLE_SYS_PRIVS",
     "SELECT s.grantee AS ROLE, s.privilege AS PRIVILEGE, s.admin_option AS ADMIN_OPTION FROM main.sys_privs s "
     "WHERE s.grantee IN (SELECT role FROM temp.sess_roles)"},
    {"USER_TAB_PRIVS",
     "SELECT p.grantee AS GRANTEE, p.owner AS OWNER, p.object_name AS TABLE_NAME, p.grantor AS GRANTOR, "
     "p.privilege AS PRIVILEGE, p.grantable AS GRANTABLE, 'NO' AS HIERARCHY FROM main.obj_privs p "
     "WHERE $USER IN (p.grantee, p.owner, p.grantor)"},
    {"ALL_TAB_PRIVS",
     "SELECT p.grantor AS GRANTOR, p.grantee AS GRANTEE, p.owner AS TABLE_SCHEMA, p.object_name AS TABLE_NAME, "
     "p.privilege AS PRIVILEGE, p.grantable AS GRANTABLE, 'NO' AS HIERARCHY FROM main.obj_privs p "
     "WHERE p.grantee IN $GRANTEES OR p.owner = $USER OR p.grantor = $USER"},
    {"DBA_TAB_PRIVS",
     "SELECT p.grantee AS GRANTEE, p.owner AS OWNER, p.object_name AS TABLE_NAME, p.grantor AS GRANTOR, "
     "p.privilege AS PRIVILEGE, p.grantable AS GRANTABLE, 'NO' AS HIERARCHY FROM main.obj_privs p"},
    {"ALL_DIRECTORIES",
     "SELECT d.owner AS OWNER, d.directory_name AS DIRECTORY_NAME, d.directory_path AS DIRECTORY_PATH "
     "FROM main.directories d WHERE $SYSDBA = 1 "
     "OR EXISTS (SELECT 1 FROM main.obj_privs p WHERE p.owner = 'SYS' AND p.object_name = d.directory_name "
     "AND p.grantee IN $GRANTEES) OR $HASPRIV('CREATE ANY DIRECTORY','DROP ANY DIRECTORY')) > 0"},
    {"DBA_DIRECTORIES",
     "SELECT d.owner AS OWNER, d.directory_name AS DIRECTORY_NAME, d.directory_path AS DIRECTORY_PATH "
     "FROM main.directories d"},
    {"ALL_DB_LINKS",
     "SELECT l.owner AS OWNER, l.db_link AS DB_LINK, l.username AS USERNAME, l.host AS HOST, l.created AS CREATED "
     "FROM main.db_links l WHERE l.owner IN ($USER, 'PUBLIC')"},
    {"USER_DB_LINKS",
     "SELECT l.db_link AS DB_LINK, l.username AS USERNAME, NULL AS PASSWORD, l.host AS HOST, l.created AS CREATED "
     "FROM main.db_links l WHERE l.owner = $USER"},
    {"DBA_DB_LINKS",
     "SELECT l.owner AS OWNER, l.db_link AS DB_LINK, l.username AS USERNAME, l.host AS HOST, l.created AS CREATED "
     "FROM main.db_links l"},
    {"USER_TABLESPACES",
     "SELECT %TABLESPACECOLUMNS FROM main.tablespaces s WHERE "
     "EXISTS (SELECT 1 FROM main.ts_quotas q WHERE q.username = $USER AND q.tablespace_name = s.tablespace_name "
     "AND q.max_bytes <> 0) OR $HASPRIV('UNLIMITED TABLESPACE')) > 0"},
    {"DBA_TABLESPACES", "SELECT %TABLESPACECOLUMNS FROM main.tablespaces s"},
    {"DBA_DATA_FILES",
     "SELECT s.file_name AS FILE_NAME, s.rowid AS FILE_ID, s.tablespace_name AS TABLESPACE_NAME, 104857600 AS BYTES, "
     "12800 AS BLOCKS, 'AVAILABLE' AS STATUS, s.rowid AS RELATIVE_FNO, 'YES' AS AUTOEXTENSIBLE, "
     "34359721984 AS MAXBYTES, 4194302 AS MAXBLOCKS, 1280 AS INCREMENT_BY, 103809024 AS USER_BYTES, "
     "12672 AS USER_BLOCKS, CASE WHEN s.tablespace_name = 'SYSTEM' THEN 'SYSTEM' WHEN s.status = 'READ ONLY' "
     "THEN 'READONLY' ELSE 'ONLINE' END AS ONLINE_STATUS FROM main.tablespaces s WHERE s.contents <> 'TEMPORARY'"},
    {"DBA_TEMP_FILES",
     "SELECT s.file_name AS FILE_NAME, 1 AS FILE_ID, s.tablespace_name AS TABLESPACE_NAME, 104857600 AS BYTES, "
     "12800 AS BLOCKS, 'ONLINE' AS STATUS, 1 AS RELATIVE_FNO, 'YES' AS AUTOEXTENSIBLE, 34359721984 AS MAXBYTES, "
     "4194302 AS MAXBLOCKS, 80 AS INCREMENT_BY, 103809024 AS USER_BYTES, 12672 AS USER_BLOCKS "
     "FROM main.tablespaces s WHERE s.contents = 'TEMPORARY'"},
    {"USER_TS_QUOTAS",
     "SELECT q.tablespace_name AS TABLESPACE_NAME, 0 AS BYTES, q.max_bytes AS MAX_BYTES, 0 AS BLOCKS, "
     "CASE WHEN q.max_bytes < 0 THEN -1 ELSE q.max_bytes / 8192 END AS MAX_BLOCKS, 'NO' AS DROPPED "
     "FROM main.ts_quotas q WHERE q.username = $USER"},
    {"DBA_TS_QUOTAS",
     "SELECT q.tablespace_name AS TABLESPACE_NAME, q.username AS USERNAME, 0 AS BYTES, q.max_bytes AS MAX_BYTES, "
     "0 AS BLOCKS, CASE WHEN q.max_bytes < 0 THEN -1 ELSE q.max_bytes / 8192 END AS MAX_BLOCKS, 'NO' AS DROPPED "
     "FROM main.ts_quotas q"},
    // The free extents of the tablespaces the user may write in (a quota or UNLIMITED TABLESPACE).
    {"USER_FREE_SPACE",
     "SELECT %FREESPACECOLUMNS FROM %FREESPACESOURCE WHERE f.bytes > 0 AND ("
     "EXISTS (SELECT 1 FROM main.ts_quotas q WHERE q.username = $USER AND q.tablespace_name = f.tablespace_name "
     "AND q.max_bytes <> 0) OR $HASPRIV('UNLIMITED TABLESPACE')) > 0)"},
    {"DBA_FREE_SPACE", "SELECT %FREESPACECOLUMNS FROM %FREESPACESOURCE WHERE f.bytes > 0"},
    {"USER_SOURCE", "SELECT s.name AS NAME, s.type AS TYPE, s.line AS LINE, s.text AS TEXT FROM main.source s "
                    "WHERE s.owner = $USER"},
    {"ALL_SOURCE",
     "SELECT s.owner AS OWNER, s.name AS NAME, s.type AS TYPE, s.line AS LINE, s.text AS TEXT FROM main.source s "
     "WHERE s.owner = $USER OR $SYSDBA = 1 OR EXISTS (SELECT 1 FROM main.obj_privs p WHERE p.owner = s.owner "
     "AND p.object_name = s.name AND p.grantee IN $GRANTEES) "
     "OR $HASPRIV('EXECUTE ANY PROCEDURE','CREATE ANY PROCEDURE')) > 0"},
    {"ALL_CLUSTERS",
     "SELECT o.owner AS OWNER, o.object_name AS CLUSTER_NAME, NULL AS TABLESPACE_NAME, NULL AS PCT_FREE, "
     "NULL AS PCT_USED, NULL AS KEY_SIZE, NULL AS INI_TRANS, NULL AS MAX_TRANS, NULL AS INITIAL_EXTENT, "
     "NULL AS NEXT_EXTENT, NULL AS MIN_EXTENTS, NULL AS MAX_EXTENTS, NULL AS PCT_INCREASE, NULL AS FREELISTS, "
     "NULL AS FREELIST_GROUPS, NULL AS AVG_BLOCKS_PER_KEY, 'INDEX' AS CLUSTER_TYPE, NULL AS FUNCTION, "
     "NULL AS HASHKEYS, NULL AS DEGREE, NULL AS INSTANCES, NULL AS CACHE, NULL AS BUFFER_POOL, "
     "NULL AS SINGLE_TABLE, NULL AS DEPENDENCIES FROM main.objects o WHERE o.object_type = 'CLUSTER' "
     "AND %OBJECTVISIBLE"},
    {"USER_CONSTRAINTS", "SELECT c.owner AS OWNER, %CONSTRAINTCOLUMNS FROM main.constraints c WHERE c.owner = $USER"},
    {"ALL_CONSTRAINTS",
     "SELECT c.owner AS OWNER, %CONSTRAINTCOLUMNS FROM main.constraints c JOIN main.tabs t ON t.owner = c.owner AND "
     "t.table_name = c.table_name WHERE %TABLEVISIBLE"},
    {"DBA_CONSTRAINTS", "SELECT c.owner AS OWNER, %CONSTRAINTCOLUMNS FROM main.constraints c"},
    {"USER_CONS_COLUMNS",
     "SELECT cc.owner AS OWNER, cc.constraint_name AS CONSTRAINT_NAME, cc.table_name AS TABLE_NAME, "
     "cc.column_name AS COLUMN_NAME, cc.position AS POSITION FROM main.cons_columns cc WHERE cc.owner = $USER"},
    {"ALL_CONS_COLUMNS",
     "SELECT cc.owner AS OWNER, cc.constraint_name AS CONSTRAINT_NAME, cc.table_name AS TABLE_NAME, "
     "cc.column_name AS COLUMN_NAME, cc.position AS POSITION FROM main.cons_columns cc JOIN main.tabs t "
     "ON t.owner = cc.owner AND t.table_name = cc.table_name WHERE %TABLEVISIBLE"},
    {"DBA_CONS_COLUMNS",
     "SELECT cc.owner AS OWNER, cc.constraint_name AS CONSTRAINT_NAME, cc.table_name AS TABLE_NAME, "
     "cc.column_name AS COLUMN_NAME, cc.position AS POSITION FROM main.cons_columns cc"},
    {"USER_INDEXES", "SELECT %INDEXCOLUMNS FROM main.indexes i WHERE i.owner = $USER"},
    {"ALL_INDEXES", "SELECT i.owner AS OWNER, %INDEXCOLUMNS FROM main.indexes i JOIN main.tabs t ON "
                    "t.owner = i.table_owner AND t.table_name = i.table_name WHERE %TABLEVISIBLE"},
    {"DBA_INDEXES", "SELECT i.owner AS OWNER, %INDEXCOLUMNS FROM main.indexes i"},
    {"USER_IND_COLUMNS",
     "SELECT ic.index_name AS INDEX_NAME, ic.table_name AS TABLE_NAME, %INDCOLUMNCOLUMNS FROM %INDCOLUMNSOURCE "
     "WHERE ic.index_owner = $USER OR ic.table_owner = $USER"},
    {"ALL_IND_COLUMNS",
     "SELECT ic.index_owner AS INDEX_OWNER, ic.index_name AS INDEX_NAME, ic.table_owner AS TABLE_OWNER, "
     "ic.table_name AS TABLE_NAME, %INDCOLUMNCOLUMNS FROM %INDCOLUMNSOURCE JOIN main.tabs t ON "
     "t.owner = ic.table_owner AND t.table_name = ic.table_name WHERE %TABLEVISIBLE"},
    {"DBA_IND_COLUMNS",
     "SELECT ic.index_owner AS INDEX_OWNER, ic.index_name AS INDEX_NAME, ic.table_owner AS TABLE_OWNER, "
     "ic.table_name AS TABLE_NAME, %INDCOLUMNCOLUMNS FROM %INDCOLUMNSOURCE"},
    {"USER_SEGMENTS", "SELECT %USERSEGMENTCOLUMNS FROM %SEGMENTSOURCE WHERE s.owner = $USER"},
    {"DBA_SEGMENTS", "SELECT %DBASEGMENTCOLUMNS FROM %SEGMENTSOURCE"},
    {"USER_SEQUENCES", "SELECT %SEQUENCECOLUMNS FROM main.sequences s WHERE s.sequence_owner = $USER"},
    {"ALL_SEQUENCES",
     "SELECT s.sequence_owner AS SEQUENCE_OWNER, %SEQUENCECOLUMNS FROM main.sequences s "
     "WHERE s.sequence_owner = $USER OR $SYSDBA = 1 "
     "OR EXISTS (SELECT 1 FROM main.obj_privs p WHERE p.owner = s.sequence_owner AND "
     "p.object_name = s.sequence_name AND p.grantee IN $GRANTEES) OR $HASPRIV('SELECT ANY SEQUENCE')) > 0"},
    {"DBA_SEQUENCES", "SELECT s.sequence_owner AS SEQUENCE_OWNER, %SEQUENCECOLUMNS FROM main.sequences s"},
    {"USER_SYNONYMS", "SELECT s.synonym_name AS SYNONYM_NAME, s.table_owner AS TABLE_OWNER, "
                      "s.table_name AS TABLE_NAME, s.db_link AS DB_LINK%SYN121 FROM main.synonyms s "
                      "WHERE s.owner = $USER"},
    {"ALL_SYNONYMS", "SELECT s.owner AS OWNER, s.synonym_name AS SYNONYM_NAME, s.table_owner AS TABLE_OWNER, "
                     "s.table_name AS TABLE_NAME, s.db_link AS DB_LINK%SYN121 FROM main.synonyms s"},
    {"DBA_SYNONYMS", "SELECT s.owner AS OWNER, s.synonym_name AS SYNONYM_NAME, s.table_owner AS TABLE_OWNER, "
                     "s.table_name AS TABLE_NAME, s.db_link AS DB_LINK%SYN121 FROM main.synonyms s"},
    {"USER_VIEWS", "SELECT v.view_name AS VIEW_NAME, %VIEWCOLUMNS FROM main.views v WHERE v.owner = $USER"},
    {"ALL_VIEWS",
     "SELECT v.owner AS OWNER, v.view_name AS VIEW_NAME, %VIEWCOLUMNS FROM main.views v WHERE %VIEWVISIBLE"},
    {"DBA_VIEWS", "SELECT v.owner AS OWNER, v.view_name AS VIEW_NAME, %VIEWCOLUMNS FROM main.views v"},
    {"USER_ERRORS", "SELECT %ERRORCOLUMNS FROM main.errors e WHERE e.owner = $USER"},
    {"ALL_ERRORS", "SELECT e.owner AS OWNER, %ERRORCOLUMNS FROM main.errors e WHERE e.owner = $USER OR $SYSDBA = 1 "
                   "OR EXISTS (SELECT 1 FROM main.obj_privs p WHERE p.owner = e.owner AND p.object_name = e.name "
                   "AND p.grantee IN $GRANTEES) OR $HASPRIV('EXECUTE ANY PROCEDURE','CREATE ANY PROCEDURE')) > 0"},
    {"DBA_ERRORS", "SELECT e.owner AS OWNER, %ERRORCOLUMNS FROM main.errors e"},
    {"NLS_DATABASE_PARAMETERS", "%NLSDATABASE"},
    {"V$DATABASE", "%VDATABASE"},
    // Running Data Pump jobs that move table data (exports and imports) report it, in megabytes, as
    // Oracle's do (9.2 has the view, and no jobs).
    {"V$SESSION_LONGOPS",
     "SELECT 100 + j.rowid AS SID, 1 AS \"SERIAL#\", j.job_name AS OPNAME, NULL AS TARGET, "
     "j.operation AS TARGET_DESC, ora_datapump_longop(j.detail, 'SOFAR') AS SOFAR, "
     "ora_datapump_longop(j.detail, 'TOTALWORK') AS TOTALWORK, 'MB' AS UNITS, "
     "ora_datapump_longop(j.detail, 'START') AS START_TIME, %NOW AS LAST_UPDATE_TIME%LONGOPSTIMESTAMP, "
     "ora_datapump_longop(j.detail, 'REMAINING') AS TIME_REMAINING, "
     "ora_datapump_longop(j.detail, 'ELAPSED') AS ELAPSED_SECONDS, 0 AS CONTEXT, "
     "j.job_name || ': ' || j.operation || ' : ' || ora_datapump_longop(j.detail, 'SOFAR') || ' out of ' || "
     "ora_datapump_longop(j.detail, 'TOTALWORK') || ' MB done' AS MESSAGE, j.owner_name AS USERNAME, "
     "NULL AS SQL_ADDRESS, NULL AS SQL_HASH_VALUE%LONGOPSSQLID%LONGOPS111, 0 AS QCSID%LONGOPS121 "
     "FROM main.datapump_jobs j WHERE j.state IN ('EXECUTING', 'COMPLETING', 'STOP PENDING', 'STOPPING') "
     "AND j.operation <> 'SQL_FILE' AND %MASTERTABLE"},
    {"ALL_CONTEXT", "SELECT NULL AS NAMESPACE, NULL AS SCHEMA, NULL AS PACKAGE WHERE 0"},
    {"ALL_DIMENSIONS",
     "SELECT o.owner AS OWNER, o.object_name AS DIMENSION_NAME, 'N' AS INVALID, 'VALID' AS COMPILE_STATE, "
     "1 AS REVISION FROM main.objects o WHERE o.object_type = 'DIMENSION' AND %OBJECTVISIBLE"},
    {"ALL_INDEXTYPES",
     "SELECT NULL AS OWNER, NULL AS INDEXTYPE_NAME, NULL AS IMPLEMENTATION_SCHEMA, NULL AS IMPLEMENTATION_NAME, "
     "NULL AS INTERFACE_VERSION, NULL AS IMPLEMENTATION_VERSION, NULL AS NUMBER_OF_OPERATORS, "
     "NULL AS PARTITIONING, NULL AS ARRAY_DML, NULL AS MAINTENANCE_TYPE WHERE 0"},
    {"ALL_JAVA_CLASSES",
     "SELECT o.owner AS OWNER, o.object_name AS NAME, 0 AS MAJOR, 0 AS MINOR, 'CLASS' AS KIND, "
     "'PUBLIC' AS ACCESSIBILITY, 'NO' AS IS_INNER, 'NO' AS IS_ABSTRACT, 'NO' AS IS_FINAL, 'NO' AS IS_DEBUG, "
     "o.object_name || '.java' AS SOURCE, 'java/lang/Object' AS SUPER, NULL AS OUTER "
     "FROM main.objects o WHERE o.object_type = 'JAVA CLASS' AND %OBJECTVISIBLE"},
    {"ALL_LIBRARIES", "SELECT o.owner AS OWNER, o.object_name AS LIBRARY_NAME, NULL AS FILE_SPEC, 'Y' AS DYNAMIC, "
                      "o.status AS STATUS FROM main.objects o WHERE o.object_type = 'LIBRARY' AND %OBJECTVISIBLE"},
    {"ALL_MVIEWS",
     "SELECT NULL AS OWNER, NULL AS MVIEW_NAME, NULL AS CONTAINER_NAME, NULL AS QUERY, NULL AS QUERY_LEN, "
     "NULL AS UPDATABLE, NULL AS UPDATE_LOG, NULL AS MASTER_ROLLBACK_SEG, NULL AS MASTER_LINK, "
     "NULL AS REWRITE_ENABLED, NULL AS REWRITE_CAPABILITY, NULL AS REFRESH_MODE, NULL AS REFRESH_METHOD, "
     "NULL AS BUILD_MODE, NULL AS FAST_REFRESHABLE WHERE 0"},
    {"ALL_MVIEW_LOGS",
     "SELECT NULL AS LOG_OWNER, NULL AS MASTER, NULL AS LOG_TABLE, NULL AS LOG_TRIGGER, NULL AS ROWIDS, "
     "NULL AS PRIMARY_KEY, NULL AS OBJECT_ID, NULL AS FILTER_COLUMNS, NULL AS SEQUENCE, "
     "NULL AS INCLUDE_NEW_VALUES WHERE 0"},
    {"ALL_OPERATORS", "SELECT NULL AS OWNER, NULL AS OPERATOR_NAME, NULL AS NUMBER_OF_BINDS WHERE 0"},
    {"DBA_ROLLBACK_SEGS",
     "SELECT 'SYSTEM' AS SEGMENT_NAME, 'SYS' AS OWNER, 'SYSTEM' AS TABLESPACE_NAME, 0 AS SEGMENT_ID, "
     "1 AS FILE_ID, 128 AS BLOCK_ID, 114688 AS INITIAL_EXTENT, 57344 AS NEXT_EXTENT, 1 AS MIN_EXTENTS, "
     "32765 AS MAX_EXTENTS, NULL AS PCT_INCREASE, 'ONLINE' AS STATUS, NULL AS INSTANCE_NUM, 1 AS RELATIVE_FNO "
     "UNION ALL SELECT '_SYSSMU1_1518548437$', 'PUBLIC', 'UNDOTBS1', 1, 3, 128, 131072, 65536, 2, 32765, NULL, "
     "'ONLINE', NULL, 3 "
     "UNION ALL SELECT '_SYSSMU2_2082490410$', 'PUBLIC', 'UNDOTBS1', 2, 3, 144, 131072, 65536, 2, 32765, NULL, "
     "'ONLINE', NULL, 3"},
    {"ALL_TRIGGERS",
     "SELECT o.owner AS OWNER, o.object_name AS TRIGGER_NAME, NULL AS TRIGGER_TYPE, NULL AS TRIGGERING_EVENT, "
     "NULL AS TABLE_OWNER, NULL AS BASE_OBJECT_TYPE, NULL AS TABLE_NAME, NULL AS COLUMN_NAME, "
     "NULL AS REFERENCING_NAMES, NULL AS WHEN_CLAUSE, 'ENABLED' AS STATUS, NULL AS DESCRIPTION, "
     "'PL/SQL     ' AS ACTION_TYPE, NULL AS TRIGGER_BODY FROM main.objects o WHERE o.object_type = 'TRIGGER' "
     "AND %OBJECTVISIBLE"},
    {"ALL_TYPES",
     "SELECT o.owner AS OWNER, o.object_name AS TYPE_NAME, NULL AS TYPE_OID, 'OBJECT' AS TYPECODE, "
     "0 AS ATTRIBUTES, 0 AS METHODS, 'NO' AS PREDEFINED, 'NO' AS INCOMPLETE, 'YES' AS FINAL, "
     "'YES' AS INSTANTIABLE, NULL AS SUPERTYPE_OWNER, NULL AS SUPERTYPE_NAME, 0 AS LOCAL_ATTRIBUTES, "
     "0 AS LOCAL_METHODS, NULL AS TYPEID FROM main.objects o WHERE o.object_type = 'TYPE' AND %OBJECTVISIBLE"},
    {"DATABASE_EXPORT_OBJECTS",
     "SELECT e.object_path AS OBJECT_PATH, e.comments AS COMMENTS, e.named AS NAMED FROM main.export_objects e "
     "WHERE e.kind = 'DATABASE'",
     10},
    {"SCHEMA_EXPORT_OBJECTS",
     "SELECT e.object_path AS OBJECT_PATH, e.comments AS COMMENTS, e.named AS NAMED FROM main.export_objects e "
     "WHERE e.kind = 'SCHEMA'",
     10},
    {"TABLE_EXPORT_OBJECTS",
     "SELECT e.object_path AS OBJECT_PATH, e.comments AS COMMENTS, e.named AS NAMED FROM main.export_objects e "
     "WHERE e.kind = 'TABLE'",
     10},
    {"USER_DATAPUMP_JOBS",
     "SELECT j.job_name AS JOB_NAME, j.operation AS OPERATION, j.job_mode AS JOB_MODE, j.state AS STATE, "
     "j.degree AS DEGREE, j.attached_sessions AS ATTACHED_SESSIONS%DPSESSIONS FROM main.datapump_jobs j "
     "WHERE j.owner_name = $USER AND %MASTERTABLE",
     10},
    {"DBA_DATAPUMP_JOBS",
     "SELECT j.owner_name AS OWNER_NAME, j.job_name AS JOB_NAME, j.operation AS OPERATION, j.job_mode AS JOB_MODE, "
     "j.state AS STATE, j.degree AS DEGREE, j.attached_sessions AS ATTACHED_SESSIONS%DPSESSIONS "
     "FROM main.datapump_jobs j WHERE %MASTERTABLE",
     10},
    {"DBA_DATAPUMP_SESSIONS",
     "SELECT NULL AS OWNER_NAME, NULL AS JOB_NAME%DPINSTANCE, NULL AS SADDR, NULL AS SESSION_TYPE WHERE 0", 10},
    {"GLOBAL_NAME", "SELECT %GLOBALNAME AS GLOBAL_NAME"},
    {"V$VERSION", "%BANNER"},
    {"V$INSTANCE", "SELECT 1 AS INSTANCE_NUMBER, 'orcl' AS INSTANCE_NAME, 'sandbox' AS HOST_NAME, %VERSION AS VERSION, "
                   "'OPEN' AS STATUS"},
};

// The release the profile plays: 112 for "11.2.0.4.0".
int releaseOf(const DatabaseProfile &p)
{
    const QStringList parts = p.version.split(QLatin1Char('.'));
    return parts.value(0).toInt() * 10 + parts.value(1).toInt();
}

// A version-dependent part of a view: the text from a release on, nothing before.
QString since(int release, int first, const char *text)
{
    return release >= first ? QString::fromLatin1(text) : QString();
}

// The columns of DBA_SEGMENTS, or of USER_SEGMENTS (without OWNER, HEADER_FILE, HEADER_BLOCK and
// RELATIVE_FNO), over the segment source s.
QString segmentColumns(bool dba, int release)
{
    const QString file = QStringLiteral("(SELECT f.rowid FROM main.tablespaces f WHERE "
                                        "f.tablespace_name = s.tablespace_name)");
    QString c = dba ? QStringLiteral("s.owner AS OWNER, ") : QString();
    c += QStringLiteral("s.segment_name AS SEGMENT_NAME, s.partition_name AS PARTITION_NAME, "
                        "s.segment_type AS SEGMENT_TYPE, ");
    c += since(release, 111,
               "CASE WHEN (SELECT f.segment_space_management FROM main.tablespaces f WHERE "
               "f.tablespace_name = s.tablespace_name) = 'AUTO' THEN 'ASSM' ELSE 'MSSM' END "
               "AS SEGMENT_SUBTYPE, ");
    c += QStringLiteral("s.tablespace_name AS TABLESPACE_NAME, ");
    if (dba)
        c += file
             + QStringLiteral(" AS HEADER_FILE, (SELECT 2 + 8 * min(o.object_id) FROM main.objects o WHERE "
                              "o.owner = s.owner AND o.object_name = s.segment_name) AS HEADER_BLOCK, ");
    c += QStringLiteral("s.bytes AS BYTES, s.bytes / 8192 AS BLOCKS, s.extents AS EXTENTS, "
                        "s.initial_extent AS INITIAL_EXTENT, 1048576 AS NEXT_EXTENT, 1 AS MIN_EXTENTS, "
                        "2147483645 AS MAX_EXTENTS, ");
    c += since(release, 111, "2147483645 AS MAX_SIZE, NULL AS RETENTION, NULL AS MINRETENTION, ");
    c += QStringLiteral("NULL AS PCT_INCREASE, NULL AS FREELISTS, NULL AS FREELIST_GROUPS, ");
    if (dba)
        c += file + QStringLiteral(" AS RELATIVE_FNO, ");
    c += QStringLiteral("'DEFAULT' AS BUFFER_POOL");
    c += since(release, 112, ", 'DEFAULT' AS FLASH_CACHE, 'DEFAULT' AS CELL_FLASH_CACHE");
    c += since(release, 121,
               ", 'DISABLED' AS INMEMORY, NULL AS INMEMORY_PRIORITY, NULL AS INMEMORY_DISTRIBUTE, "
               "NULL AS INMEMORY_DUPLICATE, NULL AS INMEMORY_COMPRESSION");
    return c;
}

// The database's NLS settings as it was created (AL32UTF8, American).
QString nlsDatabase(const DatabaseProfile &p)
{
    const char *const rows[][2] = {
        {"NLS_LANGUAGE", "AMERICAN"},
        {"NLS_TERRITORY", "AMERICA"},
        {"NLS_CURRENCY", "$"},
        {"NLS_ISO_CURRENCY", "AMERICA"},
        {"NLS_NUMERIC_CHARACTERS", ".,"},
        {"NLS_CHARACTERSET", "AL32UTF8"},
        {"NLS_CALENDAR", "GREGORIAN"},
        {"NLS_DATE_FORMAT", "DD-MON-RR"},
        {"NLS_DATE_LANGUAGE", "AMERICAN"},
        {"NLS_SORT", "BINARY"},
        {"NLS_TIME_FORMAT", "HH.MI.SSXFF AM"},
        {"NLS_TIMESTAMP_FORMAT", "DD-MON-RR HH.MI.SSXFF AM"},
        {"NLS_TIME_TZ_FORMAT", "HH.MI.SSXFF AM TZR"},
        {"NLS_TIMESTAMP_TZ_FORMAT", "DD-MON-RR HH.MI.SSXFF AM TZR"},
        {"NLS_DUAL_CURRENCY", "$"},
        {"NLS_COMP", "BINARY"},
        {"NLS_LENGTH_SEMANTICS", "BYTE"},
        {"NLS_NCHAR_CONV_EXCP", "FALSE"},
        {"NLS_NCHAR_CHARACTERSET", "AL16UTF16"},
    };
    QStringList parts;
    for (const auto &r : rows)
        parts
            << QStringLiteral("SELECT '%1' AS PARAMETER, '%2' AS VALUE").arg(QLatin1String(r[0]), QLatin1String(r[1]));
    parts << QStringLiteral("SELECT 'NLS_RDBMS_VERSION', '%1'").arg(p.version);
    return parts.join(QStringLiteral(" UNION ALL "));
}

// V$DATABASE: one row, a database in NOARCHIVELOG mode without a standby, with the columns of the
// release.
QString vDatabase(const DatabaseProfile &p, int release)
{
    // A DBID that stays the same for the database: from its name.
    quint32 dbid = 2166136261u;
    for (const QChar ch : p.name)
        dbid = (dbid ^ ch.unicode()) * 16777619u;
    dbid = 1000000000u + dbid % 3000000000u;
    const QString created = QStringLiteral("(SELECT min(u.created) FROM main.users u)");
    QString c =
        QStringLiteral("SELECT %1 AS DBID, 'ORCL' AS NAME, %2 AS CREATED, 1 AS \"RESETLOGS_CHANGE#\", "
                       "%2 AS RESETLOGS_TIME, NULL AS \"PRIOR_RESETLOGS_CHANGE#\", "
                       "NULL AS PRIOR_RESETLOGS_TIME, 'NOARCHIVELOG' AS LOG_MODE, %3 AS \"CHECKPOINT_CHANGE#\", "
                       "%3 AS \"ARCHIVE_CHANGE#\", 'CURRENT' AS CONTROLFILE_TYPE, %2 AS CONTROLFILE_CREATED, "
                       "1 AS \"CONTROLFILE_SEQUENCE#\", %3 AS \"CONTROLFILE_CHANGE#\", %2 AS CONTROLFILE_TIME, "
                       "'NOT ALLOWED' AS OPEN_RESETLOGS, %2 AS VERSION_TIME, 'READ WRITE' AS OPEN_MODE, "
                       "'MAXIMUM PERFORMANCE' AS PROTECTION_MODE, 'UNPROTECTED' AS PROTECTION_LEVEL, "
                       "'ENABLED' AS REMOTE_ARCHIVE, %1 AS \"ACTIVATION#\", %1 AS \"SWITCHOVER#\", "
                       "'PRIMARY' AS DATABASE_ROLE, %3 AS \"ARCHIVELOG_CHANGE#\", ")
            .arg(dbid)
            .arg(created, QStringLiteral("(1000000 + coalesce((SELECT m.value FROM main.meta m WHERE "
                                         "m.key = 'version'), 0))"));
    c += since(release, 111, "'DISABLED' AS ARCHIVELOG_COMPRESSION, ");
    c += QStringLiteral("'NOT ALLOWED' AS SWITCHOVER_STATUS, 'DISABLED' AS DATAGUARD_BROKER, 'NONE' AS GUARD_STATUS, "
                        "'NO' AS SUPPLEMENTAL_LOG_DATA_MIN, 'NO' AS SUPPLEMENTAL_LOG_DATA_PK, "
                        "'NO' AS SUPPLEMENTAL_LOG_DATA_UI, 'NO' AS FORCE_LOGGING, %1 AS PLATFORM_ID, "
                        "'%2' AS PLATFORM_NAME, 1 AS \"RECOVERY_TARGET_INCARNATION#\", "
                        "1 AS \"LAST_OPEN_INCARNATION#\", (1000000 + coalesce((SELECT m.value FROM main.meta m "
                        "WHERE m.key = 'version'), 0)) AS CURRENT_SCN, 'NO' AS FLASHBACK_ON, "
                        "'NO' AS SUPPLEMENTAL_LOG_DATA_FK, 'NO' AS SUPPLEMENTAL_LOG_DATA_ALL, "
                        "'orcl' AS DB_UNIQUE_NAME, NULL AS STANDBY_BECAME_PRIMARY_SCN")
             .arg(p.windows ? 12 : 13)
             .arg(p.windows ? QStringLiteral("Microsoft Windows x86 64-bit") : QStringLiteral("Linux x86 64-bit"));
    c += since(release, 102,
               ", 'DISABLED' AS FS_FAILOVER_STATUS, NULL AS FS_FAILOVER_CURRENT_TARGET, "
               "0 AS FS_FAILOVER_THRESHOLD, NULL AS FS_FAILOVER_OBSERVER_PRESENT, "
               "NULL AS FS_FAILOVER_OBSERVER_HOST, 'NO' AS CONTROLFILE_CONVERTED, "
               "NULL AS PRIMARY_DB_UNIQUE_NAME, 'NO' AS SUPPLEMENTAL_LOG_DATA_PL");
    c += since(release, 112, ", NULL AS \"MIN_REQUIRED_CAPTURE_CHANGE#\"");
    if (release >= 121)
        c += QStringLiteral(", 'NO' AS CDB, 0 AS CON_ID, 'NONE' AS PENDING_ROLE_CHANGE_TASKS, %1 AS CON_DBID, "
                            "'NO' AS FORCE_FULL_DB_CACHING")
                 .arg(dbid);
    return c;
}

// The shared column lists and sources of the views of indexes, constraints, segments, views,
// sequences, synonyms and errors, with the parts that differ by release.
void expandObjectViews(QString &sql, const DatabaseProfile &p, bool segmentSizes)
{
    const int release = releaseOf(p);
    sql.replace(QLatin1String("%FREESPACESOURCE"), QLatin1String(freeSpaceSource));
    sql.replace(QLatin1String("%FREESPACECOLUMNS"), QLatin1String(freeSpaceColumns));
    sql.replace(QLatin1String("%CONSTRAINTCOLUMNS"), QLatin1String(constraintColumns));
    sql.replace(QLatin1String("%INDEXCOLUMNS"), QLatin1String(indexColumns));
    sql.replace(QLatin1String("%INDCOLUMNCOLUMNS"), QLatin1String(indColumnColumns));
    sql.replace(QLatin1String("%INDCOLUMNSOURCE"), QLatin1String(indColumnSource));
    sql.replace(QLatin1String("%VIEWCOLUMNS"), QLatin1String(viewColumns));
    sql.replace(QLatin1String("%VIEWVISIBLE"), QLatin1String(viewVisible));
    sql.replace(QLatin1String("%SEQUENCECOLUMNS"), QLatin1String(sequenceColumns));
    sql.replace(QLatin1String("%ERRORCOLUMNS"), QLatin1String(errorColumns));
    sql.replace(QLatin1String("%SEGMENTSOURCE"), QLatin1String(segmentSource));
    sql.replace(QLatin1String("%USERSEGMENTCOLUMNS"), segmentColumns(false, release));
    sql.replace(QLatin1String("%DBASEGMENTCOLUMNS"), segmentColumns(true, release));
    sql.replace(QLatin1String("%NLSDATABASE"), nlsDatabase(p));
    sql.replace(QLatin1String("%VDATABASE"), vDatabase(p, release));
    sql.replace(QLatin1String("%IDXFLASH"),
                since(release, 112, ", 'DEFAULT' AS FLASH_CACHE, 'DEFAULT' AS CELL_FLASH_CACHE"));
    sql.replace(QLatin1String("%IDX111"), since(release, 111, ", 'VISIBLE' AS VISIBILITY, NULL AS DOMIDX_MANAGEMENT"));
    // An index has its segment when its table has (deferred segment creation, see segmentSource).
    sql.replace(QLatin1String("%IDX112"),
                release < 112   ? QString()
                : !segmentSizes ? QStringLiteral(", 'YES' AS SEGMENT_CREATED")
                                : QStringLiteral(", CASE WHEN (SELECT sum(d.payload) FROM dbstat('main') d WHERE "
                                                 "d.name = i.table_owner || '.' || i.table_name) > 0 THEN 'YES' "
                                                 "ELSE 'NO' END AS SEGMENT_CREATED"));
    sql.replace(QLatin1String("%IDX121"), since(release, 121, ", 'NO' AS ORPHANED_ENTRIES, 'FULL' AS INDEXING"));
    sql.replace(QLatin1String("%VIEWTEXTVC"), since(release, 121, ", substr(v.text, 1, 4000) AS TEXT_VC"));
    sql.replace(QLatin1String("%VIEWS112"), since(release, 112, ", 'N' AS EDITIONING_VIEW, 'N' AS READ_ONLY"));
    sql.replace(QLatin1String("%VIEWS121"),
                since(release, 121, ", 'N' AS CONTAINER_DATA, 'DEFINER' AS BEQUEATH, '0' AS ORIGIN_CON_ID"));
    sql.replace(QLatin1String("%SEQ121"),
                since(release, 121, ", NULL AS PARTITION_COUNT, 'N' AS SESSION_FLAG, 'N' AS KEEP_VALUE"));
    sql.replace(QLatin1String("%ERR101"),
                since(release, 101, ", e.attribute AS ATTRIBUTE, e.message_number AS MESSAGE_NUMBER"));
    sql.replace(QLatin1String("%SYN121"), since(release, 121, ", 0 AS ORIGIN_CON_ID"));
    sql.replace(QLatin1String("%SEGBYTES"),
                QLatin1String("CASE WHEN coalesce(u.payload, 0) <= 1048576 THEN max(1, (coalesce(u.payload, 0) + "
                              "65535) / 65536) * 65536 ELSE 1048576 + (u.payload - 1) / 1048576 * 1048576 END"));
    sql.replace(QLatin1String("%SEGEXTENTS"),
                QLatin1String("CASE WHEN coalesce(u.payload, 0) <= 1048576 THEN max(1, (coalesce(u.payload, 0) + "
                              "65535) / 65536) ELSE 16 + (u.payload - 1) / 1048576 END"));
    // Without SQLite's page statistics every table counts as holding one extent of rows.
    sql.replace(QLatin1String("%USEDBYTES"),
                segmentSizes ? QLatin1String("(SELECT name, sum(payload) AS payload FROM dbstat('main') GROUP BY name)")
                             : QLatin1String("(SELECT NULL AS name, NULL AS payload WHERE 0)"));
    sql.replace(QLatin1String("%HASSEGMENT"),
                release >= 112 && segmentSizes ? QLatin1String("coalesce(u.payload, 0) > 0") : QLatin1String("1"));
    sql.replace(QLatin1String("%PARTEXTENT"), release >= 112 ? QLatin1String("8388608") : QLatin1String("65536"));
    sql.replace(QLatin1String("%LONGOPSTIMESTAMP"), since(release, 102, ", NULL AS TIMESTAMP"));
    sql.replace(QLatin1String("%LONGOPS111"),
                since(release, 111,
                      ", NULL AS SQL_PLAN_HASH_VALUE, NULL AS SQL_EXEC_START, NULL AS SQL_EXEC_ID, "
                      "NULL AS SQL_PLAN_LINE_ID, NULL AS SQL_PLAN_OPERATION, NULL AS SQL_PLAN_OPTIONS"));
    sql.replace(QLatin1String("%LONGOPSSQLID"), since(release, 101, ", NULL AS SQL_ID"));
    sql.replace(QLatin1String("%LONGOPS121"), since(release, 121, ", 0 AS CON_ID"));
}

QString expand(QString sql, const DatabaseProfile &p, bool segmentSizes)
{
    expandObjectViews(sql, p, segmentSizes);
    sql.replace(QLatin1String("%OBJECTCOLUMNS"), QLatin1String(objectColumns));
    sql.replace(QLatin1String("%OBJECTVISIBLE"), QLatin1String(objectVisible));
    sql.replace(QLatin1String("%TABLECOLUMNS"), QLatin1String(tableColumns));
    sql.replace(QLatin1String("%TABLEVISIBLE"), QLatin1String(tableVisible));
    sql.replace(QLatin1String("%TABLESPACECOLUMNS"), QLatin1String(tablespaceColumns));
    sql.replace(QLatin1String("%PARTITIONCOLUMNS"), QLatin1String(partitionColumns));
    const int major = p.majorVersion();
    const bool is12 = major >= 12;
    sql.replace(QLatin1String("%USERS12"),
                is12 ? QLatin1String(", 'NO' AS COMMON, CASE WHEN u.user_id < 84 THEN 'Y' ELSE 'N' END "
                                     "AS ORACLE_MAINTAINED")
                     : QLatin1String(""));
    sql.replace(QLatin1String("%USERS11"),
                major >= 11 ? QLatin1String(", '10G 11G ' AS PASSWORD_VERSIONS, 'N' AS EDITIONS_ENABLED, "
                                            "'PASSWORD' AS AUTHENTICATION_TYPE")
                            : QLatin1String(""));
    sql.replace(QLatin1String("%ROLES11"),
                (major > 11 || p.version.startsWith(QLatin1String("11.2")))
                    ? QLatin1String(", CASE r.password_required WHEN 'YES' THEN 'PASSWORD' ELSE 'NONE' END "
                                    "AS AUTHENTICATION_TYPE")
                    : QLatin1String(""));
    const bool hasDpSessions = major > 10 || p.version.startsWith(QLatin1String("10.2"));
    sql.replace(QLatin1String("%DPSESSIONS"),
                hasDpSessions ? QLatin1String(", j.datapump_sessions AS DATAPUMP_SESSIONS") : QLatin1String(""));
    // A job leaves the views with its master table (also when the table is dropped by hand).
    sql.replace(QLatin1String("%MASTERTABLE"),
                QLatin1String("EXISTS (SELECT 1 FROM main.tabs mt WHERE mt.owner = j.owner_name AND "
                              "mt.table_name = j.job_name)"));
    sql.replace(QLatin1String("%DPINSTANCE"), is12 ? QLatin1String(", NULL AS INSTANCE_ID") : QLatin1String(""));
    sql.replace(QLatin1String("%GLOBALNAME"),
                QStringLiteral("'%1'").arg(QString(p.name).replace(QLatin1Char('-'), QLatin1Char('_'))));
    sql.replace(QLatin1String("%VERSION"), QStringLiteral("'%1'").arg(p.version));
    if (sql.contains(QLatin1String("%BANNER"))) {
        const QString edition = major >= 12   ? QStringLiteral("12c")
                                : major >= 11 ? QStringLiteral("11g")
                                : major >= 10 ? QStringLiteral("10g")
                                              : QStringLiteral("9i");
        QString first = QStringLiteral("Oracle Database %1 Enterprise Edition Release %2 - 64bit Production")
                            .arg(edition, p.version);
        if (major < 11)
            first = first.left(64);
        const QString os = p.windows ? QStringLiteral("64-bit Windows") : QStringLiteral("Linux");
        sql = QStringLiteral("SELECT '%1' AS BANNER UNION ALL SELECT 'PL/SQL Release %2 - Production' "
                             "UNION ALL SELECT 'CORE\t%2\tProduction' UNION ALL SELECT 'TNS for %3: Version %2 - "
                             "Production' UNION ALL SELECT 'NLSRTL Version %2 - Production'")
                  .arg(first, p.version, os);
    }
    sql.replace(QLatin1String("%NOW"), QLatin1String("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')"));
    for (const auto &s : shorthands)
        sql.replace(QLatin1String(s[0]), QLatin1String(s[1]));
    // Column names such as LIMIT or OUTER are SQLite keywords: quote every alias.
    static const QRegularExpression alias(QStringLiteral(" AS ([A-Z][A-Z0-9_$#]*)\\b"));
    sql.replace(alias, QStringLiteral(" AS \"\\1\""));
    return sql;
}

} // namespace

void create(SqliteDb &db, const DatabaseProfile &profile)
{
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS sess(username TEXT, user_id INTEGER, sysdba INTEGER);"
                           "CREATE TEMP TABLE IF NOT EXISTS sess_roles(role TEXT PRIMARY KEY);"
                           "CREATE TEMP TABLE IF NOT EXISTS sess_privs(privilege TEXT PRIMARY KEY);"
                           "CREATE TEMP VIEW IF NOT EXISTS sess_grantees AS SELECT username AS g FROM temp.sess "
                           "UNION ALL SELECT 'PUBLIC' UNION ALL SELECT role FROM temp.sess_roles;"));
    // Segment sizes come from SQLite's page statistics where the library has them.
    const bool segmentSizes =
        db.scalar(QStringLiteral("SELECT count(*) FROM pragma_compile_options WHERE compile_options = "
                                 "'ENABLE_DBSTAT_VTAB'"))
            .toLongLong()
        > 0;
    QString script;
    for (const View &v : views) {
        if (profile.majorVersion() < v.sinceMajor)
            continue;
        script += QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS \"%1\" AS %2;\n")
                      .arg(QLatin1String(v.name), expand(QString::fromLatin1(v.sql), profile, segmentSizes));
    }
    db.exec(script);
}

void refreshSessionPrivileges(SqliteDb &db)
{
    db.exec(QStringLiteral(
        "DELETE FROM temp.sess_privs;"
        "INSERT OR IGNORE INTO temp.sess_privs SELECT privilege FROM main.sys_privs WHERE grantee IN "
        "(SELECT g FROM temp.sess_grantees) AND (SELECT sysdba FROM temp.sess) = 0 "
        "UNION SELECT privilege FROM main.system_privilege_map WHERE (SELECT sysdba FROM temp.sess) = 1;"));
}

QString viewFor(const QString &name)
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const View &v : views)
            h.insert(QLatin1String(v.name), QStringLiteral("temp.\"%1\"").arg(QLatin1String(v.name)));
        return h;
    }();
    return names.value(name);
}

bool needsCatalogAccess(const QString &name)
{
    return name.startsWith(QLatin1String("DBA_"))
           || (name.startsWith(QLatin1String("V$")) && name != QLatin1String("V$VERSION"));
}

} // namespace sandbox::DictionaryViews
