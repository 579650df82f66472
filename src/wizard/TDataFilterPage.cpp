// The data-filter page.
#include "wizard/TDataFilterPage.h"

#include "db/Query.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "wizard/FilterGridDelegate.h"
#include "wizard/TfrmFilterExpr.h"
#include "wizard/TfrmObjList.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wizard {

namespace {

// The four filter names that the page compares against each entry of m_filters.available and each
// row's name. These comparisons choose a row's value column, its comment and which DataFilterRow
// field holds its value.
const QString includeRows = QStringLiteral("INCLUDE_ROWS");
const QString partitionExpr = QStringLiteral("PARTITION_EXPR");
const QString sample = QStringLiteral("SAMPLE");
const QString subquery = QStringLiteral("SUBQUERY");

// Any name other than the first three falls through to dcSubquery, so "SUBQUERY" and any unknown
// name both pick the subquery column. For example, "SAMPLE" gives dcSample.
int valueColumnOf(const QString &filterName)
{
    if (filterName == includeRows)
        return TDataFilterPage::dcIncludeRows;
    if (filterName == partitionExpr)
        return TDataFilterPage::dcPartitions;
    if (filterName == sample)
        return TDataFilterPage::dcSample;
    return TDataFilterPage::dcSubquery;
}

} // namespace

