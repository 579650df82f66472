// The import wizard on a practice server with large lists: picking a directory of 20,000 files on
// the directory page, which lists them into the dump file drop-down (goal under 300 ms), and entering
// the schema page of a network import whose source database, reached over a link, has 2,000 more
// users (goal under 300 ms); also the table page over the link with 20,000 more tables. Runs
// offscreen with a temporary TESSARO_SANDBOX_DIR.
#include "BenchReport.h"
#include "BenchSupport.h"
#include "import/TfrmImpWizard.h"
#include "navigator/DirListHelper.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/RecordingInteraction.h"
#include "wizard/TDirPage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <sqlite3.h>

namespace {

constexpr int fileCount = 20000;

// SYSTEM on SANDBOX with its listing helper; SANDBOX-11.2, the far end of the public link
// REMOTE_SANDBOX, gets 2,000 more users and 20,000 more tables of SCOTT in its catalogue.
db::SessionPtr setup()
{
    static db::SessionPtr system;
    if (system)
        return system;
    bench::logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"), QStringLiteral("SANDBOX-11.2"))->disconnect();
    sqlite3 *db = nullptr;
    sqlite3_open(sandbox::SandboxPaths::catalogueFile(QStringLiteral("SANDBOX-11.2")).toUtf8().constData(), &db);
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
                     QStringLiteral("INSERT INTO tabs(owner, table_name, tablespace_name) VALUES ('SCOTT', "
                                    "'BENCH_TABLE_%1', 'USERS')")
                         .arg(i, 5, 10, QLatin1Char('0'))
                         .toUtf8()
                         .constData(),
                     nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    system = bench::logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    nav::InstallDirListHelper(system);
    const QString folder = sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"),
                                                           QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false);
    for (int i = 0; i < fileCount; ++i) {
        QFile f(QStringLiteral("%1/file%2.dmp").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly))
            f.write("x", 1);
    }
    return system;
}

// A wizard on its directory page.
std::unique_ptr<importwiz::TfrmImpWizard> wizardOnDirectoryPage(const char *modeButton)
{
    auto w = std::make_unique<importwiz::TfrmImpWizard>(setup());
    w->control<QRadioButton>(QLatin1String(modeButton))->click();
    w->control<QLineEdit>(QStringLiteral("eJobName"))->setText(QStringLiteral("BENCH_JOB"));
    w->bNext()->click();
    return w;
}

void BM_PickDirectoryOfManyFiles(benchmark::State &state)
{
    std::unique_ptr<importwiz::TfrmImpWizard> w = wizardOnDirectoryPage("rbFull");
    wizard::TDirPage *page = w->dirPage();
    const int index = page->cbDirList()->findText(QStringLiteral("DATA_PUMP_DIR"));
    int files = 0;
    for (auto _ : state) {
        page->directoryPicked(index);
        files = page->cbImpFile()->count();
    }
    state.counters["files"] = files;
}

// The listing alone: the helper procedure and the names read back.
void BM_ListServerFiles(benchmark::State &state)
{
    const db::SessionPtr s = setup();
    qsizetype files = 0;
    for (auto _ : state)
        files = nav::ServerFileNames(s, QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/")).size();
    state.counters["files"] = double(files);
}

// Next from the directory page of a network import to the page listing the source's schemas or
// tables over the link.
void enterListPage(benchmark::State &state, const char *modeButton, const char *list)
{
    int entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<importwiz::TfrmImpWizard> w = wizardOnDirectoryPage(modeButton);
        w->dirPage()->cbSourceType()->setCurrentText(importwiz::networkSource);
        w->dirPage()->cbNetworkLink()->setEditText(QStringLiteral("REMOTE_SANDBOX"));
        w->dirPage()->eLogFile()->setText(QStringLiteral("bench.log"));
        state.ResumeTiming();
        w->bNext()->click();
        state.PauseTiming();
        entries = w->control<QListWidget>(QLatin1String(list))->count();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
}

void BM_EnterSchemaPageOverLink(benchmark::State &state)
{
    enterListPage(state, "rbSchema", "lbSchema");
}

void BM_EnterTablePageOverLink(benchmark::State &state)
{
    enterListPage(state, "rbTable", "lbTables");
}

BENCHMARK(BM_PickDirectoryOfManyFiles)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListServerFiles)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterSchemaPageOverLink)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterTablePageOverLink)->Iterations(5)->Unit(benchmark::kMillisecond);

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
        {{"BM_PickDirectoryOfManyFiles", {"dump file list of a directory of 20,000 files", bench::below(300)}},
         {"BM_EnterSchemaPageOverLink", {"schema list over a link (2,000 more users)", bench::below(300)}}});
    ui::setInteraction(nullptr);
    return status;
}
