// Filtered exports end to end: each job is defined with the wizard's filter pages, submitted with
// Finish, run to its end on the practice server and imported back into a new schema; the copy is
// then compared with SCOTT's schema by value, table list and rows, MINUS both ways.
#include "ExpWizardFixture.h"

#include "db/PlSqlBlock.h"
#include "db/Script.h"
#include "sandbox/datapump/DataPump.h"
#include "wizard/TDataFilterPage.h"
#include "wizard/TMetaFilterPage.h"

#include <QTreeWidget>
#include <QtTest>

using namespace exptest;
using wizard::TDataFilterPage;

namespace {

// The rows of one query that the other lacks, both ways; empty when both hold the same rows.
QStringList difference(const db::SessionPtr &s, const QString &source, const QString &copy)
{
    QStringList out;
    for (const QString &row : sandboxtest::rows(s, source + " minus " + copy))
        out << "only in the source: " + row;
    for (const QString &row : sandboxtest::rows(s, copy + " minus " + source))
        out << "only in the copy: " + row;
    return out;
}

// Imports SCOTT's objects of a dump file of DATA_PUMP_DIR into a new user.
void importInto(const db::SessionPtr &system, const QString &file, const QString &copy, const QString &mode)
{
    // Creates the user that receives the import, with a quota on USERS so the imported tables can
    // be stored. A name that is already taken makes the create fail, so each caller passes a fresh
    // name.
    db::Script(system, QStringLiteral("create user %1 identified by copy quota unlimited on users;").arg(copy))
        .execute();
    // Fills %1 with the mode, %2 with the dump file and %3 with the new user. The remap moves
    // every SCOTT object into that user, and start_job is followed by detach, so the block returns
    // without holding a handle on the job.
    db::PlSqlBlock(system, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('IMPORT', '%1');\n"
                                          "  dbms_datapump.add_file(hd, '%2', 'DATA_PUMP_DIR');\n"
                                          "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', '%3');\n"
                                          "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;")
                               .arg(mode, file, copy))
        .execute();
}

// Walks a SCOTT wizard of the mode to a page, filling the pages before it.
void walkTo(Wizard &f, ExportMode mode, int target, const QString &job)
{
    // Only the pages before the target are filled, with the job name, so the target page keeps its
    // defaults for the test to set.
    f.setMode(mode);
    while (f.page() != target) {
        f.fillActivePage(job);
        // next returns the messages the wizard showed. Any message means a page refused its input,
        // and the check fails with all of them joined by '|'.
        const QStringList shown = f.next();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
    }
}

// Finish, confirmed; the job ran to its end.
void finish(Wizard &f)
{
    // The pages after the one the test filled are passed through as they stand, so the test's
    // settings on its page are the ones submitted.
    while (f.page() != exportwiz::tsFinish) {
        const QStringList shown = f.next();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
    }
    // Clears the messages recorded so far, so a failure below shows only what Finish produced.
    f.ui.clear();
    // One queued yes answers the confirmation that Finish asks for.
    f.ui.yesNoAnswers = {true};
    f.w->bFinish()->click();
    // Only the marker "mrOK" counts as a finished job. Otherwise the messages and the generated
    // script are shown.
    QVERIFY2(f.w->resultMarker() == "mrOK",
             qPrintable(f.ui.messageTexts().join('|') + "\n" + f.w->script().script.join('\n')));
}

// SCOTT's tables meeting a condition against the copy's tables.
QStringList tableDifference(const db::SessionPtr &s, const QString &where, const QString &copy)
{
    // An empty condition compares all of SCOTT's tables. With "table_name like 'SAL%'", the source
    // query becomes "... owner = 'SCOTT' and table_name like 'SAL%'", matched against every table
    // of the copy.
    return difference(
        s, "select table_name from all_tables where owner = 'SCOTT'" + (where.isEmpty() ? QString() : " and " + where),
        "select table_name from all_tables where owner = '" + copy + "'");
}

} // namespace

class tst_ExpWizardFilterSandbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void metadataFilters_data();
    void metadataFilters();
    void dataFilters_data();
    void dataFilters();

private:
    // Counts jobs across the rows of both tests, so each row gets its own job and copy user; the
    // third row run would use WIZ_MF3 and MF_COPY3.
    int m_jobs = 0;
};

void tst_ExpWizardFilterSandbox::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    // Logs on once as SYSTEM to each database the rows use and sets its Data Pump job seconds to 0
    // before any test runs.
    for (const QString db : {"SANDBOX", "SANDBOX-10.1"}) {
        sandboxtest::logon("SYSTEM", "manager", db)->disconnect();
        sandbox::DataPumpJobs::setJobSeconds(db, 0);
    }
}

