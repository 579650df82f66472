// Writing and reading the sandbox's dump file sets.
#include "sandbox/datapump/DumpFile.h"
#include "sandbox/datapump/DataPumpErrors.h"

#include <QDataStream>
#include <QJsonArray>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <limits>

#include <nettle/aes.h>
#include <nettle/ctr.h>
#include <nettle/hmac.h>
#include <nettle/pbkdf2.h>

namespace sandbox::dump {

namespace errors = datapump::errors;

const char *const magic = "Tessaro sandbox Data Pump dump file";

namespace {

// PBKDF2 iteration count. Writer and reader both derive keys with it, so changing it makes the key
// for any existing encrypted set miss its check value, and the reader reports a wrong password.
constexpr unsigned kdfIterations = 10000;
// A framed 'Z' record is one kind byte plus a 32-bit length of zero, and it is never compressed or
// encrypted. fits() and roomForRows() hold these bytes back in every file, so the end record can
// always follow.
constexpr qint64 kEndRecordBytes = 5; // the 'Z' record that ends the set
// This fixed text is MACed under the derived key, and the result goes into the header as "check".
// The reader can then reject a wrong password before it decrypts any record.
const QByteArray checkText = QByteArrayLiteral("tessaro dump password check");

// Builds a 32-byte key from the UTF-8 password and the salt. The same password and salt always
// give the same key, which is how the reader rebuilds the writer's key from the salt stored in the
// header.
QByteArray deriveKey(const QString &password, const QByteArray &salt)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(32, '\0');
    pbkdf2_hmac_sha256(size_t(secret.size()), reinterpret_cast<const uint8_t *>(secret.constData()), kdfIterations,
                       size_t(salt.size()), reinterpret_cast<const uint8_t *>(salt.constData()), size_t(key.size()),
                       reinterpret_cast<uint8_t *>(key.data()));
    return key;
}

// Returns the 32-byte HMAC-SHA256 of checkText under the key. The writer stores it as hex and the
// reader compares it as hex.
QByteArray checkValue(const QByteArray &key)
{
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, size_t(key.size()), reinterpret_cast<const uint8_t *>(key.constData()));
    hmac_sha256_update(&ctx, size_t(checkText.size()), reinterpret_cast<const uint8_t *>(checkText.constData()));
    QByteArray out(SHA256_DIGEST_SIZE, '\0');
    hmac_sha256_digest(&ctx, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t *>(out.data()));
    return out;
}

// AES-256-CTR with the record's number in the counter block; the same call encrypts and decrypts.
QByteArray crypt(const QByteArray &key, quint64 chunk, const QByteArray &data)
{
    aes256_ctx ctx;
    aes256_set_encrypt_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));
    // The counter block holds the record number big-endian in its first 8 bytes and zeros in the
    // last 8. For example, record 3 gives 00 00 00 00 00 00 00 03 followed by eight zero bytes.
    // CTR mode counts the 16-byte blocks up from there, so records with different numbers use
    // different counter ranges.
    uint8_t counter[AES_BLOCK_SIZE] = {};
    for (int i = 0; i < 8; ++i)
        counter[i] = uint8_t(chunk >> (8 * (7 - i)));
    QByteArray out(data.size(), '\0');
    // The nettle encrypt function is cast to the generic cipher-function type that ctr_crypt
    // expects.
    ctr_crypt(&ctx, reinterpret_cast<nettle_cipher_func *>(aes256_encrypt), AES_BLOCK_SIZE, counter,
              size_t(data.size()), reinterpret_cast<uint8_t *>(out.data()),
              reinterpret_cast<const uint8_t *>(data.constData()));
    return out;
}

bool hasTemplate(const QString &path)
{
    // The match ignores case, so "%u" is a template too.
    return path.contains(QLatin1String("%U"), Qt::CaseInsensitive);
}

// Replaces every %U with n as two digits: 7 gives "07" and 12 gives "12". openNext never asks for
// a number above 99.
QString expand(const QString &path, int n)
{
    return QString(path).replace(QLatin1String("%U"), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')),
                                 Qt::CaseInsensitive);
}

