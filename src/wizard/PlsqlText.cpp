// Generated PL/SQL text pieces.
#include "wizard/PlsqlText.h"

namespace wizard {

QString DoubleQuotes(const QString &text)
{
    if (!text.contains(QLatin1Char('\'')))
        return text;
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString literal(const QString &text)
{
    return QLatin1Char('\'') + DoubleQuotes(text) + QLatin1Char('\'');
}

QString literalOrNull(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("NULL") : literal(text);
}

QString quotedItemList(const QStringList &items, bool asInExpression)
{
    // One string grown in place: job lists run to tens of thousands of names.
    qsizetype size = asInExpression ? 5 : 0;
    for (const QString &item : items)
        size += item.size() + 3;
    QString list;
    list.reserve(size);
    if (asInExpression)
        list += QLatin1String("IN (");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            list += QLatin1Char(',');
        list += QLatin1Char('\'');
        const QString &item = items.at(i);
        if (item.contains(QLatin1Char('\'')))
            list += DoubleQuotes(item);
        else
            list += item;
        list += QLatin1Char('\'');
    }
    if (asInExpression)
        list += QLatin1Char(')');
    return list;
}

QString joinLines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace wizard
