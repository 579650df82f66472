// The state of a new sandbox database: the sample accounts with their privileges and roles,
// tablespaces, the sample schemas with rows, directory objects over real folders with sample files,
// and database links to the partner database. Runs once, inside the caller's write transaction.
#pragma once

#include "sandbox/DatabaseProfile.h"

namespace sandbox {

class SqliteDb;

namespace Seeder {

// Fills an empty catalogue. The server folders of the directory objects are created and their
// sample files written when missing.
void seed(SqliteDb &db, const DatabaseProfile &profile);
// The server path of DATA_PUMP_DIR for the profile's platform.
QString dataPumpDirPath(const DatabaseProfile &profile);

} // namespace Seeder
} // namespace sandbox
