// The catalogue questions of the filter pages: which query lists the object types a mode can filter,
// which query lists the names of an object type for the name picker and which of its columns holds
// the name, and which schemas and tables the data filters may address.
#pragma once

#include <QString>
#include <QStringList>

namespace wizard {

// Job modes as the filter pages see them.
enum class FilterMode { Full, Schema, Table, Tablespace, Other };

// The query that lists the object types of a mode (the local dictionary, no link).
QString ObjectTypeQuery(FilterMode mode);

// The query that lists the names of an object type, read through the link suffix; empty when the
// type has none (the type is compared exactly, letter case included).
QString ObjectNameQuery(const QString &objectType, const QString &linkSuffix);
// The column of a name query's rows that holds the name: 0 for the DBA_ and USER_ views, which
// list no owner, else 1 (the first column being the owner).
int NameColumnOf(const QString &query);

// The names of a list text, each trimmed and in capitals, empty items left out.
QStringList SplitNameList(const QString &listText);

// Whether a user name is offered as a data filter's schema: a selected schema, the session user in
// Table and Tablespace mode, or anyone in Tablespace mode for a user with the full export role.
bool DataFilterSchemaOffered(const QString &userName, FilterMode mode, const QStringList &selectedSchemas,
                             const QString &sessionUserUpper, bool fullRole);

// One row of the tables of a schema, as "select * from all_tables" gives it.
struct TableRow {
    QString tableName;
    QString tablespaceName;
    QString partitioned; // "YES" or "NO"
};
// Whether a table is offered as a data filter's table: any table in Schema mode, a selected one in
// Table mode, one in a selected tablespace (or partitioned) in Tablespace mode.
bool DataFilterTableOffered(const TableRow &row, FilterMode mode, const QString &schemaUpper,
                            const QStringList &selectedTables, const QStringList &selectedTablespaces);

} // namespace wizard