TDataFilterPage::TDataFilterPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DataFilterPage"));
    // Room for the comments and for the selected filters' four visible columns side by side.
    setMinimumWidth(820);
    // The available list is read-only. Its name column fits its contents, so the comment column
    // takes the remaining width.
    m_available =
        filterTree(this, QStringLiteral("tvDataFilters"), {QStringLiteral("Filter Name"), QStringLiteral("Comment")});
    wrapColumn(m_available, 1);
    m_available->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_available->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The seven headers follow the order of the Column enum, so dcName is column 0 and dcTable is
    // column 6.
    m_selected = filterTree(this, QStringLiteral("tvDataFiltersSelected"),
                            {QStringLiteral("Filter Name"), QStringLiteral("Include Table Rows?"),
                             QStringLiteral("Partition List"), QStringLiteral("Sample Percent"),
                             QStringLiteral("Table Subquery"), QStringLiteral("Schema"), QStringLiteral("Table")});
    m_selected->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                | QAbstractItemView::EditKeyPressed);
    m_selected->setColumnWidth(dcName, 110);
    // This loop sizes the four value columns and the schema column. The table column keeps its
    // default width.
    for (int c = dcIncludeRows; c <= dcSchema; ++c)
        m_selected->setColumnWidth(c, 100);
    // All four value columns start hidden. tvDataFiltersSelectedChangeNode unhides the one that
    // belongs to the focused row.
    for (int c = dcIncludeRows; c <= dcSubquery; ++c)
        m_selected->setColumnHidden(c, true);
    m_add = new QPushButton(QStringLiteral(">>"), this);
    m_add->setObjectName(QStringLiteral("bAddDataFilter"));
    m_remove = new QPushButton(QStringLiteral("<<"), this);
    m_remove->setObjectName(QStringLiteral("bDelDataFilter"));
    // Without auto-default, neither button becomes the dialog's default button when it has focus.
    for (QPushButton *b : {m_add, m_remove}) {
        b->setAutoDefault(false);
        b->setFixedWidth(40);
    }

    using Editor = FilterGridDelegate::Editor;
    m_delegate = new FilterGridDelegate(this);
    // The include-rows cell is a Yes/No choice whatever the row.
    m_delegate->setColumn(dcIncludeRows, {Editor::Choice, [](int) {
                                              return QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
                                          }});
    FilterGridDelegate::Column partitions;
    partitions.editor = Editor::TextWithButton;
    // rPartListButtonClick works on focusedRow(), not on the row it is given. The clicked row must
    // therefore become current first, or the picker would open for another filter.
    partitions.button = [this](int row) {
        if (focusedRow() != row)
            m_selected->setCurrentItem(m_selected->topLevelItem(row));
        ui::runCommand([this] { rPartListButtonClick(); });
    };
    m_delegate->setColumn(dcPartitions, partitions);
    FilterGridDelegate::Column percent;
    percent.editor = Editor::Number;
    percent.minimum = 1;
    percent.maximum = 100;
    m_delegate->setColumn(dcSample, percent);
    FilterGridDelegate::Column query;
    query.editor = Editor::TextWithButton;
    // The same rule holds here: the subquery editor reads and writes the focused row, so the
    // clicked row is made current before it opens.
    query.button = [this](int row) {
        if (focusedRow() != row)
            m_selected->setCurrentItem(m_selected->topLevelItem(row));
        ui::runCommand([this] { rDataFilterValSubqueryButtonClick(); });
    };
    m_delegate->setColumn(dcSubquery, query);
    // An empty entry puts a filter back on all tables of the job.
    m_delegate->setColumn(dcSchema,
                          {Editor::Choice, [this](int) { return QStringList{QString()} + m_filters.schemaChoices; }});
    m_delegate->setColumn(dcTable,
                          {Editor::Choice, [this](int) { return QStringList{QString()} + m_filters.tableChoices; }});
    // Every finished cell edit goes to setCell, which writes the text into m_filters.selected. The
    // grid itself keeps no state of its own.
    m_delegate->commit = [this](int row, int column, const QString &text) {
        ui::runCommand([&] { setCell(row, column, text); });
    };
    m_selected->setItemDelegate(m_delegate);

    // The grid has three columns: available list, move buttons, selected grid. The two lists share
    // the width equally, the buttons keep their fixed width, and row 1 takes all the height.
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Available Filters"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selected Filters"), this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(m_add);
    moves->addWidget(m_remove);
    moves->addStretch(1);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_selected, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(grid, 1);

    connect(m_add, &QPushButton::clicked, this, &TDataFilterPage::bAddDataFilterClick);
    connect(m_remove, &QPushButton::clicked, this, &TDataFilterPage::bDelDataFilterClick);
    // Only the double-clicked item is left highlighted, so bAddDataFilterClick adds exactly that
    // filter.
    connect(m_available, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_available->clearSelection();
        item->setSelected(true);
        bAddDataFilterClick();
    });
    connect(m_selected, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int column) {
        // A double click on an editable cell edits it; on the filter name it removes the filter.
        if (column != dcName)
            return;
        // Only the double-clicked row is left highlighted, so bDelDataFilterClick removes just
        // that filter.
        m_selected->clearSelection();
        item->setSelected(true);
        bDelDataFilterClick();
    });
    // Each change of focus shows the new row's value column and reloads the table choices for its
    // schema.
    connect(m_selected, &QTreeWidget::currentItemChanged, this,
            [this] { ui::runCommand([this] { tvDataFiltersSelectedChangeNode(); }); });
    // The available list is filled from the default DataFilters value until setFilters replaces
    // it.
    showAvailable();
}

// A name that matches none of the four filters gets an empty comment.
QString TDataFilterPage::commentOf(const QString &filterName)
{
    if (filterName == includeRows)
        return QStringLiteral("This filter specifies that user data for the specified table should be included in "
                              "the job");
    if (filterName == partitionExpr)
        return QStringLiteral("This filter specifies which partitions are unloaded from the database");
    if (filterName == sample)
        return QStringLiteral("This filter specifies a percentage for sampling the data blocks to be moved. This "
                              "filter allows subsets of large tables to be extracted for testing purposes.");
    if (filterName == subquery)
        return QStringLiteral(
            "Thsi filter specifies a subquery that is added to the end of the SELECT statement for the table. If you "
            "specify a WHERE clause in the subquery, you can restrict the rows that are selected. Specifying an "
            "ORDER BY clause orders the rows dumped in the export which improves performance when migrating from "
            "heap-organized tables to index-organized tables.");
    return QString();
}

// SAMPLE shows its number as text, for example 25 becomes "25". Every name other than the first
// three shows the subquery text.
QString TDataFilterPage::valueText(const DataFilterRow &row)
{
    if (row.name == includeRows)
        return row.includeRows;
    if (row.name == partitionExpr)
        return row.partitions;
    if (row.name == sample)
        return QString::number(row.samplePercent);
    return row.subquery;
}

