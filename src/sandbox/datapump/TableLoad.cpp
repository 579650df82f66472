// The data phase of sandbox imports: staged rows loaded in slices.
#include "sandbox/datapump/TableLoad.h"
#include "sandbox/datapump/DataPumpErrors.h"
#include "sandbox/datapump/DumpFile.h"

#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/SqliteDb.h"
#include "sandbox/storage/SqliteStmt.h"
#include "sandbox/storage/TableKeys.h"

#include <QDataStream>
#include <QIODevice>
#include <QJsonObject>
#include <QLatin1Char>
#include <map>

namespace sandbox::datapump {

namespace {

// A row as a list of values (what unpack() reads back).
QByteArray pack(const std::vector<QVariant> &values)
{
    // A count as quint32 followed by each QVariant is the layout QDataStream uses for a
    // QVariantList, so unpack() can read a packed row back in one step.
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << quint32(values.size());
    for (const QVariant &v : values)
        s << v;
    return out;
}

QVariantList unpack(const QByteArray &data)
{
    QVariantList values;
    QDataStream s(data);
    s >> values;
    return values;
}

QString quotedName(const TableLoad &t)
{
    return QLatin1Char('"') + t.owner + QStringLiteral("\".\"") + t.name + QLatin1Char('"');
}

QString movedLine(const TableLoad &t)
{
    // A fixed 4096 is added to the table's bytes, the same amount bytesDone() and totalBytes() add
    // per table. Sizes of a MiB and over are shown in MB, smaller ones in KB: 10000 bytes gives
    // 14096 / 1024 = 13.766 KB.
    const double bytes = t.bytes + 4096;
    const QString size = bytes >= 1024.0 * 1024
                             ? QString::number(bytes / (1024.0 * 1024), 'f', 3) + QStringLiteral(" MB")
                             : QString::number(bytes / 1024, 'f', 3) + QStringLiteral(" KB");
    // The name is padded to 40 characters and the size right-justified to 12; the second arg()
    // fills %4 with the row count in 8 places. A table with a dump table index is an export and is
    // logged as "exported".
    const QString line = QStringLiteral(". . %1 %2%3%4")
                             .arg(t.dumpTable >= 0 ? QStringLiteral("exported") : QStringLiteral("imported"),
                                  quotedName(t).leftJustified(40), size.rightJustified(12))
                             .arg(t.rows, 8);
    if (t.rejected == 0)
        return line + QStringLiteral(" rows");
    // With rejects, the total is rows plus rejected: 8 loaded and 2 rejected gives "8 out of 10
    // rows".
    return line + QStringLiteral(" out of %1 rows").arg(t.rows + t.rejected);
}

// The ". . imported" lines of the finished tables not logged yet, in the tables' order; a table
// that left rows out says how many and why.
void logFinished(std::vector<TableLoad> &loads, QStringList &lines)
{
    // The walk stops at the first table that is not done. A later finished table therefore waits
    // to be logged until every table before it is done, which keeps the lines in table order.
    for (TableLoad &t : loads) {
        if (!t.done())
            return;
        // A failed table is marked logged without a line, so it is never reported as moved.
        if (!t.logged && !t.failed) {
            lines << movedLine(t);
            if (t.rejected > 0)
                lines << QStringLiteral("%1 row(s) were rejected with the following error:").arg(t.rejected)
                      << t.rejectedError;
        }
        t.logged = true;
    }
}

// Inserts one staged row into its table; the ORA- line of the error when the table refuses it.
QString insertRow(SqliteDb &db, std::map<int, std::unique_ptr<SqliteStmt>> &inserts, const TableLoad &t, int index,
                  const QVariantList &values)
{
    // A statement is prepared once per table index and reused across the rows of the slice; the
    // map lives only as long as the calling insertSlice().
    std::unique_ptr<SqliteStmt> &insert = inserts[index];
    if (!insert)
        insert = db.prepare(t.insertSql);
    insert->reset();
    for (int i = 0; i < values.size(); ++i)
        insert->bind(i + 1, values[i]);
    try {
        insert->step();
    } catch (const SqliteError &e) {
        // An empty string means success, so any refusal must come back as a non-empty line.
        return refusedRowLine(db, e.message());
    }
    return QString();
}

// Writes the rows of a slice into the dump file set, a record per run of rows of one table, and
// counts the rows written. Returns how many staged rows were taken: fewer than the slice when the
// set ran out of space.
size_t writeSlice(dump::Writer &writer, std::vector<TableLoad> &loads, const std::vector<std::vector<QVariant>> &slice)
{
    size_t taken = 0;
    size_t from = 0;
    while (from < slice.size()) {
        // Column 1 of a staged row is the table index, 2 its byte count and 3 its packed values.
        // Rows in a run that share an index form one batch.
        const int index = slice[from][1].toInt();
        size_t to = from;
        std::vector<std::vector<QVariant>> batch;
        while (to < slice.size() && slice[to][1].toInt() == index) {
            const QVariantList values = unpack(slice[to][3].toByteArray());
            batch.emplace_back(values.begin(), values.end());
            ++to;
        }
        const bool known = index >= 0 && size_t(index) < loads.size();
        // Rows of an index outside the loads are taken as written but counted nowhere, so they are
        // dropped from the staging table.
        const size_t written = known ? writer.rows(loads[size_t(index)].dumpTable, batch) : batch.size();
        // Only the rows the writer accepted are counted. Their bytes come from the staged rows at
        // the same offsets from the start of the run.
        for (size_t i = 0; known && i < written; ++i) {
            TableLoad &t = loads[size_t(index)];
            ++t.consumed;
            ++t.rows;
            t.bytes += slice[from + i][2].toDouble();
        }
        taken += written;
        // A short write means the dump file set ran out of space, so later runs are left for the
        // next call.
        if (written < batch.size())
            break;
        from = to;
    }
    return taken;
}

// Inserts the rows of a slice into their tables.
void insertSlice(SqliteDb &db, std::vector<TableLoad> &loads, const std::vector<std::vector<QVariant>> &slice,
                 bool skipConstraintErrors, TableLoads::SliceOutcome &out)
{
    std::map<int, std::unique_ptr<SqliteStmt>> inserts;
    for (const auto &r : slice) {
        const int index = r[1].toInt();
        // Rows of an unknown table are skipped without being counted anywhere.
        if (index < 0 || size_t(index) >= loads.size())
            continue;
        TableLoad &t = loads[size_t(index)];
        ++t.consumed;
        // Rows of a table that already failed are still counted as consumed, so the table can
        // reach done, but they are not inserted.
        if (t.failed)
            continue;
        const QString refused = insertRow(db, inserts, t, index, unpack(r[3].toByteArray()));
        if (refused.isEmpty()) {
            ++t.rows;
            t.bytes += r[2].toDouble();
        } else if (skipConstraintErrors) {
            // Only the first refusal's line is kept as the reason; later ones only raise the
            // count.
            if (t.rejected++ == 0)
                t.rejectedError = refused;
        } else {
            // The table's load fails whole: the rows it took go again.
            t.failed = true;
            // Rows past the table's rowid mark are deleted, and its row and byte counts go back to
            // zero.
            undoLoad(db, t.owner, t.name, t.rowidMark);
            t.rows = 0;
            t.bytes = 0;
            // The error's code is read from the five characters after the first four of the
            // refusal line.
            out.errors.push_back({refused.mid(4, 5).toInt(), errors::line(31693, quotedName(t), refused)});
        }
    }
}

} // namespace

RowStager::RowStager(SqliteDb &db, QString key) : m_db(db), m_key(std::move(key))
{}

// SQLite says why a row is refused; a failure that is no constraint's counts as a repeated key.
QString refusedRowLine(SqliteDb &db, const QString &sqliteMessage)
{
    // A NOT NULL message naming an owner, table and column gives the error 1400 line. Any other
    // message, or a path that does not split into three parts, falls through to error 1 with
    // TableKeys' reading of it.
    static const QLatin1String notNull("NOT NULL constraint failed: ");
    if (sqliteMessage.startsWith(notNull)) {
        const QStringList path = sqliteMessage.mid(notNull.size()).split(QLatin1Char('.'));
        if (path.size() == 3)
            return errors::line(1400, QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(path[0], path[1], path[2]));
    }
    return errors::line(1, TableKeys(db).violated(sqliteMessage));
}

void undoLoad(SqliteDb &db, const QString &owner, const QString &name, qint64 rowidMark)
{
    // Deletes every row whose rowid is above the mark; with a mark from lastRowid() taken before
    // loading, that removes only the rows the load added.
    db.scalar(QStringLiteral("DELETE FROM main.%1 WHERE rowid > ?").arg(Catalog::storageName(owner, name)),
              {rowidMark});
}

qint64 lastRowid(SqliteDb &db, const QString &owner, const QString &name)
{
    // An empty table gives 0, so a later undoLoad() with that mark clears the whole table.
    return db.scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM main.%1").arg(Catalog::storageName(owner, name)))
        .toLongLong();
}

double rowBytes(const std::vector<QVariant> &row)
{
    // The estimate is 3, plus 1 per NULL, the character count plus 1 per string, and 8 per other
    // value: (NULL, "abc", 5) gives 3 + 1 + 4 + 8 = 16.
    double n = 3;
    for (const QVariant &v : row)
        n += v.isNull()
                 ? 1
                 : (v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData())->size() + 1 : 8);
    return n;
}

