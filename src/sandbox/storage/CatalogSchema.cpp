// Catalogue tables of a sandbox database.
#include "sandbox/storage/CatalogSchema.h"

#include "sandbox/storage/SqliteDb.h"

namespace sandbox::CatalogSchema {

void create(SqliteDb &db)
{
    // meta.value has no declared type, so it holds the integer catalog_version counter.
    // objects.object_id is an INTEGER PRIMARY KEY, the rowid alias that Catalog::addObject reads
    // back through last_insert_rowid. The column order of tab_columns and tab_partitions matters
    // because Catalog inserts nine and six values into them by position. CREATE TABLE IF NOT
    // EXISTS leaves an existing table untouched, so a database created from an earlier script
    // keeps its old columns until the checks below alter it.
    db.exec(QStringLiteral(R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value);
CREATE TABLE IF NOT EXISTS users(user_id INTEGER PRIMARY KEY, username TEXT UNIQUE NOT NULL, password TEXT,
  account_status TEXT NOT NULL DEFAULT 'OPEN', default_tablespace TEXT, temporary_tablespace TEXT,
  profile TEXT NOT NULL DEFAULT 'DEFAULT', created TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS roles(role TEXT PRIMARY KEY, password_required TEXT NOT NULL DEFAULT 'NO');
CREATE TABLE IF NOT EXISTS system_privilege_map(privilege TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS sys_privs(grantee TEXT, privilege TEXT, admin_option TEXT NOT NULL DEFAULT 'NO',
  PRIMARY KEY(grantee, privilege));
CREATE TABLE IF NOT EXISTS role_privs(grantee TEXT, granted_role TEXT, admin_option TEXT NOT NULL DEFAULT 'NO',
  default_role TEXT NOT NULL DEFAULT 'YES', PRIMARY KEY(grantee, granted_role));
CREATE TABLE IF NOT EXISTS obj_privs(grantee TEXT, owner TEXT, object_name TEXT, grantor TEXT, privilege TEXT,
  grantable TEXT NOT NULL DEFAULT 'NO', PRIMARY KEY(grantee, owner, object_name, privilege));
CREATE TABLE IF NOT EXISTS objects(object_id INTEGER PRIMARY KEY, owner TEXT, object_name TEXT,
  subobject_name TEXT, object_type TEXT, created TEXT, last_ddl_time TEXT, status TEXT NOT NULL DEFAULT 'VALID',
  temporary TEXT NOT NULL DEFAULT 'N', generated TEXT NOT NULL DEFAULT 'N');
CREATE INDEX IF NOT EXISTS objects_name ON objects(owner, object_name);
CREATE TABLE IF NOT EXISTS tabs(owner TEXT, table_name TEXT, tablespace_name TEXT, partitioned TEXT NOT NULL DEFAULT 'NO',
  temporary TEXT NOT NULL DEFAULT 'N', duration TEXT, iot_type TEXT, PRIMARY KEY(owner, table_name));
CREATE TABLE IF NOT EXISTS tab_columns(owner TEXT, table_name TEXT, column_name TEXT, column_id INTEGER,
  data_type TEXT, data_length INTEGER, data_precision INTEGER, data_scale INTEGER, nullable TEXT NOT NULL DEFAULT 'Y',
  PRIMARY KEY(owner, table_name, column_name));
CREATE TABLE IF NOT EXISTS tab_partitions(table_owner TEXT, table_name TEXT, partition_name TEXT, high_value TEXT,
  partition_position INTEGER, tablespace_name TEXT, PRIMARY KEY(table_owner, table_name, partition_name));
CREATE TABLE IF NOT EXISTS constraints(owner TEXT, constraint_name TEXT, constraint_type TEXT, table_name TEXT,
  search_condition TEXT, r_owner TEXT, r_constraint_name TEXT, status TEXT NOT NULL DEFAULT 'ENABLED',
  PRIMARY KEY(owner, constraint_name));
CREATE TABLE IF NOT EXISTS indexes(owner TEXT, index_name TEXT, index_type TEXT, table_owner TEXT, table_name TEXT,
  uniqueness TEXT, tablespace_name TEXT, PRIMARY KEY(owner, index_name));
CREATE TABLE IF NOT EXISTS cons_columns(owner TEXT, constraint_name TEXT, table_name TEXT, column_name TEXT,
  position INTEGER, PRIMARY KEY(owner, constraint_name, column_name));
CREATE TABLE IF NOT EXISTS ind_columns(index_owner TEXT, index_name TEXT, table_owner TEXT, table_name TEXT,
  column_name TEXT, column_position INTEGER, descend TEXT NOT NULL DEFAULT 'ASC',
  PRIMARY KEY(index_owner, index_name, column_position));
CREATE TABLE IF NOT EXISTS errors(owner TEXT, name TEXT, type TEXT, sequence INTEGER, line INTEGER,
  position INTEGER, text TEXT, attribute TEXT NOT NULL DEFAULT 'ERROR', message_number INTEGER);
CREATE TABLE IF NOT EXISTS sequences(sequence_owner TEXT, sequence_name TEXT, min_value, max_value, increment_by,
  cycle_flag TEXT, order_flag TEXT, cache_size, last_number, PRIMARY KEY(sequence_owner, sequence_name));
CREATE TABLE IF NOT EXISTS synonyms(owner TEXT, synonym_name TEXT, table_owner TEXT, table_name TEXT, db_link TEXT,
  PRIMARY KEY(owner, synonym_name));
CREATE TABLE IF NOT EXISTS views(owner TEXT, view_name TEXT, text TEXT, columns TEXT, PRIMARY KEY(owner, view_name));
CREATE TABLE IF NOT EXISTS source(owner TEXT, name TEXT, type TEXT, line INTEGER, text TEXT);
CREATE INDEX IF NOT EXISTS source_name ON source(owner, name, type);
CREATE TABLE IF NOT EXISTS procedures(owner TEXT, object_name TEXT, language TEXT, external_name TEXT,
  parameters TEXT, return_type TEXT, PRIMARY KEY(owner, object_name));
CREATE TABLE IF NOT EXISTS tablespaces(tablespace_name TEXT PRIMARY KEY, block_size INTEGER NOT NULL DEFAULT 8192,
  status TEXT NOT NULL DEFAULT 'ONLINE', contents TEXT NOT NULL DEFAULT 'PERMANENT',
  logging TEXT NOT NULL DEFAULT 'LOGGING', extent_management TEXT NOT NULL DEFAULT 'LOCAL',
  allocation_type TEXT NOT NULL DEFAULT 'SYSTEM', segment_space_management TEXT NOT NULL DEFAULT 'AUTO',
  bigfile TEXT NOT NULL DEFAULT 'NO', file_name TEXT);
CREATE TABLE IF NOT EXISTS ts_quotas(username TEXT, tablespace_name TEXT, max_bytes INTEGER,
  PRIMARY KEY(username, tablespace_name));
CREATE TABLE IF NOT EXISTS directories(owner TEXT NOT NULL DEFAULT 'SYS', directory_name TEXT PRIMARY KEY,
  directory_path TEXT);
CREATE TABLE IF NOT EXISTS db_links(owner TEXT, db_link TEXT, username TEXT, passwordx TEXT, host TEXT,
  created TEXT, PRIMARY KEY(owner, db_link));
CREATE TABLE IF NOT EXISTS profiles(profile TEXT, resource_name TEXT, resource_type TEXT, limit_value TEXT,
  PRIMARY KEY(profile, resource_name));
CREATE TABLE IF NOT EXISTS datapump_jobs(owner_name TEXT, job_name TEXT, operation TEXT, job_mode TEXT,
  state TEXT, degree INTEGER, attached_sessions INTEGER, datapump_sessions INTEGER,
  PRIMARY KEY(owner_name, job_name));
CREATE TABLE IF NOT EXISTS export_objects(kind TEXT, object_path TEXT, comments TEXT, named TEXT,
  PRIMARY KEY(kind, object_path));
)SQL"));
    // Columns added after the first release of the catalogue.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('views') WHERE name = 'columns'")).toLongLong()
        == 0)
        db.exec(QStringLiteral("ALTER TABLE views ADD COLUMN columns TEXT"));
    // The tabs definition in the script has no partition_key, so on a new database this ALTER
    // always runs as well. Catalog::createTable writes partition_key and depends on it.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('tabs') WHERE name = 'partition_key'"))
            .toLongLong()
        == 0)
        db.exec(QStringLiteral("ALTER TABLE tabs ADD COLUMN partition_key TEXT"));
    // The script already declares return_type, so this only adds it to a procedures table that was
    // created without it.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('procedures') WHERE name = 'return_type'"))
            .toLongLong()
        == 0)
        db.exec(QStringLiteral("ALTER TABLE procedures ADD COLUMN return_type TEXT"));
}

} // namespace sandbox::CatalogSchema
