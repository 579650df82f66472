// The wizards' "Setup Table Data Filters" page: the four data filters with their comments, and the
// selected filters, each scoped to all tables of the job or to one table of a schema the job
// exports. Of the four value columns the grid shows the one of the focused filter. Schema and table
// choices come from the dictionary and follow the wizard's selection pages. The page keeps the
// filters as a DataFilters value; the grid only shows and edits it.
#pragma once

#include "db/Session.h"
#include "wizard/FilterCatalog.h"
#include "wizard/Filters.h"

#include <QWidget>
#include <functional>

class QPushButton;
class QTreeWidget;

namespace wizard {

class FilterGridDelegate;

// What the page needs to know of its wizard when it reads the dictionary or adds a filter.
struct DataFilterContext {
    db::SessionPtr session;
    FilterMode mode = FilterMode::Schema;
    QString versionPrefix;
    QString networkLink;                      // the directory page's link field
    QString linkSuffix = QStringLiteral(" "); // LinkSuffix of that field
    QString userUpper;
    bool fullRole = false;
    QStringList selectedSchemas;
    QStringList selectedTables; // OWNER.TABLE
    QStringList selectedTablespaces;
    bool importWizard = false; // the partition refusal speaks of an import
};

// The exact texts of the page's dictionary queries and messages.
namespace datafilter {
inline const QString usersSql = QStringLiteral("select username from all_users%1");
inline const QString tablesSql = QStringLiteral("select * from all_tables%1 where owner = :own");
inline const QString partitionsSql =
    QStringLiteral("select * from all_tab_partitions%1 where table_owner = :owner and table_name = :tname");
inline const QString noTableMessage =
    QStringLiteral("Please, select the schema and table in order to view partition list for the selected table.");
inline const QString networkLinkMessage =
    QStringLiteral("The export of table partitions is not supported when the \"Network Link\" parameter is used.");
inline const QString networkLinkMessageImport =
    QStringLiteral("The import of table partitions is not supported when the \"Network Link\" parameter is used.");
} // namespace datafilter

class TDataFilterPage : public QWidget {
    Q_OBJECT
public:
    enum Column { dcName, dcIncludeRows, dcPartitions, dcSample, dcSubquery, dcSchema, dcTable };

    explicit TDataFilterPage(QWidget *parent = nullptr);

    void setContext(std::function<DataFilterContext()> context) { m_context = std::move(context); }

    DataFilters filters() const { return m_filters; }
    void setFilters(const DataFilters &filters);
    // What the wizard's mode change and selection moves empty.
    void clearSelected();
    void clearSchemaChoices() { m_filters.schemaChoices.clear(); }
    void clearTableChoices() { m_filters.tableChoices.clear(); }

    // Page entry: SAMPLE leaves the list on 10.1; the schema choices are read when there are none.
    void enter();

    // ">>" (or a double click on the available list): a selected filter for each highlighted one.
    void bAddDataFilterClick();
    // "<<" (or a double click on the selected list): the highlighted filters go.
    void bDelDataFilterClick();
    // The focused filter's row, or -1.
    int focusedRow() const;
    // The value column shown for the focused filter.
    int valueColumn() const;
    // A schema chosen in the focused row (or, when `schema` is empty, the row's own schema): the
    // row's table and partitions are emptied and the table choices read for it.
    void rSchemaChange(const QString &schema = QString());
    // A table chosen in the focused row: its partitions are emptied.
    void rTableChange(const QString &table);
    // An edit finished in the grid.
    void setCell(int row, int column, const QString &text);
    // The ellipsis buttons of the focused row: the partition picker and the subquery editor.
    void rPartListButtonClick();
    void rDataFilterValSubqueryButtonClick();

    QTreeWidget *tvDataFilters() const { return m_available; }
    QTreeWidget *tvDataFiltersSelected() const { return m_selected; }
    QPushButton *bAddDataFilter() const { return m_add; }
    QPushButton *bDelDataFilter() const { return m_remove; }

    // The comment of each filter, as the available list shows it.
    static QString commentOf(const QString &filterName);
    // The value a row shows in the value column, by its filter name.
    static QString valueText(const DataFilterRow &row);

private:
    DataFilterContext context() const;
    void showAvailable();
    void showSelected();
    void showRow(int row);
    void tvDataFiltersSelectedChangeNode();
    void loadTableChoices(const QString &schema);

    std::function<DataFilterContext()> m_context;
    DataFilters m_filters;
    QTreeWidget *m_available = nullptr;
    QTreeWidget *m_selected = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    FilterGridDelegate *m_delegate = nullptr;
};

} // namespace wizard
