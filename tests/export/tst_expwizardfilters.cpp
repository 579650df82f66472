// The export wizard's filter pages on the practice server: the object types each mode offers, adding
// and removing filters, their kinds and expressions with the expression dialog and the name picker
// opened from the grid; the data filters with their release, defaults, scopes, schema and table
// choices, editors and checks; and what the mode change and the selection moves empty.
#include "ExpWizardFixture.h"

#include "wizard/TDataFilterPage.h"
#include "wizard/TMetaFilterPage.h"
#include "wizard/TfrmFilterExpr.h"
#include "wizard/TfrmObjList.h"

#include <QAbstractItemDelegate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace exptest;
using wizard::DataFilterRow;
using wizard::MetadataFilterRow;
using wizard::TDataFilterPage;
using wizard::TMetaFilterPage;

Q_DECLARE_METATYPE(ExportMode)

namespace {

// Each row of a tree as its visible and hidden columns joined by '|'.
QStringList treeRows(const QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < tree->columnCount(); ++c)
            cells << tree->topLevelItem(i)->text(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

void highlightRows(QTreeWidget *tree, const QStringList &firstColumn)
{
    tree->clearSelection();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setSelected(firstColumn.contains(tree->topLevelItem(i)->text(0)));
}

// Opens the grid's editor on a cell, as a double click does.
QWidget *openEditor(QTreeWidget *tree, int row, int column)
{
    tree->setCurrentItem(tree->topLevelItem(row));
    tree->editItem(tree->topLevelItem(row), column);
    return tree->indexWidget(tree->model()->index(row, column));
}

// Ends an edit as leaving the cell does: the editor's value goes to the page.
void commitEditor(QTreeWidget *tree, QWidget *editor)
{
    Q_EMIT tree->itemDelegate()->commitData(editor);
    Q_EMIT tree->itemDelegate()->closeEditor(editor);
}

// A wizard walked to one of the filter pages with the mode's selections made.
struct FilterWizard : Wizard {
    FilterWizard(const QString &user, const QString &database, ExportMode mode, int target) : Wizard(user, database)
    {
        setMode(mode);
        for (int guard = 0; guard < exportwiz::pageCount && page() != target; ++guard) {
            fillActivePage(QStringLiteral("WIZ_FILTERS"));
            const QStringList shown = next();
            if (!shown.isEmpty())
                qFatal("stopped on %s: %s", qPrintable(pageName()), qPrintable(shown.join('|')));
        }
    }
    TMetaFilterPage *meta() const { return w->metaFilterPage(); }
    TDataFilterPage *data() const { return w->dataFilterPage(); }
    // Adds the named filters of the available list.
    void addMeta(const QStringList &types)
    {
        highlightRows(meta()->tlObjTypes(), types);
        meta()->bAddFilter()->click();
    }
    void addData(const QStringList &names)
    {
        highlightRows(data()->tvDataFilters(), names);
        data()->bAddDataFilter()->click();
    }
};

} // namespace

class tst_ExpWizardFilters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void metadataEntry_data();
    void metadataEntry();
    void metadataAddRemoveAndKinds();
    void expressionDialog_data();
    void expressionDialog();
    void namePickerFromGrid();
    void namePickerListsNamesOnce();
    void dataFilterList_data();
    void dataFilterList();
    void dataFilterDefaultsAndScope();
    void dataFilterChecks_data();
    void dataFilterChecks();
    void tableChoices_data();
    void tableChoices();
    void schemaChangeEmptiesRow();
    void subqueryAndPartitions();
    void partitionsRefusedOverLink();
    void selectionChangesEmptyFilters_data();
    void selectionChangesEmptyFilters();
};

void tst_ExpWizardFilters::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_ExpWizardFilters::metadataEntry_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<ExportMode>("mode");
    QTest::addColumn<QString>("catalogue"); // the view listing the mode's paths, or empty
    QTest::newRow("Full") << "SYSTEM" << ExportMode::Full << "database_export_objects";
    QTest::newRow("Schema") << "SCOTT" << ExportMode::Schema << "schema_export_objects";
    QTest::newRow("Table") << "SCOTT" << ExportMode::Table << "table_export_objects";
    QTest::newRow("Tablespace") << "SCOTT" << ExportMode::Tablespace << "";
}

