// Small helpers shared by tests of every module.
#pragma once

#include "db/DbError.h"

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

} // namespace testsupport
