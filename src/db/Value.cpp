// Conversions of parameter values.
#include "db/Value.h"

#include <QLocale>

namespace db {

bool Param::isNull() const
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty();
    return false;
}

QString Param::asString() const
{
    if (isNull())
        return QString();
    if (value.typeId() == QMetaType::Double) {
        // Oracle's text form of a number: no exponent for integral values, shortest round trip else.
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)) && qAbs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

double Param::asFloat() const
{
    if (isNull())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().toDouble();
    return value.toDouble();
}

qint64 Param::asInteger() const
{
    return static_cast<qint64>(asFloat());
}

QByteArray Param::asBytes() const
{
    if (isNull())
        return QByteArray();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return asString().toUtf8();
}

void Param::setString(const QString &text)
{
    value = text.isEmpty() ? QVariant() : QVariant(text);
}

void Param::setFloat(double v)
{
    value = QVariant(v);
}

void Param::setNull()
{
    value = QVariant();
}

void Param::setBytes(const QByteArray &bytes)
{
    value = bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

} // namespace db