// Entering the page lists the mode's object paths with their comments and named flags, types named
// by the dictionary in the legend's colour; Tablespace mode has its four fixed types. Entering again
// reads the list anew and keeps the selected filters.
void tst_ExpWizardFilters::metadataEntry()
{
    QFETCH(QString, user);
    QFETCH(ExportMode, mode);
    QFETCH(QString, catalogue);
    FilterWizard f(user, "SANDBOX", mode, exportwiz::tsMetaFilter);
    QTreeWidget *types = f.meta()->tlObjTypes();
    const QStringList expected =
        catalogue.isEmpty() ? QStringList{"TABLE||", "CLUSTER||", "INDEX||", "ROLLBACK_SEGMENT||"}
                            : sandboxtest::rows(f.session, "select object_path, comments, named from " + catalogue);
    QVERIFY(expected.size() >= 4);
    QCOMPARE(treeRows(types), expected);
    QVERIFY(types->isColumnHidden(2));
    QCOMPARE(items(f.combo("cbFilterMode")), (QStringList{"INCLUDE", "EXCLUDE"}));
    QCOMPARE(f.meta()->legend()->text(), QStringLiteral("Legend: Basic Metadata Filter"));
    QCOMPARE(f.meta()->legend()->palette().color(QPalette::Window), QColor(192, 220, 192));
    for (int i = 0; i < types->topLevelItemCount(); ++i) {
        const bool named = types->topLevelItem(i)->text(2) == "Y";
        QCOMPARE(types->topLevelItem(i)->background(0).color() == QColor(192, 220, 192), named);
    }
    QCOMPARE(types->palette().color(QPalette::HighlightedText), QColor(Qt::white));

    f.addMeta({types->topLevelItem(1)->text(0)});
    const QStringList selected = treeRows(f.meta()->tlFilters());
    f.back();
    f.next();
    QCOMPARE(treeRows(types), expected);
    QCOMPARE(treeRows(f.meta()->tlFilters()), selected);
    QCOMPARE(f.w->choices().metadataFilters.available.size(), expected.size());
}

// Add and remove by button and double click; the kind a type starts with and the kinds offered for
// it; a kind chosen in the grid empties the expression; VIEWS_AS_TABLES offers both kinds and its
// button opens nothing.
void tst_ExpWizardFilters::metadataAddRemoveAndKinds()
{
    FilterWizard f("SCOTT", "SANDBOX", ExportMode::Schema, exportwiz::tsMetaFilter);
    TMetaFilterPage *p = f.meta();
    p->bAddFilter()->click(); // nothing highlighted: nothing added
    QCOMPARE(p->tlFilters()->topLevelItemCount(), 0);
    f.addMeta({"TABLE"});
    f.addMeta({"STATISTICS"});
    Q_EMIT p->tlObjTypes()->itemDoubleClicked(p->tlObjTypes()->findItems("INDEX", Qt::MatchExactly).value(0), 0);
    f.addMeta({"TABLE"}); // the same type again
    QCOMPARE(treeRows(p->tlFilters()), (QStringList{"TABLE|Name List||Y", "STATISTICS|Name Expression||N",
                                                    "INDEX|Name List||Y", "TABLE|Name List||Y"}));
    QCOMPARE(p->focusedRow(), 3);
    QCOMPARE(p->kindChoices(), (QStringList{"Name Expression", "Name List"}));
    p->tlFilters()->setCurrentItem(p->tlFilters()->topLevelItem(1));
    QCOMPARE(p->kindChoices(), QStringList{"Name Expression"});

    // A kind chosen in the grid's drop-down empties the expression; the same kind keeps it.
    p->setExpression(0, "EMP,DEPT");
    auto *kind = qobject_cast<QComboBox *>(openEditor(p->tlFilters(), 0, TMetaFilterPage::fcKind));
    QVERIFY(kind);
    QCOMPARE(items(kind), (QStringList{"Name Expression", "Name List"}));
    QCOMPARE(kind->currentText(), QStringLiteral("Name List"));
    commitEditor(p->tlFilters(), kind);
    QCOMPARE(p->filters().selected.at(0).expression, QStringLiteral("EMP,DEPT"));
    kind = qobject_cast<QComboBox *>(openEditor(p->tlFilters(), 0, TMetaFilterPage::fcKind));
    kind->setCurrentText("Name Expression");
    commitEditor(p->tlFilters(), kind);
    QCOMPARE(treeRows(p->tlFilters()).value(0), QStringLiteral("TABLE|Name Expression||Y"));

    // Removal: the highlighted rows, and a double click on a row's type.
    highlightRows(p->tlFilters(), {"TABLE"});
    p->bRemFilter()->click();
    QCOMPARE(treeRows(p->tlFilters()), (QStringList{"STATISTICS|Name Expression||N", "INDEX|Name List||Y"}));
    Q_EMIT p->tlFilters()->itemDoubleClicked(p->tlFilters()->topLevelItem(0), TMetaFilterPage::fcObjectType);
    QCOMPARE(p->filters().selected, (QList<MetadataFilterRow>{{"INDEX", "Name List", "", "Y"}}));

    // VIEWS_AS_TABLES: a name list, both kinds offered, and no picker to open.
    wizard::MetadataFilters withViews = p->filters();
    withViews.available.append({"VIEWS_AS_TABLES", "", ""});
    p->setFilters(withViews);
    f.addMeta({"VIEWS_AS_TABLES"});
    QCOMPARE(p->filters().selected.constLast(), (MetadataFilterRow{"VIEWS_AS_TABLES", "Name List", "", ""}));
    QCOMPARE(p->kindChoices(), (QStringList{"Name Expression", "Name List"}));
    f.ui.clear();
    p->rFilterExprButtonClick();
    QCOMPARE(f.ui.shown().size(), size_t(0));
}

