// Lexical helpers over SQL and PL/SQL text that every backend shares: finding bind names and
// cutting scripts into statements. Both skip string literals (also q'[...]'), quoted identifiers
// and comments.
#pragma once

#include <QString>
#include <QStringList>

namespace db::sqltext {

// Bind names in order of first appearance, without the colon, each once (compared without case;
// the first spelling is kept). A bind is ':' followed by a letter or digit (":1" is a bind); ":=" is
// not. Names inside literals, quoted identifiers or comments are not binds.
QStringList bindNames(const QString &sql);

// Splits a script at the ';' that end statements. Plain SQL statements lose their ';'; PL/SQL units
// keep theirs and run to the ';' that closes the unit: the one after the END of the outermost
// block, after the '}' balancing a Java source's braces, or the first one for a unit without a body
// (a call specification "AS LANGUAGE JAVA ...", a type specification). A line holding only '/'
// also ends any statement and is dropped. Statements holding nothing but comments are dropped;
// surrounding white space is trimmed.
QStringList splitScript(const QString &script);

// True when the statement is a PL/SQL unit (anonymous DECLARE/BEGIN block, CREATE [OR REPLACE]
// PROCEDURE, FUNCTION, PACKAGE [BODY], TRIGGER, TYPE [BODY], or [AND {RESOLVE|COMPILE}] [NOFORCE]
// JAVA SOURCE). Leading comments are skipped.
bool isPlSqlUnit(const QString &statement);

// True when the statement is a query: its first word, after comments and opening parentheses, is
// SELECT or WITH.
bool isQuery(const QString &statement);

// The text inside a single-quoted PL/SQL literal: quotes doubled.
QString quoteLiteral(const QString &text);

// The statement with passwords replaced by asterisks (IDENTIFIED BY ..., the value of a Data Pump
// ENCRYPTION_PASSWORD parameter), for the trace.
QString maskSecrets(const QString &sql);

} // namespace db::sqltext
