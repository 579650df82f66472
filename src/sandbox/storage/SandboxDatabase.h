// Opening a sandbox database: its folder, the recreate option, the catalogue tables and the seed
// data on first use. Safe when several threads or processes open the same database at once.
#pragma once

#include "sandbox/storage/DatabaseProfile.h"

namespace sandbox {

class SandboxDatabase {
public:
    // Makes sure the database of the profile exists and is seeded. The folder is emptied first when
    // a recreate was asked for: the environment variable TESSARO_SANDBOX_RECREATE (a comma list of
    // database texts, or ALL) once per process, or a file named RECREATE in the database folder.
    static void prepare(const DatabaseProfile &profile);
};

} // namespace sandbox