void tst_ExpWizardFilters::expressionDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("OK stores the trimmed text") << true << "  LIKE 'EMP%'\n"
                                                << "LIKE 'EMP%'";
    QTest::newRow("OK with nothing empties") << true << "   "
                                             << "";
    QTest::newRow("Cancel after editing keeps the row") << false << "= 'DEPT'"
                                                        << "IN ('BONUS')";
}

// The ellipsis button of a name expression opens the expression dialog with the row's expression.
void tst_ExpWizardFilters::expressionDialog()
{
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    FilterWizard f("SCOTT", "SANDBOX", ExportMode::Schema, exportwiz::tsMetaFilter);
    TMetaFilterPage *p = f.meta();
    f.addMeta({"STATISTICS"});
    p->setExpression(0, "IN ('BONUS')");
    QString shownText;
    f.ui.answerNext<wizard::TfrmFilterExpr>([&](wizard::TfrmFilterExpr &d) {
        shownText = d.mExpr()->toPlainText();
        d.mExpr()->setPlainText(typed);
        return accept ? QDialog::Accepted : QDialog::Rejected;
    });
    // Through the grid's ellipsis button, which then shows the row's text in the open editor.
    QWidget *editor = openEditor(p->tlFilters(), 0, TMetaFilterPage::fcExpression);
    QVERIFY(editor);
    editor->findChild<QToolButton *>("cellEllipsis")->click();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QCOMPARE(shownText, QStringLiteral("IN ('BONUS')"));
    QCOMPARE(p->filters().selected.at(0).expression, expected);
    QCOMPARE(editor->findChild<QLineEdit *>("cellEdit")->text(), expected);
    QCOMPARE(p->tlFilters()->topLevelItem(0)->text(TMetaFilterPage::fcExpression), expected);
}

// A name list typed as «emp ,dept»: the picker opened from the grid shows EMP and DEPT on the right
// and not on the left, the rest of SCOTT's tables on the left; OK joins the right list.
void tst_ExpWizardFilters::namePickerFromGrid()
{
    FilterWizard f("SCOTT", "SANDBOX", ExportMode::Schema, exportwiz::tsMetaFilter);
    TMetaFilterPage *p = f.meta();
    f.addMeta({"TABLE"});
    auto *typed = openEditor(p->tlFilters(), 0, TMetaFilterPage::fcExpression);
    typed->findChild<QLineEdit *>("cellEdit")->setText("emp ,dept");
    commitEditor(p->tlFilters(), typed);
    QCOMPARE(p->filters().selected.at(0).expression, QStringLiteral("emp ,dept"));

    QStringList left, right;
    f.ui.answerNext<wizard::TfrmObjList>([&](wizard::TfrmObjList &d) {
        left = d.availableNames();
        right = d.chosenNames();
        exptest::highlight(d.lbObjList(), {"BONUS"});
        d.bAdd()->click();
        return QDialog::Accepted;
    });
    QWidget *editor = openEditor(p->tlFilters(), 0, TMetaFilterPage::fcExpression);
    editor->findChild<QToolButton *>("cellEllipsis")->click();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QCOMPARE(right, (QStringList{"DEPT", "EMP"}));
    QStringList tables = sandboxtest::rows(f.session, "select distinct table_name from all_tables order by 1");
    tables.removeAll("DEPT");
    tables.removeAll("EMP");
    QCOMPARE(left, tables);
    QCOMPARE(p->filters().selected.at(0).expression, QStringLiteral("BONUS,DEPT,EMP"));
    QCOMPARE(editor->findChild<QLineEdit *>("cellEdit")->text(), QStringLiteral("BONUS,DEPT,EMP"));

    // Cancel changes nothing.
    f.ui.answerNext<wizard::TfrmObjList>([](wizard::TfrmObjList &d) {
        d.lbSelected()->selectAll();
        d.bRemove()->click();
        return QDialog::Rejected;
    });
    p->rFilterExprButtonClick();
    QCOMPARE(p->filters().selected.at(0).expression, QStringLiteral("BONUS,DEPT,EMP"));
}