// Without setContext, the page works with a default DataFilterContext. That gives Schema mode, a
// link suffix of " " and an empty session pointer.
DataFilterContext TDataFilterPage::context() const
{
    return m_context ? m_context() : DataFilterContext();
}

// This replaces the whole state, including the schema and table choices, and rebuilds both lists
// from it.
void TDataFilterPage::setFilters(const DataFilters &filters)
{
    m_filters = filters;
    showAvailable();
    showSelected();
}

// The available filters and the schema and table choices stay as they are.
void TDataFilterPage::clearSelected()
{
    m_filters.selected.clear();
    showSelected();
}

// Each rebuild takes the names from m_filters.available in order. Row i of the list therefore
// matches index i of that list.
void TDataFilterPage::showAvailable()
{
    m_available->clear();
    for (const QString &name : m_filters.available) {
        auto *item = new QTreeWidgetItem({name, commentOf(name)});
        item->setToolTip(0, commentOf(name)); // the whole comment where its column cuts it short
        item->setToolTip(1, commentOf(name));
        m_available->addTopLevelItem(item);
    }
}

// Signals are blocked while rebuilding, so currentItemChanged does not fire once for every added
// item while m_filters and the grid still disagree. After the block ends, making row 0 current
// fires once, which shows its value column and loads its table choices. With no rows, the value
// columns keep whatever visibility they had.
void TDataFilterPage::showSelected()
{
    {
        const QSignalBlocker quiet(m_selected);
        m_selected->clear();
        for (int i = 0; i < m_filters.selected.size(); ++i) {
            auto *item = new QTreeWidgetItem(QStringList{m_filters.selected.at(i).name});
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            m_selected->addTopLevelItem(item);
            showRow(i);
        }
    }
    if (m_selected->topLevelItemCount() > 0)
        m_selected->setCurrentItem(m_selected->topLevelItem(0));
}

// An index past the grid's items gives a null item and nothing changes. Otherwise the row must
// also exist in m_filters.selected.
void TDataFilterPage::showRow(int row)
{
    QTreeWidgetItem *item = m_selected->topLevelItem(row);
    if (!item)
        return;
    const DataFilterRow &r = m_filters.selected.at(row);
    // Whichever value column is shown, each row shows its own filter's value in it.
    const QString value = valueText(r);
    // All four value columns get the same text. Whichever of them is visible, it therefore shows
    // this row's value.
    for (int c = dcIncludeRows; c <= dcSubquery; ++c)
        item->setText(c, value);
    item->setText(dcSchema, r.schema);
    item->setText(dcTable, r.table);
}

// On a version prefix of "10.1.", the entry at index 2 leaves the available list. The check for
// exactly four entries makes a second entry into the page do nothing, because three remain after
// the first removal.
void TDataFilterPage::enter()
{
    const DataFilterContext ctx = context();
    if (ctx.versionPrefix == QLatin1String("10.1.") && m_filters.available.size() == 4) {
        m_filters.available.removeAt(2);
        showAvailable();
    }
    // Schema choices are read once. Only clearSchemaChoices or setFilters with an empty list makes
    // the next entry read them again.
    if (!m_filters.schemaChoices.isEmpty())
        return;
    // The link suffix replaces %1. With the default " ", the text becomes "select username from
    // all_users ". Database errors are not caught here.
    db::Query q(ctx.session, datafilter::usersSql.arg(ctx.linkSuffix));
    q.open();
    while (!q.eof()) {
        const QString user = q.asString(0);
        // A user becomes a schema choice only when DataFilterSchemaOffered returns true for it.
        if (DataFilterSchemaOffered(user, ctx.mode, ctx.selectedSchemas, ctx.userUpper, ctx.fullRole))
            m_filters.schemaChoices << user;
        q.next();
    }
}

int TDataFilterPage::focusedRow() const
{
    QTreeWidgetItem *item = m_selected->currentItem();
    return item ? m_selected->indexOfTopLevelItem(item) : -1;
}

