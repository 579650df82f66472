// The object paths behind DATABASE_EXPORT_OBJECTS, SCHEMA_EXPORT_OBJECTS and TABLE_EXPORT_OBJECTS:
// which object kinds each export mode of the played release knows, in their short and full forms,
// with a comment and whether the kind's objects have names a name filter can pick.
#pragma once

#include "sandbox/storage/DatabaseProfile.h"

#include <QStringList>

namespace sandbox {

class SqliteDb;

namespace ExportPaths {

// Writes the rows of the release the profile plays into export_objects, replacing what was there.
void seed(SqliteDb &db, const DatabaseProfile &profile);
// The names a path filter may give one object kind in a job of that mode (FULL, SCHEMA, TABLE,
// TABLESPACE, TRANSPORTABLE): its short name, its path below the mode's root and its full path.
// `path` is the kind's path below the root of a schema export ("TABLE/INDEX", "SYSTEM_GRANT").
QStringList forms(const QString &jobMode, const QString &path);

} // namespace ExportPaths
} // namespace sandbox