// Writes the value big-endian: 0x01020304 becomes the bytes 01 02 03 04. It is used for record
// lengths and for the table and count of a 'D' record. Values inside rows are little-endian (see
// putRaw).
void put32(QByteArray &out, quint32 v)
{
    for (int i = 3; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// Reads the first four bytes big-endian. Every caller first makes sure the array has at least 4
// bytes.
quint32 get32(const QByteArray &in)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | quint8(in[i]);
    return v;
}

// Reads the three header lines and returns the header object together with the file offset where
// the records begin. The magic line must match exactly, newline included. The job-name line is
// skipped without any check. A header line that is not a JSON object, or is cut off by the 1 MiB
// limit, gives nothing.
std::optional<std::pair<QJsonObject, qint64>> readHeader(QFile &f)
{
    const QByteArray first = f.readLine(256);
    if (first != QByteArray(magic) + '\n')
        return std::nullopt;
    f.readLine(4096); // the job name, for people who look at the file
    const QByteArray header = f.readLine(1 << 20);
    const QJsonDocument doc = QJsonDocument::fromJson(header);
    if (!doc.isObject())
        return std::nullopt;
    return std::make_pair(doc.object(), f.pos());
}

// Keys are item codes written as decimal text. A key that is not a number maps to 0, and a value
// that is not a string becomes empty text.
HeaderItems itemsOf(const QJsonObject &header)
{
    HeaderItems items;
    const QJsonObject o = header[QStringLiteral("items")].toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        items[it.key().toInt()] = it.value().toString();
    return items;
}

// Rows of 'D' records: per row its number of values (16 bits), per value a tag and the value,
// little-endian: 0 NULL, 1 a 64-bit integer, 2 a double, 3 text (32-bit length, UTF-8), 4 bytes
// (32-bit length). ('R' records of older sets hold the rows as QDataStream wrote them.)
enum ValueTag : char {
    // The tag values equal RowReader::Tag, so the bytes that encodeRow writes mean the same thing
    // to decodeValue and to RowReader::value.
    TagNull = RowReader::Null,
    TagInteger = RowReader::Integer,
    TagDouble = RowReader::Double,
    TagText = RowReader::Text,
    TagBytes = RowReader::Bytes
};

// Writes T's bytes little-endian whatever the host order is, by reversing them on big-endian
// hosts. For example, qint64 1 becomes 01 followed by seven zero bytes.
template <typename T> void putRaw(QByteArray &out, T v)
{
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
        std::reverse(b, b + sizeof(T));
    out.append(b, qsizetype(sizeof(T)));
}

// Returns false without moving p when fewer than sizeof(T) bytes remain. Otherwise it fills v and
// moves p past the bytes it read.
template <typename T> bool getRaw(const char *&p, const char *end, T &v)
{
    if (end - p < qsizetype(sizeof(T)))
        return false;
    char b[sizeof(T)];
    std::memcpy(b, p, sizeof(T));
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
        std::reverse(b, b + sizeof(T));
    std::memcpy(&v, b, sizeof(T));
    p += sizeof(T);
    return true;
}

// Writes the tag, a 32-bit little-endian length, then the raw bytes. For example, the text "ab"
// becomes 03 02 00 00 00 61 62.
void putLengthAndBytes(QByteArray &out, ValueTag tag, const char *data, qsizetype size)
{
    out.append(char(tag));
    putRaw(out, quint32(size));
    out.append(data, size);
}

void encodeRow(QByteArray &out, const std::vector<QVariant> &row)
{
    // The row's value count is stored in 16 bits.
    putRaw(out, quint16(row.size()));
    for (const QVariant &v : row) {
        // Nullness is tested before the type, so a null of any type is written as TagNull.
        if (v.isNull()) {
            out.append(char(TagNull));
            continue;
        }
        switch (v.typeId()) {
        // All integer-like types, Bool included, go out as a 64-bit integer, so they read back as
        // qint64. A true value, for example, comes back as the integer 1.
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            out.append(char(TagInteger));
            putRaw(out, qint64(v.toLongLong()));
            break;
        case QMetaType::Double:
            out.append(char(TagDouble));
            putRaw(out, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            // Reads the stored QByteArray in place instead of converting the variant.
            const QByteArray &b = *static_cast<const QByteArray *>(v.constData());
            putLengthAndBytes(out, TagBytes, b.constData(), b.size());
            break;
        }
        case QMetaType::QString: {
            const QByteArray u = static_cast<const QString *>(v.constData())->toUtf8();
            putLengthAndBytes(out, TagText, u.constData(), u.size());
            break;
        }
        // Any other type is written as its toString() text and reads back as text, not as its
        // original type.
        default: {
            const QByteArray u = v.toString().toUtf8();
            putLengthAndBytes(out, TagText, u.constData(), u.size());
        }
        }
    }
}

// Reads one tag and its value and moves p past them. It returns false for an unknown tag or when
// too few bytes remain. Text and bytes are copied out of the record.
bool decodeValue(const char *&p, const char *end, QVariant &v)
{
    if (p >= end)
        return false;
    const char tag = *p++;
    switch (tag) {
    case TagNull: v = QVariant(); return true;
    case TagInteger: {
        qint64 n = 0;
        if (!getRaw(p, end, n))
            return false;
        v = QVariant(n);
        return true;
    }
    case TagDouble: {
        double d = 0;
        if (!getRaw(p, end, d))
            return false;
        v = QVariant(d);
        return true;
    }
    case TagText:
    case TagBytes: {
        quint32 size = 0;
        // The length is checked against what is left. For example, a length of 10 with 6 bytes
        // remaining is rejected.
        if (!getRaw(p, end, size) || end - p < qint64(size))
            return false;
        v = tag == TagText ? QVariant(QString::fromUtf8(p, qsizetype(size))) : QVariant(QByteArray(p, qsizetype(size)));
        p += size;
        return true;
    }
    default: return false;
    }
}

bool decodeRows(const char *p, const char *end, qint32 count, std::vector<std::vector<QVariant>> &rows)
{
    // Counts come from the file: each row takes at least two bytes and each value one, so a count
    // the record cannot hold is damage, found before anything is made for it.
    if (count < 0 || qint64(count) * 2 > end - p)
        return false;
    // The check above bounds count; for example, 1000 rows claimed in a 100-byte record would need
    // at least 2000 bytes and are refused here.
    rows.resize(size_t(count));
    for (std::vector<QVariant> &row : rows) {
        quint16 columns = 0;
        // Each value needs at least its tag byte, so a row cannot claim more values than there are
        // bytes left.
        if (!getRaw(p, end, columns) || columns > end - p)
            return false;
        row.resize(columns);
        for (QVariant &v : row)
            if (!decodeValue(p, end, v))
                return false;
    }
    // Bytes left over after the last claimed row mean the count and the data disagree, so the
    // record is rejected.
    return p == end;
}

// Whether a 'D' record's rows are whole: count rows of values of known kinds, nothing left over.
bool wellFormed(const QByteArray &encoded, qint32 count)
{
    // Walks the record with RowReader, as the caller will do later, but builds no QVariants.
    RowReader reader(encoded);
    RowReader::Value v;
    int values = 0;
    for (qint32 i = 0; i < count; ++i) {
        if (!reader.row(values))
            return false;
        for (int c = 0; c < values; ++c)
            if (!reader.value(v))
                return false;
    }
    return !reader.row(values);
}

} // namespace