RowStager::~RowStager() = default;

void RowStager::stage(int table, double bytes, const std::vector<QVariant> &values)
{
    // The insert is prepared on the first staged row and reused for the life of the stager.
    if (!m_insert)
        m_insert =
            m_db.prepare(QStringLiteral("INSERT INTO datapump_rows(job_key, tbl, bytes, data) VALUES (?, ?, ?, ?)"));
    m_insert->reset();
    m_insert->bind(1, m_key);
    m_insert->bind(2, table);
    m_insert->bind(3, bytes);
    m_insert->bind(4, pack(values));
    m_insert->step();
}

namespace TableLoads {

void createSchema(SqliteDb &db)
{
    // seq is the rowid, so ordering by it returns a job's rows in the order they were staged. The
    // index on (job_key, seq) serves the ordered per-job reads and range deletes.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS datapump_rows(seq INTEGER PRIMARY KEY, job_key TEXT NOT NULL, "
                           "tbl INTEGER NOT NULL, bytes REAL NOT NULL, data BLOB);"
                           "CREATE INDEX IF NOT EXISTS datapump_rows_job ON datapump_rows(job_key, seq)"));
}

void discard(SqliteDb &db, const QString &key)
{
    db.scalar(QStringLiteral("DELETE FROM datapump_rows WHERE job_key = ?"), {key});
}

