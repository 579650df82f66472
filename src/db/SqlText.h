// Lexical helpers over SQL and PL/SQL text that every backend shares: finding bind names and
// cutting scripts into statements. Both skip string literals (also q'[...]'), quoted identifiers
// and comments.
#pragma once

#include <QString>
#include <QStringList>

namespace db::sqltext {

// Bind names in order of first appearance, without the colon, each once (compared without case).
// ":=" and ":NEW"/":OLD"-style names inside literals, quoted identifiers or comments are not binds.
QStringList bindNames(const QString &sql);

// Splits a script at the ';' that end statements. Plain SQL statements lose their ';'; PL/SQL units
// keep theirs and run up to a ';' that closes the unit (or a line holding only '/').
// Empty statements are dropped; surrounding white space is trimmed.
QStringList splitScript(const QString &script);

// True when the statement is a PL/SQL unit (anonymous block, CREATE [OR REPLACE] PROCEDURE,
// FUNCTION, PACKAGE [BODY], TRIGGER, TYPE [BODY], or [AND {RESOLVE|COMPILE}] JAVA SOURCE).
bool isPlSqlUnit(const QString &statement);

// The text inside a single-quoted PL/SQL literal: quotes doubled.
QString quoteLiteral(const QString &text);

} // namespace db::sqltext