// This is -1 while all four value columns are hidden, as they are right after construction until a
// row takes focus.
int TDataFilterPage::valueColumn() const
{
    for (int c = dcIncludeRows; c <= dcSubquery; ++c)
        if (!m_selected->isColumnHidden(c))
            return c;
    return -1;
}

// The highlighted indices point into m_filters.available because showAvailable builds the list in
// that order. Nothing checks for duplicates, so the same filter can be selected more than once.
void TDataFilterPage::bAddDataFilterClick()
{
    const QList<int> rows = highlightedRows(m_available);
    for (int i : rows) {
        const QString name = m_filters.available.at(i);
        // A partition filter is refused while a network link is typed. The break also drops the
        // highlighted filters that come after it, while those already added stay.
        if (name == partitionExpr && !context().networkLink.trimmed().isEmpty()) {
            ui::interaction().message(ui::MessageIcon::Warning, context().importWizard
                                                                    ? datafilter::networkLinkMessageImport
                                                                    : datafilter::networkLinkMessage);
            break;
        }
        // A new row starts with DataFilterRow's default values and no schema, so it applies to all
        // tables of the job.
        DataFilterRow row;
        row.name = name;
        m_filters.selected.append(row);
        auto *item = new QTreeWidgetItem(QStringList{name});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_selected->addTopLevelItem(item);
        showRow(m_filters.selected.size() - 1);
        // Making each new item current fires currentItemChanged, so the value column follows the
        // filter that was added last.
        m_selected->setCurrentItem(item);
    }
}

void TDataFilterPage::bDelDataFilterClick()
{
    const QList<int> rows = highlightedRows(m_selected);
    {
        const QSignalBlocker quiet(m_selected);
        // Removing from the end takes higher indices first, so with ascending indices each one
        // still points at the intended row. Signals stay blocked so no focus change runs against a
        // half-updated list.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            m_filters.selected.removeAt(*it);
            delete m_selected->takeTopLevelItem(*it);
        }
    }
    // If row 0 was already current, no signal fires. The explicit call after this still updates
    // the value column and the table choices.
    if (m_selected->topLevelItemCount() > 0)
        m_selected->setCurrentItem(m_selected->topLevelItem(0));
    tvDataFiltersSelectedChangeNode();
}

void TDataFilterPage::tvDataFiltersSelectedChangeNode()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    const DataFilterRow &r = m_filters.selected.at(row);
    // Exactly one value column stays visible: the one for the focused filter's name.
    const int shown = valueColumnOf(r.name);
    for (int c = dcIncludeRows; c <= dcSubquery; ++c)
        m_selected->setColumnHidden(c, c != shown);
    loadTableChoices(r.schema);
}

// The choices are emptied first, so a row without a schema leaves no table choices.
void TDataFilterPage::loadTableChoices(const QString &schema)
{
    m_filters.tableChoices.clear();
    if (schema.isEmpty())
        return;
    const DataFilterContext ctx = context();
    ui::BusyCursor busy;
    db::Query q(ctx.session, datafilter::tablesSql.arg(ctx.linkSuffix));
    // The owner is bound in upper case, so "scott" queries as "SCOTT".
    const QString owner = schema.toUpper();
    q.bind(QStringLiteral("own"), owner);
    q.open();
    const int name = q.indexOf(QStringLiteral("table_name"));
    // The tablespace and partitioned columns are optional in the result. When a column is absent
    // its index is -1, and DataFilterTableOffered receives an empty string for it.
    const int tablespace =
        q.hasColumn(QStringLiteral("tablespace_name")) ? q.indexOf(QStringLiteral("tablespace_name")) : -1;
    const int partitioned = q.hasColumn(QStringLiteral("partitioned")) ? q.indexOf(QStringLiteral("partitioned")) : -1;
    while (!q.eof()) {
        const TableRow table{q.asString(name), tablespace >= 0 ? q.asString(tablespace) : QString(),
                             partitioned >= 0 ? q.asString(partitioned) : QString()};
        if (DataFilterTableOffered(table, ctx.mode, owner, ctx.selectedTables, ctx.selectedTablespaces))
            m_filters.tableChoices << table.tableName;
        q.next();
    }
}

