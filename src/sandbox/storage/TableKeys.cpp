// Keys of the sandbox's tables and their storage indexes.
#include "sandbox/storage/TableKeys.h"

#include "sandbox/sql/OraErrors.h"
#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/SqliteDb.h"

#include <algorithm>

namespace sandbox {

namespace {

const QLatin1String kStoragePrefix("key:");
const QLatin1String kUniqueFailed("UNIQUE constraint failed: ");

QString quotedColumn(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString literal(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QStringList column(const std::vector<std::vector<QVariant>> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r[0].toString();
    return out;
}

bool sameColumns(QStringList a, QStringList b)
{
    a.sort();
    b.sort();
    return a == b;
}

} // namespace

QString TableKeys::storageIndexName(const QString &owner, const QString &name)
{
    return quotedColumn(kStoragePrefix + owner + QLatin1Char('.') + name);
}

QString TableKeys::systemName()
{
    for (;;) {
        m_db.exec(QStringLiteral("INSERT INTO meta(key, value) VALUES ('constraint_number', 11001) "
                                 "ON CONFLICT(key) DO UPDATE SET value = value + 1"));
        const qint64 n =
            m_db.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'constraint_number'")).toLongLong();
        const QString name = QStringLiteral("SYS_C%1").arg(n, 7, 10, QLatin1Char('0'));
        if (m_db.scalar(QStringLiteral("SELECT (SELECT count(*) FROM constraints WHERE constraint_name = ?1) + "
                                       "(SELECT count(*) FROM objects WHERE object_name = ?1)"),
                        {name})
                .toLongLong()
            == 0)
            return name;
    }
}

QStringList TableKeys::indexColumns(const QString &owner, const QString &name)
{
    return column(m_db.rows(QStringLiteral("SELECT column_name FROM ind_columns WHERE index_owner = ? AND "
                                           "index_name = ? ORDER BY column_position"),
                            {owner, name}));
}

QStringList TableKeys::constraintColumns(const QString &owner, const QString &name)
{
    return column(m_db.rows(QStringLiteral("SELECT column_name FROM cons_columns WHERE owner = ? AND "
                                           "constraint_name = ? ORDER BY position"),
                            {owner, name}));
}

void TableKeys::checkColumns(const QString &owner, const QString &table, const QStringList &columns)
{
    const QStringList present = column(m_db.rows(
        QStringLiteral("SELECT column_name FROM tab_columns WHERE owner = ? AND table_name = ?"), {owner, table}));
    for (const QString &c : columns)
        if (!present.contains(c))
            throw ora::invalidIdentifier(quotedColumn(c));
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.indexOf(columns[i], i + 1) > 0)
            throw ora::error(957, QStringLiteral("duplicate column name"));
}

bool TableKeys::objectNameUsed(const QString &owner, const QString &name)
{
    return m_db.scalar(
                   QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ? AND "
                                  "subobject_name IS NULL AND object_type NOT IN ('DATABASE LINK', 'PACKAGE BODY')"),
                   {owner, name})
               .toLongLong()
           > 0;
}

void TableKeys::storeIndex(const QString &owner, const QString &name, const QString &tableOwner, const QString &table,
                           const QStringList &columns, bool unique, const QString &tablespace)
{
    m_db.scalar(QStringLiteral("INSERT INTO indexes VALUES (?,?,'NORMAL',?,?,?,?)"),
                {owner, name, tableOwner, table, unique ? QStringLiteral("UNIQUE") : QStringLiteral("NONUNIQUE"),
                 tablespace.isEmpty() ? QVariant() : QVariant(tablespace)});
    int position = 0;
    for (const QString &c : columns)
        m_db.scalar(QStringLiteral("INSERT INTO ind_columns VALUES (?,?,?,?,?,?,'ASC')"),
                    {owner, name, tableOwner, table, c, ++position});
    Catalog(m_db).addObject(owner, name, QStringLiteral("INDEX"));
}

// A unique index over columns that may be null follows Oracle's rule for keys: rows whose key
// columns are all null are left out (partial index), and a null compares equal to a null (each
// column indexed as its value, 0 for null, with a flag that tells a null from a 0). One column, or
// columns that are never null, need none of that: SQLite's own rule is Oracle's there.
bool TableKeys::createStorageIndex(const QString &owner, const QString &name, const QString &tableOwner,
                                   const QString &table, const QStringList &columns, bool unique)
{
    bool nullable = false;
    for (const QString &c : columns)
        nullable = nullable
                   || m_db.scalar(QStringLiteral("SELECT nullable FROM tab_columns WHERE owner = ? AND table_name = ? "
                                                 "AND column_name = ?"),
                                  {tableOwner, table, c})
                              .toString()
                          != QLatin1String("N");
    QStringList terms;
    QStringList anyNotNull;
    const bool nullRule = unique && nullable && columns.size() > 1;
    for (const QString &c : columns) {
        const QString q = quotedColumn(c);
        if (nullRule) {
            terms << QStringLiteral("ifnull(%1, 0)").arg(q) << QStringLiteral("%1 IS NULL").arg(q);
            anyNotNull << QStringLiteral("%1 IS NOT NULL").arg(q);
        } else {
            terms << q;
        }
    }
    QString sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS main.%2 ON %3(%4)")
                      .arg(unique ? QStringLiteral("UNIQUE ") : QString(), storageIndexName(owner, name),
                           Catalog::storageName(tableOwner, table), terms.join(QStringLiteral(", ")));
    if (nullRule)
        sql += QStringLiteral(" WHERE ") + anyNotNull.join(QStringLiteral(" OR "));
    try {
        m_db.exec(sql);
    } catch (const SqliteError &e) {
        if (e.message().startsWith(kUniqueFailed))
            return false;
        throw;
    }
    return true;
}

void TableKeys::addKey(const QString &owner, const QString &table, const KeyDef &key, const QString &tablespace)
{
    const bool primary = key.type == QLatin1String("P");
    checkColumns(owner, table, key.columns);
    const auto existing = m_db.rows(QStringLiteral("SELECT constraint_name, constraint_type FROM constraints WHERE "
                                                   "owner = ? AND table_name = ? AND constraint_type IN ('P', 'U')"),
                                    {owner, table});
    for (const auto &c : existing) {
        if (primary && c[1].toString() == QLatin1String("P"))
            throw ora::secondPrimaryKey();
        if (sameColumns(constraintColumns(owner, c[0].toString()), key.columns))
            throw ora::keyExists();
    }
    if (m_db.scalar(QStringLiteral("SELECT count(*) FROM constraints WHERE owner = ? AND constraint_name = ?"),
                    {owner, key.name})
            .toLongLong()
        > 0)
        throw ora::constraintNameUsed();
    // An index on just these columns serves the key; otherwise the key gets its own.
    bool indexed = false;
    for (const auto &i : m_db.rows(QStringLiteral("SELECT owner, index_name FROM indexes WHERE table_owner = ? AND "
                                                  "table_name = ?"),
                                   {owner, table}))
        indexed = indexed || indexColumns(i[0].toString(), i[1].toString()) == key.columns;
    if (!indexed && objectNameUsed(owner, key.name))
        throw ora::nameInUse();
    const QString qualified = owner + QLatin1Char('.') + key.name;
    if (primary) {
        QStringList anyNull;
        for (const QString &c : key.columns)
            anyNull << quotedColumn(c) + QStringLiteral(" IS NULL");
        if (m_db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.%1 WHERE %2)")
                            .arg(Catalog::storageName(owner, table), anyNull.join(QStringLiteral(" OR "))))
                .toLongLong()
            > 0)
            throw ora::nullsInKey();
    }
    if (!createStorageIndex(owner, key.name, owner, table, key.columns, true)) {
        if (primary)
            throw ora::primaryKeyNotValid(qualified);
        throw ora::uniqueKeyNotValid(qualified);
    }
    m_db.scalar(QStringLiteral("INSERT INTO constraints(owner, constraint_name, constraint_type, table_name) "
                               "VALUES (?,?,?,?)"),
                {owner, key.name, key.type, table});
    int position = 0;
    for (const QString &c : key.columns)
        m_db.scalar(QStringLiteral("INSERT INTO cons_columns VALUES (?,?,?,?,?)"),
                    {owner, key.name, table, c, ++position});
    if (!indexed)
        storeIndex(owner, key.name, owner, table, key.columns, true, tablespace);
    if (!primary)
        return;
    // A primary key's columns are NOT NULL. A storage column made without that gets it through
    // triggers, which fail as SQLite's own NOT NULL does.
    for (const QString &c : key.columns) {
        m_db.scalar(QStringLiteral("UPDATE tab_columns SET nullable = 'N' WHERE owner = ? AND table_name = ? AND "
                                   "column_name = ?"),
                    {owner, table, c});
        const bool notNull = m_db.scalar(QStringLiteral("SELECT \"notnull\" FROM pragma_table_info(?, 'main') WHERE "
                                                        "name = ?"),
                                         {owner + QLatin1Char('.') + table, c})
                                 .toLongLong()
                             != 0;
        if (notNull)
            continue;
        const QString failure = literal(QStringLiteral("NOT NULL constraint failed: %1.%2.%3").arg(owner, table, c));
        const QString storage = Catalog::storageName(owner, table);
        const QString q = quotedColumn(c);
        const QString trigger = QStringLiteral("notnull:%1.%2.%3:").arg(owner, table, c);
        m_db.exec(QStringLiteral("CREATE TRIGGER main.%1 BEFORE INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN "
                                 "SELECT RAISE(ABORT, %4); END")
                      .arg(quotedColumn(trigger + QLatin1Char('i')), storage, q, failure));
        m_db.exec(QStringLiteral("CREATE TRIGGER main.%1 BEFORE UPDATE OF %3 ON %2 WHEN NEW.%3 IS NULL BEGIN "
                                 "SELECT RAISE(ABORT, %4); END")
                      .arg(quotedColumn(trigger + QLatin1Char('u')), storage, q, failure));
    }
}