void tst_ExpWizardFilterSandbox::metadataFilters_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("filterMode");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("tables");  // the condition on SCOTT's tables that the copy holds
    QTest::addColumn<QString>("indexes"); // the same on SCOTT's indexes; "none" for none
    const QString list = "Name List", expr = "Name Expression";
    for (const QString db : {"SANDBOX", "SANDBOX-10.1"}) {
        // Suffix that keeps the row names unique between the two databases.
        const QString v = db == "SANDBOX" ? " (11.2)" : " (10.1)";
        // The list is written with a space after the comma here and without one in the EXCLUDE
        // row, while both rows expect the same pair of tables.
        QTest::newRow(qPrintable("INCLUDE name list" + v)) << db << "INCLUDE"
                                                           << "TABLE" << list << "EMP, DEPT"
                                                           << "table_name in ('EMP', 'DEPT')"
                                                           << "table_name in ('EMP', 'DEPT')";
        QTest::newRow(qPrintable("EXCLUDE name list" + v)) << db << "EXCLUDE"
                                                           << "TABLE" << list << "EMP,DEPT"
                                                           << "table_name not in ('EMP', 'DEPT')"
                                                           << "table_name not in ('EMP', 'DEPT')";
        QTest::newRow(qPrintable("INCLUDE name expression" + v)) << db << "INCLUDE"
                                                                 << "TABLE" << expr << "LIKE 'SAL%'"
                                                                 << "table_name like 'SAL%'"
                                                                 << "table_name like 'SAL%'";
    }
    // INDEX with an empty expression: the empty table condition keeps every SCOTT table, and
    // "none" requires the copy to hold no index at all.
    QTest::newRow("EXCLUDE a path") << "SANDBOX"
                                    << "EXCLUDE"
                                    << "INDEX" << expr << ""
                                    << ""
                                    << "none";
    // The object type is given as a full path, not the plain TABLE of the rows above.
    QTest::newRow("INCLUDE a full path with a name list") << "SANDBOX"
                                                          << "INCLUDE"
                                                          << "SCHEMA_EXPORT/TABLE" << list << "SALGRADE"
                                                          << "table_name = 'SALGRADE'"
                                                          << "table_name = 'SALGRADE'";
}

