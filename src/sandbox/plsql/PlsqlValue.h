// A value of the PL/SQL interpreter (text, number, boolean, bytes, BFILE locator or UTL_FILE
// handle, or NULL) and Oracle's implicit conversions between them. Conversions that fail throw
// db::DbError with the ORA-06502 text Oracle gives for them.
#pragma once

#include "db/DbError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace sandbox::plsql {

struct Composite;

struct Value {
    enum class Kind { Null, Text, Number, Boolean, Bytes, Bfile, File, Composite };
    Kind kind = Kind::Null;
    QString text;      // Text; Bfile: the file name
    double number = 0; // Number; File: the handle number
    bool boolean = false;
    QByteArray bytes;                     // Bytes
    QString directory;                    // Bfile: the directory object name
    std::shared_ptr<Composite> composite; // Composite: an object or a collection

    bool isNull() const { return kind == Kind::Null; }

    static Value null() { return {}; }
    static Value ofText(const QString &t); // empty text is NULL
    static Value ofNumber(double d);
    static Value ofBoolean(bool b);
    static Value ofBytes(const QByteArray &b); // empty bytes are NULL
    // A value read from a query column or a bind: QString, double, qint64, QByteArray or invalid.
    static Value fromVariant(const QVariant &v);

    // The text form: numbers as Oracle writes them (".5", "12"), bytes as hex digits.
    QString toText() const;
    // Numbers, or text read as a number (ORA-06502 character to number conversion error).
    double toNumber() const;
    // Bytes, or text read as hex digits (ORA-06502 hex to raw conversion error).
    QByteArray toBytes() const;
    // The bind value for SQL: QString, double, QByteArray or invalid for NULL.
    QVariant toVariant() const;
};

// An object (named fields in order) or a collection (elements by index) of a declared type.
struct Composite {
    QString type;
    bool collection = false;
    QStringList fieldNames;
    std::vector<Value> fields;
    std::map<qint64, Value> elements;
};

// A copy that shares nothing with v: PL/SQL assigns objects and collections by value.
Value deepCopy(const Value &v);

namespace errors {
db::DbError valueError(const QString &detail);
db::DbError bufferTooSmall();
} // namespace errors

// Oracle's text of a number: integers without a decimal point, fractions without a leading zero.
QString numberText(double d);

} // namespace sandbox::plsql
