// Throughput of downloading a server file in 32,700-byte rounds of the client's download block
// (DBMS_LOB.READ on a BFILE, one block per round, as the file download command sends it), against
// copying the same file with the operating system's copy. Prints both figures and the ratio
// of their medians over three runs.
// Uses a temporary TESSARO_SANDBOX_DIR; the file size in MiB is the first argument (1024 when
// absent). Goal: at least half of the copy's throughput.
#include "BenchReport.h"
#include "BenchSupport.h"
#include "db/PlSqlBlock.h"
#include "db/Session.h"
#include "files/FileTransfer.h"
#include "sandbox/SandboxBackend.h"
#include "sandbox/storage/SandboxPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double mibPerSecond(qint64 bytes, qint64 ns)
{
    return ns > 0 ? double(bytes) / (1024.0 * 1024.0) / (double(ns) / 1e9) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    bench::TemporarySandbox sandbox;

    db::SessionPtr s = bench::logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));

    const QString folder = sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"),
                                                           QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false);
    const QString source = folder + QStringLiteral("/big.dat");
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray chunk(1024 * 1024, '\0');
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 31 % 251);
        for (qint64 i = 0; i < mib; ++i)
            f.write(chunk);
    }
    const qint64 size = mib * 1024 * 1024;

    db::PlSqlBlock block(s, files::downloadBlockLines().join(QLatin1Char('\n')));
    block.param(QStringLiteral("dir")).setString(QStringLiteral("DATA_PUMP_DIR"));
    block.param(QStringLiteral("fname")).setString(QStringLiteral("big.dat"));
    db::Param &bytes = block.param(QStringLiteral("bytes"));
    bytes.type = db::ParamType::Float;
    bytes.setFloat(32700);
    for (const char *out : {"outPos", "fileSize"}) {
        db::Param &p = block.param(QString::fromLatin1(out));
        p.type = db::ParamType::Float;
        p.direction = db::ParamDirection::Out;
    }
    db::Param &outBuf = block.param(QStringLiteral("outBuf"));
    outBuf.type = db::ParamType::Blob;
    outBuf.direction = db::ParamDirection::Out;
    block.param(QStringLiteral("currPosition")).type = db::ParamType::Float;

    constexpr int runs = 3;
    std::vector<double> copyRates, downloadRates, roundMicros;
    for (int run = 0; run < runs; ++run) {
        // The operating system's copy (copy_file_range or sendfile where Qt has them), file cached.
        QElapsedTimer t;
        t.start();
        if (!QFile::copy(source, sandbox.dir.path() + QStringLiteral("/copy.dat")))
            return 1;
        copyRates.push_back(mibPerSecond(size, t.nsecsElapsed()));
        QFile::remove(sandbox.dir.path() + QStringLiteral("/copy.dat"));

        QFile target(sandbox.dir.path() + QStringLiteral("/download.dat"));
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        t.restart();
        double next = 1;
        qint64 rounds = 0;
        for (;;) {
            block.param(QStringLiteral("currPosition")).setFloat(next);
            block.execute();
            const double fileSize = block.param(QStringLiteral("fileSize")).asFloat();
            target.write(block.param(QStringLiteral("outBuf")).asBytes());
            next = block.param(QStringLiteral("outPos")).asFloat();
            ++rounds;
            if (next > fileSize)
                break;
        }
        target.close();
        const qint64 downloadNs = t.nsecsElapsed();
        if (target.size() != size) {
            std::printf("download size %lld differs from %lld\n", static_cast<long long>(target.size()),
                        static_cast<long long>(size));
            return 1;
        }
        downloadRates.push_back(mibPerSecond(size, downloadNs));
        roundMicros.push_back(double(downloadNs) / 1e3 / double(rounds));
    }
    const double copyRate = bench::median(copyRates);
    const double downloadRate = bench::median(downloadRates);
    std::printf("file: %lld MiB, rounds of 32700 bytes\n", static_cast<long long>(mib));
    bench::printInfo("copy", copyRate, "MiB/s", runs);
    bench::printInfo("download", downloadRate, "MiB/s", runs);
    bench::printInfo("one download round", bench::median(roundMicros), "us", runs);
    return bench::printFigure("download / copy", copyRate > 0 ? downloadRate / copyRate : 0, "", runs,
                              bench::atLeast(0.5))
               ? 0
               : 1;
}
