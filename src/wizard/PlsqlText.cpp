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
    QString out;
    appendLiteral(out, text);
    return out;
}

void appendLiteral(QString &out, QStringView text)
{
    // Grown in place: a job's list literal runs to hundreds of kilobytes.
    const qsizetype needed = out.size() + text.size() + text.count(QLatin1Char('\'')) + 2;
    // Room for the text, one extra per quote and the two enclosing quotes ("O'Hara": 6 + 1 + 2 =
    // 9); growing to at least double the capacity keeps repeated appends from reallocating each
    // time.
    if (needed > out.capacity())
        out.reserve(qMax(needed, 2 * out.capacity()));
    out += QLatin1Char('\'');
    appendDoubledQuotes(out, text);
    out += QLatin1Char('\'');
}

QString literalOrNull(const QString &text)
{
    // An empty text gives the bare NULL, never the literal ''.
    return text.isEmpty() ? QStringLiteral("NULL") : literal(text);
}

void appendDoubledQuotes(QString &out, QStringView text)
{
    qsizetype from = 0;
    // Each pass copies the run up to and including the next quote, then adds its double; "a'b"
    // becomes "a''b".
    for (qsizetype at = text.indexOf(QLatin1Char('\'')); at >= 0; at = text.indexOf(QLatin1Char('\''), from)) {
        out += text.sliced(from, at + 1 - from);
        out += QLatin1Char('\'');
        from = at + 1;
    }
    out += text.sliced(from);
}

QString quotedItemList(const QStringList &items, bool asInExpression)
{
    // Each whole item is its own part.
    return quotedItemList(items, asInExpression, [](const QString &item) { return QStringView(item); });
}

QString joinLines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace wizard