void TableKeys::addIndex(const QString &owner, const QString &name, const QString &tableOwner, const QString &table,
                         const QStringList &columns, bool unique, const QString &tablespace)
{
    checkColumns(tableOwner, table, columns);
    if (objectNameUsed(owner, name))
        throw ora::nameInUse();
    for (const auto &i : m_db.rows(QStringLiteral("SELECT owner, index_name FROM indexes WHERE table_owner = ? AND "
                                                  "table_name = ?"),
                                   {tableOwner, table}))
        if (indexColumns(i[0].toString(), i[1].toString()) == columns)
            throw ora::columnsIndexed();
    if (!createStorageIndex(owner, name, tableOwner, table, columns, unique))
        throw ora::uniqueIndexNotValid();
    storeIndex(owner, name, tableOwner, table, columns, unique, tablespace);
}

QString TableKeys::enforce(const QString &owner, const QString &table)
{
    QString broken;
    auto hold = [&](const QString &keyOwner, const QString &name, const QStringList &columns) {
        if (columns.isEmpty()
            || m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                           {kStoragePrefix + keyOwner + QLatin1Char('.') + name})
                       .toLongLong()
                   > 0)
            return;
        if (!createStorageIndex(keyOwner, name, owner, table, columns, true) && broken.isEmpty())
            broken = keyOwner + QLatin1Char('.') + name;
    };
    for (const auto &c : m_db.rows(QStringLiteral("SELECT constraint_name FROM constraints WHERE owner = ? AND "
                                                  "table_name = ? AND constraint_type IN ('P', 'U') AND "
                                                  "status = 'ENABLED' ORDER BY constraint_name"),
                                   {owner, table}))
        hold(owner, c[0].toString(), constraintColumns(owner, c[0].toString()));
    for (const auto &i : m_db.rows(QStringLiteral("SELECT owner, index_name FROM indexes WHERE table_owner = ? AND "
                                                  "table_name = ? AND uniqueness = 'UNIQUE' ORDER BY index_name"),
                                   {owner, table}))
        hold(i[0].toString(), i[1].toString(), indexColumns(i[0].toString(), i[1].toString()));
    return broken;
}