// Returns false at the end of the data, or when fewer than the 2 bytes of a row count remain.
bool RowReader::row(int &values)
{
    quint16 n = 0;
    if (m_p >= m_end || !getRaw(m_p, m_end, n))
        return false;
    values = n;
    return true;
}

// For Text and Bytes, v.data points into the array given to the constructor. That array must stay
// alive and unchanged while the reader and the values are used. Only the field that matches the
// tag is set; the other fields keep whatever they held before.
bool RowReader::value(Value &v)
{
    if (m_p >= m_end)
        return false;
    // A tag byte outside the enum matches no case and ends at the final return false.
    v.tag = Tag(*m_p++);
    switch (v.tag) {
    case Null: return true;
    case Integer: return getRaw(m_p, m_end, v.integer);
    case Double: return getRaw(m_p, m_end, v.real);
    case Text:
    case Bytes: {
        quint32 size = 0;
        if (!getRaw(m_p, m_end, size) || m_end - m_p < qint64(size))
            return false;
        v.data = m_p;
        v.size = qsizetype(size);
        m_p += size;
        return true;
    }
    }
    return false;
}

// ---- Writer ----

Writer::Writer(QStringList files, qint64 maxBytes, HeaderItems items, Options options)
    : m_templates(std::move(files)), m_maxBytes(maxBytes), m_items(std::move(items)), m_options(std::move(options))
{
    // Encryption is used only with a non-empty password and at least one encryption option.
    // Otherwise both flags are cleared, so neither the header nor any frame claims encryption, and
    // m_key stays empty, which keeps the salt and check out of the header.
    if (!m_options.password.isEmpty() && (m_options.encryptData || m_options.encryptMetadata)) {
        m_salt = QByteArray(16, '\0');
        // Four 32-bit words from the system generator fill the 16-byte salt.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_salt.data()), 4);
        m_key = deriveKey(m_options.password, m_salt);
    } else {
        m_options.encryptData = m_options.encryptMetadata = false;
    }
}

Writer::~Writer() = default;

