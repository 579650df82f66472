// Export and import throughput of the sandbox's Data Pump jobs on a table of 1,048,576 rows (four
// columns): a table-mode export into a dump file, then an import of it into another schema; then
// the import of the same rows in a table with a primary key, which the load checks row by row.
// Prints rows per second of each and, on Linux, the peak resident memory during each job. Uses a
// temporary TESSARO_SANDBOX_DIR; the jobs run to their end inside START_JOB (speed setting 0), so
// the time of that call is the time of the work. Goal: 600,000 rows per second each. The processor
// time of each job is printed too: on a machine shared with other work it varies less than the
// wall-clock time does.
#include "BenchSupport.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "db/Session.h"
#include "sandbox/SandboxBackend.h"
#include "sandbox/datapump/DataPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QFile>

#include <cstdio>
#include <ctime>

namespace {

void run(const db::SessionPtr &s, const QString &sql)
{
    db::ParamList none;
    s->connection().execute(sql, none);
}

// Starts a new peak of the process's resident memory (Linux: VmHWM is reset by clear_refs 5).
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The peak resident memory since the last reset, in MB; -1 where the system does not say.
double peakMemoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// Processor time of the process so far, in seconds.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::TemporarySandbox sandbox;
    sandbox::DataPumpJobs::setJobSeconds(QStringLiteral("SANDBOX"), 0);
    db::SessionPtr s = bench::logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));

    run(s, QStringLiteral(
               "create table scott.big_rows (id number, name varchar2(30), amount number(10,2), note varchar2(40))"));
    run(s, QStringLiteral("insert into scott.big_rows values (1, 'first row', 12.5, 'a note of some length')"));
    for (int i = 0; i < 20; ++i)
        run(s, QStringLiteral("insert into scott.big_rows select id + 1, name, amount * 2, note from scott.big_rows"));
    const qint64 rows = db::Query::scalar(s, QStringLiteral("select count(*) from scott.big_rows")).toLongLong();
    run(s, QStringLiteral("create user BIG_COPY identified by big quota unlimited on users"));

    QElapsedTimer t;
    resetPeakMemory();
    double cpu = cpuSeconds();
    t.start();
    run(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('EXPORT', 'TABLE');\n"
                          "  dbms_datapump.add_file(hd, 'big.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                          "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                          "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''BIG_ROWS''');\n"
                          "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;"));
    const qint64 exportNs = t.nsecsElapsed();
    const double exportCpu = cpuSeconds() - cpu;
    const double exportMb = peakMemoryMb();
    resetPeakMemory();
    cpu = cpuSeconds();
    t.restart();
    run(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('IMPORT', 'TABLE');\n"
                          "  dbms_datapump.add_file(hd, 'big.dmp', 'DATA_PUMP_DIR');\n"
                          "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'BIG_COPY');\n"
                          "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;"));
    const qint64 importNs = t.nsecsElapsed();
    const double importCpu = cpuSeconds() - cpu;
    const double importMb = peakMemoryMb();
    const qint64 copied = db::Query::scalar(s, QStringLiteral("select count(*) from big_copy.big_rows")).toLongLong();
    std::printf("rows: %lld (imported %lld)\n", static_cast<long long>(rows), static_cast<long long>(copied));
    std::printf("export: %.3f s, %.0f rows/s (goal 600000); processor %.3f s, %.0f rows/s\n", double(exportNs) / 1e9,
                double(rows) / (double(exportNs) / 1e9), exportCpu, double(rows) / exportCpu);
    std::printf("import: %.3f s, %.0f rows/s (goal 600000); processor %.3f s, %.0f rows/s\n", double(importNs) / 1e9,
                double(copied) / (double(importNs) / 1e9), importCpu, double(copied) / importCpu);
    std::printf("peak memory: export %.0f MB, import %.0f MB\n", exportMb, importMb);

    // The same rows under a primary key: the import checks every row against it as it loads.
    run(s, QStringLiteral("create table scott.big_keyed (id number constraint big_keyed_pk primary key, "
                          "name varchar2(30), amount number(10,2), note varchar2(40))"));
    run(s, QStringLiteral("insert into scott.big_keyed select rownum, name, amount, note from scott.big_rows"));
    run(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('EXPORT', 'TABLE');\n"
                          "  dbms_datapump.add_file(hd, 'keyed.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                          "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                          "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''BIG_KEYED''');\n"
                          "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;"));
    cpu = cpuSeconds();
    t.restart();
    run(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('IMPORT', 'TABLE');\n"
                          "  dbms_datapump.add_file(hd, 'keyed.dmp', 'DATA_PUMP_DIR');\n"
                          "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'BIG_COPY');\n"
                          "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;"));
    const qint64 keyedNs = t.nsecsElapsed();
    const double keyedCpu = cpuSeconds() - cpu;
    const qint64 keyed = db::Query::scalar(s, QStringLiteral("select count(*) from big_copy.big_keyed")).toLongLong();
    std::printf("import of a keyed table: %.3f s, %.0f rows/s; processor %.3f s, %.0f rows/s\n", double(keyedNs) / 1e9,
                double(keyed) / (double(keyedNs) / 1e9), keyedCpu, double(keyed) / keyedCpu);
    return copied == rows && keyed == rows ? 0 : 1;
}
