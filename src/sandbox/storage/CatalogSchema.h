// The stored catalogue of a sandbox database: users, roles, privileges, objects, tables and their
// columns, partitions, tablespaces, directories, database links and the rest that the dictionary
// views read. User tables themselves are SQLite tables named "OWNER.NAME".
#pragma once

namespace sandbox {

class SqliteDb;

namespace CatalogSchema {

// Creates the catalogue tables when missing (idempotent).
void create(SqliteDb &db);

} // namespace CatalogSchema
} // namespace sandbox