// Profiles, one row per resource in DBA_PROFILES, are listed once each; a type without a name query
// opens nothing.
void tst_ExpWizardFilters::namePickerListsNamesOnce()
{
    FilterWizard f("SYSTEM", "SANDBOX", ExportMode::Full, exportwiz::tsMetaFilter);
    f.addMeta({"PROFILE"});
    QStringList left;
    f.ui.answerNext<wizard::TfrmObjList>([&](wizard::TfrmObjList &d) {
        left = d.availableNames();
        return QDialog::Rejected;
    });
    f.meta()->rFilterExprButtonClick();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QVERIFY(sandboxtest::rows(f.session, "select profile from dba_profiles").size() > left.size());
    QCOMPARE(left, sandboxtest::rows(f.session, "select distinct profile from dba_profiles order by 1"));

    f.addMeta({"DATABASE_EXPORT/SCHEMA/TABLE"}); // named, but no name query for a full path
    QCOMPARE(f.meta()->filters().selected.constLast().kind, QStringLiteral("Name List"));
    f.ui.clear();
    f.meta()->rFilterExprButtonClick();
    QCOMPARE(f.ui.shown().size(), size_t(0));
}

void tst_ExpWizardFilters::dataFilterList_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("10.1") << "SANDBOX-10.1" << QStringList{"INCLUDE_ROWS", "PARTITION_EXPR", "SUBQUERY"};
    QTest::newRow("10.2") << "SANDBOX-10.2" << QStringList{"INCLUDE_ROWS", "PARTITION_EXPR", "SAMPLE", "SUBQUERY"};
    QTest::newRow("11.2") << "SANDBOX" << QStringList{"INCLUDE_ROWS", "PARTITION_EXPR", "SAMPLE", "SUBQUERY"};
}

// The available data filters of the release with their comments; entering twice removes nothing more.
void tst_ExpWizardFilters::dataFilterList()
{
    QFETCH(QString, database);
    QFETCH(QStringList, filters);
    FilterWizard f("SCOTT", database, ExportMode::Schema, exportwiz::tsDataFilter);
    f.back();
    f.next();
    QTreeWidget *list = f.data()->tvDataFilters();
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    QCOMPARE(names, filters);
    QCOMPARE(f.w->choices().dataFilters.available, filters);
    QCOMPARE(
        list->topLevelItem(0)->text(1),
        QStringLiteral("This filter specifies that user data for the specified table should be included in the job"));
    QVERIFY(list->topLevelItem(names.size() - 1)->text(1).startsWith("Thsi filter specifies a subquery"));
    QCOMPARE(TDataFilterPage::commentOf("PARTITION_EXPR"),
             QStringLiteral("This filter specifies which partitions are unloaded from the database"));
    QCOMPARE(TDataFilterPage::commentOf("SAMPLE"),
             QStringLiteral("This filter specifies a percentage for sampling the data blocks to be moved. This filter "
                            "allows subsets of large tables to be extracted for testing purposes."));
}

