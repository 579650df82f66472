// Metadata and data filter calls, summary lines and checks.
#include "wizard/Filters.h"

#include "wizard/PlsqlText.h"

namespace wizard {

namespace {

// A name inside a string literal that itself sits inside a string literal (a filter value such as
// 'IN (''EMP'')'): its quotes are doubled once for each level.
QString nestedName(const QString &name)
{
    return DoubleQuotes(DoubleQuotes(name));
}

bool isInclude(const MetadataFilters &filters)
{
    return filters.mode == QLatin1String("INCLUDE");
}

} // namespace

const QStringList &metadataFilterModes()
{
    static const QStringList modes = {QStringLiteral("INCLUDE"), QStringLiteral("EXCLUDE")};
    return modes;
}

const QStringList &metadataFilterKinds()
{
    static const QStringList kinds = {nameExpressionKind, nameListKind};
    return kinds;
}

const QStringList &dataFilterNames()
{
    static const QStringList names = DataFilters().available;
    return names;
}

QString NameExprFilterName(const QString &versionPrefix)
{
    return versionPrefix == QLatin1String("10.1.") ? QStringLiteral("INCLUDE_NAME_EXPR") : QStringLiteral("NAME_EXPR");
}

QString QuotedNameList(const QString &listText)
{
    const QString text = listText.trimmed();
    if (text.isEmpty())
        return QStringLiteral("NULL");
    QStringList items;
    for (const QString &item : text.split(QLatin1Char(',')))
        items << QStringLiteral("''") + nestedName(item.trimmed()) + QStringLiteral("''");
    return items.join(QLatin1Char(','));
}

QString DataFilterValue(const DataFilterRow &row)
{
    if (row.name == QLatin1String("INCLUDE_ROWS"))
        return row.includeRows.isEmpty() || row.includeRows == QLatin1String("Yes") ? QStringLiteral("1")
                                                                                    : QStringLiteral("0");
    if (row.name == QLatin1String("PARTITION_EXPR")) {
        QStringList names;
        for (const QString &name : row.partitions.split(QLatin1Char(',')))
            names << nestedName(name);
        return QStringLiteral("' IN ( ''") + names.join(QStringLiteral("'',''")) + QStringLiteral("'' ) '");
    }
    if (row.name == QLatin1String("SAMPLE"))
        return QString::number(row.samplePercent);
    return literal(row.subquery);
}

void EmitMetadataFilters(QStringList &block, const MetadataFilters &filters, const QString &versionPrefix)
{
    const QString nameFilter = NameExprFilterName(versionPrefix);
    // The object type argument was called object_type in 10.1 and object_path from 10.2 on.
    const QString pathArgument =
        versionPrefix == QLatin1String("10.1.") ? QStringLiteral("object_type") : QStringLiteral("object_path");
    const bool include = isInclude(filters);
    for (const MetadataFilterRow &row : filters.selected) {
        const QString type = row.objectType;
        const QString expression = row.expression.trimmed();
        if (expression.isEmpty()) {
            block << QStringLiteral(
                         "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => '%1', value => 'IN (''%2'')' );")
                         .arg(include ? QStringLiteral("INCLUDE_PATH_EXPR") : QStringLiteral("EXCLUDE_PATH_EXPR"),
                              nestedName(type));
            continue;
        }
        QString value;
        if (row.kind == nameListKind)
            value = include ? QStringLiteral("'IN (") + QuotedNameList(row.expression) + QStringLiteral(")'")
                            : QStringLiteral("'not in (") + QuotedNameList(row.expression) + QStringLiteral(") '");
        else
            value = include ? literal(row.expression)
                            : QStringLiteral("'not (") + DoubleQuotes(row.expression) + QStringLiteral(") '");
        block << QStringLiteral("  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => '%1', value => %2, "
                                "%3 => %4);")
                     .arg(nameFilter, value, pathArgument, literal(type));
    }
}

void EmitDataFilters(QStringList &block, const DataFilters &filters)
{
    for (const DataFilterRow &row : filters.selected)
        block << QStringLiteral(
                     "  DBMS_DATAPUMP.DATA_FILTER( handle => hd, name => %1, value => %2, schema_name => %3, "
                     "table_name => %4 );")
                     .arg(literal(row.name), DataFilterValue(row), literalOrNull(row.schema), literalOrNull(row.table));
}

QStringList MetadataFilterSummary(const MetadataFilters &filters)
{
    QStringList lines;
    if (!filters.selected.isEmpty()) {
        lines << QString() << QStringLiteral("Metadata Filters")
              << QStringLiteral("Mode - ")
                     + (isInclude(filters) ? QStringLiteral("INCLUDE") : QStringLiteral("EXCLUDE"))
              << QStringLiteral("----------");
        for (const MetadataFilterRow &row : filters.selected)
            lines << QStringLiteral(" Object Type - %1, Filter Type - %2, Expression Used - %3")
                         .arg(row.objectType, row.kind, row.expression);
    }
    lines << QString();
    return lines;
}

QStringList DataFilterSummary(const DataFilters &filters)
{
    QStringList lines;
    if (!filters.selected.isEmpty()) {
        lines << QString() << QStringLiteral("Table Data Filters") << QStringLiteral("----------");
        for (const DataFilterRow &row : filters.selected) {
            QString target = row.schema;
            if (!row.table.isEmpty())
                target += QLatin1Char('.') + row.table;
            if (row.schema.isEmpty() && row.table.isEmpty())
                target = QStringLiteral(" All Tables In Job ");
            QString value;
            if (row.name == QLatin1String("INCLUDE_ROWS"))
                value = row.includeRows;
            else if (row.name == QLatin1String("PARTITION_EXPR"))
                value = row.partitions;
            else if (row.name == QLatin1String("SAMPLE"))
                value = QString::number(row.samplePercent);
            else
                value = row.subquery;
            lines << QStringLiteral(" Filter Name - %1, Apply Filter To - %2 %3").arg(row.name, target, value);
        }
    }
    lines << QString();
    return lines;
}

QString CheckDataFilters(const QList<DataFilterRow> &rows)
{
    for (const DataFilterRow &row : rows) {
        if (row.name == QLatin1String("PARTITION_EXPR") && row.partitions.trimmed().isEmpty())
            return QStringLiteral("You must specify partition for the \"PARTITION_EXPR\" filter.");
        if (row.name == QLatin1String("SUBQUERY") && row.subquery.trimmed().isEmpty())
            return QStringLiteral("You must specify condition for the \"SUBQUERY\" filter.");
        if (!row.schema.isEmpty() && row.table.trimmed().isEmpty())
            return QStringLiteral("You must specify the table for the filter where the schema is specified.");
    }
    return {};
}

} // namespace wizard
