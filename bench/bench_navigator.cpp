// The navigation tree of the main window with a busy session: 500 Data Pump jobs of the user and a
// directory of 20,000 files. Times a full refresh of the tree (jobs and directories read again)
// and the expansion of the large directory (listing through the helper into file nodes).
// Runs offscreen with a temporary TESSARO_SANDBOX_DIR. Goals: under 300 ms and under 500 ms.
#include "BenchReport.h"
#include "BenchSupport.h"
#include "app/TfrmMain.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "db/Session.h"
#include "navigator/DirListHelper.h"
#include "navigator/NavNode.h"
#include "navigator/NavTreeModel.h"
#include "navigator/Navigator.h"
#include "sandbox/SandboxBackend.h"
#include "sandbox/datapump/DataPump.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

constexpr int jobCount = 500;
constexpr int fileCount = 20000;

struct Setup {
    app::TfrmMain *window = nullptr;
    nav::NavNode *sessionNode = nullptr;
    nav::NavNode *bigDirectory = nullptr;
};

Setup &setup()
{
    static Setup s;
    if (s.window)
        return s;
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 3600);
    db::SessionPtr session = bench::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    // Jobs stopped with their master tables kept stay in the views.
    db::PlSqlBlock jobs(
        session,
        QStringLiteral("declare hd number;\nbegin\n  for i in 1..%1 loop\n"
                       "    hd := dbms_datapump.open('EXPORT', 'TABLE', NULL, 'BENCH_JOB_' || i);\n"
                       "    dbms_datapump.add_file(hd, 'bench_' || i || '.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                       "    dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT''');\n"
                       "    dbms_datapump.start_job(hd);\n"
                       "    dbms_datapump.stop_job(hd, 1, 1, 0);\n  end loop;\nend;")
            .arg(jobCount));
    jobs.execute();
    nav::InstallDirListHelper(session);
    db::ParamList none;
    const QString folder = qEnvironmentVariable("TESSARO_SANDBOX_DIR") + QStringLiteral("/SANDBOX/fs/u01/bench/many");
    QDir().mkpath(folder);
    for (int i = 0; i < fileCount; ++i) {
        QFile f(QStringLiteral("%1/file%2.dmp").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly))
            f.write("x", 1);
    }
    db::SessionPtr system = bench::logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    system->connection().execute(QStringLiteral("create directory MANY_FILES as '/u01/bench/many/'"), none);
    system->connection().execute(QStringLiteral("grant read, write on directory MANY_FILES to scott"), none);

    s.window = new app::TfrmMain;
    s.sessionNode = s.window->navigator()->AddSessionNode(session);
    return s;
}

nav::NavNode *directoryNode(nav::NavNode *sessionNode, const QString &name)
{
    for (int i = 0; i < sessionNode->childCount(); ++i) {
        nav::NavNode *group = sessionNode->child(i);
        for (int j = 0; j < group->childCount(); ++j)
            if (group->child(j)->caption.startsWith(name + QLatin1Char('(')))
                return group->child(j);
    }
    return nullptr;
}

// What the Refresh View button does.
void fullRefresh(Setup &s)
{
    s.window->navigator()->FullRefreshRequested = true;
    s.window->navigator()->RefreshTree();
}

void BM_FullRefresh(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state)
        fullRefresh(s);
    int jobs = 0;
    for (int i = 0; i < s.sessionNode->childCount(); ++i)
        if (s.sessionNode->child(i)->caption.endsWith(QLatin1String("datapump jobs")))
            jobs = s.sessionNode->child(i)->childCount();
    state.counters["jobs"] = jobs;
}

void BM_ExpandLargeDirectory(benchmark::State &state)
{
    Setup &s = setup();
    nav::NavNode *dir = nullptr;
    for (auto _ : state) {
        // Closed and refreshed, the directory gets its placeholder back (a refresh lists the open
        // directories again); only the expansion is timed.
        state.PauseTiming();
        if (dir)
            s.window->tvMain()->collapse(s.window->navigator()->model()->indexOf(dir));
        fullRefresh(s);
        dir = directoryNode(s.sessionNode, QStringLiteral("MANY_FILES"));
        state.ResumeTiming();
        s.window->tvMain()->expand(s.window->navigator()->model()->indexOf(dir));
    }
    state.counters["files"] = dir ? dir->childCount() : 0;
    if (dir)
        s.window->tvMain()->collapse(s.window->navigator()->model()->indexOf(dir));
}

} // namespace

BENCHMARK(BM_FullRefresh)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandLargeDirectory)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::TemporarySandbox sandbox;
    const int status = bench::runBenchmarks(
        argc, argv,
        {{"BM_FullRefresh", {"full refresh (500 jobs)", bench::below(300)}},
         {"BM_ExpandLargeDirectory", {"expanding a directory of 20,000 files", bench::below(500)}}});
    delete setup().window;
    return status;
}
