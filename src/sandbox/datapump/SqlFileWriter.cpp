// Writing the SQL file of a SQL_FILE job.
#include "sandbox/datapump/SqlFileWriter.h"

#include "sandbox/datapump/DataPumpErrors.h"
#include "sandbox/datapump/DataPumpWork.h"
#include "sandbox/datapump/SqlText.h"

#include <QLocale>

#include <cmath>

namespace sandbox::datapump {

using sqltext::qualified;
using sqltext::quoted;

namespace {

// Oracle's type text of a column for DDL: VARCHAR2(14 BYTE), NUMBER(7,2), DATE ...
QString columnType(const QJsonObject &c)
{
    // Missing precision or scale read as -1, so a NUMBER without precision comes out bare; missing
    // length reads as 0.
    const QString type = c[QStringLiteral("type")].toString();
    const int length = c[QStringLiteral("length")].toInt();
    const int precision = c[QStringLiteral("precision")].toInt(-1);
    const int scale = c[QStringLiteral("scale")].toInt(-1);
    // The character types always carry BYTE length semantics, so {"type":"VARCHAR2","length":14}
    // gives VARCHAR2(14 BYTE).
    if (type == QLatin1String("VARCHAR2") || type == QLatin1String("CHAR") || type == QLatin1String("NVARCHAR2"))
        return QStringLiteral("%1(%2 BYTE)").arg(type).arg(length);
    if (type == QLatin1String("RAW"))
        return QStringLiteral("RAW(%1)").arg(length);
    // Scale is added only when precision is present: precision 7, scale 2 gives NUMBER(7,2);
    // precision 7 with no scale gives NUMBER(7). Any other type, DATE included, is written as its
    // bare name.
    if (type == QLatin1String("NUMBER") && precision >= 0)
        return scale >= 0 ? QStringLiteral("NUMBER(%1,%2)").arg(precision).arg(scale)
                          : QStringLiteral("NUMBER(%1)").arg(precision);
    return type;
}

// A whole number in plain digits; large ones (1e27) by their shortest digits and zeros.
QString digits(double v)
{
    // Below 1e15 a double prints exactly in fixed notation, rounded to no decimals. Above that,
    // fixed notation would show the double's binary noise in the low digits, so the number is
    // rebuilt from its shortest exponent form.
    if (std::abs(v) < 1e15)
        return QString::number(v, 'f', 0);
    const QString e = QString::number(v, 'e', QLocale::FloatingPointShortest); // "1.5e+27"
    // The mantissa loses its point: "1.5e+27" gives mantissa "15" and exponent 27.
    QString mantissa = e.section(QLatin1Char('e'), 0, 0).remove(QLatin1Char('.'));
    const int exponent = e.section(QLatin1Char('e'), 1).toInt();
    // A leading minus is not a digit, so it is left out of the digit count that sets how many
    // zeros follow.
    const int sign = mantissa.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Zeros fill out to exponent+1 digits: for "15" and 27 that is 27 - 2 + 1 = 26 zeros, giving
    // 28 digits in all. std::max stops a negative count when the mantissa already has enough
    // digits.
    return mantissa + QString(std::max(0, exponent - int(mantissa.size() - sign) + 1), QLatin1Char('0'));
}

} // namespace

SqlFileWriter::SqlFileWriter(const QString &path, const JobSettings &settings) : m_settings(settings), m_file(path)
{
    // Truncate empties an existing file, so every job writes its SQL file from scratch.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw WorkFailure{39002, {errors::line(39070), errors::line(29283)}};
}

void SqlFileWriter::write(const QString &text)
{
    m_file.write(text.toUtf8());
}

void SqlFileWriter::user(const QString &path, const QString &name, const QJsonObject &u, const QString &tablespace)
{
    // The password value is put between the quotes as the definition holds it, with no quote
    // doubling. The temporary tablespace comes from the definition; the default tablespace comes
    // from the caller.
    write(QStringLiteral("-- new object type path: %1\n CREATE USER %2 IDENTIFIED BY VALUES '%3'\n      DEFAULT "
                         "TABLESPACE %4\n      TEMPORARY TABLESPACE %5;\n")
              .arg(path, quoted(name), u[QStringLiteral("password")].toString(), quoted(tablespace),
                   quoted(u[QStringLiteral("temporaryTablespace")].toString())));
}

void SqlFileWriter::tablespace(const QString &prefix, const QString &name, const QString &file, int blockSize)
{
    // The first arg() fills %1 to %3 and the second fills %4 with the block size. The datafile
    // path is written unquoted by quoted(), and the size is always the same fixed figure.
    write(QStringLiteral("-- new object type path: %1/TABLESPACE\n CREATE TABLESPACE %2 DATAFILE\n  '%3' SIZE "
                         "104857600\n  BLOCKSIZE %4;\n")
              .arg(prefix, quoted(name), file)
              .arg(blockSize));
}

void SqlFileWriter::sequence(const QString &path, const QString &owner, const QString &name, const QJsonObject &q)
{
    // Values may be JSON numbers or text, so sqltext::number reads both. digits() then keeps large
    // bounds such as a MAXVALUE of 1e27 in plain digits rather than exponent form.
    auto number = [&](const char *key) { return sqltext::number(q, key); };
    // Only a positive cache gives CACHE n; zero or a missing value gives NOCACHE.
    const QString cache =
        number("cache") > 0 ? QStringLiteral("CACHE ") + digits(number("cache")) : QStringLiteral("NOCACHE");
    // Only the exact flag "Y" turns ORDER or CYCLE on; anything else, including a missing key,
    // gives the NO form.
    const QString order = q[QStringLiteral("order")].toString() == QLatin1String("Y") ? QStringLiteral("ORDER")
                                                                                      : QStringLiteral("NOORDER");
    const QString cycle = q[QStringLiteral("cycleFlag")].toString() == QLatin1String("Y") ? QStringLiteral("CYCLE")
                                                                                          : QStringLiteral("NOCYCLE");
    // START WITH takes lastNumber, so a recreated sequence continues from where the source one
    // stood.
    write(QStringLiteral("-- new object type path: %1\n CREATE SEQUENCE  %2  MINVALUE %3 "
                         "MAXVALUE %4 INCREMENT BY %5 START WITH %6 %7  %8  %9 ;\n")
              .arg(path, qualified(owner, name), digits(number("minValue")), digits(number("maxValue")),
                   digits(number("increment")), digits(number("lastNumber")), cache, order, cycle));
}

void SqlFileWriter::table(const QString &path, const QString &owner, const QString &name, const QJsonArray &columns,
                          const QString &tablespace)
{
    QStringList cols;
    // A column without a "nullable" key is treated as nullable, so NOT NULL is written only when
    // the key is explicitly false.
    for (const QJsonValue &v : columns) {
        const QJsonObject c = v.toObject();
        cols << QStringLiteral("%1 %2%3").arg(quoted(c[QStringLiteral("name")].toString()), columnType(c),
                                              c[QStringLiteral("nullable")].toBool(true) ? QString()
                                                                                         : QStringLiteral(" NOT NULL"));
    }
    // Columns are joined with a comma, newline and tab. The table's clauses follow the closing
    // parenthesis before the final semicolon.
    write(QStringLiteral("-- new object type path: %1\nCREATE TABLE %2 \n   (\t%3\n   )%4 ;\n")
              .arg(path, qualified(owner, name), cols.join(QStringLiteral(", \n\t")), tableClauses(tablespace)));
}

// The table's clauses as Oracle writes them, as the transforms leave them: segment creation, then
// the segment attributes (physical attributes, compression, storage with the initial extent scaled
// by PCTSPACE, tablespace).
QString SqlFileWriter::tableClauses(const QString &tablespace) const
{
    // The settings can switch segment creation and segment attributes independently; without
    // segment attributes only the segment creation clause, if any, remains.
    QString clauses;
    if (m_settings.segmentCreation)
        clauses += QStringLiteral(" SEGMENT CREATION IMMEDIATE");
    if (!m_settings.segmentAttributes)
        return clauses;
    clauses += QStringLiteral(" \n  PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255");
    clauses += QStringLiteral(" \n ") + m_settings.tableCompressionClause + QStringLiteral(" LOGGING");
    if (m_settings.storage) {
        // For example, a PCTSPACE of 50 gives INITIAL 32768; qint64 drops any fraction.
        const qint64 initial = qint64(65536 * m_settings.pctSpace / 100);
        clauses +=
            QStringLiteral("\n  STORAGE(INITIAL %1 NEXT 1048576 MINEXTENTS 1 MAXEXTENTS 2147483645)").arg(initial);
    }
    // An empty tablespace leaves the TABLESPACE clause out, so the table falls to the owner's
    // default.
    if (!tablespace.isEmpty())
        clauses += QStringLiteral("\n  TABLESPACE ") + quoted(tablespace);
    return clauses;
}

} // namespace sandbox::datapump