bool Writer::openNext()
{
    // The next file of the set: the next number of a %U template, else the next name given.
    QString path;
    // A template entry yields the number m_fileNumber+1 while that is 99 or less, and the index
    // stays on it so the next call gets the next number. A plain name is used once and is skipped
    // if it was already written. The number counts files across all entries: with "a.dmp" then
    // "b%U.dmp", the second file is b02.dmp.
    while (m_templateIndex < m_templates.size()) {
        const QString &t = m_templates[m_templateIndex];
        if (hasTemplate(t)) {
            const int n = m_fileNumber + 1;
            if (n <= 99) {
                path = expand(t, n);
                break;
            }
        } else if (!m_written.contains(t)) {
            path = t;
            ++m_templateIndex;
            break;
        }
        ++m_templateIndex;
    }
    // With no name left the caller runs out of space; the current file stays open.
    if (path.isEmpty())
        return false;
    // The previous file is closed, and its size added to m_bytes, only once a new name exists.
    if (m_file) {
        m_bytes += m_fileBytes;
        m_file->close();
    }
    m_file = std::make_unique<QFile>(path);
    // An existing file of that name is overwritten.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = errors::line(31641, QFileInfo(path).fileName());
        return false;
    }
    // The file number goes up only after the open succeeds, so a failed open does not use up a
    // number.
    ++m_fileNumber;
    m_written << path;
    HeaderItems items = m_items;
    // Each file's header carries its own number under item 4, and under item 2 it holds "1" only
    // in the first file.
    items[4] = QString::number(m_fileNumber);
    items[2] = m_fileNumber == 1 ? QStringLiteral("1") : QStringLiteral("0");
    QJsonObject itemObject;
    for (const auto &[code, value] : items)
        itemObject[QString::number(code)] = value;
    QJsonObject header{{QStringLiteral("items"), itemObject},
                       {QStringLiteral("compressData"), m_options.compressData},
                       {QStringLiteral("compressMetadata"), m_options.compressMetadata},
                       {QStringLiteral("encryptData"), m_options.encryptData},
                       {QStringLiteral("encryptMetadata"), m_options.encryptMetadata}};
    // The salt and check go into every file of an encrypted set. The reader uses only those of the
    // first file.
    if (!m_key.isEmpty()) {
        header[QStringLiteral("salt")] = QString::fromLatin1(m_salt.toHex());
        header[QStringLiteral("check")] = QString::fromLatin1(checkValue(m_key).toHex());
    }
    // Item 8's text becomes the second line, which readHeader skips.
    QByteArray head = QByteArray(magic) + '\n' + items[8].toUtf8() + '\n'
                      + QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n';
    // m_headerBytes lets place() and rows() tell a file that holds no records yet (m_fileBytes
    // equal to m_headerBytes).
    m_fileBytes = m_headerBytes = head.size();
    if (m_file->write(head) != head.size()) {
        m_error = errors::line(31643, m_file->fileName());
        return false;
    }
    return true;
}

void Writer::setFull(qint64 bytes)
{
    // Oracle names the space it could not allocate, in whole blocks of the dump file.
    if (!m_error.isEmpty())
        return;
    m_full = true;
    // The size reported is rounded up to whole 4096-byte blocks and capped at 1 GiB. For example,
    // 5000 bytes gives 8192, and 4096 bytes stays 4096.
    m_error = errors::line(39095, int(std::min<qint64>((bytes + 4095) / 4096 * 4096, 1 << 30)));
}

bool Writer::fits(qint64 bytes) const
{
    // A limit of zero or less means no limit. For example, with a limit of 1000 and 900 bytes
    // already in the file, a 95-byte record fits (900+95+5=1000) but a 96-byte one does not.
    return m_maxBytes <= 0 || m_fileBytes + bytes + kEndRecordBytes <= m_maxBytes;
}

qint64 Writer::roomForRows() const
{
    if (!m_file)
        return 0;
    if (m_maxBytes <= 0)
        return std::numeric_limits<qint64>::max();
    // The record's kind and length, the table and row count, an encrypted record's number.
    const qint64 overhead = 5 + 8 + (m_options.encryptData ? 8 : 0) + kEndRecordBytes;
    // This bounds the encoded row bytes before compression. For example, a limit of 10000 with
    // 9000 bytes used and no encryption leaves 10000-9000-18=982. Compression can still grow a
    // record, which is why rows() checks the real frame with fits().
    return std::max<qint64>(0, m_maxBytes - m_fileBytes - overhead);
}

