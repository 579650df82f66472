// The export wizard on a practice server whose dictionary holds 2,000 more users and 20,000 tables
// of SYSTEM: opening the wizard to its first page (goal under 150 ms), entering the schema page and
// the table page from the directory page (goal under 200 ms each), and rebuilding the job script and
// the summary from the choices of large jobs (a schema export of 2,000 schemas with 200 metadata and
// 200 data filters, a table export of 500 tables with the same filters and, as the extreme, one of
// 20,000 tables; goal under 5 ms), entering the metadata-filter page with the full catalogue of
// object paths and opening the name picker of TABLE on the 20,000 tables (goal under 200 ms each).
// Runs offscreen with a temporary TESSARO_SANDBOX_DIR.
#include "BenchReport.h"
#include "BenchSupport.h"
#include "export/ExportScript.h"
#include "export/TfrmExpWizard.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/Interaction.h"
#include "ui/RecordingInteraction.h"
#include "wizard/TDirPage.h"
#include "wizard/TMetaFilterPage.h"
#include "wizard/TfrmObjList.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <sqlite3.h>

#include <benchmark/benchmark.h>

namespace {

exportwiz::ExportChoices schemaJob()
{
    exportwiz::ExportChoices c;
    c.jobName = "BENCH";
    c.files.directory = "DATA_PUMP_DIR";
    c.files.fileNames = "a.dmp, b.dmp, c.dmp, LOGS:d.dmp";
    c.files.logFile = "bench.log";
    c.content = "ALL";
    for (int i = 0; i < 2000; ++i)
        c.schemas.selected << QStringLiteral("USER%1").arg(i, 4, 10, QLatin1Char('0'));
    for (int i = 0; i < 200; ++i) {
        c.metadataFilters.selected.append({QStringLiteral("TABLE"), wizard::nameListKind,
                                           QStringLiteral("T%1A,T%1B,T%1C").arg(i), QStringLiteral("Y")});
        wizard::DataFilterRow row{QStringLiteral("SUBQUERY")};
        row.subquery = QStringLiteral("WHERE id > %1 AND name <> 'x'").arg(i);
        row.schema = QStringLiteral("USER%1").arg(i, 4, 10, QLatin1Char('0'));
        row.table = QStringLiteral("T%1").arg(i);
        c.dataFilters.selected.append(row);
    }
    return c;
}

exportwiz::ExportChoices tableJob(int tables)
{
    exportwiz::ExportChoices c = schemaJob();
    c.mode = exportwiz::ExportMode::Table;
    for (int i = 0; i < tables; ++i)
        c.tables.selected << QStringLiteral("SCOTT.TABLE_%1").arg(i, 5, 10, QLatin1Char('0'));
    return c;
}

void rebuild(benchmark::State &state, const exportwiz::ExportChoices &c)
{
    const exportwiz::SessionFacts facts{QStringLiteral("system"), QStringLiteral("11.2."), true};
    for (auto _ : state) {
        const exportwiz::ExportScript script = exportwiz::BuildJobScript(c, facts);
        const QStringList summary = exportwiz::BuildSummary(c, facts, script);
        benchmark::DoNotOptimize(summary.size());
    }
}

void BM_RebuildSchemaJob(benchmark::State &state)
{
    rebuild(state, schemaJob());
}
void BM_RebuildTableJob(benchmark::State &state)
{
    rebuild(state, tableJob(int(state.range(0))));
}

BENCHMARK(BM_RebuildSchemaJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTableJob)->Arg(500)->Arg(20000)->Unit(benchmark::kMillisecond);

// The dictionary of a large database: users and tables written straight into the practice server's
// catalogue, which is what its dictionary views read.
db::SessionPtr largeDictionary()
{
    static db::SessionPtr system;
    if (system)
        return system;
    bench::logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"))->disconnect(); // creates the database
    sqlite3 *db = nullptr;
    sqlite3_open(sandbox::SandboxPaths::catalogueFile(QStringLiteral("SANDBOX")).toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < 2000; ++i)
        sqlite3_exec(db,
                     QStringLiteral("INSERT INTO users(username, account_status, default_tablespace, created) "
                                    "VALUES ('BENCH_USER_%1', 'OPEN', 'USERS', '2026-12-13 08:00:00')")
                         .arg(i, 4, 10, QLatin1Char('0'))
                         .toUtf8()
                         .constData(),
                     nullptr, nullptr, nullptr);
    for (int i = 0; i < 20000; ++i)
        sqlite3_exec(db,
                     QStringLiteral("INSERT INTO tabs(owner, table_name, tablespace_name) VALUES ('SYSTEM', "
                                    "'BENCH_TABLE_%1', 'USERS')")
                         .arg(i, 5, 10, QLatin1Char('0'))
                         .toUtf8()
                         .constData(),
                     nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    system = bench::logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    return system;
}

// A wizard on the directory page, ready to go on in the mode given.
std::unique_ptr<exportwiz::TfrmExpWizard> wizardOnDirectoryPage(const char *modeButton)
{
    auto w = std::make_unique<exportwiz::TfrmExpWizard>(largeDictionary());
    w->control<QRadioButton>(QLatin1String(modeButton))->click();
    w->control<QLineEdit>(QStringLiteral("eJobName"))->setText(QStringLiteral("BENCH_JOB"));
    w->bNext()->click();
    w->control<QLineEdit>(QStringLiteral("eExpFile"))->setText(QStringLiteral("bench.dmp"));
    w->control<QLineEdit>(QStringLiteral("eLogFile"))->setText(QStringLiteral("bench.log"));
    return w;
}

void BM_OpenWizard(benchmark::State &state)
{
    const db::SessionPtr session = largeDictionary();
    for (auto _ : state) {
        exportwiz::TfrmExpWizard w(session);
        w.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.activePage());
    }
}

void enterPage(benchmark::State &state, const char *modeButton, const char *list)
{
    int entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<exportwiz::TfrmExpWizard> w = wizardOnDirectoryPage(modeButton);
        state.ResumeTiming();
        w->bNext()->click();
        state.PauseTiming();
        entries = w->control<QListWidget>(QLatin1String(list))->count();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
}

void BM_EnterSchemaPage(benchmark::State &state)
{
    enterPage(state, "rbSchema", "lbSchema");
}

void BM_EnterTablePage(benchmark::State &state)
{
    enterPage(state, "rbTable", "lbTables");
}

// A Full-mode wizard on the estimate page, the metadata-filter page next.
std::unique_ptr<exportwiz::TfrmExpWizard> wizardBeforeMetaFilters()
{
    std::unique_ptr<exportwiz::TfrmExpWizard> w = wizardOnDirectoryPage("rbFull");
    while (w->activePage() != exportwiz::tsEstimate)
        w->bNext()->click();
    return w;
}

// Entering the metadata-filter page: the full catalogue of object paths read and shown.
void BM_EnterMetaFilterPage(benchmark::State &state)
{
    int entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<exportwiz::TfrmExpWizard> w = wizardBeforeMetaFilters();
        w->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w->bNext()->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        entries = w->metaFilterPage()->tlObjTypes()->topLevelItemCount();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
}

// The name picker of a TABLE filter over 20,000 tables of SYSTEM: the names read, the picker filled
// and shown.
void BM_OpenTablePicker(benchmark::State &state)
{
    std::unique_ptr<exportwiz::TfrmExpWizard> w = wizardBeforeMetaFilters();
    w->bNext()->click();
    wizard::TMetaFilterPage *page = w->metaFilterPage();
    const QList<QTreeWidgetItem *> table = page->tlObjTypes()->findItems(QStringLiteral("TABLE"), Qt::MatchExactly);
    table.value(0)->setSelected(true);
    page->bAddFilter()->click();
    auto &answers = static_cast<ui::RecordingInteraction &>(ui::interaction());
    int names = 0;
    answers.answerEvery<wizard::TfrmObjList>([&names](wizard::TfrmObjList &picker) {
        picker.show();
        QCoreApplication::processEvents();
        names = picker.lbObjList()->count();
        picker.hide();
        return int(QDialog::Rejected);
    });
    for (auto _ : state)
        page->rFilterExprButtonClick();
    state.counters["names"] = names;
}

BENCHMARK(BM_OpenWizard)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterMetaFilterPage)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTablePicker)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterSchemaPage)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterTablePage)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::TemporarySandbox sandbox;
    ui::RecordingInteraction answers;
    ui::setInteraction(&answers);
    const int status = bench::runBenchmarks(
        argc, argv,
        {{"BM_OpenWizard", {"opening the wizard", bench::below(150)}},
         {"BM_EnterSchemaPage", {"entering the schema page (2,000 schemas)", bench::below(200)}},
         {"BM_EnterTablePage", {"entering the table page (20,000 tables)", bench::below(200)}},
         {"BM_RebuildSchemaJob", {"rebuilding a schema job (2,000 schemas, 400 filters)", bench::below(5)}},
         {"BM_RebuildTableJob/500", {"rebuilding a table job (500 tables, 400 filters)", bench::below(5)}},
         {"BM_RebuildTableJob/20000", {"rebuilding a table job (20,000 tables, 400 filters)", bench::below(5)}},
         {"BM_EnterMetaFilterPage", {"entering the metadata-filter page", bench::below(200)}},
         {"BM_OpenTablePicker", {"opening the TABLE name picker (20,000 tables)", bench::below(200)}}});
    ui::setInteraction(nullptr);
    return status;
}
