// Pieces of generated PL/SQL text shared by the job wizards. Every piece of user text that goes into
// a quoted literal goes through these, so a quote in a name or value never ends the literal early.
// An absent value is written as the bare NULL directly: the generated text never holds a quoted
// placeholder that a later pass would have to tell apart from what the user typed.
#pragma once

#include <QString>
#include <QStringList>

namespace wizard {

// The text with every single quote doubled.
QString DoubleQuotes(const QString &text);
// The text as a PL/SQL string literal: quote, the text with its quotes doubled, quote.
QString literal(const QString &text);
// literal(text), or the bare NULL when the text is empty.
QString literalOrNull(const QString &text);
// The items as the text of a SQL list of string literals: each item quoted with its quotes doubled,
// joined by "," ("'HR','SCOTT'"). On 10.1 the list is wrapped as "IN (" + list + ")", the form the
// *_EXPR filters take there.
QString quotedItemList(const QStringList &items, bool asInExpression);
// The lines joined by line breaks, the form in which a block is sent.
QString joinLines(const QStringList &lines);

} // namespace wizard