qint64 consumed(const std::vector<TableLoad> &loads)
{
    qint64 n = 0;
    for (const TableLoad &t : loads)
        n += t.consumed;
    return n;
}

qint64 staged(const std::vector<TableLoad> &loads)
{
    qint64 n = 0;
    for (const TableLoad &t : loads)
        n += t.staged;
    return n;
}

double bytesDone(const std::vector<TableLoad> &loads)
{
    double n = 0;
    // 4096 is added only for a table already logged, so a finished table's overhead counts once
    // its line is out.
    for (const TableLoad &t : loads)
        n += t.bytes + (t.logged ? 4096 : 0);
    return n;
}

double totalBytes(const std::vector<TableLoad> &loads)
{
    double n = 0;
    // 4096 is added for every table, so bytesDone() matches this total only when all tables are
    // logged and every staged byte was moved.
    for (const TableLoad &t : loads)
        n += t.stagedBytes + 4096;
    return n;
}

const TableLoad *current(const std::vector<TableLoad> &loads)
{
    // Returns a pointer into loads, valid only while the vector is not resized.
    for (const TableLoad &t : loads)
        if (!t.done())
            return &t;
    return nullptr;
}

SliceOutcome load(SqliteDb &db, const QString &key, std::vector<TableLoad> &loads, qint64 target, bool wholeSlicesOnly,
                  bool skipConstraintErrors, dump::Writer *writer)
{
    SliceOutcome out;
    const qint64 total = staged(loads);
    // The target is capped at the staged total, so asking for more simply finishes the load.
    target = std::min(target, total);
    qint64 done = consumed(loads);
    // With wholeSlicesOnly, the loop stops before a slice that would pass the target, unless the
    // target is the total. For a slice size of 100, done 200, target 250 and total 1000, it stops;
    // with a target of 1000 it would go on.
    while (done < target && !(wholeSlicesOnly && done + kSliceRows > target && target < total)) {
        // The staged rows are taken in the order they were read, which is the tables' order.
        const auto slice = db.rows(QStringLiteral("SELECT seq, tbl, bytes, data FROM datapump_rows WHERE job_key = ? "
                                                  "ORDER BY seq LIMIT ?"),
                                   {key, kSliceRows});
        // An empty read ends the loop even if the counts say rows remain.
        if (slice.empty())
            break;
        size_t taken = slice.size();
        if (writer)
            taken = writeSlice(*writer, loads, slice);
        else
            insertSlice(db, loads, slice, skipConstraintErrors, out);
        // Only the rows actually taken are removed, up to the seq of the last one. Rows the writer
        // refused stay staged for a later call.
        if (taken > 0)
            db.scalar(QStringLiteral("DELETE FROM datapump_rows WHERE job_key = ? AND seq <= ?"),
                      {key, slice[taken - 1][0]});
        done += qint64(taken);
        // Only the writer path can take fewer rows than the slice, because the insert path always
        // takes the whole slice, so writer is set here.
        if (taken < slice.size()) {
            out.setFull = writer->error();
            break;
        }
    }
    // Finished tables are logged even when the loop did nothing, so a call with a target already
    // reached still reports them.
    logFinished(loads, out.lines);
    return out;
}

