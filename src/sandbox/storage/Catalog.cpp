// Catalogue changes shared by seeding and DDL.
#include "sandbox/storage/Catalog.h"

#include "sandbox/storage/SqliteDb.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <nettle/aes.h>
#include <nettle/ctr.h>

namespace sandbox {

// Local time in zero-padded, fixed-width fields, so two stamps compare in time order as plain
// strings.
QString Catalog::now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Inserts one objects row whose created and last_ddl_time get the same stamp, and whose subobject
// is stored as NULL when empty. It returns the new object_id, which is an INTEGER PRIMARY KEY and
// so the rowid that last_insert_rowid reports on the same connection.
qint64 Catalog::addObject(const QString &owner, const QString &name, const QString &type, const QString &subobject,
                          const QString &temporary, const QString &status)
{
    const QString ts = now();
    m_db.scalar(QStringLiteral("INSERT INTO objects(owner, object_name, subobject_name, object_type, created, "
                               "last_ddl_time, status, temporary) VALUES (?,?,?,?,?,?,?,?)"),
                {owner, name, subobject.isEmpty() ? QVariant() : QVariant(subobject), type, ts, ts, status, temporary});
    return m_db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

// Doubles any embedded quote and wraps the whole OWNER.NAME in one pair of quotes, so SQLite sees
// a single table name containing a dot rather than schema.table. For example, SCOTT and a"b give
// "SCOTT.a""b".
QString Catalog::storageName(const QString &owner, const QString &name)
{
    QString n = owner + QLatin1Char('.') + name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Upper-cases the type and then needs an exact match: number gives NUMERIC, BLOB, RAW or LONG RAW
// give BLOB, and every other type, including VARCHAR2, DATE and CLOB, falls through to TEXT.
QString Catalog::storageType(const QString &dataType)
{
    const QString t = dataType.toUpper();
    if (t == QLatin1String("NUMBER") || t == QLatin1String("INTEGER") || t == QLatin1String("FLOAT")
        || t == QLatin1String("BINARY_DOUBLE") || t == QLatin1String("BINARY_FLOAT"))
        return QStringLiteral("NUMERIC");
    if (t == QLatin1String("BLOB") || t == QLatin1String("RAW") || t == QLatin1String("LONG RAW"))
        return QStringLiteral("BLOB");
    return QStringLiteral("TEXT");
}

// Each column becomes its quoted name, its affinity, and NOT NULL when it is not nullable. A
// temporary SCOTT.T with ID NUMBER NOT NULL and NAME VARCHAR2 gives CREATE TEMP TABLE IF NOT
// EXISTS temp."SCOTT.T" ("ID" NUMERIC NOT NULL, "NAME" TEXT). IF NOT EXISTS makes a repeated call
// a no-op.
QString Catalog::storageDdl(const TableDef &def, bool temp)
{
    QStringList cols;
    for (const ColumnDef &c : def.columns) {
        QString n = c.name;
        n.replace(QLatin1Char('"'), QLatin1String("\"\""));
        cols << QStringLiteral("\"%1\" %2%3")
                    .arg(n, storageType(c.dataType), c.nullable ? QString() : QStringLiteral(" NOT NULL"));
    }
    return QStringLiteral("CREATE %1TABLE IF NOT EXISTS %2%3 (%4)")
        .arg(temp ? QStringLiteral("TEMP ") : QString(), temp ? QStringLiteral("temp.") : QString(),
             storageName(def.owner, def.name), cols.join(QStringLiteral(", ")));
}

void Catalog::createTable(const TableDef &def)
{
    const bool partitioned = !def.partitions.empty();
    // Tablespace is NULL for temporary and partitioned tables. Duration is set only for temporary
    // ones: SYS$SESSION when preserveRows is set, otherwise SYS$TRANSACTION. The partition_key
    // column exists only after CatalogSchema::create has added it.
    m_db.scalar(QStringLiteral("INSERT INTO tabs(owner, table_name, tablespace_name, partitioned, temporary, duration, "
                               "partition_key) VALUES (?,?,?,?,?,?,?)"),
                {def.owner, def.name, def.temporary || partitioned ? QVariant() : QVariant(def.tablespace),
                 partitioned ? QStringLiteral("YES") : QStringLiteral("NO"),
                 def.temporary ? QStringLiteral("Y") : QStringLiteral("N"),
                 def.temporary
                     ? QVariant(def.preserveRows ? QStringLiteral("SYS$SESSION") : QStringLiteral("SYS$TRANSACTION"))
                     : QVariant(),
                 def.partitionKey.isEmpty() ? QVariant() : QVariant(def.partitionKey)});
    // column_id counts from 1 in the order of def.columns, and tableDef reads columns back in that
    // order.
    int id = 0;
    for (const ColumnDef &c : def.columns) {
        ++id;
        int length = c.length;
        // NUMBER (22), DATE (7) and CLOB or BLOB (4000) get a fixed data_length, and other types
        // keep their declared length. This comparison is case-sensitive, unlike storageType.
        if (c.dataType == QLatin1String("NUMBER"))
            length = 22;
        else if (c.dataType == QLatin1String("DATE"))
            length = 7;
        else if (c.dataType == QLatin1String("CLOB") || c.dataType == QLatin1String("BLOB"))
            length = 4000;
        // Positional insert, so the nine values must follow the tab_columns column order in
        // CatalogSchema. A negative precision or scale is stored as NULL.
        m_db.scalar(QStringLiteral("INSERT INTO tab_columns VALUES (?,?,?,?,?,?,?,?,?)"),
                    {def.owner, def.name, c.name, id, c.dataType, length,
                     c.precision < 0 ? QVariant() : QVariant(c.precision), c.scale < 0 ? QVariant() : QVariant(c.scale),
                     c.nullable ? QStringLiteral("Y") : QStringLiteral("N")});
    }
    addObject(def.owner, def.name, QStringLiteral("TABLE"), QString(),
              def.temporary ? QStringLiteral("Y") : QStringLiteral("N"));
    int position = 0;
    // Partition positions count from 1 in declaration order. Each partition also gets its own
    // TABLE PARTITION object row under the table's name, with the partition as subobject.
    for (const PartitionDef &p : def.partitions) {
        m_db.scalar(QStringLiteral("INSERT INTO tab_partitions VALUES (?,?,?,?,?,?)"),
                    {def.owner, def.name, p.name, p.highValue, ++position, p.tablespace});
        addObject(def.owner, def.name, QStringLiteral("TABLE PARTITION"), p.name);
    }
    // A temporary table gets catalogue rows but no SQLite table from this call.
    if (!def.temporary)
        m_db.exec(storageDdl(def, false));
    // The version is raised after all rows and storage are written, so a translation cached
    // against the old version is invalidated.
    bumpVersion();
}

// Reads columns only. nullable is true for any stored value other than 'N', and an unknown table
// yields a definition with no columns rather than an error.
TableDef Catalog::tableDef(const QString &owner, const QString &name)
{
    TableDef def;
    def.owner = owner;
    def.name = name;
    const auto rows =
        m_db.rows(QStringLiteral("SELECT column_name, data_type, nullable FROM tab_columns WHERE owner = ? AND "
                                 "table_name = ? ORDER BY column_id"),
                  {owner, name});
    for (const auto &r : rows) {
        ColumnDef c;
        c.name = r[0].toString();
        c.dataType = r[1].toString();
        c.nullable = r[2].toString() != QLatin1String("N");
        def.columns.push_back(c);
    }
    return def;
}

void Catalog::dropTable(const QString &owner, const QString &name, bool temporary)
{
    for (const char *table : {"tabs", "tab_columns"})
        m_db.scalar(QStringLiteral("DELETE FROM %1 WHERE owner = ? AND table_name = ?").arg(QLatin1String(table)),
                    {owner, name});
    m_db.scalar(QStringLiteral("DELETE FROM tab_partitions WHERE table_owner = ? AND table_name = ?"), {owner, name});
    m_db.scalar(QStringLiteral("DELETE FROM constraints WHERE owner = ? AND table_name = ?"), {owner, name});
    m_db.scalar(QStringLiteral("DELETE FROM cons_columns WHERE owner = ? AND table_name = ?"), {owner, name});
    m_db.scalar(QStringLiteral("DELETE FROM ind_columns WHERE table_owner = ? AND table_name = ?"), {owner, name});
    // Index objects are found through the indexes table, so this delete must run before the
    // indexes rows go at the next step. They are matched under the table's owner.
    m_db.scalar(QStringLiteral("DELETE FROM objects WHERE owner = ? AND object_name IN (SELECT index_name FROM indexes "
                               "WHERE table_owner = ? AND table_name = ?) AND object_type = 'INDEX'"),
                {owner, owner, name});
    m_db.scalar(QStringLiteral("DELETE FROM indexes WHERE table_owner = ? AND table_name = ?"), {owner, name});
    m_db.scalar(QStringLiteral("DELETE FROM objects WHERE owner = ? AND object_name = ? AND object_type IN "
                               "('TABLE', 'TABLE PARTITION')"),
                {owner, name});
    m_db.scalar(QStringLiteral("DELETE FROM obj_privs WHERE owner = ? AND object_name = ?"), {owner, name});
    // Naming temp or main explicitly drops the intended table even when a temporary and a
    // permanent table share the name, since an unqualified name would resolve to temp first.
    if (temporary)
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + Catalog::storageName(owner, name));
    else
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS main.") + Catalog::storageName(owner, name));
}

// One prepared statement is reused for every row. The placeholder count comes from the first row,
// and values bind positionally from 1. An empty row list returns before anything is prepared.
void Catalog::insertRows(const QString &owner, const QString &table, const std::vector<std::vector<QVariant>> &rows)
{
    if (rows.empty())
        return;
    QStringList marks;
    for (size_t i = 0; i < rows.front().size(); ++i)
        marks << QStringLiteral("?");
    auto stmt = m_db.prepare(
        QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(storageName(owner, table), marks.join(QLatin1Char(','))));
    for (const auto &row : rows) {
        stmt->reset();
        for (size_t i = 0; i < row.size(); ++i)
            stmt->bind(int(i) + 1, row[i]);
        stmt->step();
    }
}

// Upsert: the first call creates catalog_version with value 1, and each later call adds 1.
void Catalog::bumpVersion()
{
    m_db.exec(QStringLiteral("INSERT INTO meta(key, value) VALUES ('catalog_version', 1) "
                             "ON CONFLICT(key) DO UPDATE SET value = value + 1"));
}

qint64 Catalog::version()
{
    return m_db.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'catalog_version'")).toLongLong();
}

namespace {

// Returns the key in keyFile when it reads as exactly 32 bytes; otherwise it draws 32 random
// bytes. NewOnly makes the create fail if the file already exists, so a process that loses the
// race rereads the winner's file instead of overwriting it. A newly created file is limited to
// owner read and write.
QByteArray databaseKey(const QString &keyFile)
{
    QFile f(keyFile);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray k = f.readAll();
        if (k.size() == 32)
            return k;
    }
    QByteArray key(32, '\0');
    for (char &c : key)
        c = char(QRandomGenerator::system()->bounded(256));
    QFile out(keyFile);
    if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        out.write(key);
        out.close();
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return key;
    }
    // Another process wrote it first.
    if (f.open(QIODevice::ReadOnly))
        return f.readAll();
    return key;
}

// AES-256 in CTR mode through nettle, where the nonce is the initial 16-byte counter block and the
// same call both encrypts and decrypts. The counter is a copy because ctr_crypt advances it in
// place, and the output has the input's length.
QByteArray crypt(const QByteArray &key, const QByteArray &nonce, const QByteArray &data)
{
    aes256_ctx ctx;
    aes256_set_encrypt_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));
    QByteArray counter = nonce;
    QByteArray out(data.size(), '\0');
    ctr_crypt(&ctx, reinterpret_cast<nettle_cipher_func *>(aes256_encrypt), AES_BLOCK_SIZE,
              reinterpret_cast<uint8_t *>(counter.data()), size_t(data.size()), reinterpret_cast<uint8_t *>(out.data()),
              reinterpret_cast<const uint8_t *>(data.constData()));
    return out;
}

} // namespace

QString Catalog::seal(const QString &keyFile, const QString &secret)
{
    // A fresh random 16-byte nonce per call means sealing the same secret twice gives different
    // text. The result is hex(nonce), then '$', then hex(ciphertext), so it is plain Latin-1.
    QByteArray nonce(AES_BLOCK_SIZE, '\0');
    for (char &c : nonce)
        c = char(QRandomGenerator::system()->bounded(256));
    const QByteArray sealed = crypt(databaseKey(keyFile), nonce, secret.toUtf8());
    return QString::fromLatin1(nonce.toHex() + '$' + sealed.toHex());
}

QString Catalog::unseal(const QString &keyFile, const QString &sealed)
{
    // Text without a '$' is not in seal's format and yields an empty string. Otherwise both hex
    // halves are decoded and passed through the same CTR transform with the key from keyFile.
    const int sep = sealed.indexOf(QLatin1Char('$'));
    if (sep < 0)
        return QString();
    const QByteArray nonce = QByteArray::fromHex(sealed.left(sep).toLatin1());
    const QByteArray data = QByteArray::fromHex(sealed.mid(sep + 1).toLatin1());
    return QString::fromUtf8(crypt(databaseKey(keyFile), nonce, data));
}

} // namespace sandbox
