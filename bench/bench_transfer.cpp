// Download and upload through the file commands, against the bare rounds of the data layer, in the
// same run: the command path (the main window's progress window and status bar, the local file,
// the .part file renamed at the end) must add under 10 % to the rounds; one round's cost on the
// server side (the bytes go nowhere) under 60 us; the peak memory growth of a whole transfer (both
// ways) under 50 MB. Then the viewer on a log of 1,000,000 lines: each "Get Next Lines" (the first
// reads, and reads near the end of the file) under 20 ms.
// Uses a temporary TESSARO_SANDBOX_DIR; the file size in MiB is the first argument (1024 when
// absent). Medians of five runs; the two sides of each pair run first in turns.
#include "BenchReport.h"
#include "BenchSupport.h"
#include "app/TfrmMain.h"
#include "files/FileCommands.h"
#include "files/FileReading.h"
#include "files/FileTransfer.h"
#include "files/TfrmFileInfo.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/RecordingInteraction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// The process's peak resident memory in bytes (Linux; 0 elsewhere).
qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

// Resets the peak so that each transfer's growth is measured on its own (Linux).
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A device that takes every byte and keeps none: the rounds without the local disk.
class Discard : public QIODevice {
public:
    Discard() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override { return len; }
};

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    bench::TemporarySandbox sandbox;
    ui::RecordingInteraction answers;
    ui::setInteraction(&answers);

    db::SessionPtr s = bench::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    const QString folder = sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"),
                                                           QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false);
    const qint64 size = mib * 1024 * 1024;
    {
        QFile f(folder + QStringLiteral("/big.dat"));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray chunk(1024 * 1024, '\0');
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 31 % 251);
        for (qint64 i = 0; i < mib; ++i)
            f.write(chunk);
    }
    auto *window = new app::TfrmMain;
    window->show();
    files::FileCommands commands(*window, nullptr);
    const files::FileTarget big{s, QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("big.dat")};
    const QString local = sandbox.dir.path() + QStringLiteral("/big.dat");

    constexpr int runs = 5;
    std::vector<double> bareDown, commandDown, bareUp, commandUp, roundMicros, downGrowth, upGrowth;
    for (int run = 0; run < runs; ++run) {
        const auto bareDownload = [&]() -> bool {
            // The bare rounds, into a local file.
            {
                QFile target(sandbox.dir.path() + QStringLiteral("/bare.dat"));
                if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    return false;
                files::DownloadRounds rounds(s, big.directory, big.fileName, target);
                QElapsedTimer t;
                t.start();
                files::runTransfer(rounds, {});
                bareDown.push_back(seconds(t));
                Discard nowhere;
                files::DownloadRounds serverRounds(s, big.directory, big.fileName, nowhere);
                t.restart();
                files::runTransfer(serverRounds, {});
                roundMicros.push_back(seconds(t) * 1e6 / double(serverRounds.rounds()));
            }
            return true;
        };
        const auto commandDownload = [&]() -> bool {
            // The command.
            {
                QFile::remove(local);
                answers.fileNames.push_back(local);
                resetPeak();
                const qint64 before = peakResident();
                QElapsedTimer t;
                t.start();
                commands.getFile(big);
                commandDown.push_back(seconds(t));
                downGrowth.push_back(double(peakResident() - before) / 1e6);
                if (QFile(local).size() != size) {
                    std::printf("downloaded %lld bytes of %lld\n", static_cast<long long>(QFile(local).size()),
                                static_cast<long long>(size));
                    return false;
                }
            }
            return true;
        };
        const auto bareUploadRun = [&]() -> bool {
            // Upload: the bare rounds, then the command, each into a new server file.
            {
                QFile source(local);
                if (!source.open(QIODevice::ReadOnly))
                    return false;
                QFile::remove(folder + QStringLiteral("/bare_up.dat"));
                files::UploadRounds rounds(s, big.directory, QStringLiteral("bare_up.dat"), source, source.size());
                QElapsedTimer t;
                t.start();
                files::runTransfer(rounds, {});
                bareUp.push_back(seconds(t));
                QFile::remove(folder + QStringLiteral("/bare_up.dat"));
            }
            return true;
        };
        const auto commandUpload = [&]() -> bool {
            {
                const QString upName = QStringLiteral("up%1.dat").arg(run);
                const QString upLocal = sandbox.dir.path() + QLatin1Char('/') + upName;
                QFile::rename(local, upLocal);
                answers.fileNames.push_back(upLocal);
                resetPeak();
                const qint64 before = peakResident();
                QElapsedTimer t;
                t.start();
                commands.putFile({s, big.directory, QString()});
                commandUp.push_back(seconds(t));
                upGrowth.push_back(double(peakResident() - before) / 1e6);
                if (QFile(folder + QLatin1Char('/') + upName).size() != size)
                    return false;
                QFile::remove(folder + QLatin1Char('/') + upName);
                QFile::rename(upLocal, local); // the other side of the pair reads it too
            }
            return true;
        };
        // Both sides of each pair run first in turn, so that neither always meets the disk's
        // write-back of the other's gigabyte.
        const bool bareFirst = run % 2 == 0;
        if (!(bareFirst ? bareDownload() && commandDownload() : commandDownload() && bareDownload()))
            return 1;
        if (!(bareFirst ? bareUploadRun() && commandUpload() : commandUpload() && bareUploadRun()))
            return 1;
    }
    std::printf("file: %lld MiB, rounds of %d bytes; messages: %lld\n", static_cast<long long>(mib),
                files::transferChunk, static_cast<long long>(answers.messageTexts().size()));
    const double down = bench::median(bareDown), downCmd = bench::median(commandDown);
    const double up = bench::median(bareUp), upCmd = bench::median(commandUp);
    bench::printInfo("bare download", down, "s", runs);
    bench::printInfo("download command", downCmd, "s", runs);
    bench::printInfo("bare upload", up, "s", runs);
    bench::printInfo("upload command", upCmd, "s", runs);
    bool met = bench::printFigure("download command / bare rounds", downCmd / down, "", runs, bench::below(1.10));
    met &= bench::printFigure("upload command / bare rounds", upCmd / up, "", runs, bench::below(1.10));
    met &= bench::printFigure("one download round, local file left out", bench::median(roundMicros), "us", runs,
                              bench::below(60));
    met &= bench::printFigure("download peak memory growth", bench::median(downGrowth), "MB", runs,
                              bench::below(50));
    met &= bench::printFigure("upload peak memory growth", bench::median(upGrowth), "MB", runs, bench::below(50));

    // The viewer on a long log.
    {
        QFile log(folder + QStringLiteral("/long.log"));
        if (!log.open(QIODevice::WriteOnly))
            return 1;
        QByteArray text;
        for (int i = 1; i <= 1000000; ++i)
            text += "2026-12-13 15:00:00 line " + QByteArray::number(i) + " of the job log, with its message\n";
        log.write(text);
    }
    constexpr int clicks = 21;
    std::vector<double> firstClicks, lateReads;
    files::TfrmFileInfo viewer;
    viewer.setFile(s, QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("long.log"));
    viewer.showGetNextLines();
    for (int i = 0; i < clicks; ++i) {
        QElapsedTimer t;
        t.start();
        viewer.bGetLinesClick();
        firstClicks.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double lateStart = double(QFile(folder + QStringLiteral("/long.log")).size()) * 0.99;
    for (int i = 0; i < clicks; ++i) {
        QElapsedTimer t;
        t.start();
        files::readLines(s, QStringLiteral("DATA_PUMP_DIR"), QStringLiteral("long.log"), lateStart + i * 100);
        lateReads.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    met &= bench::printFigure("Get Next Lines on a 1,000,000-line log", bench::median(firstClicks), "ms", clicks,
                              bench::below(20));
    met &= bench::printFigure("100 lines read near the end of that log", bench::median(lateReads), "ms", clicks,
                              bench::below(20));
    delete window;
    ui::setInteraction(nullptr);
    return met ? 0 : 1;
}