QByteArray Writer::frame(char kind, QByteArray payload, bool compress, bool encrypt)
{
    // Steps run in this order: compress, number the record, encrypt, then prefix the kind and
    // length. qCompress puts a 4-byte big-endian size in front, and the reader checks that size
    // before it decompresses.
    if (compress)
        payload = qCompress(payload, 1);
    // Every framed record takes a number, encrypted or not, and the count is saved by state().
    // Numbers therefore stay unique within the set, even across resume().
    ++m_chunk;
    if (encrypt) {
        QByteArray framed;
        // The record number is stored in clear, 8 bytes big-endian, ahead of the ciphertext. The
        // reader decrypts with this number instead of counting records itself.
        for (int i = 7; i >= 0; --i)
            framed.append(char((m_chunk >> (8 * i)) & 0xff));
        payload = framed + crypt(m_key, m_chunk, payload);
    }
    QByteArray out;
    out.reserve(payload.size() + 5);
    out.append(kind);
    // The length covers the payload, record number included, but not the 5 bytes of kind and
    // length.
    put32(out, quint32(payload.size()));
    out.append(payload);
    return out;
}

bool Writer::place(const QByteArray &framed, bool end)
{
    // After any error nothing more is written.
    if (!m_error.isEmpty())
        return false;
    // The first file is opened on first need. If no name is left, the set is full.
    if (!m_file && !openNext()) {
        setFull(framed.size());
        return false;
    }
    // The end record always fits: every file keeps room for it.
    if (!end && !fits(framed.size())) {
        const bool empty = m_fileBytes == m_headerBytes;
        if (empty || !openNext() || !fits(framed.size())) {
            setFull(framed.size());
            return false;
        }
    }
    // A short write sets a write error naming the file.
    if (m_file->write(framed) != framed.size()) {
        m_error = errors::line(31643, m_file->fileName());
        return false;
    }
    m_fileBytes += framed.size();
    return true;
}

bool Writer::flushPending()
{
    // Queued definitions are written oldest first. Each is removed only after it was placed, so a
    // failure keeps it, and all that follow it, for a later attempt.
    while (!m_pending.isEmpty()) {
        if (!place(m_pending.first()))
            return false;
        m_pending.removeFirst();
    }
    return m_error.isEmpty();
}

void Writer::metadata(char kind, const QJsonObject &definition)
{
    // The record is framed, and so numbered, before it is known whether it can be written. A
    // queued frame keeps its number.
    const QByteArray framed = frame(kind, QJsonDocument(definition).toJson(QJsonDocument::Compact),
                                    m_options.compressMetadata, m_options.encryptMetadata);
    // The queue is flushed first so definitions keep their order. If this one cannot be placed, it
    // joins the end of the queue.
    if (!flushPending() || !place(framed))
        m_pending << framed;
}

void Writer::schema(const QJsonObject &definition)
{
    metadata('U', definition);
}

void Writer::tablespace(const QJsonObject &definition)
{
    metadata('S', definition);
}

void Writer::sequence(const QJsonObject &definition)
{
    metadata('Q', definition);
}

int Writer::table(const QJsonObject &definition)
{
    metadata('T', definition);
    // The index is the number of earlier table() calls: the first table gets 0. A definition that
    // is still queued gets an index all the same.
    return m_tables++;
}

size_t Writer::rows(int table, const std::vector<std::vector<QVariant>> &rows)
{
    // from counts the rows already written, and that count is what the method returns when it
    // stops early.
    size_t from = 0;
    QByteArray body;
    std::vector<qsizetype> ends; // where each row of the record ends in body
    while (from < rows.size()) {
        // Queued definitions go out first, so a table's definition comes before its rows.
        if (!flushPending() || (!m_file && !openNext()))
            return from;
        // The rows that fit into the file in hand (at least one: a file too full for it is left).
        const qint64 room = roomForRows();
        body.clear();
        ends.clear();
        // Rows are encoded until one makes the body larger than the room. That row stays in body
        // but not in ends, so it is left out of the record. For example, with 982 bytes of room
        // and 300-byte rows, ends holds 300, 600 and 900, and count is 3.
        for (size_t i = from; i < rows.size(); ++i) {
            encodeRow(body, rows[i]);
            if (body.size() > room)
                break;
            ends.push_back(body.size());
        }
        size_t count = ends.size();
        QByteArray framed;
        // The record is framed again with fewer rows until it fits. Above 16 rows an eighth is
        // dropped each time, otherwise one: 40 goes to 35, then 31, and 10 goes to 9.
        while (count > 0) {
            QByteArray payload;
            payload.reserve(8 + ends[count - 1]);
            put32(payload, quint32(table));
            put32(payload, quint32(count));
            payload.append(body.constData(), ends[count - 1]);
            framed = frame('D', std::move(payload), m_options.compressData, m_options.encryptData);
            if (fits(framed.size()))
                break;
            // frame() numbered the discarded attempt; stepping back means only the record that is
            // placed keeps a number.
            --m_chunk; // the record is made again with fewer rows (compression may have grown it)
            count = count > 16 ? count - count / 8 : count - 1;
        }
        if (count == 0) {
            // Not even one row fits: the next file, unless this one holds nothing yet.
            if (m_fileBytes == m_headerBytes || !openNext()) {
                // The size reported is the encoded rows plus 16 bytes of framing.
                setFull(body.size() + 16);
                return from;
            }
            continue;
        }
        // place() checks the size again; it passes here because the frame was just checked with
        // fits().
        if (!place(framed))
            return from;
        from += count;
    }
    return rows.size();
}

