// Server file work in plain functions: the blocks of the file commands (dump file information,
// download, the existence test, upload), built here and nowhere else, and the one transfer loop
// that moves a file between the client disk and a server directory object in 32,700-byte rounds.
#pragma once

#include "db/PlSqlBlock.h"
#include "db/Session.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

namespace files {

// The bytes of one round, both ways.
constexpr int transferChunk = 32700;

// The block that asks DBMS_DATAPUMP.GET_DUMPFILE_INFO about :fname in :dir; it returns the file
// type in :outFileTyp and, for a Data Pump dump file, the header items in :outInfoClob (each after a
// carriage return: label, blank, value).
QStringList fileInfoBlockLines();
// One round of a download: reads :bytes bytes at :currPosition (1-based) of the BFILE :dir/:fname
// into :outBuf; returns the next position in :outPos and the file size in :fileSize. Past the end
// it returns nothing.
QStringList downloadBlockLines();
// :out becomes 1 when :dir/:fname exists.
QStringList existsBlockLines();
// One round of an upload: appends the first :bufLen bytes of :inBuffer to :dir/:fname, creating it.
QStringList uploadBlockLines();
// Creates :dir/:fname empty (the upload of an empty file).
QStringList createEmptyBlockLines();

struct FileInfo {
    double fileType = -1; // 0 unknown, 1 Data Pump dump file, 2 original export file
    QString text;         // the header items of a dump file; empty otherwise
};
// Database errors propagate.
FileInfo dumpFileInfo(const db::SessionPtr &session, const QString &directory, const QString &fileName);
bool serverFileExists(const db::SessionPtr &session, const QString &directory, const QString &fileName);

// Why a server file name cannot be used in a directory object (a path separator or ".."), or empty.
QString serverFileNameProblem(const QString &fileName);

// One direction of a transfer. Each round moves one chunk; the sizes are known after the first round.
class TransferRounds {
public:
    virtual ~TransferRounds() = default;
    // Moves the next chunk; returns false when there was nothing more to move. Errors propagate.
    virtual bool round() = 0;
    // Bytes moved so far, and the size of the whole file (-1 while unknown).
    qint64 moved() const { return m_moved; }
    qint64 total() const { return m_total; }
    int rounds() const { return m_rounds; }

protected:
    qint64 m_moved = 0;
    qint64 m_total = -1;
    int m_rounds = 0;
};

// Server file to a local device, through the download block.
class DownloadRounds : public TransferRounds {
public:
    DownloadRounds(const db::SessionPtr &session, const QString &directory, const QString &fileName, QIODevice &target);
    bool round() override;

private:
    db::PlSqlBlock m_block;
    QIODevice &m_target;
    double m_next = 1;
    bool m_done = false;
};

// Local device to a server file, through the upload block. The existence test is the caller's.
class UploadRounds : public TransferRounds {
public:
    UploadRounds(const db::SessionPtr &session, const QString &directory, const QString &fileName, QIODevice &source,
                 qint64 size);
    bool round() override;

private:
    db::SessionPtr m_session;
    QString m_directory, m_fileName;
    db::PlSqlBlock m_block;
    QIODevice &m_source;
    QByteArray m_chunk;
    bool m_done = false;
};

// Told after each round: the bytes moved and the whole size; answers false to stop (cancel).
using ProgressSink = std::function<bool(qint64 moved, qint64 total)>;

struct TransferOutcome {
    bool complete = false;  // every byte moved
    bool cancelled = false; // the sink stopped it
};
// The transfer loop of download and upload: rounds until the file is moved or the sink says stop.
// Errors of a round propagate; the rounds object then tells how far it came.
TransferOutcome runTransfer(TransferRounds &rounds, const ProgressSink &sink);

} // namespace files
