// Sandbox sessions: logon, statement dispatch, name resolution and database links.
#include "sandbox/SandboxConnection.h"

#include "sandbox/datapump/DataPump.h"

#include "db/ClientErrors.h"
#include "db/Trace.h"
#include "sandbox/SandboxCursor.h"
#include "sandbox/plsql/FileTransfer.h"
#include "sandbox/plsql/JavaRuntime.h"
#include "sandbox/plsql/PackageSignatures.h"
#include "sandbox/plsql/PlsqlErrors.h"
#include "sandbox/plsql/PlsqlParser.h"
#include "sandbox/sql/DdlExecutor.h"
#include "sandbox/sql/DictionaryViews.h"
#include "sandbox/sql/OraErrors.h"
#include "sandbox/sql/SqlFunctions.h"
#include "sandbox/sql/SqlParser.h"
#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/PasswordHash.h"
#include "sandbox/storage/SandboxDatabase.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"
#include "sandbox/storage/TableKeys.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace sandbox {

namespace {

// "E.FOO" as Oracle names it in messages: "E"."FOO". The translator writes names in the case
// Oracle resolved them to, so SQLite's text needs no case change.
QString quotedPath(const QString &path)
{
    QStringList parts;
    for (const QString &p : path.split(QLatin1Char('.')))
        parts << QLatin1Char('"') + p + QLatin1Char('"');
    return parts.join(QLatin1Char('.'));
}

// SQLite's complaints about a translated statement, in Oracle's words. With the connection, a
// repeated key is named as the key's owner and name.
db::DbError oracleError(const SqliteError &e, SqliteDb *db = nullptr)
{
    const QString m = e.message();
    if (m.startsWith(QLatin1String("ORA-")))
        return db::DbError(m);
    if (db) {
        const QString key = TableKeys(*db).violated(m);
        if (!key.isEmpty())
            return ora::uniqueViolated(key);
    }
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
    QRegularExpressionMatch match = noColumn.match(m);
    if (match.hasMatch())
        return ora::invalidIdentifier(quotedPath(match.captured(1)));
    static const QRegularExpression noFunction(QStringLiteral("^no such function: (.+)$"));
    match = noFunction.match(m);
    if (match.hasMatch())
        return ora::invalidIdentifier(quotedPath(match.captured(1)));
    // A dictionary view the release does not have.
    if (m.startsWith(QLatin1String("no such table")))
        return ora::tableOrViewMissing();
    if (m.startsWith(QLatin1String("ambiguous column name")))
        return ora::columnAmbiguous();
    if (m.startsWith(QLatin1String("misuse of aggregate")))
        return ora::groupFunctionNotAllowed();
    if (m.contains(QLatin1String("do not have the same number of result columns")))
        return ora::incorrectResultColumns();
    if (m.contains(QLatin1String("ORDER BY term out of range")))
        return ora::error(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
    if (m.startsWith(QLatin1String("wrong number of arguments")))
        return ora::error(909, QStringLiteral("invalid number of arguments"));
    static const QRegularExpression notNull(QStringLiteral("^NOT NULL constraint failed: (.+)\\.(.+)\\.(.+)$"));
    match = notNull.match(m);
    if (match.hasMatch())
        return ora::cannotInsertNull(
            QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(match.captured(1), match.captured(2), match.captured(3)));
    if (m.contains(QLatin1String("table")) && m.contains(QLatin1String("has no column named"))) {
        static const QRegularExpression named(QStringLiteral("has no column named (.+)$"));
        return ora::invalidIdentifier(quotedPath(named.match(m).captured(1)));
    }
    if (m.contains(QLatin1String("values for")) && m.contains(QLatin1String("columns")))
        return m.contains(QLatin1String("has ")) ? ora::notEnoughValues() : ora::tooManyValues();
    if (e.code() == 5 /* SQLITE_BUSY */)
        return ora::error(54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    return ora::error(600, QStringLiteral("internal error code, arguments: [sandbox], [%1]").arg(m));
}

db::DbError withLinkLine(const db::DbError &e, const QString &link)
{
    return db::DbError(e.oraCode(), e.message() + QStringLiteral("\nORA-02063: preceding line from ") + link);
}

QString logonName(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() > 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

} // namespace

std::shared_ptr<SandboxConnection> SandboxConnection::open(const db::ConnectParams &params)
{
    const std::optional<DatabaseProfile> profile = DatabaseProfile::forText(params.server);
    if (!profile)
        throw ora::unresolved();
    SandboxDatabase::prepare(*profile);

    std::shared_ptr<SandboxConnection> c(new SandboxConnection());
    try {
        c->m_db = std::make_unique<SqliteDb>(SandboxPaths::catalogueFile(profile->name), false);
    } catch (const SqliteError &) {
        throw ora::error(1034, QStringLiteral("ORACLE not available"));
    }
    SessionContext &ctx = c->m_ctx;
    ctx.db = c->m_db.get();
    ctx.profile = *profile;
    SqliteDb &db = *c->m_db;

    const QString user = logonName(params.userName);
    if (params.password.isEmpty())
        throw ora::error(1005, QStringLiteral("null password given; logon denied"));
    const QString password = profile->caseSensitivePasswords() ? params.password : params.password.toUpper();
    const auto rows =
        db.rows(QStringLiteral("SELECT user_id, password, account_status FROM users WHERE username = ?"), {user});
    const bool passwordOk = !rows.empty() && PasswordHash::verify(password, rows[0][1].toString());
    if (!passwordOk)
        throw ora::invalidLogon();
    if (params.mode == db::ConnectMode::SysDba) {
        // Only SYS is in the password file of a sandbox database.
        if (user != QLatin1String("SYS"))
            throw ora::insufficientPrivileges();
        ctx.sysdba = true;
    } else if (user == QLatin1String("SYS")) {
        throw ora::sysNeedsSysdba();
    }
    if (rows[0][2].toString().contains(QLatin1String("LOCKED")))
        throw ora::accountLocked();
    ctx.user = ctx.sysdba ? QStringLiteral("SYS") : user;
    ctx.userId = ctx.sysdba ? 0 : rows[0][0].toLongLong();
    ctx.password = params.password;

    try {
        db.exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
        SqlFunctions::registerAll(db.handle(), &ctx);
        sqlite3_create_function_v2(db.handle(), "ora_stored_function", -1, SQLITE_UTF8, c.get(),
                                   &SandboxConnection::storedFunctionInQuery, nullptr, nullptr, nullptr);
        DataPumpJobs::registerFunctions(db.handle());
        DictionaryViews::create(db, ctx.profile);
        db.scalar(QStringLiteral("INSERT INTO temp.sess VALUES (?, ?, ?)"), {ctx.user, ctx.userId, ctx.sysdba ? 1 : 0});
        db.scalar(
            QStringLiteral(
                "INSERT OR IGNORE INTO temp.sess_roles WITH RECURSIVE r(role) AS ("
                "SELECT granted_role FROM main.role_privs WHERE grantee IN (?, 'PUBLIC') AND default_role = 'YES' "
                "UNION SELECT p.granted_role FROM main.role_privs p JOIN r ON p.grantee = r.role) "
                "SELECT role FROM r"),
            {ctx.user});
        c->syncCatalogue();
    } catch (const SqliteError &e) {
        throw oracleError(e, c->m_db.get());
    }
    if (!ctx.hasPrivilege(QStringLiteral("CREATE SESSION")))
        throw ora::noCreateSession(ctx.user);
    db::trace::write(db::trace::Sql, QStringLiteral("sandbox %1: session of %2 opened").arg(profile->name, ctx.user));
    return c;
}

SandboxConnection::~SandboxConnection()
{
    m_dataPump.reset();
    m_links.clear();
    m_cache.clear();
}

void SandboxConnection::checkOpen() const
{
    if (m_closed)
        throw db::DbError(QString::fromLatin1(db::errors::notConnected));
}

QString SandboxConnection::serverVersion()
{
    QMutexLocker lock(&m_mutex);
    checkOpen();
    return m_ctx.profile.version;
}

QString SandboxConnection::userName()
{
    QMutexLocker lock(&m_mutex);
    checkOpen();
    return m_ctx.user;
}

void SandboxConnection::close()
{
    QMutexLocker lock(&m_mutex);
    if (m_closed)
        return;
    m_closed = true;
    m_dataPump.reset(); // detaches the session's jobs
    m_filePackages.reset();
    for (auto &link : m_links)
        link->close();
    m_links.clear();
    m_cache.clear();
    m_db.reset();
}

void SandboxConnection::ensureTempTable(const QString &owner, const QString &name)
{
    const QString key = owner + QLatin1Char('.') + name;
    if (m_tempTables.contains(key))
        return;
    Catalog cat(*m_db);
    TableDef def = cat.tableDef(owner, name);
    def.temporary = true;
    m_db->exec(Catalog::storageDdl(def, true));
    m_tempTables.insert(key);
}

QString SandboxConnection::resolveTable(const QString &schema, const QString &name, const QString &access)
{
    if (schema.isEmpty() || schema == QLatin1String("SYS") || schema == QLatin1String("PUBLIC")) {
        const QString view = DictionaryViews::viewFor(name);
        if (!view.isEmpty()) {
            if (DictionaryViews::needsCatalogAccess(name) && !m_ctx.hasCatalogAccess())
                throw ora::tableOrViewMissing();
            if (access != QLatin1String("SELECT"))
                throw ora::error(1732, QStringLiteral("data manipulation operation not legal on this view"));
            return view;
        }
    }
    // Inside a view, names resolve in the view owner's schema, with the owner's rights.
    const QString user = m_definers.isEmpty() ? m_ctx.user : m_definers.last();
    const bool definer = !m_definers.isEmpty();
    QString owner = schema.isEmpty() ? user : schema;
    QString table = name;
    auto lookup = [&] {
        return m_db->rows(QStringLiteral("SELECT temporary, 'TABLE' FROM tabs WHERE owner = ?1 AND table_name = ?2 "
                                         "UNION ALL SELECT 'N', 'VIEW' FROM views WHERE owner = ?1 AND view_name = ?2"),
                          {owner, table});
    };
    auto rows = lookup();
    if (rows.empty() && schema.isEmpty()) {
        const auto syn =
            m_db->rows(QStringLiteral("SELECT table_owner, table_name FROM synonyms WHERE owner = 'PUBLIC' "
                                      "AND synonym_name = ? AND db_link IS NULL"),
                       {name});
        if (!syn.empty()) {
            owner = syn[0][0].toString();
            table = syn[0][1].toString();
            rows = lookup();
        }
    }
    if (rows.empty())
        throw ora::tableOrViewMissing();
    if (owner != user && !m_ctx.sysdba && !definer) {
        if (!m_ctx.hasObjectPrivilege(owner, table, access)
            && !m_ctx.hasPrivilege(access + QStringLiteral(" ANY TABLE"))) {
            const qint64 any =
                m_db->scalar(QStringLiteral("SELECT count(*) FROM obj_privs WHERE owner = ? AND object_name = ? AND "
                                            "grantee IN (SELECT g FROM temp.sess_grantees)"),
                             {owner, table})
                    .toLongLong();
            if (any == 0 && !m_ctx.hasPrivilege(QStringLiteral("SELECT ANY TABLE")))
                throw ora::tableOrViewMissing();
            throw ora::insufficientPrivileges();
        }
    }
    if (rows[0][1].toString() == QLatin1String("VIEW")) {
        if (access != QLatin1String("SELECT"))
            throw ora::error(1732, QStringLiteral("data manipulation operation not legal on this view"));
        return expandView(owner, table);
    }
    if (rows[0][0].toString() == QLatin1String("Y")) {
        ensureTempTable(owner, table);
        return QStringLiteral("temp.") + Catalog::storageName(owner, table);
    }
    return QStringLiteral("main.") + Catalog::storageName(owner, table);
}

QString SandboxConnection::expandView(const QString &owner, const QString &name)
{
    const QString key = owner + QLatin1Char('.') + name;
    if (m_definers.size() > 30)
        throw ora::error(1731, QStringLiteral("circular view definition encountered"));
    const auto rows =
        m_db->rows(QStringLiteral("SELECT text, columns FROM views WHERE owner = ? AND view_name = ?"), {owner, name});
    SqlParser parser(rows[0][0].toString());
    ast::Statement st = parser.parseStatement();
    if (st.kind != ast::Statement::Kind::Select)
        throw ora::error(4063, QStringLiteral("view \"%1\".\"%2\" has errors").arg(owner, name));
    m_definers << owner;
    QString sql;
    try {
        SqlTranslator translator(*this);
        sql = translator.select(*st.select).sql;
    } catch (...) {
        m_definers.removeLast();
        throw;
    }
    m_definers.removeLast();
    const QString columns = rows[0][1].toString();
    if (!columns.isEmpty())
        return QStringLiteral("(WITH \"VIEW$\"(%1) AS (%2) SELECT * FROM \"VIEW$\")").arg(columns, sql);
    return QLatin1Char('(') + sql + QLatin1Char(')');
}

std::pair<QString, QString> SandboxConnection::resolveSequence(const QString &schema, const QString &name)
{
    QString owner = schema.isEmpty() ? m_ctx.user : schema;
    QString sequence = name;
    auto exists = [&] {
        return m_db->scalar(
                       QStringLiteral("SELECT count(*) FROM sequences WHERE sequence_owner = ? AND sequence_name = ?"),
                       {owner, sequence})
                   .toLongLong()
               > 0;
    };
    if (!exists() && schema.isEmpty()) {
        const auto syn =
            m_db->rows(QStringLiteral("SELECT table_owner, table_name FROM synonyms WHERE owner = 'PUBLIC' "
                                      "AND synonym_name = ?"),
                       {name});
        if (!syn.empty()) {
            owner = syn[0][0].toString();
            sequence = syn[0][1].toString();
        }
    }
    if (!exists())
        throw ora::sequenceMissing();
    if (owner != m_ctx.user && !m_ctx.hasPrivilege(QStringLiteral("SELECT ANY SEQUENCE"))
        && m_db->scalar(QStringLiteral("SELECT count(*) FROM obj_privs WHERE owner = ? AND object_name = ? AND "
                                       "privilege = 'SELECT' AND grantee IN (SELECT g FROM temp.sess_grantees)"),
                        {owner, sequence})
                   .toLongLong()
               == 0)
        throw ora::sequenceMissing();
    return {owner, sequence};
}

QStringList SandboxConnection::columnsOf(const QString &source)
{
    // source is schema."name" as resolveTable writes it, or a view's query in parentheses (not
    // looked into: an empty list means unknown).
    if (source.startsWith(QLatin1Char('(')))
        return {};
    const int dot = source.indexOf(QLatin1Char('.'));
    QStringList columns;
    const auto rows =
        m_db->rows(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"),
                   {source.mid(dot + 2, source.size() - dot - 3).replace(QLatin1String("\"\""), QLatin1String("\"")),
                    source.left(dot)});
    for (const auto &r : rows)
        columns << r[0].toString();
    return columns;
}

void SandboxConnection::syncCatalogue()
{
    const qint64 version =
        m_db->scalar(QStringLiteral("SELECT value FROM main.meta WHERE key = 'catalog_version'")).toLongLong();
    if (version == m_catalogueVersion)
        return;
    DictionaryViews::refreshSessionPrivileges(*m_db);
    m_cache.clear();
    if (m_filePackages)
        m_filePackages->forgetFolders();
    m_catalogueVersion = version;
}

const SandboxConnection::Prepared &SandboxConnection::prepare(const QString &sql)
{
    syncCatalogue();
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return *it;
    if (m_cache.size() > 500)
        m_cache.clear();
    Prepared p;
    SqlParser parser(sql);
    ast::Statement st = parser.parseStatement();
    if (st.kind != ast::Statement::Kind::Select)
        throw ora::invalidSqlStatement();
    std::vector<const ast::TableRef *> tables;
    SqlTranslator::collectTables(*st.select, tables);
    QSet<QString> links;
    bool local = false;
    for (const ast::TableRef *t : tables) {
        if (t->link.isEmpty())
            local = true;
        else
            links.insert(t->link);
    }
    if (!links.isEmpty()) {
        if (local || links.size() > 1)
            throw ora::unimplemented();
        p.remoteLink = *links.begin();
        std::vector<std::pair<int, int>> spans;
        for (const ast::TableRef *t : tables)
            spans.emplace_back(t->linkStart, t->linkEnd);
        std::sort(spans.begin(), spans.end());
        QString text = sql;
        for (auto s = spans.rbegin(); s != spans.rend(); ++s)
            text.remove(s->first, s->second - s->first);
        p.remoteText = text;
    } else {
        SqlTranslator translator(*this);
        p.translation = translator.select(*st.select);
    }
    return *m_cache.insert(sql, std::move(p));
}

std::unique_ptr<db::Cursor> SandboxConnection::run(const Prepared &p, const db::BindList &binds, bool streaming)
{
    std::unique_ptr<SqliteStmt> own = streaming ? m_db->prepare(p.translation.sql) : nullptr;
    SqliteStmt &stmt = own ? *own : m_db->cached(p.translation.sql);
    for (int i = 0; i < p.translation.binds.size(); ++i) {
        const QString &name = p.translation.binds[i];
        const db::Bind *found = nullptr;
        for (const db::Bind &b : binds) {
            QString n = b.name;
            if (n.startsWith(QLatin1Char(':')))
                n.remove(0, 1);
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                found = &b;
                break;
            }
        }
        if (!found)
            throw ora::notAllVariablesBound();
        QVariant v = found->value;
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant();
        stmt.bind(i + 1, v);
    }
    if (own)
        return std::make_unique<StreamingCursor>(std::move(own),
                                                 [](const SqliteError &e) { throw oracleError(e, nullptr); });
    QStringList columns;
    for (int c = 0; c < stmt.columnCount(); ++c)
        columns << stmt.columnName(c);
    ResultValues values(int(columns.size()));
    while (stmt.step())
        values.append(stmt);
    stmt.reset();
    return std::make_unique<SandboxCursor>(columns, std::move(values));
}

void SandboxConnection::runDml(const Prepared &p, const db::BindList &binds)
{
    // (A query run here by its cached text has no table of an UPDATE: it just runs.)
    try {
        run(p, binds);
    } catch (const SqliteError &e) {
        const QString key = TableKeys(*m_db).violated(e.message());
        if (p.updatedTable.isEmpty() || key.isEmpty())
            throw;
        try {
            TableKeys(*m_db).runWithKeysAside(p.updatedTable, [&] { run(p, binds); });
        } catch (const SqliteError &) {
            // The keys could not be set aside (a query of this session still reads the table).
            throw ora::uniqueViolated(key);
        }
    }
}

const SandboxConnection::Prepared &SandboxConnection::prepareDml(const QString &sql, const ast::Statement &st)
{
    Prepared p;
    SqlTranslator translator(*this);
    if (st.kind == ast::Statement::Kind::Insert) {
        if (!st.insert.link.isEmpty())
            throw ora::unimplemented();
        p.translation = translator.insert(st.insert);
    } else if (st.kind == ast::Statement::Kind::Update) {
        p.translation = translator.update(*st.update);
        const QString storage = resolveTable(st.update->table.schema, st.update->table.name, QStringLiteral("UPDATE"));
        if (storage.startsWith(QLatin1String("main.\"")) && storage.endsWith(QLatin1Char('"')))
            p.updatedTable = storage.mid(6, storage.size() - 7).replace(QLatin1String("\"\""), QLatin1String("\""));
    } else {
        p.translation = translator.remove(*st.del);
    }
    if (m_cache.size() > 500)
        m_cache.clear();
    return *m_cache.insert(sql, std::move(p));
}

void SandboxConnection::checkSql(const QString &sql)
{
    try {
        syncCatalogue();
        if (m_cache.contains(sql))
            return;
        SqlParser parser(sql);
        const ast::Statement st = parser.parseStatement();
        if (st.kind == ast::Statement::Kind::Select)
            prepare(sql);
        else if (st.kind == ast::Statement::Kind::Insert || st.kind == ast::Statement::Kind::Update
                 || st.kind == ast::Statement::Kind::Delete)
            prepareDml(sql, st);
    } catch (const SqliteError &e) {
        throw oracleError(e, m_db.get());
    }
}

QStringList SandboxConnection::sqlColumns(const QString &sql)
{
    QStringList columns;
    std::vector<std::pair<QString, QString>> tables;
    try {
        syncCatalogue();
        SqlParser parser(sql);
        const ast::Statement st = parser.parseStatement();
        if (st.kind == ast::Statement::Kind::Select) {
            std::vector<const ast::TableRef *> refs;
            SqlTranslator::collectTables(*st.select, refs);
            for (const ast::TableRef *r : refs)
                if (r->link.isEmpty())
                    tables.emplace_back(r->schema, r->name);
        } else if (st.kind == ast::Statement::Kind::Insert) {
            tables.emplace_back(st.insert.owner, st.insert.table);
        } else if (st.kind == ast::Statement::Kind::Update) {
            tables.emplace_back(st.update->table.schema, st.update->table.name);
        } else if (st.kind == ast::Statement::Kind::Delete) {
            tables.emplace_back(st.del->table.schema, st.del->table.name);
        }
    } catch (...) {
        return {}; // the check of the statement reports what is wrong with it
    }
    for (const auto &[schema, name] : tables) {
        try {
            columns << columnsOf(resolveTable(schema, name, QStringLiteral("SELECT")));
        } catch (...) {
        }
    }
    for (QString &c : columns)
        c = c.toUpper();
    return columns;
}

std::unique_ptr<db::Cursor> SandboxConnection::query(const QString &sql, const db::BindList &binds)
{
    QMutexLocker lock(&m_mutex);
    checkOpen();
    if (SqlParser::isPlSqlBlock(sql))
        throw ora::unimplemented();
    return runQuery(sql, binds);
}

void SandboxConnection::execute(const QString &sql, db::ParamList &params)
{
    QMutexLocker lock(&m_mutex);
    checkOpen();
    if (SqlParser::isPlSqlBlock(sql)) {
        runBlock(sql, params);
        return;
    }
    db::BindList binds;
    for (const db::Param &p : params)
        binds.push_back(db::Bind{p.name, p.isNull() ? QVariant() : p.value});
    runStatement(sql, binds);
}

std::unique_ptr<db::Cursor> SandboxConnection::runQuery(const QString &sql, const db::BindList &binds, bool streaming)
{
    try {
        // Data Pump jobs run in the database whoever looks: a look at them (their views, or the long
        // operations they report) brings them up to now.
        if (sql.contains(QLatin1String("datapump"), Qt::CaseInsensitive)
            || sql.contains(QLatin1String("session_longops"), Qt::CaseInsensitive))
            DataPumpJobs::advanceAll(*m_db, m_ctx.profile.name, m_ctx.profile.windows);
        const Prepared &p = prepare(sql);
        if (!p.remoteLink.isEmpty()) {
            const QString link = p.remoteLink;
            const QString text = p.remoteText;
            std::shared_ptr<SandboxConnection> remote = linkConnection(link);
            try {
                if (!streaming)
                    return remote->query(text, binds);
                QMutexLocker remoteLock(&remote->m_mutex);
                remote->checkOpen();
                return remote->runQuery(text, binds, true);
            } catch (const db::DbError &e) {
                throw withLinkLine(e, link);
            }
        }
        return run(p, binds, streaming);
    } catch (const SqliteError &e) {
        throw oracleError(e, m_db.get());
    }
}

void SandboxConnection::runStatement(const QString &sql, const db::BindList &binds)
{
    try {
        syncCatalogue();
        // DML run again with the same text (a loop in a block, say) reuses its translation.
        if (auto cached = m_cache.find(sql); cached != m_cache.end() && cached->remoteLink.isEmpty()) {
            runDml(*cached, binds);
            return;
        }
        SqlParser parser(sql);
        ast::Statement st = parser.parseStatement();
        switch (st.kind) {
        case ast::Statement::Kind::Select: runQuery(sql, binds); return;
        case ast::Statement::Kind::Insert:
        case ast::Statement::Kind::Update:
        case ast::Statement::Kind::Delete: runDml(prepareDml(sql, st), binds); return;
        case ast::Statement::Kind::PlSqlBlock: {
            // A block run by EXECUTE IMMEDIATE: its binds are inputs.
            db::ParamList params;
            for (const db::Bind &b : binds) {
                db::Param p;
                p.name = b.name;
                p.value = b.value;
                if (b.value.typeId() == QMetaType::Double)
                    p.type = db::ParamType::Float;
                else if (b.value.typeId() == QMetaType::QByteArray)
                    p.type = db::ParamType::Blob;
                params.push_back(p);
            }
            runBlock(sql, params);
            return;
        }
        case ast::Statement::Kind::Transaction: return;
        case ast::Statement::Kind::CreateView: {
            // The query must translate in the owner's schema before the view is stored.
            const QString owner = st.view.owner.isEmpty() ? m_ctx.user : st.view.owner;
            const auto &items = st.view.query->blocks.front().items;
            bool star = false;
            for (const auto &item : items)
                star = star || !item.expr;
            if (!st.view.columns.isEmpty() && !star && st.view.columns.size() != int(items.size()))
                throw ora::error(1730, QStringLiteral("invalid number of column names specified"));
            m_definers << owner;
            try {
                SqlTranslator translator(*this);
                translator.select(*st.view.query);
            } catch (...) {
                m_definers.removeLast();
                throw;
            }
            m_definers.removeLast();
            DdlExecutor ddl(m_ctx);
            ddl.run(st);
            if (m_filePackages)
                m_filePackages->forgetFolders();
            return;
        }
        default: {
            DdlExecutor ddl(m_ctx);
            ddl.run(st);
            m_tempTables.clear();
            if (m_filePackages)
                m_filePackages->forgetFolders();
            return;
        }
        }
    } catch (const SqliteError &e) {
        throw oracleError(e, m_db.get());
    }
}

db::ParamList SandboxConnection::describeProcedure(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    checkOpen();
    const QString full = name.trimmed().toUpper();
    const QStringList parts = full.split(QLatin1Char('.'));
    syncCatalogue();
    auto objectExists = [&](const QString &owner, const QString &object, const QString &type) {
        return m_db->scalar(QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ? AND "
                                           "object_type = ?"),
                            {owner, object, type})
                   .toLongLong()
               > 0;
    };

    // A stand-alone procedure: NAME or OWNER.NAME.
    QString owner = parts.size() == 2 ? parts[0] : m_ctx.user;
    const QString procedure = parts.last();
    if (parts.size() <= 2) {
        const auto rows =
            m_db->rows(QStringLiteral("SELECT parameters FROM procedures WHERE owner = ? AND object_name = ?"),
                       {owner, procedure});
        if (!rows.empty() && m_ctx.mayExecute(owner, procedure)) {
            db::ParamList out;
            for (const QString &part : rows[0][0].toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList words = part.simplified().split(QLatin1Char(' '));
                db::Param p;
                p.name = words[0].toUpper();
                const QString rest = words.mid(1).join(QLatin1Char(' ')).toUpper();
                if (rest.startsWith(QLatin1String("IN OUT")))
                    p.direction = db::ParamDirection::InOut;
                else if (rest.startsWith(QLatin1String("OUT")))
                    p.direction = db::ParamDirection::Out;
                if (rest.contains(QLatin1String("NUMBER")))
                    p.type = db::ParamType::Float;
                else if (rest.contains(QLatin1String("BLOB")))
                    p.type = db::ParamType::Blob;
                else if (rest.contains(QLatin1String("CLOB")))
                    p.type = db::ParamType::Clob;
                out.push_back(p);
            }
            return out;
        }
    }
    // A packaged procedure: PACKAGE.NAME (own package or public synonym) or OWNER.PACKAGE.NAME.
    if (parts.size() >= 2) {
        QString package = parts[parts.size() - 2];
        owner = parts.size() == 3 ? parts[0] : m_ctx.user;
        if (parts.size() == 2 && !objectExists(owner, package, QStringLiteral("PACKAGE"))) {
            const auto syn =
                m_db->rows(QStringLiteral("SELECT table_owner, table_name FROM synonyms WHERE owner = 'PUBLIC' "
                                          "AND synonym_name = ?"),
                           {package});
            if (!syn.empty()) {
                owner = syn[0][0].toString();
                package = syn[0][1].toString();
            }
        }
        if (objectExists(owner, package, QStringLiteral("PACKAGE")) && m_ctx.mayExecute(owner, package)) {
            if (owner == QLatin1String("SYS")) {
                if (std::optional<db::ParamList> params = PackageSignatures::find(package, procedure, m_ctx.profile))
                    return *params;
            }
        }
    }
    throw ora::objectMissing(full);
}

void SandboxConnection::runBlock(const QString &sql, db::ParamList &params)
{
    syncCatalogue();
    // Clients send the same blocks again and again (a download round, a status refresh): the
    // parsed tree of a text is kept; it does not depend on the catalogue.
    std::shared_ptr<const plsql::Block> block = m_blocks.value(sql);
    if (!block) {
        plsql::PlsqlParser parser(sql);
        block = parser.parse();
        if (m_blocks.size() >= 64)
            m_blocks.clear();
        m_blocks.insert(sql, block);
    }
    plsql::PlsqlExecutor executor(*this, params);
    try {
        executor.run(*block);
    } catch (const SqliteError &e) {
        throw oracleError(e, m_db.get());
    }
}

std::unique_ptr<db::Cursor> SandboxConnection::hostQuery(const QString &sql, const db::BindList &binds)
{
    return runQuery(sql, binds);
}

void SandboxConnection::hostStatement(const QString &sql, const db::BindList &binds)
{
    runStatement(sql, binds);
}

std::pair<QString, QString> SandboxConnection::resolveProcedure(const QString &name, bool function)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() > 2)
        return {};
    const QString owner = parts.size() == 2 ? parts[0] : m_ctx.user;
    const QString procedure = parts.last();
    syncCatalogue();
    if (m_db->scalar(QStringLiteral("SELECT count(*) FROM procedures WHERE owner = ? AND object_name = ? AND "
                                    "(return_type IS NOT NULL) = ?"),
                     {owner, procedure, function ? 1 : 0})
            .toLongLong()
        == 0)
        return {};
    if (!m_ctx.mayExecute(owner, procedure))
        return {};
    return {owner, procedure};
}