QJsonObject Writer::state() const
{
    // The file is flushed, even from this const method, so that a resumed writer measures its full
    // size on disk. m_fileBytes itself is not saved.
    if (m_file)
        m_file->flush();
    QJsonObject items;
    for (const auto &[code, value] : m_items)
        items[QString::number(code)] = value;
    QJsonArray pending;
    // Queued definitions are saved already framed, compressed and encrypted, so a resumed writer
    // writes them unchanged.
    for (const QByteArray &framed : m_pending)
        pending.append(QString::fromLatin1(framed.toBase64()));
    return QJsonObject{{QStringLiteral("items"), items},
                       {QStringLiteral("compressData"), m_options.compressData},
                       {QStringLiteral("compressMetadata"), m_options.compressMetadata},
                       {QStringLiteral("encryptData"), m_options.encryptData},
                       {QStringLiteral("encryptMetadata"), m_options.encryptMetadata},
                       {QStringLiteral("salt"), QString::fromLatin1(m_salt.toHex())},
                       {QStringLiteral("fileNumber"), m_fileNumber},
                       {QStringLiteral("templateIndex"), m_templateIndex},
                       {QStringLiteral("tables"), m_tables},
                       {QStringLiteral("chunk"), double(m_chunk)},
                       {QStringLiteral("written"), QJsonArray::fromStringList(m_written)},
                       {QStringLiteral("bytes"), double(m_bytes)},
                       {QStringLiteral("headerBytes"), double(m_headerBytes)},
                       {QStringLiteral("pending"), pending}};
}

std::unique_ptr<Writer> Writer::resume(QStringList files, qint64 maxBytes, const QString &password,
                                       const QJsonObject &state)
{
    Options options;
    options.compressData = state[QStringLiteral("compressData")].toBool();
    options.compressMetadata = state[QStringLiteral("compressMetadata")].toBool();
    options.encryptData = state[QStringLiteral("encryptData")].toBool();
    options.encryptMetadata = state[QStringLiteral("encryptMetadata")].toBool();
    const QJsonObject itemObject = state[QStringLiteral("items")].toObject();
    HeaderItems items;
    for (auto it = itemObject.begin(); it != itemObject.end(); ++it)
        items[it.key().toInt()] = it.value().toString();
    // The writer is built with default Options, which have no password. So the constructor makes
    // no salt or key, and the state's options and salt are set in its place.
    auto w = std::make_unique<Writer>(std::move(files), maxBytes, std::move(items), Options{});
    w->m_options = options;
    w->m_salt = QByteArray::fromHex(state[QStringLiteral("salt")].toString().toLatin1());
    // The key is derived again from the given password and the saved salt. It is not compared with
    // any check value here.
    if (options.encryptData || options.encryptMetadata)
        w->m_key = deriveKey(password, w->m_salt);
    w->m_fileNumber = state[QStringLiteral("fileNumber")].toInt();
    // The template index refers to the files list, so files must be given as they were to the
    // first writer.
    w->m_templateIndex = state[QStringLiteral("templateIndex")].toInt();
    w->m_tables = state[QStringLiteral("tables")].toInt();
    w->m_chunk = quint64(state[QStringLiteral("chunk")].toDouble());
    for (const QJsonValue &v : state[QStringLiteral("written")].toArray())
        w->m_written << v.toString();
    w->m_bytes = qint64(state[QStringLiteral("bytes")].toDouble());
    w->m_headerBytes = qint64(state[QStringLiteral("headerBytes")].toDouble());
    for (const QJsonValue &v : state[QStringLiteral("pending")].toArray())
        w->m_pending << QByteArray::fromBase64(v.toString().toLatin1());
    // The last file written is reopened for appending, and its size on disk becomes m_fileBytes.
    // If no file was written, the first record opens one through openNext().
    if (!w->m_written.isEmpty()) {
        w->m_file = std::make_unique<QFile>(w->m_written.last());
        if (!w->m_file->open(QIODevice::WriteOnly | QIODevice::Append))
            w->m_error = errors::line(31641, QFileInfo(w->m_written.last()).fileName());
        w->m_fileBytes = w->m_file->size();
    }
    return w;
}