// The initial values of each filter, the one value column shown for the focused row, SAMPLE's 30 and
// the scope " All Tables In Job " in the summary and the script.
void tst_ExpWizardFilters::dataFilterDefaultsAndScope()
{
    FilterWizard f("SCOTT", "SANDBOX", ExportMode::Schema, exportwiz::tsDataFilter);
    TDataFilterPage *p = f.data();
    QStringList columns;
    for (int c = 0; c < p->tvDataFiltersSelected()->columnCount(); ++c)
        columns << p->tvDataFiltersSelected()->headerItem()->text(c);
    QCOMPARE(columns, (QStringList{"Filter Name", "Include Table Rows?", "Partition List", "Sample Percent",
                                   "Table Subquery", "Schema", "Table"}));
    f.addData({"INCLUDE_ROWS", "PARTITION_EXPR", "SAMPLE", "SUBQUERY"});
    QCOMPARE(p->focusedRow(), 3);
    const QList<int> shown{TDataFilterPage::dcIncludeRows, TDataFilterPage::dcPartitions, TDataFilterPage::dcSample,
                           TDataFilterPage::dcSubquery};
    for (int row = 0; row < 4; ++row) {
        p->tvDataFiltersSelected()->setCurrentItem(p->tvDataFiltersSelected()->topLevelItem(row));
        for (int c : shown)
            QCOMPARE(p->tvDataFiltersSelected()->isColumnHidden(c), c != shown.at(row));
    }
    // In the shown column each row shows its own value.
    QStringList values;
    for (int row = 0; row < 4; ++row)
        values << p->tvDataFiltersSelected()->topLevelItem(row)->text(TDataFilterPage::dcPartitions);
    QCOMPARE(values, (QStringList{"Yes", "", "30", ""}));
    // SAMPLE's spin box runs from 1 to 100.
    auto *spin = qobject_cast<QSpinBox *>(openEditor(p->tvDataFiltersSelected(), 2, TDataFilterPage::dcSample));
    QVERIFY(spin);
    QCOMPARE(spin->value(), 30);
    QCOMPARE(spin->minimum(), 1);
    QCOMPARE(spin->maximum(), 100);
    commitEditor(p->tvDataFiltersSelected(), spin);

    // Only the SAMPLE row stays.
    highlightRows(p->tvDataFiltersSelected(), {"INCLUDE_ROWS", "PARTITION_EXPR", "SUBQUERY"});
    p->bDelDataFilter()->click();
    QCOMPARE(p->focusedRow(), 0);
    QCOMPARE(f.next(), QStringList{});
    QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
    const QString summary = f.c<QPlainTextEdit>("mSummary")->toPlainText();
    QVERIFY(summary.contains("\nTable Data Filters\n----------\n Filter Name - SAMPLE, Apply Filter To -  All Tables "
                             "In Job  30\n"));
    QVERIFY(f.w->script().script.contains("  DBMS_DATAPUMP.DATA_FILTER( handle => hd, name => 'SAMPLE', value => 30, "
                                          "schema_name => NULL, table_name => NULL );"));
}

void tst_ExpWizardFilters::dataFilterChecks_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("line");    // the call generated when accepted
    QTest::newRow("schema without table") << "INCLUDE_ROWS"
                                          << "SCOTT"
                                          << ""
                                          << "No"
                                          << "You must specify the table for the filter where the schema is specified."
                                          << "";
    QTest::newRow("table without schema")
        << "INCLUDE_ROWS"
        << ""
        << "EMP"
        << "No"
        << ""
        << "  DBMS_DATAPUMP.DATA_FILTER( handle => hd, name => 'INCLUDE_ROWS', value => 0, schema_name => NULL, "
           "table_name => 'EMP' );";
    QTest::newRow("partitions blank") << "PARTITION_EXPR"
                                      << "SCOTT"
                                      << "SALES_HIST"
                                      << " "
                                      << "You must specify partition for the \"PARTITION_EXPR\" filter."
                                      << "";
    QTest::newRow("subquery blank") << "SUBQUERY"
                                    << ""
                                    << ""
                                    << ""
                                    << "You must specify condition for the \"SUBQUERY\" filter."
                                    << "";
    QTest::newRow("subquery quotes doubled")
        << "SUBQUERY"
        << "SCOTT"
        << "EMP"
        << "WHERE job = 'CLERK'"
        << ""
        << "  DBMS_DATAPUMP.DATA_FILTER( handle => hd, name => 'SUBQUERY', value => 'WHERE job = ''CLERK''', "
           "schema_name => 'SCOTT', table_name => 'EMP' );";
}

// Next on the page: the first failing row's message, or the summary with the row's call.
void tst_ExpWizardFilters::dataFilterChecks()
{
    QFETCH(QString, filter);
    QFETCH(QString, schema);
    QFETCH(QString, table);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, line);
    FilterWizard f("SCOTT", "SANDBOX", ExportMode::Schema, exportwiz::tsDataFilter);
    TDataFilterPage *p = f.data();
    f.addData({filter});
    if (!schema.isEmpty())
        p->setCell(0, TDataFilterPage::dcSchema, schema);
    if (!table.isEmpty())
        p->setCell(0, TDataFilterPage::dcTable, table);
    p->setCell(0, p->valueColumn(), value);
    const QStringList shown = f.next();
    if (!message.isEmpty()) {
        QCOMPARE(shown, QStringList{message});
        QCOMPARE(f.pageName(), QStringLiteral("tsDataFilter"));
        return;
    }
    QCOMPARE(shown, QStringList{});
    QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
    QVERIFY2(f.w->script().script.contains(line), qPrintable(f.w->script().script.join('\n')));
}

