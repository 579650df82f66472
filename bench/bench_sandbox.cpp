// Timings of small dictionary queries on the sandbox, as the client sends them while it refreshes
// its tree and probes privileges: 10,000 queries each, with and without another session writing
// to the same database. Uses a temporary TESSARO_SANDBOX_DIR. Goal: under 50 microseconds a query.
#include "BenchReport.h"
#include "BenchSupport.h"
#include "db/Query.h"
#include "db/Session.h"
#include "sandbox/SandboxBackend.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <benchmark/benchmark.h>

namespace {

// The probes are sent in turn, each naming one bind variable.
const char *const probes[] = {
    "select count(1) from session_privs where privilege = :priv",
    "select count(1) from session_roles where role in (:role, 'DBA' )",
    "select count(1) from all_directories where directory_name = :objName ",
    "select count(1) from user_tables where table_name = :tname",
};

// One query object serves every iteration; the statement changes each time while the session stays
// the same.
void runProbes(benchmark::State &state, const db::SessionPtr &s)
{
    db::Query q(s);
    size_t i = 0;
    for (auto _ : state) {
        // The index cycles through the four probes: i = 5 gives probes[1], the session_roles
        // probe.
        q.setSql(QString::fromLatin1(probes[i % std::size(probes)]));
        // Every name of all four probes is bound each time, whichever probe is current.
        q.bind(QStringLiteral("priv"), QStringLiteral("CREATE TABLE"));
        q.bind(QStringLiteral("role"), QStringLiteral("JAVAUSERPRIV"));
        q.bind(QStringLiteral("objName"), QStringLiteral("DATA_PUMP_DIR"));
        q.bind(QStringLiteral("tname"), QStringLiteral("EMP"));
        q.open();
        // DoNotOptimize keeps the read of the count from being dropped by the compiler.
        benchmark::DoNotOptimize(q.asInteger(0));
        q.close();
        ++i;
    }
}

void BM_DictionaryProbe(benchmark::State &state)
{
    // The static session logs on once per process, so logon time stays out of the timed loop even
    // if the function runs again.
    static db::SessionPtr s = bench::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    runProbes(state, s);
}

void BM_DirectoryList(benchmark::State &state)
{
    static db::SessionPtr s = bench::logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    for (auto _ : state) {
        db::Query q(s, QStringLiteral("select * from all_directories"));
        q.open();
        int n = 0;
        // Reads the second column of every row, so the time covers fetching the whole list and not
        // only opening it.
        while (!q.eof()) {
            benchmark::DoNotOptimize(q.asString(1));
            q.next();
            ++n;
        }
    }
}

void BM_DictionaryProbeWhileAnotherSessionWrites(benchmark::State &state)
{
    static db::SessionPtr s = bench::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    std::atomic<bool> stop{false};
    // The writer uses its own HR session on its own thread, creating a table and inserting a row
    // about every 200 us until stop is set.
    QThread *writer = QThread::create([&stop] {
        db::SessionPtr w = bench::logon(QStringLiteral("HR"), QStringLiteral("hr"));
        db::ParamList none;
        w->connection().execute(QStringLiteral("create table bench_rows (n number, t varchar2(40))"), none);
        int n = 0;
        while (!stop) {
            w->connection().execute(QStringLiteral("insert into bench_rows values (%1, 'row')").arg(n++), none);
            QThread::usleep(200);
        }
        // The table is dropped before the thread ends, leaving the database as it was for later
        // benchmarks.
        w->connection().execute(QStringLiteral("drop table bench_rows"), none);
    });
    writer->start();
    runProbes(state, s);
    // Stop is set only after the probes finish, and the wait lets the writer drop its table before
    // the thread object is deleted.
    stop = true;
    writer->wait();
    delete writer;
}

// A logon: password check, session views and privileges (tests open many sessions).
void BM_Logon(benchmark::State &state)
{
    // Each iteration times a full logon together with its disconnect.
    for (auto _ : state) {
        db::SessionPtr s = bench::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        s->disconnect();
    }
}

} // namespace

BENCHMARK(BM_Logon)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryProbe)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectoryList)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictionaryProbeWhileAnotherSessionWrites)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// Only the two probe benchmarks are given a goal here, 50 microseconds a query each.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::TemporarySandbox sandbox;
    return bench::runBenchmarks(argc, argv,
                                {{"BM_DictionaryProbe", {"dictionary probe", bench::below(50)}},
                                 {"BM_DictionaryProbeWhileAnotherSessionWrites",
                                  {"dictionary probe while another session writes", bench::below(50)}}});
}
