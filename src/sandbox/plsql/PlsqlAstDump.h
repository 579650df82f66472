// A PL/SQL block's tree written out as one line of nested parentheses, for tests and for reading
// what the parser made of a block: (block (decl N NUMBER 1) (body (assign@3:3 N (Arith + N 1)))).
#pragma once

#include "sandbox/plsql/PlsqlAst.h"

#include <QString>

namespace sandbox::plsql {

QString dump(const Expr &e);
QString dump(const Block &b);

} // namespace sandbox::plsql
