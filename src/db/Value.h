// Values that cross the data layer: text, floating point, bytes (BLOB) and long text (CLOB).
// A null value is an invalid QVariant; an empty text is null, as on Oracle.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace db {

enum class ParamDirection { In, Out, InOut };
enum class ParamType { Text, Float, Blob, Clob };

// One named parameter of a PL/SQL block or stored-procedure call.
struct Param {
    QString name; // as written in the text, without the colon
    ParamDirection direction = ParamDirection::In;
    ParamType type = ParamType::Text;
    QVariant value; // QString, double or QByteArray; invalid = NULL

    bool isNull() const;
    QString asString() const;   // NULL gives ""
    double asFloat() const;     // NULL gives 0
    qint64 asInteger() const;   // truncated; NULL gives 0
    QByteArray asBytes() const; // BLOB bytes, or the UTF-8 of a text

    void setString(const QString &text); // empty text stores NULL
    void setFloat(double v);
    void setNull();
    void setBytes(const QByteArray &bytes);
};

using ParamList = std::vector<Param>;

// Text binds of a query, by name without the colon.
struct Bind {
    QString name;
    QVariant value; // QString or invalid (NULL)
};
using BindList = std::vector<Bind>;

} // namespace db