// The choices are cleared before anything else, so they stay empty when no row is focused or the
// row has no schema. The row's table and partitions are emptied even when the schema did not
// change.
void TDataFilterPage::rSchemaChange(const QString &schema)
{
    m_filters.tableChoices.clear();
    const int row = focusedRow();
    if (row < 0)
        return;
    DataFilterRow &r = m_filters.selected[row];
    if (!schema.isEmpty())
        r.schema = schema;
    if (r.schema.isEmpty())
        return;
    r.table.clear();
    r.partitions.clear();
    showRow(row);
    loadTableChoices(r.schema);
}

void TDataFilterPage::rTableChange(const QString &table)
{
    const int row = focusedRow();
    if (row < 0)
        return;
    DataFilterRow &r = m_filters.selected[row];
    r.table = table;
    // Partitions belong to the previous table, so they are emptied with each table change.
    r.partitions.clear();
    showRow(row);
}

void TDataFilterPage::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_filters.selected.size())
        return;
    // The edited row is made current first. rSchemaChange and rTableChange act on the focused row,
    // and the focus change also shows that row's value column.
    if (row != focusedRow())
        m_selected->setCurrentItem(m_selected->topLevelItem(row));
    DataFilterRow &r = m_filters.selected[row];
    switch (column) {
    case dcIncludeRows: r.includeRows = text; break;
    case dcPartitions: r.partitions = text; break;
    // The percent is held between 1 and 100. For example, "250" is stored as 100, and "abc"
    // converts to 0 and is stored as 1.
    case dcSample: r.samplePercent = qBound(1, text.toInt(), 100); break;
    case dcSubquery: r.subquery = text; break;
    case dcSchema:
        if (text.isEmpty()) {
            // Back to all tables of the job.
            r.schema.clear();
            r.table.clear();
            r.partitions.clear();
            m_filters.tableChoices.clear();
        } else {
            rSchemaChange(text);
        }
        break;
    // rTableChange already redraws the row. Any other column, such as dcName, changes nothing.
    case dcTable: rTableChange(text); return;
    default: return;
    }
    showRow(row);
}

void TDataFilterPage::rPartListButtonClick()
{
    const int row = focusedRow();
    const DataFilterRow current = row >= 0 ? m_filters.selected.at(row) : DataFilterRow();
    // Partitions are listed only when the focused row names both a schema and a table. Otherwise
    // an information message shows and nothing changes.
    if (row < 0 || current.schema.trimmed().isEmpty() || current.table.trimmed().isEmpty()) {
        ui::interaction().message(ui::MessageIcon::Information, datafilter::noTableMessage);
        return;
    }
    const DataFilterContext ctx = context();
    QStringList names;
    {
        // The busy cursor covers only the query, so the picker opens with the normal cursor.
        ui::BusyCursor busy;
        db::Query q(ctx.session, datafilter::partitionsSql.arg(ctx.linkSuffix));
        q.bind(QStringLiteral("owner"), current.schema.toUpper());
        q.bind(QStringLiteral("tname"), current.table.toUpper());
        q.open();
        const int column = q.indexOf(QStringLiteral("partition_name"));
        while (!q.eof()) {
            names << q.asString(column);
            q.next();
        }
    }
    TfrmObjList picker(this);
    // The row's current comma-separated partitions are split and handed to the picker as the names
    // already chosen.
    picker.setNames(names, SplitNameList(current.partitions));
    if (ui::interaction().exec(picker) != QDialog::Accepted)
        return;
    // The chosen names are stored comma-joined, for example P1 and P2 become "P1,P2".
    m_filters.selected[row].partitions = picker.chosenNames().join(QLatin1Char(','));
    showRow(row);
}

void TDataFilterPage::rDataFilterValSubqueryButtonClick()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    TfrmFilterExpr dialog(this);
    dialog.setExpression(m_filters.selected.at(row).subquery);
    if (ui::interaction().exec(dialog) != QDialog::Accepted)
        return;
    // Surrounding whitespace of the expression is dropped before it is stored.
    m_filters.selected[row].subquery = dialog.expression().trimmed();
    showRow(row);
}

} // namespace wizard
