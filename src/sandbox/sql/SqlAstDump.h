// A statement tree written out as one line of nested parentheses, for tests and for reading what
// the parser made of a text: (select (items A (Binary + B 1)) (from T) (where (Compare = A 1))).
#pragma once

#include "sandbox/sql/SqlAst.h"

#include <QString>
#include <QStringList>

namespace sandbox::ast {

// "(head part part ...)" without the empty parts; the PL/SQL tree's dump writes its nodes so too.
QString node(const QString &head, const QStringList &parts);

QString dump(const Expr &e);
QString dump(const Select &s);
QString dump(const Statement &st);

} // namespace sandbox::ast
