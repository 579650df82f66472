// Parameter lists of the procedures and functions of Oracle's packages that the sandbox provides
// (DBMS_DATAPUMP, DBMS_FILE_TRANSFER, UTL_FILE, DBMS_LOB), as a describe call reports them. Running
// them is the PL/SQL interpreter's business; this is only their declared shape.
#pragma once

#include "db/Value.h"
#include "sandbox/storage/DatabaseProfile.h"

#include <QStringList>
#include <optional>

namespace sandbox::PackageSignatures {

// The parameters of PACKAGE.PROCEDURE (upper-case names) on the profile's release; nothing when the
// package has no such procedure. Function results are not listed.
std::optional<db::ParamList> find(const QString &package, const QString &procedure, const DatabaseProfile &profile);
// The procedures and functions of a package on the profile's release, in declaration order.
QStringList procedures(const QString &package, const DatabaseProfile &profile);

} // namespace sandbox::PackageSignatures
