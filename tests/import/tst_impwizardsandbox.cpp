// Import jobs end to end on the practice server, defined and submitted through the wizard window:
// an export of the export wizard imported into another schema on another release; each table-exists
// action against a table that is there; a network import over a link with metadata and data
// filters; a SQL file job whose SQL file opens in the monitor's viewer; a transportable import with
// its data file; and Create New Import Job from the tree. The data is compared by value.
#include "ImpWizardFixture.h"
#include "../export/ExpWizardFixture.h"
#include "FakeShell.h"

#include "connect/JobCatalog.h"
#include "db/PlSqlBlock.h"
#include "files/TfrmFileInfo.h"
#include "import/ImportCommands.h"
#include "monitor/MonitorCommands.h"
#include "monitor/TfrmOraJob.h"
#include "navigator/Navigator.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"
#include "wizard/TDataFilterPage.h"
#include "wizard/TMetaFilterPage.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace imptest;
using importwiz::ImportMode;

namespace {

const QString dumpPath = QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/");

// The real folder behind DATA_PUMP_DIR of a database.
QString dumpFolder(const QString &database)
{
    return sandbox::SandboxPaths::hostPath(database, dumpPath, false);
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A dump file as a file transfer would take it to another database.
bool carry(const QString &file, const QString &from, const QString &to)
{
    QFile::remove(dumpFolder(to) + QLatin1Char('/') + file);
    return QFile::copy(dumpFolder(from) + QLatin1Char('/') + file, dumpFolder(to) + QLatin1Char('/') + file);
}

void run(const db::SessionPtr &s, const QString &sql)
{
    db::ParamList none;
    s->connection().execute(sql, none);
}

// A job of the DBMS_DATAPUMP API run to its end (the databases finish jobs inside START_JOB here).
void runJob(const db::SessionPtr &s, const QString &openArgs, const QString &calls)
{
    db::PlSqlBlock b(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open(%1);\n%2"
                                       "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;")
                            .arg(openArgs, calls));
    b.execute();
}

QStringList rowsOf(const db::SessionPtr &s, const QString &sql)
{
    return sandboxtest::rows(s, sql);
}

// Picks the available metadata filter type and adds it.
void addMetadataFilter(wizard::TMetaFilterPage *page, const QString &type)
{
    QTreeWidget *types = page->tlObjTypes();
    types->clearSelection();
    const QList<QTreeWidgetItem *> found = types->findItems(type, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(type));
    found.first()->setSelected(true);
    page->bAddFilterClick();
}

} // namespace

class tst_ImpWizardSandbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void exportThenImportElsewhere();
    void tableExistsActions_data();
    void tableExistsActions();
    void networkImportWithFilters();
    void sqlFileOpensInMonitor();
    void transportableWithDatafile();
    void openFromFileNode();
};

void tst_ImpWizardSandbox::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    for (const QString db : {"SANDBOX", "SANDBOX-11.2", "SANDBOX-12.1"}) {
        sandboxtest::logon("SYSTEM", "manager", db)->disconnect();
        sandbox::DataPumpJobs::setJobSeconds(db, 0);
    }
}

