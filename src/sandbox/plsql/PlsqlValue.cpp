// Values of the PL/SQL interpreter and their implicit conversions.
#include "sandbox/plsql/PlsqlValue.h"
#include "sandbox/plsql/PlsqlErrors.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace sandbox::plsql {

namespace errors {

// The message is the ORA-06502 line, with ": detail" added only when detail is not empty. An empty
// detail gives the bare line, which is what the conversions without a specific reason throw.
db::DbError valueError(const QString &detail)
{
    return db::DbError(6502, line(6502) + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
}

db::DbError bufferTooSmall()
{
    return valueError(QStringLiteral("character string buffer too small"));
}

} // namespace errors

// A NULL value, a scalar, or a composite whose pointer is empty is returned as it is. Otherwise a
// new Composite is copied from the old one, and each field and each element is copied recursively,
// so objects nested inside collections also get their own storage.
Value deepCopy(const Value &v)
{
    if (v.kind != Value::Kind::Composite || !v.composite)
        return v;
    Value copy = v;
    copy.composite = std::make_shared<Composite>(*v.composite);
    for (Value &f : copy.composite->fields)
        f = deepCopy(f);
    for (auto &e : copy.composite->elements)
        e.second = deepCopy(e.second);
    return copy;
}

// NaN and the infinities are written as "~" or "-~"; NaN is not less than 0, so it gives "~".
// Whole numbers under 1e15 in magnitude go through qint64, so 12.0 gives "12".
QString numberText(double d)
{
    if (std::isnan(d) || std::isinf(d))
        return d < 0 ? QStringLiteral("-~") : QStringLiteral("~");
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    // This is the shortest round-trip form. An exponent form is rewritten in fixed notation with
    // 20 decimals, then trailing zeros and a bare dot are stripped: 1e16 gives "1e+16", then
    // "10000000000000000".
    QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
    if (s.contains(QLatin1Char('e')))
        s = QString::number(d, 'f', 20).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    // The leading zero is dropped: 0.5 gives ".5" and -0.25 gives "-.25".
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

Value Value::ofText(const QString &t)
{
    Value v;
    // An empty string leaves the default Null kind, so '' and NULL cannot be told apart
    // afterwards.
    if (!t.isEmpty()) {
        v.kind = Kind::Text;
        v.text = t;
    }
    return v;
}

Value Value::ofNumber(double d)
{
    Value v;
    v.kind = Kind::Number;
    v.number = d;
    return v;
}

Value Value::ofBoolean(bool b)
{
    Value v;
    v.kind = Kind::Boolean;
    v.boolean = b;
    return v;
}

Value Value::ofBytes(const QByteArray &b)
{
    Value v;
    if (!b.isEmpty()) {
        v.kind = Kind::Bytes;
        v.bytes = b;
    }
    return v;
}

Value Value::fromVariant(const QVariant &v)
{
    // Every integer and floating-point type becomes a double, so 64-bit integers above 2^53 lose
    // precision. Any other type, QString included, goes through toString and ofText, so an empty
    // string becomes NULL.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt: return ofNumber(v.toDouble());
    case QMetaType::QByteArray: return ofBytes(v.toByteArray());
    case QMetaType::Bool: return ofBoolean(v.toBool());
    default: return ofText(v.toString());
    }
}

QString Value::toText() const
{
    switch (kind) {
    case Kind::Null: return QString();
    case Kind::Text: return text;
    case Kind::Number: return numberText(number);
    case Kind::Boolean: throw errors::valueError(QString());
    // Bytes become upper-case hex: the bytes 0x0A 0xFF give "0AFF". Boolean, Bfile, File and
    // Composite have no text form and throw ORA-06502 without a detail.
    case Kind::Bytes: return QString::fromLatin1(bytes.toHex().toUpper());
    case Kind::Bfile:
    case Kind::File:
    case Kind::Composite: throw errors::valueError(QString());
    }
    return QString();
}

double Value::toNumber() const
{
    switch (kind) {
    case Kind::Number: return number;
    case Kind::Text: {
        bool ok = false;
        // Surrounding blanks are trimmed before parsing, so " 12 " gives 12. NULL reads as 0, and
        // kinds other than Number, Text and Null throw.
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw errors::valueError(QStringLiteral("character to number conversion error"));
        return d;
    }
    case Kind::Null: return 0;
    default: throw errors::valueError(QString());
    }
}

QByteArray Value::toBytes() const
{
    switch (kind) {
    case Kind::Bytes: return bytes;
    case Kind::Null: return QByteArray();
    case Kind::Text: {
        // Only hex digits pass this check; a sign, a dot or a blank fails it.
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
        if (!hex.match(text).hasMatch())
            throw errors::valueError(QStringLiteral("hex to raw conversion error"));
        return QByteArray::fromHex(text.toLatin1());
    }
    // A number goes through its text form and is then read as hex: 12 gives "12", which is the
    // single byte 0x12. 0.5 gives ".5", which fails the hex check and throws.
    case Kind::Number: return Value::ofText(numberText(number)).toBytes();
    default: throw errors::valueError(QString());
    }
}

QVariant Value::toVariant() const
{
    switch (kind) {
    case Kind::Null: return QVariant();
    case Kind::Text: return text;
    case Kind::Number: return number;
    case Kind::Bytes: return bytes;
    default: throw errors::compileError(1, 1, errors::plsLine(382));
    }
}

} // namespace sandbox::plsql