void TableKeys::runWithKeysAside(const QString &storageTable, const std::function<void()> &statement)
{
    const auto indexes = m_db.rows(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND "
                                                  "tbl_name = ? AND name LIKE 'key:%' AND sql LIKE 'CREATE UNIQUE%'"),
                                   {storageTable});
    m_db.exec(QStringLiteral("SAVEPOINT keys_aside"));
    try {
        for (const auto &i : indexes)
            m_db.exec(QStringLiteral("DROP INDEX main.") + quotedColumn(i[0].toString()));
        statement();
        for (const auto &i : indexes) {
            try {
                m_db.exec(i[1].toString());
            } catch (const SqliteError &e) {
                if (!e.message().startsWith(kUniqueFailed))
                    throw;
                throw ora::uniqueViolated(i[0].toString().mid(kStoragePrefix.size()));
            }
        }
    } catch (...) {
        m_db.exec(QStringLiteral("ROLLBACK TO keys_aside"));
        m_db.exec(QStringLiteral("RELEASE keys_aside"));
        throw;
    }
    m_db.exec(QStringLiteral("RELEASE keys_aside"));
}

QString TableKeys::violated(const QString &sqliteMessage)
{
    if (!sqliteMessage.startsWith(kUniqueFailed))
        return QString();
    const QString what = sqliteMessage.mid(kUniqueFailed.size());
    // An index over expressions is named; one over plain columns is told by its table's columns.
    if (what.startsWith(QLatin1String("index '")) && what.endsWith(QLatin1Char('\''))) {
        const QString name = what.mid(7, what.size() - 8);
        return name.startsWith(kStoragePrefix) ? name.mid(kStoragePrefix.size()) : QString();
    }
    const auto indexes = m_db.rows(
        QStringLiteral("SELECT m.name, m.tbl_name, (SELECT group_concat(c.name, char(1)) FROM (SELECT name FROM "
                       "pragma_index_info(m.name) ORDER BY seqno) c) FROM main.sqlite_master m WHERE m.type = 'index' "
                       "AND m.name LIKE 'key:%' AND m.sql LIKE 'CREATE UNIQUE%'"));
    for (const auto &i : indexes) {
        QStringList listed;
        for (const QString &c : i[2].toString().split(QChar(1)))
            listed << i[1].toString() + QLatin1Char('.') + c;
        if (listed.join(QStringLiteral(", ")) == what)
            return i[0].toString().mid(kStoragePrefix.size());
    }
    return QString();
}

} // namespace sandbox
