// Small pieces of SQL text the Data Pump work builds: quoted identifiers and literals, and the
// numbers of a definition record.
#pragma once

#include <QJsonObject>
#include <QString>

namespace sandbox::datapump::sqltext {

// "NAME" with inner quotes doubled.
inline QString quoted(const QString &s)
{
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

inline QString qualified(const QString &owner, const QString &name)
{
    return quoted(owner) + QLatin1Char('.') + quoted(name);
}

// 'text' with inner quotes doubled.
inline QString literal(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// A number of a definition: numbers read over a link arrive as text.
inline double number(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o[QLatin1String(key)];
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

} // namespace sandbox::datapump::sqltext