void tst_ExpWizardFilters::tableChoices_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<ExportMode>("mode");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("expected"); // the query whose rows are the offered tables
    QTest::newRow("Schema: every table") << "SCOTT" << ExportMode::Schema << "SCOTT"
                                         << "select table_name from all_tables where owner = 'SCOTT'";
    QTest::newRow("Table: the selected ones") << "SCOTT" << ExportMode::Table << "SCOTT"
                                              << "select table_name from all_tables where owner = 'SCOTT' and "
                                                 "table_name in ('DEPT', 'EMP')";
    QTest::newRow("Tablespace: in USERS, or partitioned")
        << "SCOTT" << ExportMode::Tablespace << "SCOTT"
        << "select table_name from all_tables where owner = 'SCOTT' and (tablespace_name = 'USERS' or "
           "partitioned = 'YES')";
}

// The schema choices follow the selection pages; the table choices of a schema follow the mode.
void tst_ExpWizardFilters::tableChoices()
{
    QFETCH(QString, user);
    QFETCH(ExportMode, mode);
    QFETCH(QString, schema);
    QFETCH(QString, expected);
    FilterWizard f(user, "SANDBOX", mode, exportwiz::tsDataFilter);
    TDataFilterPage *p = f.data();
    QCOMPARE(p->filters().schemaChoices, QStringList{schema});
    f.addData({"INCLUDE_ROWS"});
    auto *schemas = qobject_cast<QComboBox *>(openEditor(p->tvDataFiltersSelected(), 0, TDataFilterPage::dcSchema));
    QVERIFY(schemas);
    QCOMPARE(items(schemas), (QStringList{"", schema}));
    schemas->setCurrentText(schema);
    commitEditor(p->tvDataFiltersSelected(), schemas);
    QCOMPARE(p->filters().selected.at(0).schema, schema);
    QStringList offered = p->filters().tableChoices;
    offered.sort();
    QStringList tables = sandboxtest::rows(f.session, expected);
    tables.sort();
    QVERIFY(!tables.isEmpty());
    QCOMPARE(offered, tables);
    auto *choice = qobject_cast<QComboBox *>(openEditor(p->tvDataFiltersSelected(), 0, TDataFilterPage::dcTable));
    QCOMPARE(items(choice).mid(1), p->filters().tableChoices);
}

// Choosing another schema empties the row's table and partitions; choosing another table empties the
// partitions; focusing a row reads its schema's tables and keeps its table.
void tst_ExpWizardFilters::schemaChangeEmptiesRow()
{
    FilterWizard f("SYSTEM", "SANDBOX", ExportMode::Schema, exportwiz::tsSchema);
    f.move("lbSchema", {"HR", "SCOTT"}, "bAddSchema");
    while (f.page() != exportwiz::tsDataFilter)
        QCOMPARE(f.next(), QStringList{});
    TDataFilterPage *p = f.data();
    QStringList schemas = p->filters().schemaChoices;
    schemas.sort();
    QCOMPARE(schemas, (QStringList{"HR", "SCOTT"}));
    f.addData({"PARTITION_EXPR"});
    f.addData({"INCLUDE_ROWS"});
    p->tvDataFiltersSelected()->setCurrentItem(p->tvDataFiltersSelected()->topLevelItem(0));
    p->setCell(0, TDataFilterPage::dcSchema, "SCOTT");
    p->setCell(0, TDataFilterPage::dcTable, "SALES_HIST");
    p->setCell(0, TDataFilterPage::dcPartitions, "P_2019");
    p->tvDataFiltersSelected()->setCurrentItem(p->tvDataFiltersSelected()->topLevelItem(1));
    QCOMPARE(p->filters().tableChoices, QStringList{});
    p->tvDataFiltersSelected()->setCurrentItem(p->tvDataFiltersSelected()->topLevelItem(0));
    QVERIFY(p->filters().tableChoices.contains("SALES_HIST"));
    QCOMPARE(p->filters().selected.at(0).partitions, QStringLiteral("P_2019"));
    p->setCell(0, TDataFilterPage::dcSchema, "HR");
    DataFilterRow row{"PARTITION_EXPR"};
    row.schema = "HR";
    QCOMPARE(p->filters().selected.at(0), row);
    QVERIFY(p->filters().tableChoices.contains("EMPLOYEES"));
    QVERIFY(!p->filters().tableChoices.contains("SALES_HIST"));
    p->setCell(0, TDataFilterPage::dcTable, "EMPLOYEES");
    p->setCell(0, TDataFilterPage::dcPartitions, "X");
    p->setCell(0, TDataFilterPage::dcTable, "REGIONS");
    QCOMPARE(p->filters().selected.at(0).partitions, QString());
    QCOMPARE(treeRows(p->tvDataFiltersSelected()).value(0), QStringLiteral("PARTITION_EXPR|||||HR|REGIONS"));
}

