// What an import does with the records of its source: it keeps the objects the job's mode and
// filters select, remaps them, and creates each kind of object (users, tablespaces, sequences,
// tables with their indexes, constraints and grants) and loads the rows; or, for a SQL_FILE job,
// hands their DDL to the SQL file. The errors of single objects go into the job's result.
#pragma once

#include "sandbox/datapump/DataPumpWork.h"
#include "sandbox/datapump/ImportSource.h"

#include <QJsonArray>
#include <QSet>

namespace sandbox {

class SqliteError;
class SqliteStmt;
struct TableDef;

namespace datapump {

class SqlFileWriter;

class Work::ImportApplier : public ImportSink {
public:
    // sqlFile: the DDL goes there instead of into the database; stager: rows are kept for loading
    // later instead of loaded.
    // prefix: the object paths' start in the job's mode ("SCHEMA_EXPORT").
    ImportApplier(Work &work, WorkResult &result, QString prefix, SqlFileWriter *sqlFile, RowStager *stager);
    ~ImportApplier() override;

    // Whether the job imports the objects of a schema (its mode, the owner's rights, the filters).
    bool schemaWanted(const QString &schema);
    bool schemaFilter() const { return m_schemaFilter; }

    void user(const QJsonObject &u) override;
    void tablespace(const QJsonObject &ts) override;
    void sequence(const QJsonObject &q) override;
    bool table(const QJsonObject &t) override;
    void rows(int table, const std::vector<std::vector<QVariant>> &rows) override;
    void encodedRows(int table, const QByteArray &encoded) override;
    // After the last record: the keys of the tables made and loaded at once are made now.
    void finish();

private:
    // A table record of the source, as it is imported.
    struct Target;
    // The names a table of the source takes in this database.
    struct Names {
        QString owner, name, tablespace;
    };

    QString objectPath(const QString &type) const;
    void announce(const QString &type);
    void fail(int code, const QString &line);
    bool exists(const char *query, const std::vector<QVariant> &binds);
    void systemGrants(const QString &user, const QJsonObject &u);
    void roleGrants(const QString &user, const QJsonObject &u);
    bool tablespaceFile(const QJsonObject &ts, const QString &name, QString &file);
    bool createTablespace(const QJsonObject &ts, const QString &name, const QString &file);
    void createSequence(const QJsonObject &q, const QString &owner, const QString &name);
    bool tableSelected(const QJsonObject &t, bool definition);
    void dependentsFail(const QJsonObject &t, const Names &n);
    bool mayCreateIn(const QString &kind, const Names &n);
    bool replaceExisting(const Names &n, bool metadata);
    bool createTable(const QJsonObject &t, Names &n, bool metadata);
    TableDef tableDef(const QJsonObject &t, const Names &n) const;
    void indexes(const QJsonArray &list, const Names &n, const QString &fallbackTablespace);
    void constraints(const QJsonArray &list, const Names &n);
    void grants(const QJsonArray &list, const Names &n);
    void holdKeys(const Names &n);
    void prepareRows(Target &target, const Names &n, const QJsonArray &columns);
    Target *loading(int table);
    bool rowRefused(Target &target, const SqliteError &e);

    Work &m_work;
    WorkResult &m_result;
    SqlFileWriter *m_sql;
    RowStager *m_stager;
    SqliteDb &m_db;
    const WorkOrder &m_order;
    const JobSettings &m_settings;
    const QString m_prefix;
    const bool m_transportable;
    const bool m_schemaFilter;
    QSet<QString> m_announced;
    std::vector<Target> m_tables; // by the order of the source's table records
    std::vector<Names> m_keysAfterRows;
};

} // namespace datapump
} // namespace sandbox
