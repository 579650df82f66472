// The export wizard's summary page: rebuilding the job script and the summary from the choices of
// large jobs: a schema export of 2,000 schemas with 200 metadata and 200 data filters, a table export
// of 500 tables with the same filters, and, as the extreme, one of 20,000 tables. Goal: under 5 ms.
#include "export/ExportScript.h"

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

} // namespace

BENCHMARK_MAIN();
