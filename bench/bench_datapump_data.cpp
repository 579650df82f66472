// Export and import throughput of the sandbox's Data Pump jobs on a table of 1,048,576 rows (four
// columns): a table-mode export into a dump file, then an import of it into another schema; then
// the import of the same rows in a table with a primary key, which the load checks row by row.
// Prints rows per second of each and, on Linux, the peak resident memory during each job. Uses a
// temporary TESSARO_SANDBOX_DIR; each figure is the median of three runs; the jobs run to their end
// inside START_JOB (speed setting 0), so the time of that call is the time of the work. Goals:
// 600,000 rows per second each, an export's peak memory under 100 MB. The processor
// time of each job is printed too: on a machine shared with other work it varies less than the
// wall-clock time does.
#include "BenchReport.h"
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
    constexpr int runs = 3;
    std::vector<double> exportRates, importRates, exportCpuRates, importCpuRates;
    double exportMb = 0;
    double importMb = 0;
    bool copiedAll = true;
    for (int i = 1; i <= runs; ++i) {
        QElapsedTimer t;
        resetPeakMemory();
        double cpu = cpuSeconds();
        t.start();
        run(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('EXPORT', 'TABLE');\n"
                              "  dbms_datapump.add_file(hd, 'big%1.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                              "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                              "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''BIG_ROWS''');\n"
                              "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;")
                   .arg(i));
        const double exportSeconds = double(t.nsecsElapsed()) / 1e9;
        exportCpuRates.push_back(double(rows) / (cpuSeconds() - cpu));
        exportRates.push_back(double(rows) / exportSeconds);
        exportMb = std::max(exportMb, peakMemoryMb());

        run(s, QStringLiteral("create user BIG_COPY%1 identified by big quota unlimited on users").arg(i));
        resetPeakMemory();
        cpu = cpuSeconds();
        t.restart();
        run(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('IMPORT', 'TABLE');\n"
                              "  dbms_datapump.add_file(hd, 'big%1.dmp', 'DATA_PUMP_DIR');\n"
                              "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'BIG_COPY%1');\n"
                              "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;")
                   .arg(i));
        const double importSeconds = double(t.nsecsElapsed()) / 1e9;
        importCpuRates.push_back(double(rows) / (cpuSeconds() - cpu));
        importRates.push_back(double(rows) / importSeconds);
        importMb = std::max(importMb, peakMemoryMb());
        // Every row arrives, value for value.
        const qint64 differing =
            db::Query::scalar(s, QStringLiteral("select count(*) from (select * from scott.big_rows minus select * "
                                                "from big_copy%1.big_rows)")
                                     .arg(i))
                .toLongLong();
        const qint64 copied =
            db::Query::scalar(s, QStringLiteral("select count(*) from big_copy%1.big_rows").arg(i)).toLongLong();
        copiedAll = copiedAll && differing == 0 && copied == rows;
        run(s, QStringLiteral("drop user BIG_COPY%1 cascade").arg(i));
    }
    std::printf("rows: %lld, all imported: %s\n", static_cast<long long>(rows), copiedAll ? "yes" : "NO");
    bool met = bench::printFigure("export", bench::median(exportRates), "rows/s", runs, bench::atLeast(600000));
    bench::printInfo("export, by processor time", bench::median(exportCpuRates), "rows/s", runs);
    met &=
        bench::printFigure("peak memory of an export (highest of the runs)", exportMb, "MB", runs, bench::below(100));
    met &= bench::printFigure("import", bench::median(importRates), "rows/s", runs, bench::atLeast(600000));
    bench::printInfo("import, by processor time", bench::median(importCpuRates), "rows/s", runs);
    bench::printInfo("peak memory of an import (highest of the runs)", importMb, "MB", runs);

    // The same rows under a primary key: the import checks every row against it as it loads.
    run(s, QStringLiteral("create table scott.big_keyed (id number constraint big_keyed_pk primary key, "
                          "name varchar2(30), amount number(10,2), note varchar2(40))"));
    run(s, QStringLiteral("insert into scott.big_keyed select rownum, name, amount, note from scott.big_rows"));
    run(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('EXPORT', 'TABLE');\n"
                          "  dbms_datapump.add_file(hd, 'keyed.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                          "  dbms_datapump.metadata_filter(hd, 'SCHEMA_LIST', '''SCOTT''');\n"
                          "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''BIG_KEYED''');\n"
                          "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;"));
    std::vector<double> keyedRates;
    for (int i = 1; i <= runs; ++i) {
        run(s, QStringLiteral("create user KEYED_COPY%1 identified by big quota unlimited on users").arg(i));
        QElapsedTimer t;
        t.start();
        run(s, QStringLiteral("declare hd number;\nbegin\n  hd := dbms_datapump.open('IMPORT', 'TABLE');\n"
                              "  dbms_datapump.add_file(hd, 'keyed.dmp', 'DATA_PUMP_DIR');\n"
                              "  dbms_datapump.metadata_remap(hd, 'REMAP_SCHEMA', 'SCOTT', 'KEYED_COPY%1');\n"
                              "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;")
                   .arg(i));
        keyedRates.push_back(double(rows) / (double(t.nsecsElapsed()) / 1e9));
        const qint64 keyed =
            db::Query::scalar(s, QStringLiteral("select count(*) from keyed_copy%1.big_keyed").arg(i)).toLongLong();
        copiedAll = copiedAll && keyed == rows;
        run(s, QStringLiteral("drop user KEYED_COPY%1 cascade").arg(i));
    }
    bench::printInfo("import of a keyed table", bench::median(keyedRates), "rows/s", runs);
    return copiedAll && met ? 0 : 1;
}