// SCOTT's schema exported by the export wizard on 11.2, the dump carried to 12.1 and imported there
// by the import wizard into SCOTT_COPY, its tables moved to APPDATA: every row arrives.
void tst_ImpWizardSandbox::exportThenImportElsewhere()
{
    {
        exptest::Wizard e("SYSTEM", "SANDBOX-11.2");
        QCOMPARE(e.walkToSummary(exportwiz::ExportMode::Schema, "CARRIED").constLast(), QStringLiteral("tsFinish"));
        QCOMPARE(items(e.list("lbSelSchema")), QStringList{"SCOTT"});
        e.ui.yesNoAnswers = {true};
        e.w->bFinish()->click();
        QCOMPARE(e.w->resultMarker(), QStringLiteral("mrOK"));
    }
    QVERIFY(carry("carried.dmp", "SANDBOX-11.2", "SANDBOX-12.1"));

    Wizard f("SYSTEM", "SANDBOX-12.1");
    f.setMode(ImportMode::Schema);
    f.fillActivePage("CARRIED_IN");
    f.next();
    f.fillActivePage("CARRIED_IN");
    f.w->dirPage()->cbImpFile()->setEditText("carried.dmp");
    QCOMPARE(f.next(), QStringList());
    f.type("eAddSchema", "scott", "bAddSchema");
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.next(), QStringList());
    for (const auto &[type, from, to] :
         {std::tuple{"REMAP_SCHEMA", "scott", "scott_copy"}, std::tuple{"REMAP_TABLESPACE", "users", "appdata"}}) {
        f.combo("cbRemapType")->setCurrentText(type);
        f.edit("eOldRemap")->setText(from);
        f.edit("eNewRemap")->setText(to);
        f.c<QPushButton>("addRemap")->click();
    }
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
    QCOMPARE(f.finish(), QStringList());
    QCOMPARE(f.w->resultMarker(), QStringLiteral("mrOK"));
    const QString log = readAll(dumpFolder("SANDBOX-12.1") + "/carried_in.log");
    QVERIFY2(log.contains("successfully completed") || log.contains("completed with"), qPrintable(log));

    const db::SessionPtr source = sandboxtest::logon("SYSTEM", "manager", "SANDBOX-11.2");
    for (const char *table : {"EMP", "DEPT", "SALGRADE", "BONUS"}) {
        const QString select = QStringLiteral("select * from %1.") + table + QStringLiteral(" order by 1");
        QCOMPARE(rowsOf(f.session, select.arg("SCOTT_COPY")), rowsOf(source, select.arg("SCOTT")));
    }
    QCOMPARE(rowsOf(f.session, "select distinct tablespace_name from dba_tables where owner = 'SCOTT_COPY' and "
                               "tablespace_name is not null"),
             QStringList{"APPDATA"});
}

void tst_ImpWizardSandbox::tableExistsActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("grades");
    // SALGRADE as exported holds grades 1 to 5; the table there now holds 1 to 4 and 9.
    QTest::newRow("SKIP") << "SKIP" << QStringList{"1", "2", "3", "4", "9"};
    QTest::newRow("APPEND") << "APPEND" << QStringList{"1", "1", "2", "2", "3", "3", "4", "4", "5", "9"};
    QTest::newRow("TRUNCATE") << "TRUNCATE" << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("REPLACE") << "REPLACE" << QStringList{"1", "2", "3", "4", "5"};
}

// A table-mode import of SCOTT.SALGRADE over the table that is there, with each action.
void tst_ImpWizardSandbox::tableExistsActions()
{
    QFETCH(QString, action);
    QFETCH(QStringList, grades);
    const db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger", "SANDBOX-11.2");
    run(scott, "delete from salgrade");
    for (const char *grade : {"1, 700, 1200", "2, 1201, 1400", "3, 1401, 2000", "4, 2001, 3000", "5, 3001, 9999"})
        run(scott, QStringLiteral("insert into salgrade values (%1)").arg(grade));
    runJob(scott, "'EXPORT', 'TABLE'",
           "  dbms_datapump.add_file(hd, 'salgrade.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
           "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''SALGRADE''');\n");
    const QStringList exported = rowsOf(scott, "select * from salgrade order by grade");
    run(scott, "delete from salgrade where grade = 5");
    run(scott, "insert into salgrade values (9, 10000, 20000)");

    Wizard f("SCOTT", "SANDBOX-11.2");
    f.setMode(ImportMode::Table);
    const QString job = "SAL_" + action;
    f.fillActivePage(job);
    f.next();
    f.fillActivePage(job);
    f.w->dirPage()->cbImpFile()->setEditText("salgrade.dmp");
    QCOMPARE(f.next(), QStringList());
    f.type("eAddTable", "salgrade", "bAddTable");
    QCOMPARE(f.next(), QStringList());
    f.combo("cbTabExists")->setCurrentText(action);
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
    QVERIFY(f.w->script().define.join('\n').contains("'TABLE_EXISTS_ACTION', value => '" + action + "'"));
    QCOMPARE(f.finish(), QStringList());
    QCOMPARE(f.w->resultMarker(), QStringLiteral("mrOK"));
    QCOMPARE(rowsOf(scott, "select grade from salgrade order by grade"), grades);
    if (action != "SKIP" && action != "APPEND")
        QCOMPARE(rowsOf(scott, "select * from salgrade order by grade"), exported);
    const QString log = readAll(dumpFolder("SANDBOX-11.2") + "/" + job.toLower() + ".log");
    QVERIFY2(log.contains(QStringLiteral("Job \"SCOTT\".\"%1\"").arg(job)), qPrintable(log));
}