// INCLUDE and EXCLUDE, name lists and name expressions, on 11.2 and in the 10.1 forms: the copy
// holds exactly the tables (with their rows) and indexes the filter selects.
void tst_ExpWizardFilterSandbox::metadataFilters()
{
    QFETCH(QString, database);
    QFETCH(QString, filterMode);
    QFETCH(QString, type);
    QFETCH(QString, kind);
    QFETCH(QString, expression);
    QFETCH(QString, tables);
    QFETCH(QString, indexes);
    const QString tag = QString::number(++m_jobs);
    const QString job = "WIZ_MF" + tag, copy = "MF_COPY" + tag;
    Wizard f("SCOTT", database);
    walkTo(f, ExportMode::Schema, exportwiz::tsMetaFilter, job);
    wizard::TMetaFilterPage *p = f.w->metaFilterPage();
    p->cbFilterMode()->setCurrentText(filterMode);
    QTreeWidget *types = p->tlObjTypes();
    // Without clearing, a type selected by default would be added along with the one under test.
    types->clearSelection();
    // findItems without Qt::MatchRecursive looks at top-level items only, so the type must appear
    // exactly once at that level.
    const QList<QTreeWidgetItem *> found = types->findItems(type, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    found.constFirst()->setSelected(true);
    p->bAddFilter()->click();
    // The filter just added is row 0, the only one, so its kind and expression are set there.
    p->rFilterTypeChange(0, kind);
    p->setExpression(0, expression);
    finish(f);

    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager", database);
    // The dump file is the job name in lower case, e.g. WIZ_MF1 gives wiz_mf1.dmp.
    importInto(system, job.toLower() + ".dmp", copy, "SCHEMA");
    const QStringList tableDiff = tableDifference(system, tables, copy);
    QVERIFY2(tableDiff.isEmpty(), qPrintable(tableDiff.join('\n') + "\n" + f.w->script().define.join('\n')));
    // Every table that reached the copy must hold the same rows as SCOTT's table, compared both
    // ways.
    for (const QString &table :
         sandboxtest::rows(system, "select table_name from all_tables where owner = '" + copy + "'"))
        QCOMPARE(difference(system, "select * from SCOTT." + table, "select * from " + copy + "." + table),
                 QStringList{});
    const QString copyIndexes = "select index_name, table_name from all_indexes where owner = '" + copy + "'";
    // "none" demands an empty index list. An empty condition compares all of SCOTT's indexes, and
    // any other value narrows SCOTT's side.
    if (indexes == "none")
        QCOMPARE(sandboxtest::rows(system, copyIndexes), QStringList{});
    else
        QCOMPARE(difference(system,
                            "select index_name, table_name from all_indexes where owner = 'SCOTT'"
                                + (indexes.isEmpty() ? QString() : " and " + indexes),
                            copyIndexes),
                 QStringList{});
}

void tst_ExpWizardFilterSandbox::dataFilters_data()
{
    QTest::addColumn<ExportMode>("mode");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("table"); // empty: all tables of the job
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("rows"); // TABLE=condition on SCOTT's rows ("1 = 0": none, "sample": a part)
    // "EMP=1 = 0" splits into EMP and "1 = 0", a condition no row meets, so the copied EMP must be
    // empty.
    QTest::newRow("INCLUDE_ROWS off for one table") << ExportMode::Schema << "INCLUDE_ROWS"
                                                    << "EMP"
                                                    << "No"
                                                    << "EMP=1 = 0";
    QTest::newRow("PARTITION_EXPR") << ExportMode::Schema << "PARTITION_EXPR"
                                    << "SALES_HIST"
                                    << "SALES_2012"
                                    << "SALES_HIST=sale_date < '2013-01-01'";
    QTest::newRow("SAMPLE") << ExportMode::Schema << "SAMPLE"
                            << "EMP"
                            << "50"
                            << "EMP=sample";
    QTest::newRow("SUBQUERY on one table") << ExportMode::Schema << "SUBQUERY"
                                           << "EMP"
                                           << "WHERE job = 'CLERK'"
                                           << "EMP=job = 'CLERK'";
    // No table is set, so the filter applies to the job's tables, and both DEPT and EMP get their
    // own condition, separated by ';'.
    QTest::newRow("SUBQUERY on all tables") << ExportMode::Table << "SUBQUERY"
                                            << ""
                                            << "WHERE deptno = 20"
                                            << "DEPT=deptno = 20;EMP=deptno = 20";
}

// Each data filter kind: every table of the job is in the copy, with exactly the rows the filter
// keeps, compared by value with SCOTT's rows.
void tst_ExpWizardFilterSandbox::dataFilters()
{
    QFETCH(ExportMode, mode);
    QFETCH(QString, filter);
    QFETCH(QString, table);
    QFETCH(QString, value);
    QFETCH(QString, rows);
    const QString tag = QString::number(++m_jobs);
    const QString job = "WIZ_DF" + tag, copy = "DF_COPY" + tag;
    Wizard f("SCOTT", "SANDBOX");
    walkTo(f, mode, exportwiz::tsDataFilter, job);
    TDataFilterPage *p = f.w->dataFilterPage();
    QTreeWidget *available = p->tvDataFilters();
    // Selects only the item whose first column equals the filter name and deselects every other,
    // so the add button adds exactly one filter.
    for (int i = 0; i < available->topLevelItemCount(); ++i)
        available->topLevelItem(i)->setSelected(available->topLevelItem(i)->text(0) == filter);
    p->bAddDataFilter()->click();
    if (!table.isEmpty()) {
        // The schema is set first because the table's presence is checked among tableChoices
        // before the table cell is set.
        p->setCell(0, TDataFilterPage::dcSchema, "SCOTT");
        QVERIFY(p->filters().tableChoices.contains(table));
        p->setCell(0, TDataFilterPage::dcTable, table);
    }
    // The page decides which column takes the value, so the same code serves every filter kind.
    p->setCell(0, p->valueColumn(), value);
    finish(f);

    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager", "SANDBOX");
    // A Table-mode export is imported as a TABLE job, and every other mode as a SCHEMA job.
    importInto(system, job.toLower() + ".dmp", copy, mode == ExportMode::Table ? "TABLE" : "SCHEMA");
    // A Table-mode job holds only DEPT and EMP. Otherwise all of SCOTT's tables must be in the
    // copy.
    const QString jobTables = mode == ExportMode::Table ? "table_name in ('DEPT', 'EMP')" : QString();
    QCOMPARE(tableDifference(system, jobTables, copy), QStringList{});
    QHash<QString, QString> conditions;
    // Splits only at the first '=', so conditions that contain '=' survive: "EMP=job = 'CLERK'"
    // gives EMP and "job = 'CLERK'".
    for (const QString &pair : rows.split(';'))
        conditions.insert(pair.section('=', 0, 0), pair.section('=', 1));
    for (const QString &t :
         sandboxtest::rows(system, "select table_name from all_tables where owner = '" + copy + "'")) {
        const QString source = "select * from SCOTT." + t, target = "select * from " + copy + "." + t;
        // A table with no entry gets an empty condition and must hold all of SCOTT's rows.
        const QString condition = conditions.value(t);
        // A sample has no fixed row set, so the copy is checked only to be a proper, non-empty
        // part of SCOTT's rows.
        if (condition == "sample") {
            // A part of the rows, each of them one of SCOTT's.
            QCOMPARE(sandboxtest::rows(system, target + " minus " + source), QStringList{});
            const int copied = sandboxtest::rows(system, target).size();
            // The copied count must be strictly between 0 and SCOTT's count. A sample that copied
            // every row, or none, fails.
            QVERIFY2(copied > 0 && copied < sandboxtest::rows(system, source).size(),
                     qPrintable(QString::number(copied)));
        } else {
            // The condition goes after SCOTT's query: for "deptno = 20", only SCOTT's rows with
            // deptno 20 must match the copy, both ways.
            QCOMPARE(difference(system, condition.isEmpty() ? source : source + " where " + condition, target),
                     QStringList{});
        }
    }
}

QTEST_MAIN(tst_ExpWizardFilterSandbox)
#include "tst_expwizardfiltersandbox.moc"