void skipCurrent(SqliteDb &db, const QString &key, std::vector<TableLoad> &loads)
{
    // Only the first table that is not done is skipped. Its staged rows are deleted and it is
    // marked consumed and failed, so logFinished() writes no line for it.
    for (size_t i = 0; i < loads.size(); ++i) {
        TableLoad &t = loads[i];
        if (t.done())
            continue;
        db.scalar(QStringLiteral("DELETE FROM datapump_rows WHERE job_key = ? AND tbl = ?"), {key, int(i)});
        t.consumed = t.staged;
        t.failed = true;
        return;
    }
}

QJsonArray toJson(const std::vector<TableLoad> &loads)
{
    QJsonArray out;
    // Counts are stored as JSON doubles and read back through qint64 by fromJson().
    for (const TableLoad &t : loads)
        out.append(QJsonObject{{QStringLiteral("owner"), t.owner},
                               {QStringLiteral("name"), t.name},
                               {QStringLiteral("sql"), t.insertSql},
                               {QStringLiteral("staged"), double(t.staged)},
                               {QStringLiteral("stagedBytes"), t.stagedBytes},
                               {QStringLiteral("consumed"), double(t.consumed)},
                               {QStringLiteral("rows"), double(t.rows)},
                               {QStringLiteral("bytes"), t.bytes},
                               {QStringLiteral("failed"), t.failed},
                               {QStringLiteral("logged"), t.logged},
                               {QStringLiteral("dumpTable"), t.dumpTable},
                               {QStringLiteral("rowidMark"), double(t.rowidMark)},
                               {QStringLiteral("rejected"), double(t.rejected)},
                               {QStringLiteral("rejectedError"), t.rejectedError}});
    return out;
}

std::vector<TableLoad> fromJson(const QJsonArray &array)
{
    std::vector<TableLoad> out;
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        TableLoad t;
        t.owner = o[QStringLiteral("owner")].toString();
        t.name = o[QStringLiteral("name")].toString();
        t.insertSql = o[QStringLiteral("sql")].toString();
        t.staged = qint64(o[QStringLiteral("staged")].toDouble());
        t.stagedBytes = o[QStringLiteral("stagedBytes")].toDouble();
        t.consumed = qint64(o[QStringLiteral("consumed")].toDouble());
        t.rows = qint64(o[QStringLiteral("rows")].toDouble());
        t.bytes = o[QStringLiteral("bytes")].toDouble();
        t.failed = o[QStringLiteral("failed")].toBool();
        t.logged = o[QStringLiteral("logged")].toBool();
        // A missing dumpTable reads as -1, which movedLine() reports as "imported".
        t.dumpTable = o[QStringLiteral("dumpTable")].toInt(-1);
        t.rowidMark = qint64(o[QStringLiteral("rowidMark")].toDouble());
        t.rejected = qint64(o[QStringLiteral("rejected")].toDouble());
        t.rejectedError = o[QStringLiteral("rejectedError")].toString();
        out.push_back(t);
    }
    return out;
}

} // namespace TableLoads
} // namespace sandbox::datapump
