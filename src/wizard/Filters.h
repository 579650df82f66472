// The metadata and data filters of a job wizard as plain rows, the DBMS_DATAPUMP calls made from
// them, their lines in the job summary and the data-filter page's checks.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace wizard {

inline const QString nameExpressionKind = QStringLiteral("Name Expression");
inline const QString nameListKind = QStringLiteral("Name List");

// A row of the available object types, as the catalogue gave it.
struct MetadataTypeRow {
    QString objectType;
    QString comment;
    QString named; // "Y" when the dictionary marks the type as filterable by name
    bool operator==(const MetadataTypeRow &) const = default;
};

// A selected metadata filter.
struct MetadataFilterRow {
    QString objectType;
    QString kind = nameExpressionKind; // nameExpressionKind or nameListKind
    QString expression;                // for a name list: names separated by commas
    QString named;
    bool operator==(const MetadataFilterRow &) const = default;
};

struct MetadataFilters {
    QString mode = QStringLiteral("INCLUDE"); // "INCLUDE" or "EXCLUDE"
    QList<MetadataTypeRow> available;
    QList<MetadataFilterRow> selected;
    bool operator==(const MetadataFilters &) const = default;
};

// A selected data filter; only the value of its own filter name counts.
struct DataFilterRow {
    QString name;                                // INCLUDE_ROWS, PARTITION_EXPR, SAMPLE or SUBQUERY
    QString includeRows = QStringLiteral("Yes"); // "Yes" or "No"
    QString partitions;                          // partition names separated by commas
    int samplePercent = 30;                      // 1 to 100
    QString subquery;
    QString schema; // empty with an empty table: every table of the job
    QString table;
    bool operator==(const DataFilterRow &) const = default;
};

struct DataFilters {
    QStringList available = {QStringLiteral("INCLUDE_ROWS"), QStringLiteral("PARTITION_EXPR"), QStringLiteral("SAMPLE"),
                             QStringLiteral("SUBQUERY")};
    QList<DataFilterRow> selected;
    QStringList schemaChoices;
    QStringList tableChoices;
    bool operator==(const DataFilters &) const = default;
};

const QStringList &metadataFilterModes();
const QStringList &metadataFilterKinds();
const QStringList &dataFilterNames();

// "INCLUDE_NAME_EXPR" on 10.1, else "NAME_EXPR".
QString NameExprFilterName(const QString &versionPrefix);
// The names of a list text as the inner literal of a quoted IN list: «EMP, DEPT» gives
// «''EMP'',''DEPT''»; an empty text gives NULL.
QString QuotedNameList(const QString &listText);
// The value of a data filter's call.
QString DataFilterValue(const DataFilterRow &row);

// One METADATA_FILTER call per selected row, in list order.
void EmitMetadataFilters(QStringList &block, const MetadataFilters &filters, const QString &versionPrefix);
// One DATA_FILTER call per selected row, in list order.
void EmitDataFilters(QStringList &block, const DataFilters &filters);

// The summary's filter sections, each ending with its empty line.
QStringList MetadataFilterSummary(const MetadataFilters &filters);
QStringList DataFilterSummary(const DataFilters &filters);

// The data-filter page's checks: the first failing row's message, or empty.
QString CheckDataFilters(const QList<DataFilterRow> &rows);

} // namespace wizard