// The subquery editor and the partition picker of the focused row, each through the seam.
void tst_ExpWizardFilters::subqueryAndPartitions()
{
    FilterWizard f("SCOTT", "SANDBOX", ExportMode::Schema, exportwiz::tsDataFilter);
    TDataFilterPage *p = f.data();
    f.addData({"SUBQUERY"});
    f.addData({"PARTITION_EXPR"});
    p->tvDataFiltersSelected()->setCurrentItem(p->tvDataFiltersSelected()->topLevelItem(0));
    f.ui.answerNext<wizard::TfrmFilterExpr>([](wizard::TfrmFilterExpr &d) {
        d.mExpr()->setPlainText("  WHERE ename <> 'KING'  ");
        return QDialog::Accepted;
    });
    f.ui.answerNext<wizard::TfrmFilterExpr>([](wizard::TfrmFilterExpr &d) {
        d.mExpr()->setPlainText("WHERE 1 = 0");
        return QDialog::Rejected;
    });
    QWidget *editor = openEditor(p->tvDataFiltersSelected(), 0, TDataFilterPage::dcSubquery);
    QVERIFY(editor);
    editor->findChild<QToolButton *>("cellEllipsis")->click();
    p->rDataFilterValSubqueryButtonClick();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QCOMPARE(p->filters().selected.at(0).subquery, QStringLiteral("WHERE ename <> 'KING'"));
    QCOMPARE(editor->findChild<QLineEdit *>("cellEdit")->text(), QStringLiteral("WHERE ename <> 'KING'"));
    commitEditor(p->tvDataFiltersSelected(), editor);
    QCOMPARE(p->filters().selected.at(0).subquery, QStringLiteral("WHERE ename <> 'KING'"));

    // Partitions need schema and table.
    p->tvDataFiltersSelected()->setCurrentItem(p->tvDataFiltersSelected()->topLevelItem(1));
    f.ui.clear();
    p->rPartListButtonClick();
    p->setCell(1, TDataFilterPage::dcSchema, "SCOTT");
    p->rPartListButtonClick();
    QCOMPARE(f.ui.messageTexts(), QStringList(2, wizard::datafilter::noTableMessage));
    p->setCell(1, TDataFilterPage::dcTable, "SALES_HIST");
    QStringList partitions = sandboxtest::rows(
        f.session, "select partition_name from all_tab_partitions where table_owner = 'SCOTT' and table_name = "
                   "'SALES_HIST' order by 1");
    QVERIFY(partitions.size() >= 2);
    const QString first = partitions.takeFirst();
    p->setCell(1, TDataFilterPage::dcPartitions, first.toLower() + " ,");
    QStringList left, right;
    f.ui.answerNext<wizard::TfrmObjList>([&](wizard::TfrmObjList &d) {
        left = d.availableNames();
        right = d.chosenNames();
        d.lbObjList()->selectAll();
        d.bAdd()->click();
        exptest::highlight(d.lbSelected(), {first});
        d.bRemove()->click();
        return QDialog::Accepted;
    });
    editor = openEditor(p->tvDataFiltersSelected(), 1, TDataFilterPage::dcPartitions);
    editor->findChild<QToolButton *>("cellEllipsis")->click();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QCOMPARE(right, QStringList{first});
    QCOMPARE(left, partitions);
    QCOMPARE(p->filters().selected.at(1).partitions, partitions.join(','));
}

