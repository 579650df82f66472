// Time of listing a server directory of 20,000 files through the directory listing helper, as the
// navigation tree does when a directory is expanded: the helper procedure fills the session's table
// and the client reads it into file nodes. Uses a temporary TESSARO_SANDBOX_DIR.
// Goal: under 0.5 s a listing.
#include "BenchReport.h"
#include "BenchSupport.h"
#include "db/Query.h"
#include "db/Session.h"
#include "navigator/DirListHelper.h"
#include "navigator/NavTreeModel.h"
#include "sandbox/SandboxBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int fileCount = 20000;

void BM_ListDirectory(benchmark::State &state)
{
    db::SessionPtr s = bench::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    if (!nav::InstallDirListHelper(s)) {
        state.SkipWithError("the listing helper could not be installed");
        return;
    }
    const QString path = db::Query::scalar(s, QStringLiteral("select directory_path from all_directories where "
                                                             "directory_name = 'DATA_PUMP_DIR'"));
    // The server's folder for that path lies in the database folder's file system.
    const QString folder =
        qEnvironmentVariable("TESSARO_SANDBOX_DIR") + QStringLiteral("/SANDBOX/fs") + path + QStringLiteral("many");
    QDir().mkpath(folder);
    for (int i = 0; i < fileCount; ++i) {
        QFile f(QStringLiteral("%1/file%2.dmp").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly))
            f.write("x", 1);
    }
    nav::NavTreeModel model;
    auto payload = std::make_unique<nav::TDirNode>();
    payload->Session = s;
    payload->DirName = QStringLiteral("MANY");
    payload->DirPath = path + QStringLiteral("many");
    nav::NavNode *dir =
        model.append(nullptr, QStringLiteral("MANY"), QStringLiteral("Directory"), 68, std::move(payload));
    for (auto _ : state) {
        // Emptying the folder node again is not part of the listing.
        state.PauseTiming();
        while (dir->childCount() > 0)
            model.remove(dir->child(dir->childCount() - 1));
        state.ResumeTiming();
        nav::ListDirectoryFiles(model, dir);
    }
    state.counters["files"] = dir->childCount();
}

} // namespace

BENCHMARK(BM_ListDirectory)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::TemporarySandbox sandbox;
    return bench::runBenchmarks(argc, argv, {{"BM_ListDirectory", {"listing 20,000 files", bench::below(500)}}});
}
