// Viewing a server log of 1,000,000 lines: "Get Next Lines" of the file viewer reads the next hundred
// lines from where the last read ended. Times the viewer's read at the start of the file and the
// same read from positions near the middle and the end (goal under 20 ms a read). Runs offscreen
// with a temporary TESSARO_SANDBOX_DIR.
#include "BenchReport.h"
#include "BenchSupport.h"
#include "FakeShell.h"
#include "files/FileReading.h"
#include "files/TfrmFileInfo.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/RecordingInteraction.h"

#include <QApplication>
#include <QFile>

namespace {

constexpr qint64 lineCount = 1000000;
const QString folderPath = QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/");

db::SessionPtr session;
qint64 fileSize = 0;

void setup()
{
    if (session)
        return;
    session = bench::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    QFile f(sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"), folderPath + QStringLiteral("big.log"), false));
    if (!f.open(QIODevice::WriteOnly))
        return;
    QByteArray chunk;
    for (qint64 i = 1; i <= lineCount; ++i) {
        chunk +=
            QByteArray("Processing object type SCHEMA_EXPORT/TABLE/TABLE_DATA line ") + QByteArray::number(i) + '\n';
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
    fileSize = f.size();
}

// The viewer's Get Next Lines from the start of the file on.
void BM_ViewerNextLines(benchmark::State &state)
{
    setup();
    files::TfrmFileInfo viewer;
    viewer.setFile(session, QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("big.log"));
    viewer.showGetNextLines();
    for (auto _ : state)
        viewer.ReadNextLines();
}

// A read of a hundred lines from a byte position at the given share of the file.
void BM_ReadLinesAt(benchmark::State &state)
{
    setup();
    const double position = double(fileSize) * double(state.range(0)) / 100.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            files::readLines(session, QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("big.log"), position).lastPos);
}

} // namespace

BENCHMARK(BM_ViewerNextLines)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinesAt)->Arg(50)->Arg(99)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::TemporarySandbox sandbox;
    ui::RecordingInteraction quiet;
    ui::setInteraction(&quiet);
    // The viewer is a child window of the main window; a stand-in lists it.
    testsupport::FakeShell shell;
    ui::setShell(&shell);
    const int status = bench::runBenchmarks(
        argc, argv,
        {{"BM_ViewerNextLines", {"Get Next Lines (1,000,000-line log, from its start)", bench::below(20)}},
         {"BM_ReadLinesAt/50", {"a hundred lines from the middle of the log", bench::below(20)}},
         {"BM_ReadLinesAt/99", {"a hundred lines from the end of the log", bench::below(20)}}});
    session.reset();
    ui::setShell(nullptr);
    ui::setInteraction(nullptr);
    return status;
}