// SYSTEM on SANDBOX imports SCOTT's EMP and DEPT of SANDBOX-11.2 over the public link into
// NET_COPY: the indexes left out by a metadata filter, EMP's rows restricted by a subquery.
void tst_ImpWizardSandbox::networkImportWithFilters()
{
    Wizard f("SYSTEM", "SANDBOX");
    run(f.session, "create user NET_COPY identified by net quota unlimited on users");
    f.setMode(ImportMode::Table);
    f.fillActivePage("NET_IMPORT");
    f.next();
    f.fillActivePage("NET_IMPORT");
    f.useNetwork("REMOTE_SANDBOX");
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsTable"));
    QVERIFY(f.list("lbTables")->isVisibleTo(f.w.get()));
    f.move("lbTables", {"SCOTT.EMP", "SCOTT.DEPT"}, "bAddTable");
    QCOMPARE(items(f.list("lbSelTables")), (QStringList{"SCOTT.DEPT", "SCOTT.EMP"}));
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.next(), QStringList()); // content
    f.edit("eOldRemap")->setText("scott");
    f.edit("eNewRemap")->setText("net_copy");
    f.c<QPushButton>("addRemap")->click();
    QCOMPARE(f.next(), QStringList()); // parameters
    QCOMPARE(f.pageName(), QStringLiteral("tsNetworkLink"));
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsMetaFilter"));
    f.w->metaFilterPage()->cbFilterMode()->setCurrentText("EXCLUDE");
    addMetadataFilter(f.w->metaFilterPage(), "INDEX");
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsDataFilter"));
    wizard::TDataFilterPage *data = f.w->dataFilterPage();
    data->tvDataFilters()->clearSelection();
    data->tvDataFilters()->findItems("SUBQUERY", Qt::MatchExactly).first()->setSelected(true);
    data->bAddDataFilterClick();
    const int row = data->focusedRow();
    QCOMPARE(row, 0);
    data->rSchemaChange("SCOTT");
    QVERIFY(data->filters().tableChoices.contains("EMP"));
    data->rTableChange("EMP");
    data->setCell(row, wizard::TDataFilterPage::dcSubquery, "WHERE deptno = 10");
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
    QCOMPARE(f.finish(), QStringList());
    QCOMPARE(f.w->resultMarker(), QStringLiteral("mrOK"));

    const db::SessionPtr source = sandboxtest::logon("SYSTEM", "manager", "SANDBOX-11.2");
    QCOMPARE(rowsOf(f.session, "select * from net_copy.emp order by empno"),
             rowsOf(source, "select * from scott.emp where deptno = 10 order by empno"));
    QCOMPARE(rowsOf(f.session, "select * from net_copy.dept order by deptno"),
             rowsOf(source, "select * from scott.dept order by deptno"));
    QVERIFY(
        !rowsOf(source, "select index_name from dba_indexes where owner = 'SCOTT' and table_name = 'EMP'").isEmpty());
    QCOMPARE(rowsOf(f.session, "select index_name from dba_indexes where owner = 'NET_COPY'"), QStringList());
}

