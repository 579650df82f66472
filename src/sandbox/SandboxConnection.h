// One session with a sandbox database: logon checks, then queries and statements run through the
// parser, the translator and SQLite, on the session's own SQLite connection. Translations are
// cached per statement text until the catalogue changes. Queries over a database link run on a
// session with the linked database. Calls are serialised, so threads may share a connection.
#pragma once

#include "db/Backend.h"
#include "sandbox/SessionContext.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/plsql/PlsqlExecutor.h"
#include "sandbox/sql/SqlTranslator.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <memory>

struct sqlite3_context;
struct sqlite3_value;

namespace sandbox {

class SqliteDb;

class SandboxConnection : public db::Connection, private NameResolver, private plsql::PlsqlHost {
public:
    // Logs on; throws DbError with Oracle's logon errors (ORA-01017, ORA-28009, ORA-12154, ...).
    static std::shared_ptr<SandboxConnection> open(const db::ConnectParams &params);
    ~SandboxConnection() override;

    QString serverVersion() override;
    QString userName() override;
    std::unique_ptr<db::Cursor> query(const QString &sql, const db::BindList &binds) override;
    void execute(const QString &sql, db::ParamList &params) override;
    db::ParamList describeProcedure(const QString &name) override;
    void close() override;

private:
    SandboxConnection() = default;

    struct Prepared {
        Translation translation;
        QString remoteLink;
        QString remoteText;
        QString updatedTable; // an UPDATE of a permanent table: its storage table's SQLite name
    };

    void checkOpen() const;
    // Notices catalogue changes (also by other sessions and processes): refreshes the session's
    // privileges and drops cached translations.
    void syncCatalogue();
    const Prepared &prepare(const QString &sql);
    // streaming: the cursor steps its own statement as it is fetched (see SandboxCursor.h).
    std::unique_ptr<db::Cursor> run(const Prepared &p, const db::BindList &binds, bool streaming = false);
    // Runs an INSERT, UPDATE or DELETE. Oracle checks keys when the statement has run, SQLite row
    // by row: an UPDATE that repeats a key on the way (SET id = id + 1) runs again with its table's
    // keys set aside, then checked.
    void runDml(const Prepared &p, const db::BindList &binds);
    // The translation of an INSERT, UPDATE or DELETE, cached by its text.
    const Prepared &prepareDml(const QString &sql, const ast::Statement &st);
    // The statement paths without the lock, for callers that hold it already (the public methods,
    // and the PL/SQL interpreter when it runs SQL for a block). Binds carry text, numbers or bytes.
    std::unique_ptr<db::Cursor> runQuery(const QString &sql, const db::BindList &binds, bool streaming = false);
    void runStatement(const QString &sql, const db::BindList &binds);
    // Parses and runs an anonymous PL/SQL block with the caller's parameters.
    void runBlock(const QString &sql, db::ParamList &params);
    std::shared_ptr<SandboxConnection> linkConnection(const QString &link);
    void ensureTempTable(const QString &owner, const QString &name);
    // The SQLite text of a view's query, translated with its owner's names; throws ORA-01731 for
    // a view that refers back to itself.
    QString expandView(const QString &owner, const QString &name);

    QString resolveTable(const QString &schema, const QString &name, const QString &access) override;
    QStringList columnsOf(const QString &source) override;
    std::pair<QString, QString> resolveSequence(const QString &schema, const QString &name) override;
    QString currentUser() const override { return m_ctx.user; }

    std::unique_ptr<db::Cursor> hostQuery(const QString &sql, const db::BindList &binds) override;
    void hostStatement(const QString &sql, const db::BindList &binds) override;
    void checkSql(const QString &sql) override;
    QStringList sqlColumns(const QString &sql) override;
    bool procedureExists(const QString &name) override;
    bool functionExists(const QString &name) override;
    QStringList procedureFormals(const QString &name) override;
    void callProcedure(const QString &name, const QStringList &argNames,
                       const std::vector<plsql::Value> &args) override;
    plsql::Value callFunction(const QString &name, const QStringList &argNames,
                              const std::vector<plsql::Value> &args) override;
    // Runs a stored procedure, or a function for its value.
    plsql::Value callStored(const QString &name, bool function, const QStringList &argNames,
                            const std::vector<plsql::Value> &args);
    // Runs a resolved stored procedure or function with its arguments in formal order; inQuery for
    // a function a query calls, which may not change data.
    plsql::Value runStored(const QString &owner, const QString &procedure, const std::vector<plsql::Value> &args,
                           bool inQuery);
    std::optional<StoredFunction> resolveFunction(const QString &name) override;
    // ora_stored_function(owner, name, arguments...): a stored function called by a query.
    static void storedFunctionInQuery(sqlite3_context *ctx, int argc, sqlite3_value **argv);
    FilePackages &filePackages() override;
    DataPumpPackage &dataPump() override;
    bool packageGranted(const QString &package) override;
    void transferFile(const QString &procedure, const std::vector<plsql::Value> &args) override;
    // Owner and name of a stand-alone procedure (or function) the session may execute; empty owner
    // when none.
    std::pair<QString, QString> resolveProcedure(const QString &name, bool function);
    qint64 currentUserId() const override { return m_ctx.userId; }

    QMutex m_mutex;
    std::unique_ptr<SqliteDb> m_db;
    SessionContext m_ctx;
    QHash<QString, Prepared> m_cache;
    QHash<QString, std::shared_ptr<const plsql::Block>> m_blocks; // parsed PL/SQL blocks by text
    QHash<QString, std::shared_ptr<SandboxConnection>> m_links;
    QSet<QString> m_tempTables;
    std::unique_ptr<FilePackages> m_filePackages; // open UTL_FILE files and BFILEs of the session
    std::unique_ptr<DataPumpPackage> m_dataPump;  // the session's Data Pump job handles
    QStringList m_definers;                       // owners of the views being expanded, innermost last
    bool m_closed = false;
    qint64 m_catalogueVersion = -1;
};

} // namespace sandbox
