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
    QStringList quoted;
    quoted.reserve(items.size());
    for (const QString &item : items)
        quoted << literal(item);
    const QString list = quoted.join(QLatin1Char(','));
    return asInExpression ? QStringLiteral("IN (") + list + QLatin1Char(')') : list;
}

QString joinLines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace wizard
