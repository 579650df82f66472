// The work of a sandbox Data Pump job when it starts: an export selects schemas, tables and rows by
// the job's mode and filters and writes the dump file set; an import reads a dump file set (or the
// source database over a link) and creates schemas and tables and loads their rows, with the
// remaps, transforms and table-exists action of the job; a SQL_FILE job writes the DDL instead.
// The result tells the job what to log: the object types, one line per table with its rows, and
// the errors of single objects, which do not stop the job.
#pragma once

#include "db/Backend.h"
#include "sandbox/datapump/DumpFile.h"
#include "sandbox/datapump/JobSettings.h"
#include "sandbox/storage/DatabaseProfile.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace sandbox {

class SqliteDb;

namespace datapump {

class ImportSource;
class RowStager;

struct WorkOrder {
    QString operation; // EXPORT, IMPORT, SQL_FILE
    QString mode;      // FULL, SCHEMA, TABLE, TABLESPACE, TRANSPORTABLE
    QString owner;     // the job's owner (the user who runs it)
    QString jobName;
    QString link; // the source database of a network job
    QString guid;
    QString version;         // the job's VERSION: COMPATIBLE, LATEST or a release such as "10.2"
    bool privileged = false; // the owner holds the full-database role for the operation
    std::vector<Setting> settings;
    QStringList dumpFiles; // host paths of the dump files (%U templates kept)
    qint64 maxFileBytes = 0;
    QString sqlFile; // host path of the SQL file
    // When set, an import keeps the rows it reads under this key for the job to load as it runs
    // (see TableLoad.h) instead of loading them at once.
    QString stageKey;
    DatabaseProfile profile;
};

struct TableResult {
    QString owner;
    QString name;
    qint64 rows = 0;
    double bytes = 0;
    QString insertSql;      // an import's INSERT into the table's storage
    qint64 staged = 0;      // an import's rows kept for loading later
    double stagedBytes = 0; // their size
    int dumpTable = -1;     // an export's table in the dump file set
    // An import: the table's last rowid before its rows came (rows after it are this load's), and
    // the rows its keys refused: the load failed, or (SKIP_CONSTRAINT_ERRORS) rows were left out.
    qint64 rowidMark = 0;
    bool failed = false;
    qint64 rejected = 0;
    QString rejectedError; // the first refused row's ORA- line
};

struct WorkResult {
    QStringList objectTypes;                     // "SCHEMA_EXPORT/TABLE/TABLE", ... in order
    std::vector<TableResult> tables;             // exported or imported, in order
    std::vector<std::pair<int, QString>> errors; // ORA number and text of failed objects
    QStringList files;                           // dump files written (host paths)
    // The data files of each transported tablespace, for the log: "ARCHIVE" -> its server paths.
    std::vector<std::pair<QString, QStringList>> datafiles;
    double totalBytes = 0;
    // An export that writes its rows as it runs: where its writer stands (see dump::Writer::state()).
    QJsonObject writerState;
};

// A failure that stops the job from starting (the START_JOB call fails with it).
struct WorkFailure {
    int code = 39002;
    QStringList details;
};

class Work {
public:
    using Runner = std::function<std::unique_ptr<db::Cursor>(const QString &sql)>;

    // runQuery runs a query of the sandbox's SQL as the job's owner (filters, subqueries, links).
    Work(SqliteDb &db, Runner runQuery, WorkOrder order);
    // Throws WorkFailure.
    WorkResult run();

private:
    struct TableDefinition;
    struct Source;

    struct RowsOut;
    class RowsSink;
    struct SelectedTable {
        QString owner, name, tablespace;
    };
    // What of its tables an export carries.
    struct TablePaths {
        bool metadata = true;
        bool definitions = false;
        bool data = false;
        bool indexes = false;
        bool constraints = false;
        bool refConstraints = false;
        bool objectGrants = false;
    };

    WorkResult exportJob();
    QStringList exportSchemas(WorkResult &result);
    QStringList exportTablespaces(WorkResult &result);
    std::vector<SelectedTable> exportTables(const QStringList &schemas, const QStringList &tablespaces);
    bool selfContained(const std::vector<SelectedTable> &tables, const QStringList &tablespaces);
    TablePaths tablePaths();
    std::vector<QJsonObject> exportSequences(const QStringList &schemas);
    void exportTable(const SelectedTable &t, const QJsonObject &definition, int dumpTable, bool dataPath,
                     dump::Writer *writer, std::unique_ptr<RowStager> &stager, WorkResult &result);
    void endSet(dump::Writer &writer, bool staged, WorkResult &result);
    QJsonObject tableDefinition(const SelectedTable &t, const TablePaths &paths);
    QJsonArray columnsOf(const QString &owner, const QString &name);
    QJsonArray partitionsOf(const QString &owner, const QString &name);
    QJsonArray indexesOf(const QString &owner, const QString &name);
    QJsonArray keyColumns(const QString &owner, const QString &name, bool index);
    QJsonArray constraintsOf(const QString &owner, const QString &name, const TablePaths &paths);
    QJsonArray grantsOf(const QString &owner, const QString &name);
    dump::Options dumpOptions() const;
    dump::HeaderItems headerItems(const dump::Options &options) const;
    QJsonObject userDefinition(const QString &schema);
    void writeUsers(dump::Writer &writer, const QStringList &schemas, const QString &schemaPrefix, WorkResult &result);
    void writeTablespaces(dump::Writer &writer, const QStringList &tablespaces, const QString &prefix,
                          WorkResult &result);
    // Writes the rows of one table that its data filters keep (or stages them, or counts them for an
    // estimate) and counts them in tr; false when its query failed (the error is in result).
    bool exportRows(const RowsOut &t, dump::Writer *writer, std::unique_ptr<RowStager> &stager, TableResult &tr,
                    WorkResult &result);
    class ImportApplier;
    WorkResult importJob();
    // The dump file set, or the source database when the job runs over a link.
    std::unique_ptr<ImportSource> importSource(ImportApplier &applier, bool encodedRows);
    // Rows of the source's dictionary: the catalogue itself (local, with binds); for a job over a
    // link, the source database's views (remote: its views named "view@LINK", each "?" taking the
    // next bind as a literal).
    std::vector<std::vector<QVariant>> source(const QString &local, const QString &remote,
                                              const std::vector<QVariant> &binds = {});
    bool matches(const QString &value, const QString &condition);
    // Whether the path filters keep objects of a kind the sandbox stores: TABLE, TABLE_DATA, INDEX,
    // CONSTRAINT, REF_CONSTRAINT, OBJECT_GRANT, USER, SYSTEM_GRANT, ROLE_GRANT, TABLESPACE_QUOTA,
    // TABLESPACE, SEQUENCE. An object goes with the kinds it depends on (an index with its table,
    // everything in a schema with SCHEMA in a full job): excluding any of them excludes it,
    // including any of them includes it.
    bool pathIncluded(const QString &kind);
    bool nameIncluded(const QString &owner, const QString &name, const QString &path);
    QStringList selectedSchemas(const QStringList &available);
    QString quoteLiteral(const QString &s) const;

    SqliteDb &m_db;
    Runner m_query;
    WorkOrder m_order;
    JobSettings m_settings;
    QHash<QString, bool> m_matched; // condition + name -> whether the name satisfies it
};

} // namespace datapump
} // namespace sandbox
