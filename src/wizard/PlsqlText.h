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
// Appends literal(text) to out, for the long literals built inside a longer line.
void appendLiteral(QString &out, QStringView text);
// literal(text), or the bare NULL when the text is empty.
QString literalOrNull(const QString &text);
// The items as the text of a SQL list of string literals: each item quoted with its quotes doubled,
// joined by "," ("'HR','SCOTT'"). On 10.1 the list is wrapped as "IN (" + list + ")", the form the
// *_EXPR filters take there.
QString quotedItemList(const QStringList &items, bool asInExpression);
// The same list of a part of each item (project gives a QStringView into the item), without
// copying the parts: job lists run to tens of thousands of names.
template <typename Project>
QString quotedItemList(const QStringList &items, bool asInExpression, Project project);
// Appends the text with every single quote doubled.
void appendDoubledQuotes(QString &out, QStringView text);
// The lines joined by line breaks, the form in which a block is sent.
QString joinLines(const QStringList &lines);

template <typename Project>
QString quotedItemList(const QStringList &items, bool asInExpression, Project project)
{
    qsizetype size = asInExpression ? 5 : 0;
    for (const QString &item : items)
        size += project(item).size() + 3;
    QString list;
    list.reserve(size);
    if (asInExpression)
        list += QLatin1String("IN (");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            list += QLatin1Char(',');
        list += QLatin1Char('\'');
        appendDoubledQuotes(list, project(items.at(i)));
        list += QLatin1Char('\'');
    }
    if (asInExpression)
        list += QLatin1Char(')');
    return list;
}

} // namespace wizard
