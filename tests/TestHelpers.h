// Small helpers shared by tests of every module.
#pragma once

#include "db/DbError.h"

#include <QString>

namespace testsupport {

// True when running f raises the data layer's error.
template <class F> bool throwsDbError(F f)
{
    try {
        f();
    } catch (const db::DbError &) {
        return true;
    }
    return false;
}

// The text a job's error explanation falls back to when the job's own messages cannot be read,
// written out here so that tests compare against the wording users see, not the function's result.
inline const QString expectedPrivilegeHint =
    QStringLiteral("Unable to retrieve additional error messages. You must ensure that your user have explicitly "
                   "granted the following privileges:\r"
                   "create session, create table, create procedure ( and exp_full_database, imp_full_database for "
                   "privileged users )");

} // namespace testsupport