DataPumpPackage &SandboxConnection::dataPump()
{
    if (!m_dataPump)
        m_dataPump =
            std::make_unique<DataPumpPackage>(m_ctx, [this](const QString &sql) { return runQuery(sql, {}, true); });
    return *m_dataPump;
}

bool SandboxConnection::packageGranted(const QString &package)
{
    return m_ctx.user == QLatin1String("SYS") || m_ctx.mayExecute(QStringLiteral("SYS"), package);
}

FilePackages &SandboxConnection::filePackages()
{
    if (!m_filePackages)
        m_filePackages = std::make_unique<FilePackages>(m_ctx);
    return *m_filePackages;
}

void SandboxConnection::transferFile(const QString &procedure, const std::vector<plsql::Value> &args)
{
    auto text = [&](size_t i) { return args[i].toText(); };
    auto remoteSide = [&](const QString &linkArgument) {
        const QString link = linkArgument.trimmed().toUpper();
        std::shared_ptr<SandboxConnection> remote = linkConnection(link);
        remote->syncCatalogue();
        return std::make_pair(remote, link);
    };
    try {
        FileTransfer local(m_ctx);
        if (procedure == QLatin1String("COPY_FILE")) {
            const QByteArray bytes = local.readSource(FileTransfer::directoryName(text(0)), text(1));
            local.writeDestination(FileTransfer::directoryName(text(2)), text(3), bytes);
        } else if (procedure == QLatin1String("PUT_FILE")) {
            const QByteArray bytes = local.readSource(FileTransfer::directoryName(text(0)), text(1));
            const auto [remote, link] = remoteSide(text(4));
            try {
                FileTransfer(remote->m_ctx).writeDestination(FileTransfer::directoryName(text(2)), text(3), bytes);
            } catch (const db::DbError &e) {
                throw withLinkLine(e, link);
            }
        } else {
            const auto [remote, link] = remoteSide(text(2));
            QByteArray bytes;
            try {
                bytes = FileTransfer(remote->m_ctx).readSource(FileTransfer::directoryName(text(0)), text(1));
            } catch (const db::DbError &e) {
                throw withLinkLine(e, link);
            }
            local.writeDestination(FileTransfer::directoryName(text(3)), text(4), bytes);
        }
    } catch (const db::DbError &e) {
        throw FileTransfer::withFrames(e);
    }
}

