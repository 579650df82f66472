// Cost of one DBMS_DATAPUMP.GET_STATUS call on the sandbox while another session runs the job:
// the block a monitor sends on every refresh (mask 15, no wait), run through the data layer, while
// a second thread keeps looking at the job views as the navigation tree does. Uses a temporary
// TESSARO_SANDBOX_DIR. Goal: under 200 microseconds a call.
#include "BenchReport.h"
#include "BenchSupport.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "db/Session.h"
#include "sandbox/SandboxBackend.h"
#include "sandbox/datapump/DataPump.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <benchmark/benchmark.h>

namespace {

double runningJob(const db::SessionPtr &owner)
{
    db::PlSqlBlock b(owner, QStringLiteral("declare hd number;\nbegin\n"
                                           "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, 'BENCH_JOB');\n"
                                           "  dbms_datapump.add_file(hd, 'bench.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                                           "  dbms_datapump.add_file(hd, 'bench.log', 'DATA_PUMP_DIR', NULL, 3);\n"
                                           "  dbms_datapump.start_job(hd);\n  :h := hd;\nend;"));
    db::Param &h = b.param(QStringLiteral("h"));
    h.direction = db::ParamDirection::Out;
    h.type = db::ParamType::Float;
    b.execute();
    return b.param(QStringLiteral("h")).asFloat();
}

// The job and the monitoring session, set up once for all runs of the benchmark and ended before the
// program is.
db::SessionPtr scott;
db::SessionPtr admin;
double handle = -1;

void BM_GetStatusWhileJobRuns(benchmark::State &state)
{
    if (!scott) {
        sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 3600);
        scott = bench::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        runningJob(scott);
        admin = bench::logon(QStringLiteral("PUMP_ADMIN"), QStringLiteral("pump"));
        db::PlSqlBlock attach(admin, QStringLiteral("begin :h := dbms_datapump.attach('BENCH_JOB', 'SCOTT'); end;"));
        db::Param &h = attach.param(QStringLiteral("h"));
        h.direction = db::ParamDirection::Out;
        h.type = db::ParamType::Float;
        attach.execute();
        handle = attach.param(QStringLiteral("h")).asFloat();
    }
    std::atomic<bool> stop{false};
    QThread *viewer = QThread::create([&stop] {
        db::SessionPtr s = bench::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        while (!stop) {
            db::Query q(s, QStringLiteral("select state from user_datapump_jobs where job_name = 'BENCH_JOB'"));
            q.open();
            QThread::msleep(10);
        }
    });
    viewer->start();

    db::PlSqlBlock status(admin, QStringLiteral("declare sts ku$_Status; js varchar2(30);\nbegin\n"
                                                "  dbms_datapump.get_status(:h, 15, 0, js, sts);\n"
                                                "  :pct := sts.job_status.percent_done;\nend;"));
    status.param(QStringLiteral("h")).type = db::ParamType::Float;
    status.param(QStringLiteral("h")).setFloat(handle);
    db::Param &pct = status.param(QStringLiteral("pct"));
    pct.direction = db::ParamDirection::Out;
    for (auto _ : state) {
        status.execute();
        benchmark::DoNotOptimize(status.param(QStringLiteral("pct")).asString());
    }
    stop = true;
    viewer->wait();
    delete viewer;
}

} // namespace

BENCHMARK(BM_GetStatusWhileJobRuns)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::TemporarySandbox sandbox;
    const int status = bench::runBenchmarks(
        argc, argv, {{"BM_GetStatusWhileJobRuns", {"GET_STATUS while the job runs", bench::below(200)}}});
    admin.reset();
    scott.reset();
    return status;
}