// A SQL file job: the wizard's monitor request carries " (SQL_FILE)", and the monitor opened on the
// running job shows the SQL file with the DDL of the set.
void tst_ImpWizardSandbox::sqlFileOpensInMonitor()
{
    const db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger", "SANDBOX");
    runJob(scott, "'EXPORT', 'SCHEMA'", "  dbms_datapump.add_file(hd, 'ddl_set.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n");
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 600);
    const auto fast = qScopeGuard([] { sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 0); });

    testsupport::FakeShell shell;
    ui::setShell(&shell);
    const auto noShell = qScopeGuard([] { ui::setShell(nullptr); });
    Wizard f("SCOTT", "SANDBOX");
    f.setMode(ImportMode::Schema);
    f.fillActivePage("DDL_OUT");
    f.next();
    f.fillActivePage("DDL_OUT");
    f.w->dirPage()->cbImpFile()->setEditText("ddl_set.dmp");
    f.w->dirPage()->eSQLFile()->setText("ddl_out.sql");
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(items(f.list("lbSelSchema")), QStringList{"SCOTT"});
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
    QVERIFY(f.w->script().create.join('\n').contains("operation => 'SQL_FILE'"));
    QCOMPARE(f.finish(), QStringList());
    QCOMPARE(f.w->monitorSuffix(), QStringLiteral(" (SQL_FILE)"));
    QCOMPARE(shell.refreshRequests, QList<bool>{false});

    monitor::TfrmOraJob *m =
        monitor::OpenJobMonitor(shell, f.session, "SCOTT", f.w->monitorSuffix(), f.w->jobHandle(), f.w->jobName());
    QVERIFY(m);
    QVERIFY(m->actViewSQL()->isVisible());
    m->actViewSQL()->trigger();
    files::TfrmFileInfo *viewer = nullptr;
    for (QWidget *w : shell.childWindows())
        if (auto *v = qobject_cast<files::TfrmFileInfo *>(w))
            viewer = v;
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), "Dump File Information - " + dumpPath + "ddl_out.sql");
    QVERIFY2(viewer->mInfo()->toPlainText().contains("CREATE TABLE"), qPrintable(viewer->mInfo()->toPlainText()));
    for (QWidget *w : shell.childWindows())
        w->close();
}

// The read-only ARCHIVE tablespace of 11.2 with a table in it, transported to 12.1 (where no
// ARCHIVE is left) through the wizard with its data file: plugged in, read only, the rows there.
void tst_ImpWizardSandbox::transportableWithDatafile()
{
    const db::SessionPtr source = sandboxtest::logon("SYSTEM", "manager", "SANDBOX-11.2");
    run(source, "create table scott.old_sales (id number, note varchar2(20)) tablespace archive");
    run(source, "insert into scott.old_sales values (1, 'first')");
    run(source, "insert into scott.old_sales values (2, 'it''s second')");
    runJob(source, "'EXPORT', 'TRANSPORTABLE'",
           "  dbms_datapump.add_file(hd, 'tts.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
           "  dbms_datapump.metadata_filter(hd, 'TABLESPACE_LIST', '''ARCHIVE''');\n");
    QVERIFY(carry("tts.dmp", "SANDBOX-11.2", "SANDBOX-12.1"));
    {
        // The target has no ARCHIVE of its own.
        sandbox::SqliteDb catalogue(sandbox::SandboxPaths::catalogueFile("SANDBOX-12.1"), false);
        catalogue.exec("DELETE FROM tablespaces WHERE tablespace_name = 'ARCHIVE'");
    }

    Wizard f("SYSTEM", "SANDBOX-12.1");
    f.setMode(ImportMode::Transportable);
    f.fillActivePage("TTS_IN");
    f.next();
    f.fillActivePage("TTS_IN");
    f.w->dirPage()->cbImpFile()->setEditText("tts.dmp");
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsTranspDatafile"));
    f.type("eAddDatafile", "/u02/oradata/archive01.dbf", "bAddFile");
    QCOMPARE(f.next(), QStringList());
    QVERIFY(f.w->script().define.join('\n').contains(
        "name => 'TABLESPACE_DATAFILE', value => '/u02/oradata/archive01.dbf' );"));
    QCOMPARE(f.finish(), QStringList());
    QCOMPARE(f.w->resultMarker(), QStringLiteral("mrOK"));
    QCOMPARE(rowsOf(f.session, "select status from dba_tablespaces where tablespace_name = 'ARCHIVE'"),
             QStringList{"READ ONLY"});
    QCOMPARE(rowsOf(f.session, "select * from scott.old_sales order by id"),
             rowsOf(source, "select * from scott.old_sales order by id"));
}