bool SandboxConnection::procedureExists(const QString &name)
{
    return !resolveProcedure(name, false).first.isEmpty();
}

bool SandboxConnection::functionExists(const QString &name)
{
    return !resolveProcedure(name, true).first.isEmpty();
}

QStringList SandboxConnection::procedureFormals(const QString &name)
{
    auto [owner, procedure] = resolveProcedure(name, false);
    if (owner.isEmpty())
        std::tie(owner, procedure) = resolveProcedure(name, true);
    QStringList formals;
    const QVariant parameters = m_db->scalar(QStringLiteral("SELECT parameters FROM procedures WHERE owner = ? AND "
                                                            "object_name = ?"),
                                             {owner, procedure});
    for (const QString &part : parameters.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        formals << part.simplified().section(QLatin1Char(' '), 0, 0).toUpper();
    return formals;
}

void SandboxConnection::callProcedure(const QString &name, const QStringList &argNames,
                                      const std::vector<plsql::Value> &args)
{
    callStored(name, false, argNames, args);
}

plsql::Value SandboxConnection::callFunction(const QString &name, const QStringList &argNames,
                                             const std::vector<plsql::Value> &args)
{
    return callStored(name, true, argNames, args);
}

plsql::Value SandboxConnection::callStored(const QString &name, bool function, const QStringList &argNames,
                                           const std::vector<plsql::Value> &args)
{
    const auto [owner, procedure] = resolveProcedure(name, function);
    if (owner.isEmpty())
        throw ora::objectMissing(name);
    const QStringList formals = procedureFormals(name);
    // The arguments in the order of the formal parameters.
    std::vector<plsql::Value> ordered(size_t(formals.size()));
    std::vector<bool> given(size_t(formals.size()), false);
    const QString wrongArguments = plsql::errors::plsLine(306, procedure);
    for (size_t i = 0; i < args.size(); ++i) {
        const QString formal = i < size_t(argNames.size()) ? argNames[int(i)] : QString();
        const int at = formal.isEmpty() ? int(i) : int(formals.indexOf(formal.toUpper()));
        if (at < 0 || at >= formals.size() || given[size_t(at)])
            throw db::DbError(6550, wrongArguments);
        ordered[size_t(at)] = args[i];
        given[size_t(at)] = true;
    }
    for (bool g : given)
        if (!g)
            throw db::DbError(6550, wrongArguments);
    return runStored(owner, procedure, ordered, false);
}

plsql::Value SandboxConnection::runStored(const QString &owner, const QString &procedure,
                                          const std::vector<plsql::Value> &args, bool inQuery)
{
    const auto rows = m_db->rows(QStringLiteral("SELECT language, external_name, return_type FROM procedures WHERE "
                                                "owner = ? AND object_name = ?"),
                                 {owner, procedure});
    if (rows.empty())
        throw ora::objectMissing(owner + QLatin1Char('.') + procedure);
    const QString frame = QStringLiteral("\nORA-06512: at \"%1.%2\", line 1").arg(owner, procedure);
    try {
        if (rows[0][0].toString() != QLatin1String("JAVA"))
            throw ora::unimplemented();
        if (!m_ctx.profile.java)
            throw ora::javaNotInstalled();
        const QString externalName = rows[0][1].toString();
        const QString returnType = rows[0][2].toString();
        if (inQuery) {
            // A function a query calls reads only: its Java sees the statement refused.
            JavaRuntime java(m_ctx, [](const QString &, const db::BindList &) {
                throw ora::error(14551, QStringLiteral("cannot perform a DML operation inside a query"));
            });
            return java.call(owner, externalName, returnType, args);
        }
        JavaRuntime java(m_ctx, [this](const QString &sql, const db::BindList &binds) { runStatement(sql, binds); });
        // The call's statements are one unit, as a call is on the server: they all stay, or, when
        // the call fails, none does. (One unit is also one write of the database file instead of
        // one for each row a listing inserts.)
        m_db->exec(QStringLiteral("SAVEPOINT java_call"));
        plsql::Value result;
        try {
            result = java.call(owner, externalName, returnType, args);
        } catch (...) {
            m_db->exec(QStringLiteral("ROLLBACK TO java_call"));
            m_db->exec(QStringLiteral("RELEASE java_call"));
            throw;
        }
        m_db->exec(QStringLiteral("RELEASE java_call"));
        return result;
    } catch (const db::DbError &e) {
        throw db::DbError(e.oraCode(), e.message() + frame);
    }
}

std::optional<StoredFunction> SandboxConnection::resolveFunction(const QString &name)
{
    const auto [owner, function] = resolveProcedure(name, true);
    if (owner.isEmpty())
        return std::nullopt;
    return StoredFunction{owner, function, int(procedureFormals(name).size())};
}

void SandboxConnection::storedFunctionInQuery(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *self = static_cast<SandboxConnection *>(sqlite3_user_data(ctx));
    auto text = [](sqlite3_value *v) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
    };
    std::vector<plsql::Value> args;
    for (int i = 2; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL: args.push_back(plsql::Value::null()); break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: args.push_back(plsql::Value::ofNumber(sqlite3_value_double(argv[i]))); break;
        case SQLITE_BLOB:
            args.push_back(plsql::Value::ofBytes(QByteArray(static_cast<const char *>(sqlite3_value_blob(argv[i])),
                                                            sqlite3_value_bytes(argv[i]))));
            break;
        default: args.push_back(plsql::Value::ofText(text(argv[i]))); break;
        }
    }
    try {
        const plsql::Value v = self->runStored(text(argv[0]), text(argv[1]), args, true);
        if (v.isNull()) {
            sqlite3_result_null(ctx);
        } else if (v.kind == plsql::Value::Kind::Number) {
            sqlite3_result_double(ctx, v.number);
        } else {
            const QByteArray utf8 = v.toText().toUtf8();
            sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    } catch (const db::DbError &e) {
        // The cursor turns the message back into the error.
        sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
    }
}

