// What the compile check and the interpreter of PL/SQL blocks both need: the predefined
// exceptions, the packages and parameterless names the sandbox knows, scoped name lookup, and
// static SQL with its PL/SQL variables turned into binds.
#pragma once

#include "db/Backend.h"
#include "sandbox/plsql/PlsqlAst.h"
#include "sandbox/plsql/PlsqlValue.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace sandbox::plsql {

struct Predefined {
    const char *name;
    int code;
    const char *text;
};

// NO_DATA_FOUND, VALUE_ERROR, UTL_FILE.INVALID_PATH, ...; nullptr for other names.
const Predefined *findPredefined(const QString &name);
// The SYS packages a block may name.
const QSet<QString> &knownPackages();
// Names that read as values without parentheses.
const QSet<QString> &parameterless();
// True when an enclosing scope, innermost first, declares the name.
bool declared(const std::vector<QSet<QString>> &scopes, const QString &name);
// The statement's text with binds and the PL/SQL variables valueOf knows replaced by numbered
// binds, whose values are appended to binds.
QString sqlWithBinds(const SqlText &sql, const std::function<std::optional<Value>(const Token &)> &valueOf,
                     db::BindList &binds);

} // namespace sandbox::plsql