// Create New Import Job on a file node: the wizard on the node's session, captioned, with the
// file's directory and name; after the job the monitor is asked for with the import's suffix. A
// directory node opens nothing.
void tst_ImpWizardSandbox::openFromFileNode()
{
    AppFixture app;
    ui::settings().showHint = false;
    const db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger", "SANDBOX");
    runJob(scott, "'EXPORT', 'TABLE'",
           "  dbms_datapump.add_file(hd, 'from_node.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
           "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT''');\n");
    testsupport::FakeShell shell;
    QTreeView tree;
    nav::Navigator navigator(shell, &tree, {});
    ui::setShell(&shell);
    const auto noShell = qScopeGuard([] { ui::setShell(nullptr); });
    nav::NavNode *sessionNode = navigator.AddSessionNode(scott);
    nav::NavNode *dirs = nav::Navigator::childByCaption(sessionNode, "Accessible Directories");
    nav::NavNode *dir = nullptr;
    for (int i = 0; dirs && i < dirs->childCount(); ++i)
        if (dirs->child(i)->as<nav::TDirNode>() && dirs->child(i)->as<nav::TDirNode>()->DirName == "DATA_PUMP_DIR")
            dir = dirs->child(i);
    QVERIFY(dir);
    importwiz::ImportCommands commands(shell, &navigator);
    navigator.focus(dir);
    commands.actNewImpJobExecute();
    QCOMPARE(app.ui.shown().size(), size_t(0));

    navigator.tvMainExpanded(dir);
    nav::NavNode *file = nullptr;
    for (int k = 0; k < dir->childCount(); ++k)
        if (const auto *fn = dir->child(k)->as<nav::TFileNode>(); fn && fn->FileName == "from_node.dmp")
            file = dir->child(k);
    QVERIFY(file);
    navigator.focus(file);
    QString caption, directory, dumpFile;
    app.ui.answerNext<importwiz::TfrmImpWizard>([&](importwiz::TfrmImpWizard &w) {
        caption = w.windowTitle();
        w.control<QLineEdit>("eJobName")->setText("from_node");
        w.bNext()->click();
        directory = w.dirPage()->cbDirList()->currentText();
        dumpFile = w.dirPage()->cbImpFile()->currentText();
        w.dirPage()->cbLogFile()->setChecked(false);
        for (int guard = 0; guard < 12 && !w.bFinish()->isEnabled(); ++guard)
            w.bNext()->click();
        app.ui.yesNoAnswers = {true};
        w.bFinish()->click();
        return w.result();
    });
    commands.actNewImpJobExecute();
    QCOMPARE(app.ui.pendingAnswers(), 0);
    QCOMPARE(caption, QStringLiteral("Oracle Data Pump Import Wizard :: SCOTT@SANDBOX"));
    QCOMPARE(directory, QStringLiteral("DATA_PUMP_DIR"));
    QCOMPARE(dumpFile, QStringLiteral("from_node.dmp"));
    QCOMPARE(app.ui.messageTexts(), QStringList{importwiz::submitQuestion});
    QCOMPARE(shell.monitorRequests.size(), 1);
    const testsupport::FakeShell::MonitorRequest &m = shell.monitorRequests.constFirst();
    QCOMPARE(m.owner, QStringLiteral("SCOTT"));
    QCOMPARE(m.captionSuffix, QStringLiteral(" (IMPORT)"));
    QCOMPARE(m.jobName, QStringLiteral("FROM_NODE"));
    QVERIFY(m.jobHandle > 0);
    QCOMPARE(shell.refreshRequests, QList<bool>{false});
}

QTEST_MAIN(tst_ImpWizardSandbox)
#include "tst_impwizardsandbox.moc"