std::shared_ptr<SandboxConnection> SandboxConnection::linkConnection(const QString &link)
{
    auto it = m_links.find(link);
    if (it != m_links.end())
        return *it;
    const auto rows = m_db->rows(QStringLiteral("SELECT username, passwordx, host FROM db_links WHERE db_link = ? AND "
                                                "owner IN (?, 'PUBLIC') ORDER BY owner = 'PUBLIC'"),
                                 {link, m_ctx.user});
    if (rows.empty())
        throw ora::linkMissing();
    db::ConnectParams params;
    params.server = rows[0][2].toString();
    if (rows[0][0].isValid() && !rows[0][0].toString().isEmpty()) {
        params.userName = rows[0][0].toString();
        params.password = Catalog::unseal(m_ctx.keyFile(), rows[0][1].toString());
    } else {
        params.userName = m_ctx.user;
        params.password = m_ctx.password;
    }
    std::shared_ptr<SandboxConnection> remote;
    try {
        if (!DatabaseProfile::isSandboxText(params.server))
            throw ora::unresolved();
        remote = open(params);
    } catch (const db::DbError &e) {
        if (e.oraCode() == 12154)
            throw;
        throw withLinkLine(e, link);
    }
    m_links.insert(link, remote);
    return remote;
}

} // namespace sandbox
