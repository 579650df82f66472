// The sandbox's Data Pump dump file set: a format of our own.
//
// Every file starts with a magic line, the job name and a header (one JSON line) whose "items" hold
// the values GET_DUMPFILE_INFO reports by item code. Records follow: a kind byte, a 32-bit length
// and the payload. 'U' records hold a schema (user) definition, 'T' a table definition, 'D' a chunk
// of rows of the table with that index (sets of earlier versions hold 'R' chunks instead), 'S' a tablespace, 'Q' a sequence, 'Z' ends the set. A size
// limit splits the set over several files: no file grows past it (each keeps room for the end
// record), a record lies whole in one file, and the records continue in the next file of the set. Row chunks are compressed (zlib) when
// data compression is on and metadata records when metadata compression is on; with a password,
// the chosen records are encrypted (AES-256 in CTR mode with a key derived by PBKDF2-HMAC-SHA256,
// and a check value that tells a wrong password from a right one).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sandbox::dump {

extern const char *const magic; // the first line of every file of a set

// What to do with the records as they are written.
struct Options {
    bool compressData = false;
    bool compressMetadata = true;
    bool encryptData = false;
    bool encryptMetadata = false;
    QString password;
};

// The header items of GET_DUMPFILE_INFO, by item code (1 file version ... 22 encryption mode).
using HeaderItems = std::map<int, QString>;

class Writer {
public:
    // files: the host paths to write, in order; a name holding %U is a template for 01, 02, ...
    // maxBytes: the size limit of one file (0: none).
    Writer(QStringList files, qint64 maxBytes, HeaderItems items, Options options);
    ~Writer();

    void schema(const QJsonObject &definition);
    void tablespace(const QJsonObject &definition);
    void sequence(const QJsonObject &definition);
    // Returns the table's index for its rows.
    int table(const QJsonObject &definition);
    // Returns how many of the rows went in: fewer when the set ran out of space (error() says).
    // The rows fill the file in hand up to its size limit before the next file is started.
    size_t rows(int table, const std::vector<std::vector<QVariant>> &rows);
    // Ends the set; false (and error() says why) when the files could not be written or the size
    // limit left no room and no further file name.
    bool finish();
    QString error() const { return m_error; }
    // The set ran out of space (ORA-39095): a writer resumed with more files goes on.
    bool full() const { return m_full; }
    // Where the writer is in the set, so that a later writer (another process, a restarted job)
    // goes on from there with resume(): the file being written is appended to.
    QJsonObject state() const;
    // files and maxBytes as given to the first writer; password when the set is encrypted.
    static std::unique_ptr<Writer> resume(QStringList files, qint64 maxBytes, const QString &password,
                                          const QJsonObject &state);
    // Host paths of the files written.
    QStringList written() const { return m_written; }
    qint64 bytesWritten() const { return m_bytes; }

private:
    // A record as it goes into a file: kind, length and the payload, compressed and encrypted.
    QByteArray frame(char kind, QByteArray payload, bool compress, bool encrypt);
    // A definition: written now, or kept (and kept in state()) until the set has room again.
    void metadata(char kind, const QJsonObject &definition);
    // Writes a framed record into the file in hand, or into the next file when it does not fit;
    // false (error() says) when the set has no room for it.
    bool place(const QByteArray &framed, bool end = false);
    bool flushPending();
    bool fits(qint64 bytes) const;
    // Bytes of row data that still fit into the file in hand.
    qint64 roomForRows() const;
    bool openNext();
    void setFull(qint64 bytes);

    QStringList m_templates;
    qint64 m_maxBytes;
    HeaderItems m_items;
    Options m_options;
    std::unique_ptr<QFile> m_file;
    int m_fileNumber = 0;
    int m_templateIndex = 0;
    int m_tables = 0;
    quint64 m_chunk = 0;
    QByteArray m_key;
    QByteArray m_salt;
    QStringList m_written;
    qint64 m_bytes = 0;          // bytes of the files closed so far
    qint64 m_fileBytes = 0;      // size of the file in hand
    qint64 m_headerBytes = 0;    // its header's share
    QList<QByteArray> m_pending; // framed definitions waiting for room
    bool m_full = false;
    QString m_error;
};

// One record as read back.
struct Record {
    char kind = 0;
    int table = -1;                          // 'R' (rows, whichever record held them)
    QJsonObject definition;                  // 'U', 'S', 'T'
    std::vector<std::vector<QVariant>> rows; // 'R'
    // With Reader::setEncodedRows(): the rows of a 'D' record as it holds them (see RowReader), and
    // how many there are; rows stays empty.
    QByteArray encoded;
    int count = 0;
};

// The values of rows as a 'D' record holds them, read one by one without QVariants: for a caller
// that binds them straight into SQLite. The reader validated the record: reading does not fail.
class RowReader {
public:
    enum Tag : char { Null, Integer, Double, Text, Bytes };
    struct Value {
        Tag tag = Null;
        qint64 integer = 0;
        double real = 0;
        const char *data = nullptr; // Text (UTF-8) and Bytes, inside the record
        qsizetype size = 0;
    };

    explicit RowReader(const QByteArray &encoded)
        : m_p(encoded.constData()), m_end(encoded.constData() + encoded.size())
    {}
    // Starts the next row: its number of values; false at the end.
    bool row(int &values);
    // The next value of the row; false when the record is damaged.
    bool value(Value &v);

private:
    const char *m_p;
    const char *m_end;
};

class Reader {
public:
    // Incomplete: the records end (a file cut short, no further file) before the set's end mark;
    // Damaged: a record holds what no writer makes (impossible counts or values).
    enum class Failure { None, Missing, NotDumpFile, PasswordNeeded, WrongPassword, Incomplete, Damaged };

    // files: host paths (or %U templates) of the set as given to ADD_FILE.
    Reader(QStringList files, QString password);
    ~Reader();

    // Opens the first file and reads its header.
    Failure open();
    // Rows of 'D' records come encoded (Record::encoded) instead of as QVariants.
    void setEncodedRows(bool on) { m_encodedRows = on; }
    const HeaderItems &items() const { return m_items; }
    bool encrypted() const { return m_encrypted; }
    // The next record; nothing at the end of the set (or on damage: failure() says).
    std::optional<Record> next();
    Failure failure() const { return m_failure; }
    QString failedFile() const { return m_failedFile; }

private:
    bool openFile(const QString &path);
    bool nextFile();

    QStringList m_templates;
    QString m_password;
    std::unique_ptr<QFile> m_file;
    int m_templateIndex = 0;
    int m_number = 0;
    HeaderItems m_items;
    bool m_encrypted = false;
    bool m_compressedData = false;
    bool m_compressedMetadata = false;
    bool m_encryptedData = false;
    bool m_encryptedMetadata = false;
    QByteArray m_key;
    quint64 m_chunk = 0;
    Failure m_failure = Failure::None;
    QString m_failedFile;
    bool m_encodedRows = false;
};

// What kind of file a path is: 1 a dump file of ours (with its header items), 2 a classic export
// file, 0 anything else; nothing when it cannot be read.
std::optional<std::pair<int, HeaderItems>> inspect(const QString &path);

} // namespace sandbox::dump