bool Writer::finish()
{
    if (!flushPending())
        return false;
    // The end record is placed with end=true, so the size limit never refuses it. If no file was
    // open yet, place() opens one.
    if (!place(frame('Z', QByteArray(), false, false), true))
        return false;
    // Adds the last file's size, so bytesWritten() covers the whole set.
    m_bytes += m_fileBytes;
    m_file->close();
    return m_error.isEmpty();
}

// ---- Reader ----

Reader::Reader(QStringList files, QString password) : m_templates(std::move(files)), m_password(std::move(password))
{}

Reader::~Reader() = default;

bool Reader::openFile(const QString &path)
{
    // A file that cannot be opened, or has no valid header, records its path in failedFile().
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_failure = Failure::Missing;
        m_failedFile = path;
        return false;
    }
    const auto header = readHeader(*m_file);
    if (!header) {
        m_failure = Failure::NotDumpFile;
        m_failedFile = path;
        return false;
    }
    // m_number counts the files opened with a valid header. nextFile() also uses it to pick the
    // next template number.
    ++m_number;
    // Options, header items and the key are taken from the first file only. Later files are
    // checked only for the magic line and a JSON header.
    if (m_number == 1) {
        const QJsonObject &h = header->first;
        m_items = itemsOf(h);
        m_compressedData = h[QStringLiteral("compressData")].toBool();
        m_compressedMetadata = h[QStringLiteral("compressMetadata")].toBool();
        m_encryptedData = h[QStringLiteral("encryptData")].toBool();
        m_encryptedMetadata = h[QStringLiteral("encryptMetadata")].toBool();
        m_encrypted = m_encryptedData || m_encryptedMetadata;
        if (m_encrypted) {
            if (m_password.isEmpty()) {
                m_failure = Failure::PasswordNeeded;
                return false;
            }
            m_key = deriveKey(m_password, QByteArray::fromHex(h[QStringLiteral("salt")].toString().toLatin1()));
            // Both sides are lowercase hex from toHex(), so the check compares the text directly.
            if (checkValue(m_key).toHex() != h[QStringLiteral("check")].toString().toLatin1()) {
                m_failure = Failure::WrongPassword;
                return false;
            }
        }
    }
    return true;
}

bool Reader::nextFile()
{
    // The files of the set in the order they were written: %U templates count up.
    while (m_templateIndex < m_templates.size()) {
        const QString &t = m_templates[m_templateIndex];
        if (hasTemplate(t)) {
            const QString path = expand(t, m_number + 1);
            if (QFileInfo::exists(path))
                return openFile(path);
            ++m_templateIndex;
            continue;
        }
        ++m_templateIndex;
        return openFile(t);
    }
    // Running out of names before the end record means the set is incomplete.
    m_failure = Failure::Incomplete;
    return false;
}

Reader::Failure Reader::open()
{
    // An empty list is reported as a missing file. Otherwise the result is the outcome of opening
    // the first file.
    if (m_templates.isEmpty())
        return m_failure = Failure::Missing;
    nextFile();
    return m_failure;
}

