// Defensive checks: TS_CHECK(cond, action) asserts in debug builds; in release builds it logs the
// place and runs the fallback action.
#pragma once

#include <QtGlobal>

#define TS_CHECK(cond, action)                                                                                         \
    if (Q_LIKELY(cond)) {                                                                                              \
    } else {                                                                                                           \
        qWarning("Check failed: \"%s\" in %s:%d", #cond, __FILE__, __LINE__);                                          \
        Q_ASSERT(cond);                                                                                                \
        action;                                                                                                        \
    }                                                                                                                  \
    do {                                                                                                               \
    } while (0)
