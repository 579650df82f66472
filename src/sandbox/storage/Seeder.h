// The state of a new sandbox database: the sample accounts with their privileges and roles,
// tablespaces, the sample schemas with rows, directory objects over real folders with sample files,
// and database links to the partner database. Runs once, inside the caller's write transaction.
#pragma once

#include "sandbox/storage/DatabaseProfile.h"

namespace sandbox {

class SqliteDb;

namespace Seeder {

// The version of the seed data this build writes. Raise it when new seed data is added, and add the
// step that brings an older database up to it in upgrade().
inline constexpr int seedVersion = 5;

// Fills an empty catalogue. The server folders of the directory objects are created and their
// sample files written when missing.
void seed(SqliteDb &db, const DatabaseProfile &profile);
// Brings a database seeded by an older build (seed data version `from`) up to seedVersion.
void upgrade(SqliteDb &db, const DatabaseProfile &profile, int from);
// The server path of DATA_PUMP_DIR for the profile's platform.
QString dataPumpDirPath(const DatabaseProfile &profile);

} // namespace Seeder
} // namespace sandbox