std::optional<Record> Reader::next()
{
    // After any failure, next() returns nothing every time it is called.
    if (m_failure != Failure::None || !m_file)
        return std::nullopt;
    for (;;) {
        const QByteArray head = m_file->read(5);
        // At the end of one file the records go on in the next file of the set.
        if (head.isEmpty()) {
            if (!nextFile())
                return std::nullopt;
            continue;
        }
        // One to four bytes left means the file was cut short inside a record head.
        if (head.size() != 5) {
            m_failure = Failure::Incomplete;
            return std::nullopt;
        }
        Record r;
        r.kind = head[0];
        const quint32 length = get32(head.mid(1));
        // The length is checked against what is left of the file before any buffer is made for it.
        if (qint64(length) > m_file->size() - m_file->pos()) { // longer than what is left of the file
            m_failure = Failure::Incomplete;
            return std::nullopt;
        }
        QByteArray payload = m_file->read(length);
        if (quint32(payload.size()) != length) {
            m_failure = Failure::Incomplete;
            return std::nullopt;
        }
        // The end record returns nothing while failure() stays None, which tells the normal end of
        // the set apart from a failure.
        if (r.kind == 'Z')
            return std::nullopt;
        // 'R' and 'D' records follow the data options; every other kind follows the metadata
        // options.
        const bool data = r.kind == 'R' || r.kind == 'D';
        ++m_chunk;
        if (data ? m_encryptedData : m_encryptedMetadata) {
            quint64 chunk = 0;
            // The number is taken from the record itself. A payload shorter than 8 bytes leaves
            // nothing to decrypt.
            for (int i = 0; i < 8 && i < payload.size(); ++i)
                chunk = (chunk << 8) | quint8(payload[i]);
            payload = crypt(m_key, chunk, payload.mid(8));
        }
        if (data ? m_compressedData : m_compressedMetadata) {
            // The claimed size first: zlib packs at most about 1,032 to 1, so a larger claim is damage.
            if (payload.size() < 4 || qint64(get32(payload)) > qint64(payload.size()) * 1100 + 1024) {
                m_failure = Failure::Damaged;
                return std::nullopt;
            }
            payload = qUncompress(payload);
            // Every payload written here is non-empty: JSON text, or at least the 8 bytes of table
            // and count. So an empty result can only mean damage.
            if (payload.isEmpty()) {
                m_failure = Failure::Damaged;
                return std::nullopt;
            }
        }
        if (!data) {
            // Text that is not a JSON object gives an empty definition, not a failure.
            r.definition = QJsonDocument::fromJson(payload).object();
            return r;
        }
        // The encoded rows are checked in full here, so a caller's RowReader does not fail on
        // them. The record is reported as 'R', like rows in any other form.
        if (r.kind == 'D' && m_encodedRows) {
            r.kind = 'R';
            // Table and count are read big-endian, as rows() wrote them with put32.
            r.table = payload.size() >= 8 ? qint32(get32(payload)) : -1;
            r.count = payload.size() >= 8 ? qint32(get32(payload.mid(4, 4))) : 0;
            r.encoded = payload.mid(8);
            if (payload.size() < 8 || r.count < 0 || !wellFormed(r.encoded, r.count)) {
                m_failure = Failure::Damaged;
                return std::nullopt;
            }
            return r;
        }
        if (r.kind == 'D') {
            r.kind = 'R';
            r.table = payload.size() >= 8 ? qint32(get32(payload)) : -1;
            if (payload.size() < 8
                || !decodeRows(payload.constData() + 8, payload.constData() + payload.size(),
                               qint32(get32(payload.mid(4, 4))), r.rows)) {
                m_failure = Failure::Damaged;
                return std::nullopt;
            }
            return r;
        }
        // Rows of older sets are read through QDataStream with a fixed stream version.
        QDataStream in(payload);
        in.setVersion(QDataStream::Qt_6_4);
        qint32 table = 0, count = 0;
        in >> table >> count;
        r.table = table;
        // Each row and value takes bytes of the record: larger counts are damage.
        if (count < 0 || count > payload.size()) {
            m_failure = Failure::Damaged;
            return std::nullopt;
        }
        r.rows.reserve(size_t(count));
        // The loop stops as soon as the stream fails; the status is checked after the loop.
        for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            qint32 columns = 0;
            in >> columns;
            if (columns < 0 || columns > payload.size()) {
                m_failure = Failure::Damaged;
                return std::nullopt;
            }
            // Each value is read by QDataStream's QVariant operator, which carries its own type.
            std::vector<QVariant> row(static_cast<size_t>(columns));
            for (QVariant &v : row)
                in >> v;
            r.rows.push_back(std::move(row));
        }
        if (in.status() != QDataStream::Ok) {
            m_failure = Failure::Damaged;
            return std::nullopt;
        }
        return r;
    }
}

std::optional<std::pair<int, HeaderItems>> inspect(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file with our header is kind 1 and comes with its items.
    if (const auto header = readHeader(f))
        return std::make_pair(1, itemsOf(header->first));
    // Otherwise the file is read again from the start. A file whose first 16 bytes hold "EXPORT:V"
    // is kind 2, and any other readable file, an empty one included, is kind 0.
    f.seek(0);
    const QByteArray head = f.read(512);
    if (head.left(16).contains("EXPORT:V"))
        return std::make_pair(2, HeaderItems{});
    return std::make_pair(0, HeaderItems{});
}

} // namespace sandbox::dump