// PARTITION_EXPR is refused while a network link is set, and the rows after it are not added.
void tst_ExpWizardFilters::partitionsRefusedOverLink()
{
    FilterWizard f("SCOTT", "SANDBOX", ExportMode::Schema, exportwiz::tsDir);
    f.fillActivePage("WIZ_FILTERS");
    f.w->dirPage()->cbNetworkLink()->setEditText("SCOTT_REMOTE");
    while (f.page() != exportwiz::tsDataFilter)
        QCOMPARE(f.next(), QStringList{});
    f.ui.clear();
    f.addData({"INCLUDE_ROWS", "PARTITION_EXPR", "SUBQUERY"});
    QCOMPARE(
        f.ui.messageTexts(),
        QStringList{"The export of table partitions is not supported when the \"Network Link\" parameter is used."});
    QCOMPARE(treeRows(f.data()->tvDataFiltersSelected()).size(), 1);
    QCOMPARE(f.data()->filters().selected.at(0).name, QStringLiteral("INCLUDE_ROWS"));
}

void tst_ExpWizardFilters::selectionChangesEmptyFilters_data()
{
    QTest::addColumn<ExportMode>("mode");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("metadataEmptied");
    QTest::addColumn<bool>("schemaChoicesEmptied");
    QTest::addColumn<bool>("tableChoicesEmptied");
    QTest::newRow("mode change") << ExportMode::Schema << "mode" << true << true << true;
    QTest::newRow("schema added") << ExportMode::Schema << "bAddSchema" << false << true << false;
    QTest::newRow("schema removed") << ExportMode::Schema << "bDelSchema" << false << true << false;
    QTest::newRow("table added") << ExportMode::Table << "bAddTable" << false << false << true;
    QTest::newRow("table removed") << ExportMode::Table << "bDelTable" << false << false << true;
    QTest::newRow("tablespace added") << ExportMode::Tablespace << "bAddTbs" << false << true << false;
    QTest::newRow("tablespace removed") << ExportMode::Tablespace << "bDelTbs" << false << true << false;
}

// The mode change empties every filter and both choice lists; a move on a selection page empties
// the data filters and the choices that depend on that page.
void tst_ExpWizardFilters::selectionChangesEmptyFilters()
{
    QFETCH(ExportMode, mode);
    QFETCH(QString, change);
    QFETCH(bool, metadataEmptied);
    QFETCH(bool, schemaChoicesEmptied);
    QFETCH(bool, tableChoicesEmptied);
    FilterWizard f("SYSTEM", "SANDBOX", mode, exportwiz::tsDataFilter);
    f.addData({"INCLUDE_ROWS"});
    QVERIFY(f.data()->filters().schemaChoices.contains("SCOTT"));
    f.data()->setCell(0, TDataFilterPage::dcSchema, "SCOTT");
    const wizard::DataFilters before = f.data()->filters();
    QVERIFY(!before.tableChoices.isEmpty());
    f.back();
    f.addMeta({"INDEX"});
    const wizard::MetadataFilters metadata = f.meta()->filters();
    if (change == "mode") {
        while (f.page() != exportwiz::tsMode)
            f.back();
        f.setMode(ExportMode::Table);
    } else {
        while (f.page() != exportwiz::tsSchema && f.page() != exportwiz::tsTable && f.page() != exportwiz::tsTablespace)
            f.back();
        const QHash<QString, QString> from{{"bAddSchema", "lbSchema"}, {"bDelSchema", "lbSelSchema"},
                                           {"bAddTable", "lbTables"},  {"bDelTable", "lbSelTables"},
                                           {"bAddTbs", "lbTbs"},       {"bDelTbs", "lbSelTbs"}};
        QListWidget *list = f.list(qPrintable(from.value(change)));
        QVERIFY(list->count() > 0);
        list->clearSelection();
        list->item(0)->setSelected(true);
        f.c<QPushButton>(qPrintable(change))->click();
    }
    const wizard::DataFilters after = f.w->choices().dataFilters;
    QCOMPARE(after.selected, QList<DataFilterRow>{});
    QCOMPARE(treeRows(f.data()->tvDataFiltersSelected()), QStringList{});
    QCOMPARE(after.schemaChoices, schemaChoicesEmptied ? QStringList{} : before.schemaChoices);
    QCOMPARE(after.tableChoices, tableChoicesEmptied ? QStringList{} : before.tableChoices);
    QCOMPARE(f.w->choices().metadataFilters.selected, metadataEmptied ? QList<MetadataFilterRow>{} : metadata.selected);
}

QTEST_MAIN(tst_ExpWizardFilters)
#include "tst_expwizardfilters.moc"
