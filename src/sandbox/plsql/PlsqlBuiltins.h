// The SQL functions a PL/SQL expression may call that need nothing from the session (NVL, SUBSTR,
// ROUND, ...): a table from name to function, with the number of arguments each takes.
#pragma once

#include "sandbox/plsql/PlsqlValue.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace sandbox::plsql {

struct Builtin {
    const char *name;
    std::size_t minArgs;
    std::size_t maxArgs;
    bool nullGivesNull; // a NULL argument gives NULL, before the arguments are counted
    // The arguments are counted already; name tells apart the functions that share one body.
    Value (*call)(const std::vector<Value> &args, const QString &name);
};

// The built-in function of that name (upper case), or nullptr.
const Builtin *findBuiltin(const QString &name);

} // namespace sandbox::plsql
