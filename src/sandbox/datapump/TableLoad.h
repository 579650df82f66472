// The data phase of a sandbox job: the rows a job reads when it starts wait in the database's
// staging table, and the job moves them in slices as its run time advances (an import into their
// tables, an export into its dump file set), so a stopped job has moved part of its rows and a
// restarted one goes on from the next slice.
//
// Staging knows nothing of jobs' states or clocks: the job says how many rows should be loaded by
// now, and the loader moves whole slices towards that and reports what it did.
#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace sandbox {

class SqliteDb;
class SqliteStmt;

namespace dump {
class Writer;
}

namespace datapump {

// One table of a job's data phase.
struct TableLoad {
    QString owner;
    QString name;
    QString insertSql;      // INSERT of the staged values into the table's storage
    qint64 staged = 0;      // rows waiting when the job started
    double stagedBytes = 0; // their size
    qint64 consumed = 0;    // staged rows taken so far (loaded, rejected or skipped)
    qint64 rows = 0;        // rows loaded
    double bytes = 0;       // their size
    bool failed = false;    // a row failed: the rest of the table is skipped
    bool logged = false;    // its ". . imported" (or exported) line is written
    int dumpTable = -1;     // an export's table in its dump file set
    qint64 rowidMark = 0;   // an import's table: its last rowid before the load
    qint64 rejected = 0;    // rows a constraint refused and SKIP_CONSTRAINT_ERRORS left out
    QString rejectedError;  // the ORA- line of the first of them

    bool done() const { return consumed >= staged; }
};

// Rows per slice: a job's smallest step, and what an immediate stop may lose.
inline constexpr qint64 kSliceRows = 2000;

// The ORA- line of a row its table refuses: a null in a NOT NULL column (ORA-01400), else a
// repeated key (ORA-00001, naming the key).
QString refusedRowLine(SqliteDb &db, const QString &sqliteMessage);
// A table whose load fails: the rows it took in this load (after rowidMark) go again.
void undoLoad(SqliteDb &db, const QString &owner, const QString &name, qint64 rowidMark);
// The last rowid of a table's storage (0 when empty).
qint64 lastRowid(SqliteDb &db, const QString &owner, const QString &name);

// The size a job counts for a row: 3, and per value 1 when null, its length + 1 for text, 8 else.
double rowBytes(const std::vector<QVariant> &row);

// Keeps the rows of one job (key: its GUID) for loading later.
class RowStager {
public:
    RowStager(SqliteDb &db, QString key);
    ~RowStager();
    void stage(int table, double bytes, const std::vector<QVariant> &values);

private:
    SqliteDb &m_db;
    QString m_key;
    std::unique_ptr<SqliteStmt> m_insert;
};

namespace TableLoads {

void createSchema(SqliteDb &db);
// Forgets the staged rows of a job (it ended or was dropped).
void discard(SqliteDb &db, const QString &key);

qint64 consumed(const std::vector<TableLoad> &loads);
qint64 staged(const std::vector<TableLoad> &loads);
// Bytes of the data phase: the rows moved, and each finished (logged) table's own overhead.
double bytesDone(const std::vector<TableLoad> &loads);
double totalBytes(const std::vector<TableLoad> &loads);
// The table being loaded (the first not done), or nullptr.
const TableLoad *current(const std::vector<TableLoad> &loads);

struct SliceOutcome {
    QStringList lines;                           // ". . imported" lines of tables finished, in order
    std::vector<std::pair<int, QString>> errors; // ORA number and text of tables that failed
    QString setFull; // an export's set ran out of space: the error (the rows not written stay staged)
};

// Moves whole slices until `target` staged rows are consumed: an orderly step finishes the slice
// that reaches the target, `wholeSlicesOnly` stops before a slice that would pass it. An export
// gives its writer, which receives the rows; an import inserts them, and with
// skipConstraintErrors a row that breaks a constraint is left out instead of failing its table.
SliceOutcome load(SqliteDb &db, const QString &key, std::vector<TableLoad> &loads, qint64 target, bool wholeSlicesOnly,
                  bool skipConstraintErrors, dump::Writer *writer = nullptr);

// Skips the rest of the table being loaded (a restart that skips the current object).
void skipCurrent(SqliteDb &db, const QString &key, std::vector<TableLoad> &loads);

QJsonArray toJson(const std::vector<TableLoad> &loads);
std::vector<TableLoad> fromJson(const QJsonArray &array);

} // namespace TableLoads
} // namespace datapump
} // namespace sandbox
