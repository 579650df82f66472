// The filter pages' catalogue questions.
#include "wizard/FilterCatalog.h"

#include <QHash>

namespace wizard {

namespace {

// The name queries by object type; "%1" stands for the link suffix.
const QHash<QString, QString> &nameQueries()
{
    // Built once, on first use, by a lambda called at once; several object types share one query,
    // so add inserts the same text under each of its names.
    static const QHash<QString, QString> queries = [] {
        QHash<QString, QString> q;
        const auto add = [&q](std::initializer_list<const char *> types, const char *query) {
            for (const char *type : types)
                q.insert(QLatin1String(type), QLatin1String(query));
        };
        // The all_source queries pick distinct owner and name pairs, since that view has a row per
        // source line; the others select every column, and ObjectNameQuery orders by the first
        // two.
        add({"ALTER_FUNCTION", "FUNCTION"}, "select distinct owner, name from all_source%1 where type = 'FUNCTION' ");
        add({"ALTER_PACKAGE_SPEC", "PACKAGE", "PACKAGE_BODY", "PACKAGE_SPEC"},
            "select distinct owner, name from all_source%1 where type = 'PACKAGE' ");
        add({"ALTER_PROCEDURE", "PROCEDURE"},
            "select distinct owner, name from all_source%1 where type = 'PROCEDURE' ");
        add({"CLUSTER"}, "select * from all_clusters%1");
        add({"CONSTRAINT", "REF_CONSTRAINT"}, "select * from  all_constraints%1");
        add({"CONTEXT"}, "select * from  all_context%1");
        add({"DB_LINK"}, "select * from  all_db_links%1");
        add({"DIMENSION"}, "select * from  all_dimensions%1");
        add({"DIRECTORY"}, "select * from  all_directories%1");
        add({"INDEX"}, "select * from  all_indexes%1");
        add({"INDEXTYPE"}, "select * from  all_indextypes%1");
        add({"JAVA_CLASS", "JAVA_RESOURCE"}, "select * from  all_java_classes%1");
        add({"JAVA_SOURCE"}, "select distinct owner, name from  all_source%1 where type = 'JAVA SOURCE' ");
        add({"LIBRARY"}, "select * from  all_libraries%1");
        add({"MATERIALIZED_VIEW"}, "select * from all_mviews%1");
        add({"MATERIALIZED_VIEW_LOG"}, "select * from all_mview_logs%1");
        add({"OPERATOR"}, "select * from all_operators%1");
        // These dba_ views are the ones NameColumnOf reads from column 0.
        add({"PROFILE"}, "select * from dba_profiles%1");
        add({"ROLE"}, "select * from dba_roles%1");
        add({"ROLLBACK_SEGMENT"}, "select * from dba_rollback_segs%1");
        add({"SEQUENCE"}, "select * from all_sequences%1");
        add({"SYNONYM"}, "select * from all_synonyms%1");
        add({"TABLE"}, "select * from all_tables%1");
        add({"TABLESPACE"}, "select * from dba_tablespaces%1");
        add({"TRIGGER"}, "select * from all_triggers%1");
        add({"TYPE"}, "select * from all_types%1");
        add({"TYPE_BODY", "TYPE_SPEC"}, "select distinct owner, name from all_source%1 where type = 'TYPE' ");
        add({"USER"}, "select * from dba_users%1");
        add({"VIEW"}, "select * from all_views%1");
        return q;
    }();
    return queries;
}

} // namespace

QString ObjectTypeQuery(FilterMode mode)
{
    switch (mode) {
    // Full, Schema and Table each read one dictionary view of exportable object types; Tablespace
    // offers a fixed list of four types instead.
    case FilterMode::Full: return QStringLiteral("select * from database_export_objects");
    case FilterMode::Schema: return QStringLiteral("select * from schema_export_objects");
    case FilterMode::Table: return QStringLiteral("select * from table_export_objects");
    case FilterMode::Tablespace:
        return QStringLiteral("select 'TABLE' from dual union all select 'CLUSTER' from dual union all select 'INDEX' "
                              "from dual union all select 'ROLLBACK_SEGMENT' from dual");
    case FilterMode::Other: break;
    }
    // Other, and any value outside the enum, gets a query of one row with no type name.
    return QStringLiteral("select '' from dual");
}

QString ObjectNameQuery(const QString &objectType, const QString &linkSuffix)
{
    // The lookup is exact, so "table" finds nothing and yields an empty query.
    const auto it = nameQueries().constFind(objectType);
    if (it == nameQueries().constEnd())
        return {};
    // The suffix goes right after the view name; the rest of the text follows it unchanged.
    QString query = *it;
    // Every "%1" is replaced; with no link LinkSuffix gives one blank, e.g. TABLE becomes "select
    // * from all_tables  order by 1,2 asc".
    query.replace(QLatin1String("%1"), linkSuffix);
    return query + QStringLiteral(" order by 1,2 asc");
}

int NameColumnOf(const QString &query)
{
    const QString upper = query.toUpper();
    // The view prefix is matched anywhere in the text, ignoring case; e.g. dba_roles gives 0 and
    // all_tables gives 1.
    return upper.contains(QLatin1String("DBA_")) || upper.contains(QLatin1String("USER_")) ? 0 : 1;
}

QStringList SplitNameList(const QString &listText)
{
    QStringList names;
    // E.g. " scott, ,hr " gives SCOTT and HR, and an empty text gives an empty list.
    for (const QString &item : listText.split(QLatin1Char(',')))
        if (const QString name = item.trimmed().toUpper(); !name.isEmpty())
            names << name;
    return names;
}

bool DataFilterSchemaOffered(const QString &userName, FilterMode mode, const QStringList &selectedSchemas,
                             const QString &sessionUserUpper, bool fullRole)
{
    // Membership is checked on the name as passed, letter case included, and a selected schema is
    // offered in every mode.
    if (selectedSchemas.contains(userName))
        return true;
    // The session user is compared exactly with sessionUserUpper, so both must come in the same
    // case.
    if ((mode == FilterMode::Table || mode == FilterMode::Tablespace) && userName == sessionUserUpper)
        return true;
    // Only Tablespace mode opens every schema, and only with fullRole; Full, Schema and Other
    // offer nothing beyond the selected schemas.
    return mode == FilterMode::Tablespace && fullRole;
}

bool DataFilterTableOffered(const TableRow &row, FilterMode mode, const QString &schemaUpper,
                            const QStringList &selectedTables, const QStringList &selectedTablespaces)
{
    switch (mode) {
    case FilterMode::Schema: return true;
    // Selected tables are matched as "SCHEMA.TABLE"; e.g. schema HR and table EMP must appear as
    // "HR.EMP".
    case FilterMode::Table: return selectedTables.contains(schemaUpper + QLatin1Char('.') + row.tableName);
    case FilterMode::Tablespace:
        // A table whose partitioned column is exactly "YES" is offered whatever its tablespace.
        return selectedTablespaces.contains(row.tablespaceName) || row.partitioned == QLatin1String("YES");
    // Full and Other modes offer no table.
    default: return false;
    }
}

} // namespace wizard
