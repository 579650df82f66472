// Applying an import's records to the practice server's database (or to a SQL file).
#include "sandbox/datapump/ImportApplier.h"

#include "sandbox/datapump/DataPumpErrors.h"
#include "sandbox/datapump/DumpFile.h"
#include "sandbox/datapump/SqlFileWriter.h"
#include "sandbox/datapump/SqlText.h"
#include "sandbox/datapump/TableLoad.h"
#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/SqliteDb.h"
#include "sandbox/storage/SqliteStmt.h"
#include "sandbox/storage/TableKeys.h"

#include <QRegularExpression>

namespace sandbox::datapump {

using sqltext::qualified;
using sqltext::quoted;

namespace {

// rowBytes() of a value as a 'D' record holds it: text counts its UTF-16 units, as a QString would.
double encodedBytes(const dump::RowReader::Value &v)
{
    // A null counts one byte, and any other tag except Text (integer, double or bytes) counts
    // eight, whatever the size of its data.
    if (v.tag == dump::RowReader::Null)
        return 1;
    if (v.tag != dump::RowReader::Text)
        return 8;
    // The UTF-16 length is counted straight from the UTF-8 bytes without decoding them. Every byte
    // that is not a continuation byte (10xxxxxx) starts a character and adds one unit. A lead byte
    // of 0xF0 or more starts a four-byte character, which takes a surrogate pair and adds a second
    // unit.
    qsizetype units = 0;
    for (qsizetype i = 0; i < v.size; ++i) {
        const auto b = quint8(v.data[i]);
        units += (b & 0xC0) != 0x80 ? 1 : 0; // a character starts
        units += b >= 0xF0 ? 1 : 0;          // outside the BMP: a surrogate pair
    }
    // The result is one more than the unit count. For example, "é€😀" is C3 A9, E2 82 AC and F0 9F
    // 98 80: that gives 1 + 1 + 2 = 4 units, so the value counts 5.
    return double(units) + 1;
}

// Each reader tag maps to one bind on the insert. Text and bytes are bound from the reader's
// buffer with their size, so no QVariant is built for them.
void bindEncoded(SqliteStmt &insert, int index, const dump::RowReader::Value &v)
{
    switch (v.tag) {
    case dump::RowReader::Null: insert.bind(index, QVariant()); break;
    case dump::RowReader::Integer: insert.bind(index, QVariant(v.integer)); break;
    case dump::RowReader::Double: insert.bind(index, QVariant(v.real)); break;
    case dump::RowReader::Text: insert.bindText(index, v.data, v.size); break;
    case dump::RowReader::Bytes: insert.bindBytes(index, v.data, v.size); break;
    }
}

// Takes the part after the last '/' or '\' and upper-cases it, so that file names compare
// regardless of separator and case. For example, "/u01/data/Users01.dbf" gives "USERS01.DBF".
QString baseName(const QString &path)
{
    return path.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1).toUpper();
}

// A missing key, or a value that is not a string, yields an empty QString, and callers treat that
// empty string as "absent".
QString text(const QJsonObject &o, const char *key)
{
    return o[QLatin1String(key)].toString();
}

} // namespace

// One Target per table record, kept in m_tables in record order; the table index passed to rows()
// and encodedRows() is a position in that vector.
struct Work::ImportApplier::Target {
    // Set by prepareRows and cleared by rowRefused when the table's load fails; loading() hands
    // out only Targets that have it set.
    bool load = false;       // its rows go into a table of this database
    // One entry per column of the record, in the record's order: 1 where the table has a column of
    // that name, 0 where the value is dropped.
    std::vector<char> bound; // per column of the record: whether the table has it
    // Prepared by prepareRows, with one placeholder per bound column, in record order.
    std::unique_ptr<SqliteStmt> insert;
    // Index into m_result.tables; it stays -1 until prepareRows adds the table's line.
    int result = -1; // its line in the job's result
};

// Whether the job is transportable, and whether it filters schemas, are worked out once here from
// the order. The schema filter counts as present when any setting has kind META and a name
// starting with SCHEMA_.
Work::ImportApplier::ImportApplier(Work &work, WorkResult &result, QString prefix, SqlFileWriter *sqlFile,
                                   RowStager *stager)
    : m_work(work), m_result(result), m_sql(sqlFile), m_stager(stager), m_db(work.m_db), m_order(work.m_order),
      m_settings(work.m_settings), m_prefix(std::move(prefix)),
      m_transportable(m_order.mode == QLatin1String("TRANSPORTABLE")),
      m_schemaFilter(std::any_of(m_order.settings.begin(), m_order.settings.end(), [](const Setting &s) {
          return s.kind == QLatin1String("META") && s.name.startsWith(QLatin1String("SCHEMA_"));
      }))
{}

Work::ImportApplier::~ImportApplier() = default;

// A FULL job takes every schema before any filter is looked at. Without a schema filter, every
// mode other than SCHEMA takes all schemas, and SCHEMA mode takes only the job's owner unless the
// job is privileged. With a filter, the work's selectedSchemas decides.
bool Work::ImportApplier::schemaWanted(const QString &schema)
{
    if (m_order.mode == QLatin1String("FULL"))
        return true;
    if (!m_schemaFilter)
        return m_order.mode != QLatin1String("SCHEMA") || schema == m_order.owner || m_order.privileged;
    return !m_work.selectedSchemas({schema}).isEmpty();
}

// The path of a kind of object in this job's mode: a full job files the objects of the schemas
// under DATABASE_EXPORT/SCHEMA.
QString Work::ImportApplier::objectPath(const QString &type) const
{
    // Only tablespace kinds stay directly under the prefix. For example, with prefix P in a FULL
    // job, "USER" becomes P/SCHEMA/USER while "TABLESPACE" stays P/TABLESPACE; in any other mode
    // both sit directly under P.
    const bool schemaObject = type != QLatin1String("TABLESPACE") && type != QLatin1String("PLUGTS_BLK");
    return m_prefix
           + (m_order.mode == QLatin1String("FULL") && schemaObject ? QStringLiteral("/SCHEMA/") : QStringLiteral("/"))
           + type;
}

// Each object path goes into the result once, in the order the kinds were first met.
void Work::ImportApplier::announce(const QString &type)
{
    if (!m_announced.contains(type)) {
        m_announced.insert(type);
        m_result.objectTypes << objectPath(type);
    }
}

// Only records the error; callers decide whether to go on with the object.
void Work::ImportApplier::fail(int code, const QString &line)
{
    m_result.errors.push_back({code, line});
}

// Whether a count(*) query counts anything.
bool Work::ImportApplier::exists(const char *query, const std::vector<QVariant> &binds)
{
    // A null or non-numeric result converts to 0 and so counts as nothing.
    return m_db.scalar(QLatin1String(query), binds).toLongLong() > 0;
}

// ---- users ----

void Work::ImportApplier::user(const QJsonObject &u)
{
    // Filtering uses the user's name in the dump, before REMAP_SCHEMA, so schema filters name
    // source schemas.
    const QString source = text(u, "name");
    if (!schemaWanted(source) || !m_work.pathIncluded(QStringLiteral("USER")))
        return;
    const QString target = m_settings.remapped("REMAP_SCHEMA", source);
    announce(QStringLiteral("USER"));
    const QString ts = m_settings.remapped("REMAP_TABLESPACE", text(u, "defaultTablespace"));
    // When writing a SQL file, the user is written out with no check against this database and no
    // grants applied here.
    if (m_sql) {
        m_sql->user(objectPath(QStringLiteral("USER")), target, u, ts);
        return;
    }
    // An existing target user is reported before the privilege check, so even an unprivileged job
    // sees that error. No grants are added to it.
    if (exists("SELECT count(*) FROM users WHERE username = ?", {target})) {
        fail(31684, errors::line(31684, QStringLiteral("USER:") + quoted(target)));
        return;
    }
    if (!m_order.privileged) {
        fail(31631, errors::line(39083, QStringLiteral("USER"), errors::line(1031)));
        return;
    }
    // The new id is one past the highest. On an empty users table, max() is NULL, NULL + 1 stays
    // NULL, and toLongLong turns that into id 0.
    const qint64 id = m_db.scalar(QStringLiteral("SELECT max(user_id) + 1 FROM users")).toLongLong();
    m_db.scalar(QStringLiteral("INSERT INTO users(user_id, username, password, account_status, default_tablespace, "
                               "temporary_tablespace, created) VALUES (?,?,?,'OPEN',?,?,?)"),
                {id, target, text(u, "password"), ts, text(u, "temporaryTablespace"), Catalog::now()});
    // Grants go in only after the user row exists, and the catalogue version is bumped once, after
    // all of them.
    systemGrants(target, u);
    roleGrants(target, u);
    Catalog(m_db).bumpVersion();
}

// The user's system privileges and tablespace quotas.
void Work::ImportApplier::systemGrants(const QString &user, const QJsonObject &u)
{
    // The SYSTEM_GRANT path is checked for each privilege, so when it is excluded none is
    // inserted. INSERT OR IGNORE keeps a privilege the user already has from failing.
    for (const QJsonValue &p : u[QStringLiteral("privileges")].toArray())
        if (m_work.pathIncluded(QStringLiteral("SYSTEM_GRANT")))
            m_db.scalar(QStringLiteral("INSERT OR IGNORE INTO sys_privs(grantee, privilege) VALUES (?,?)"),
                        {user, p.toString()});
    // Quotas are stored as unlimited (-1), under the remapped tablespace name.
    for (const QJsonValue &q : u[QStringLiteral("quotas")].toArray())
        if (m_work.pathIncluded(QStringLiteral("TABLESPACE_QUOTA")))
            m_db.scalar(
                QStringLiteral("INSERT OR IGNORE INTO ts_quotas(username, tablespace_name, max_bytes) VALUES (?,?,-1)"),
                {user, m_settings.remapped("REMAP_TABLESPACE", q.toString())});
}

// The roles granted to the user, those this database has.
void Work::ImportApplier::roleGrants(const QString &user, const QJsonObject &u)
{
    // Each element is an object holding the role name and an "admin" string.
    for (const QJsonValue &v : u[QStringLiteral("roles")].toArray()) {
        const QString role = v.toObject()[QStringLiteral("role")].toString();
        // Excluding ROLE_GRANT stops the loop at its first role, so nothing is announced.
        // ROLE_GRANT is announced only when at least one role is present.
        if (!m_work.pathIncluded(QStringLiteral("ROLE_GRANT")))
            break;
        announce(QStringLiteral("ROLE_GRANT"));
        // A role this database lacks fails only its own grant; the remaining roles are still
        // tried.
        if (!exists("SELECT count(*) FROM roles WHERE role = ?", {role})) {
            fail(1919, errors::line(39083, QStringLiteral("ROLE_GRANT"), errors::line(1919, role)));
            continue;
        }
        m_db.scalar(
            QStringLiteral("INSERT OR IGNORE INTO role_privs(grantee, granted_role, admin_option) VALUES (?,?,?)"),
            {user, role, v.toObject()[QStringLiteral("admin")].toString()});
    }
}

// ---- tablespaces ----

void Work::ImportApplier::tablespace(const QJsonObject &ts)
{
    // The name is remapped first, so any error about the data file names the target tablespace.
    const QString name = m_settings.remapped("REMAP_TABLESPACE", text(ts, "name"));
    QString file;
    // The file is resolved before the path filter is checked, so a transportable datafile that
    // cannot be found is reported even when TABLESPACE is excluded.
    if (!tablespaceFile(ts, name, file))
        return;
    // A transportable job plugs its tablespaces in even when the TABLESPACE path is excluded.
    if (!m_work.pathIncluded(QStringLiteral("TABLESPACE")) && !m_transportable)
        return;
    announce(m_transportable ? QStringLiteral("PLUGTS_BLK") : QStringLiteral("TABLESPACE"));
    if (m_sql) {
        // A record without a block size is written with 8192.
        m_sql->tablespace(m_prefix, name, file, ts[QStringLiteral("blockSize")].toInt(8192));
        return;
    }
    // The catalogue version is bumped only when a row was inserted.
    if (!createTablespace(ts, name, file))
        return;
    Catalog(m_db).bumpVersion();
}

// The tablespace's data file after REMAP_DATAFILE; a transportable import plugs in the file of that
// name among its TABLESPACE_DATAFILEs (false when none has it: the error is in the result).
bool Work::ImportApplier::tablespaceFile(const QJsonObject &ts, const QString &name, QString &file)
{
    // The file goes through REMAP_DATAFILE first. A transportable job then matches it against the
    // given datafiles by base name alone: "/old/users01.dbf" matches "/new/USERS01.DBF", and the
    // file becomes that full given path.
    file = m_settings.remappedDatafile(text(ts, "file"));
    if (!m_transportable)
        return true;
    const QStringList &datafiles = m_settings.tablespaceDatafiles;
    const auto found = std::find_if(datafiles.begin(), datafiles.end(),
                                    [&](const QString &d) { return baseName(d) == baseName(file); });
    // The tablespace is dropped when none of the given datafiles has the name; the caller then
    // neither announces nor creates it.
    if (found == datafiles.end()) {
        fail(39123, errors::line(39123, errors::line(19721, 6, name)));
        return false;
    }
    file = *found;
    return true;
}

bool Work::ImportApplier::createTablespace(const QJsonObject &ts, const QString &name, const QString &file)
{
    const QString object = QStringLiteral("TABLESPACE:") + quoted(name);
    // An existing tablespace name is an error in both modes, with a different code for a
    // transportable plug, and nothing is inserted.
    if (exists("SELECT count(*) FROM tablespaces WHERE tablespace_name = ?", {name})) {
        if (m_transportable)
            fail(29349, errors::line(39123, errors::line(29349, name)));
        else
            fail(31684, errors::line(31684, object));
        return false;
    }
    // A data file already used by another tablespace, compared by full path without regard to
    // case, is refused only outside transportable jobs and when datafiles are not to be reused.
    if (!m_transportable && !m_settings.reuseDatafiles
        && exists("SELECT count(*) FROM tablespaces WHERE upper(file_name) = upper(?)", {file})) {
        fail(1119, errors::line(39083, object, errors::line(1119, file) + QLatin1Char('\n') + errors::line(27038)));
        return false;
    }
    // Privilege is checked last, so existence errors are reported even to unprivileged jobs.
    if (!m_order.privileged) {
        fail(31631, errors::line(39083, object, errors::line(1031)));
        return false;
    }
    // A plugged tablespace always goes in READ ONLY, whatever status the record gives. Block size
    // defaults to 8192.
    m_db.scalar(
        QStringLiteral(
            "INSERT INTO tablespaces(tablespace_name, status, contents, file_name, block_size) VALUES (?,?,?,?,?)"),
        {name, m_transportable ? QStringLiteral("READ ONLY") : text(ts, "status"), text(ts, "contents"), file,
         ts[QStringLiteral("blockSize")].toInt(8192)});
    return true;
}

// ---- sequences ----

void Work::ImportApplier::sequence(const QJsonObject &q)
{
    // The owner is read before remapping, because schema, path and name filters all work on source
    // names.
    const QString sourceOwner = text(q, "owner");
    const QString name = text(q, "name");
    // Sequences belong to schema and full jobs only.
    if ((m_order.mode != QLatin1String("SCHEMA") && m_order.mode != QLatin1String("FULL")) || !schemaWanted(sourceOwner)
        || !m_work.pathIncluded(QStringLiteral("SEQUENCE"))
        || !m_work.nameIncluded(sourceOwner, name, QStringLiteral("SEQUENCE")))
        return;
    // Remapping happens only after every filter has kept the sequence.
    const QString owner = m_settings.remapped("REMAP_SCHEMA", sourceOwner);
    announce(QStringLiteral("SEQUENCE/SEQUENCE"));
    // The SQL file receives the sequence as is; only direct application checks privilege, owner
    // and name clashes.
    if (m_sql)
        m_sql->sequence(objectPath(QStringLiteral("SEQUENCE/SEQUENCE")), owner, name, q);
    else
        createSequence(q, owner, name);
}

void Work::ImportApplier::createSequence(const QJsonObject &q, const QString &owner, const QString &name)
{
    const QString object = QStringLiteral("SEQUENCE:") + qualified(owner, name);
    // Checks run in this order: privilege over another schema, then that the owner exists, then
    // that no name clash exists. The first failure is the one reported.
    if (owner != m_order.owner && !m_order.privileged) {
        fail(31631, errors::line(39083, object, errors::line(1031)));
        return;
    }
    if (!exists("SELECT count(*) FROM users WHERE username = ?", {owner})) {
        fail(1918, errors::line(39083, object, errors::line(1918, owner)));
        return;
    }
    // The clash test covers an object of any type with that name in the owner's schema, not only
    // sequences.
    if (exists("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ?", {owner, name})) {
        fail(31684, errors::line(31684, object));
        return;
    }
    auto number = [&](const char *key) { return sqltext::number(q, key); };
    // The values are positional, so their order must match the column order of the sequences
    // table.
    m_db.scalar(QStringLiteral("INSERT INTO sequences VALUES (?,?,?,?,?,?,?,?,?)"),
                {owner, name, number("minValue"), number("maxValue"), number("increment"), text(q, "cycleFlag"),
                 text(q, "order"), number("cache"), number("lastNumber")});
    // The sequence is registered as an object so that later name checks see it, and then the
    // version is bumped.
    Catalog cat(m_db);
    cat.addObject(owner, name, QStringLiteral("SEQUENCE"));
    cat.bumpVersion();
}

// ---- tables ----

bool Work::ImportApplier::table(const QJsonObject &t)
{
    // A Target is added before any filter can return, so every table record keeps its position in
    // m_tables. A skipped table leaves a Target whose load is false, and loading() ignores its
    // rows.
    m_tables.emplace_back();
    // A record without the table's definition carries only what hangs on it (indexes,
    // constraints, rows), for a table that must already be there.
    const bool definition = t[QStringLiteral("definition")].toBool(true);
    // Returning false here means no rows load for the record.
    if (!tableSelected(t, definition))
        return false;
    const QString sourceOwner = text(t, "owner");
    // Owner, table name and tablespace are all remapped together; the table remap takes the source
    // owner as well as the name.
    Names n{m_settings.remapped("REMAP_SCHEMA", sourceOwner), m_settings.remappedTable(sourceOwner, text(t, "name")),
            m_settings.remapped("REMAP_TABLESPACE", text(t, "tablespace"))};
    // A definition is created only when metadata is included by the settings and the record does
    // not turn metadata off (on by default).
    const bool metadata = m_settings.includeMetadata && t[QStringLiteral("metadata")].toBool(true) && definition;
    // Outside SQL-file mode, a record carrying only dependents needs its table to exist already;
    // if it is missing, every included dependent is reported as failed.
    if (!definition && !m_sql) {
        // Only the dependents travel: they go onto the table already there, or fail as their
        // creation fails without it.
        if (!exists("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?", {n.owner, n.name})) {
            dependentsFail(t, n);
            return false;
        }
    } else if (definition) {
        // Only records carrying a definition announce TABLE/TABLE.
        announce(QStringLiteral("TABLE/TABLE"));
    }
    // In SQL-file mode a table always returns false, so its rows are never prepared; loading()
    // refuses SQL-file jobs as well.
    if (m_sql) {
        if (metadata)
            m_sql->table(objectPath(QStringLiteral("TABLE/TABLE")), n.owner, n.name,
                         t[QStringLiteral("columns")].toArray(), n.tablespace);
        return false;
    }
    // Both the privilege and the schema's existence are checked before anything is replaced or
    // created.
    if (!mayCreateIn(QStringLiteral("TABLE:") + qualified(n.owner, n.name), n))
        return false;
    // TABLE_EXISTS_ACTION runs here. It may drop the table (REPLACE) or skip it, so whether the
    // table exists is asked again afterwards.
    if (definition && !replaceExisting(n, metadata))
        return false;
    // True for a table this job kept, or for a dependents-only record whose table was already
    // there.
    const bool nowExists = exists("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?", {n.owner, n.name});
    // A table that is missing, or was just dropped by REPLACE, is created from the record.
    if (!nowExists && definition) {
        if (!createTable(t, n, metadata))
            return false;
        // Rows loaded now go into the new table before its keys are made, as Data Pump loads
        // them (building an index over rows is quicker than keeping it row by row); staged rows
        // load later, into a table whose keys hold already.
        if (!m_stager) {
            // Indexes, constraints and grants are created right away, but the check that keys hold
            // is put off to finish(), after the rows are in.
            indexes(t[QStringLiteral("indexes")].toArray(), n, n.tablespace);
            constraints(t[QStringLiteral("constraints")].toArray(), n);
            grants(t[QStringLiteral("grants")].toArray(), n);
            Catalog(m_db).bumpVersion();
            // Kept for finish(), which must run after the last rows of this job have loaded.
            m_keysAfterRows.push_back(n);
            // Returns true with the insert prepared, so that later row batches can reach this
            // table.
            prepareRows(m_tables.back(), n, t[QStringLiteral("columns")].toArray());
            return true;
        }
    } else if (definition) {
        // A table kept by TRUNCATE or APPEND only receives rows; the record's indexes, constraints
        // and grants are not applied to it.
        prepareRows(m_tables.back(), n, t[QStringLiteral("columns")].toArray());
        return true;
    }
    // Reached for a new table when rows are staged, or for a dependents-only record on an existing
    // table: keys are enforced at once, before any rows arrive.
    indexes(t[QStringLiteral("indexes")].toArray(), n, n.tablespace);
    constraints(t[QStringLiteral("constraints")].toArray(), n);
    holdKeys(n);
    grants(t[QStringLiteral("grants")].toArray(), n);
    Catalog(m_db).bumpVersion();
    prepareRows(m_tables.back(), n, t[QStringLiteral("columns")].toArray());
    return true;
}

// Enforces the keys that table() put off. It must be called after every batch of rows. Clearing
// the list means a second call does nothing.
void Work::ImportApplier::finish()
{
    for (const Names &n : m_keysAfterRows)
        holdKeys(n);
    m_keysAfterRows.clear();
}

// The storage holds the table's keys and unique indexes. One the rows break is not made: it
// leaves the catalogue with the error Oracle gives for its creation.
void Work::ImportApplier::holdKeys(const Names &n)
{
    // enforce() returns the "owner.name" of a key or unique index that the rows break, or an empty
    // string once all of them hold. Each broken one is reported and removed from the catalogue,
    // and then enforce() is asked again.
    TableKeys keys(m_db);
    for (QString broken = keys.enforce(n.owner, n.name); !broken.isEmpty(); broken = keys.enforce(n.owner, n.name)) {
        // The text is split at the first dot: "HR.EMP_PK" gives owner HR and name EMP_PK.
        const QString owner = broken.section(QLatin1Char('.'), 0, 0);
        const QString name = broken.section(QLatin1Char('.'), 1);
        const QString type =
            m_db.scalar(
                    QStringLiteral("SELECT constraint_type FROM constraints WHERE owner = ? AND constraint_name = ?"),
                    {owner, name})
                .toString();
        // With no constraint row of that name, the broken object is taken to be a unique index
        // that stands alone.
        if (type.isEmpty()) {
            fail(1452, errors::line(39083, QStringLiteral("INDEX:") + qualified(owner, name),
                                    ora::uniqueIndexNotValid().message()));
        } else {
            // Type P gets the primary-key error; every other constraint type gets the unique-key
            // error.
            const db::DbError e =
                type == QLatin1String("P") ? ora::primaryKeyNotValid(broken) : ora::uniqueKeyNotValid(broken);
            fail(e.oraCode(), errors::line(39083, QStringLiteral("CONSTRAINT:") + qualified(owner, name), e.message()));
        }
        // The numbered binds ?1 and ?2 let the same two values serve every statement. They remove
        // the constraint, its columns, the index of the same name, its columns and its object row,
        // so the next enforce() does not return this object again.
        for (const char *sql : {"DELETE FROM constraints WHERE owner = ?1 AND constraint_name = ?2",
                                "DELETE FROM cons_columns WHERE owner = ?1 AND constraint_name = ?2",
                                "DELETE FROM indexes WHERE owner = ?1 AND index_name = ?2",
                                "DELETE FROM ind_columns WHERE index_owner = ?1 AND index_name = ?2",
                                "DELETE FROM objects WHERE owner = ?1 AND object_name = ?2 AND object_type = 'INDEX'"})
            m_db.scalar(QLatin1String(sql), {owner, name});
    }
}

// Whether the job's schemas, object paths and name filters keep the table (for a record without
// the definition: anything that hangs on it).
bool Work::ImportApplier::tableSelected(const QJsonObject &t, bool definition)
{
    const QString owner = text(t, "owner");
    if (!schemaWanted(owner))
        return false;
    // A record with the definition is kept only when TABLE is included. A record without it is
    // also kept when any one of its dependent kinds is included.
    bool wanted = m_work.pathIncluded(QStringLiteral("TABLE"));
    if (!definition)
        for (const char *kind : {"TABLE_DATA", "INDEX", "CONSTRAINT", "REF_CONSTRAINT", "OBJECT_GRANT"})
            wanted = wanted || m_work.pathIncluded(QLatin1String(kind));
    // Name filters see the source owner and table name, before remapping.
    return wanted && m_work.nameIncluded(owner, text(t, "name"), QStringLiteral("TABLE"));
}

// The errors of a table's dependents (and rows) whose table is not there.
void Work::ImportApplier::dependentsFail(const QJsonObject &t, const Names &n)
{
    // Indexes are reported as INDEX, constraints of type R as REF_CONSTRAINT, and other
    // constraints as CONSTRAINT. Each is reported only when its path is included, under the
    // remapped owner.
    for (const char *key : {"indexes", "constraints"})
        for (const QJsonValue &v : t[QLatin1String(key)].toArray()) {
            const QString kind = QLatin1String(key) == QLatin1String("indexes") ? QStringLiteral("INDEX")
                                 : v.toObject()[QStringLiteral("type")].toString() == QLatin1String("R")
                                     ? QStringLiteral("REF_CONSTRAINT")
                                     : QStringLiteral("CONSTRAINT");
            if (m_work.pathIncluded(kind))
                fail(942, errors::line(39083,
                                       kind + QLatin1Char(':')
                                           + qualified(n.owner, v.toObject()[QStringLiteral("name")].toString()),
                                       errors::line(942)));
        }
    // The rows get their own error when TABLE_DATA is included, since they have no table to go
    // into.
    if (m_work.pathIncluded(QStringLiteral("TABLE_DATA")))
        fail(942, errors::line(31693, qualified(n.owner, n.name), errors::line(942)));
}

// Whether the job's owner may create the object in the schema, and the schema is there.
bool Work::ImportApplier::mayCreateIn(const QString &object, const Names &n)
{
    // Acting in another schema needs a privileged job. The schema must also exist, which holds
    // even for a privileged job.
    if (n.owner != m_order.owner && !m_order.privileged) {
        fail(31631, errors::line(39083, object, errors::line(1031)));
        return false;
    }
    if (!exists("SELECT count(*) FROM users WHERE username = ?", {n.owner})) {
        fail(1918, errors::line(39083, object, errors::line(1918, n.owner)));
        return false;
    }
    return true;
}

// TABLE_EXISTS_ACTION on a table already there: false when the table is skipped.
bool Work::ImportApplier::replaceExisting(const Names &n, bool metadata)
{
    // With no such table, there is nothing to resolve and creation goes ahead.
    if (!exists("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?", {n.owner, n.name}))
        return true;
    const QString &action = m_settings.tableExistsAction;
    const QString table = qualified(n.owner, n.name);
    // SKIP reports the table and returns false, so neither dependents nor rows are applied.
    if (action == QLatin1String("SKIP")) {
        fail(39151, errors::line(39151, table));
        return false;
    }
    // REPLACE drops the table only when a new definition will be created. Without metadata it
    // falls through to the last branch and keeps the table.
    if (action == QLatin1String("REPLACE") && metadata) {
        Catalog(m_db).dropTable(n.owner, n.name);
    } else if (action == QLatin1String("TRUNCATE")) {
        // TRUNCATE empties the table's storage but keeps its definition, keys and indexes. The
        // rows then load into the emptied table.
        m_db.exec(QStringLiteral("DELETE FROM main.") + Catalog::storageName(n.owner, n.name));
        fail(39153, errors::line(39153, table));
    } else {
        // APPEND, any other action, and REPLACE without metadata keep the table and its rows; the
        // new rows are added to them.
        fail(39152, errors::line(39152, table));
    }
    // Every action except SKIP lets the table go on to its rows.
    return true;
}

// Creates the table in its tablespace (the owner's default when the segment attributes are
// dropped or the tablespace is not here); false when it is not created.
bool Work::ImportApplier::createTable(const QJsonObject &t, Names &n, bool metadata)
{
    // Without metadata there is no definition to create from, so the record's rows are reported as
    // having no table.
    if (!metadata) {
        fail(942, errors::line(31693, qualified(n.owner, n.name), errors::line(942)));
        return false;
    }
    const QString userDefault =
        m_db.scalar(QStringLiteral("SELECT default_tablespace FROM users WHERE username = ?"), {n.owner}).toString();
    // An empty tablespace name counts as not here, and so does a name this database lacks.
    const bool tablespaceHere =
        !n.tablespace.isEmpty() && exists("SELECT count(*) FROM tablespaces WHERE tablespace_name = ?", {n.tablespace});
    // A transportable table lives in its plugged tablespace or not at all.
    if (m_transportable && !tablespaceHere)
        return false;
    // For example, a table in tablespace DATA, when DATA is absent or segment attributes are off,
    // goes into the owner's default tablespace. Indexes given this fallback use the same one.
    if (!m_settings.segmentAttributes || !tablespaceHere)
        n.tablespace = userDefault;
    Catalog(m_db).createTable(tableDef(t, n));
    return true;
}

// Column length defaults to 0, precision and scale to -1, and nullable to true when the record
// leaves them out.
TableDef Work::ImportApplier::tableDef(const QJsonObject &t, const Names &n) const
{
    TableDef def;
    def.owner = n.owner;
    def.name = n.name;
    def.tablespace = n.tablespace;
    for (const QJsonValue &v : t[QStringLiteral("columns")].toArray()) {
        const QJsonObject c = v.toObject();
        def.columns.push_back({text(c, "name"), text(c, "type"), c[QStringLiteral("length")].toInt(),
                               c[QStringLiteral("precision")].toInt(-1), c[QStringLiteral("scale")].toInt(-1),
                               c[QStringLiteral("nullable")].toBool(true)});
    }
    // MERGE and DEPARTITION make one table of the partitions.
    const QString &options = m_settings.partitionOptions;
    // Returning before the partition key and partitions are set leaves a plain, unpartitioned
    // table.
    if (options == QLatin1String("MERGE") || options == QLatin1String("DEPARTITION"))
        return def;
    def.partitionKey = text(t, "partitionKey");
    for (const QJsonValue &v : t[QStringLiteral("partitions")].toArray()) {
        const QJsonObject p = v.toObject();
        // Each partition's tablespace is remapped on its own.
        def.partitions.push_back(
            {text(p, "name"), text(p, "highValue"), m_settings.remapped("REMAP_TABLESPACE", text(p, "tablespace"))});
    }
    return def;
}

// The table's indexes in the new owner's schema, those not there yet.
void Work::ImportApplier::indexes(const QJsonArray &list, const Names &n, const QString &fallbackTablespace)
{
    Catalog cat(m_db);
    for (const QJsonValue &v : list) {
        const QJsonObject i = v.toObject();
        const QString index = text(i, "name");
        // An index is skipped without an error when INDEX is excluded, or when any object of that
        // name already exists in the owner's schema.
        if (!m_work.pathIncluded(QStringLiteral("INDEX"))
            || exists("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ?", {n.owner, index}))
            continue;
        announce(QStringLiteral("TABLE/INDEX/INDEX"));
        // Both the index and its table belong to the remapped owner. With segment attributes kept,
        // the record's remapped tablespace is used; otherwise the table's fallback.
        m_db.scalar(QStringLiteral("INSERT INTO indexes VALUES (?,?,?,?,?,?,?)"),
                    {n.owner, index, text(i, "type"), n.owner, n.name, text(i, "uniqueness"),
                     m_settings.segmentAttributes ? m_settings.remapped("REMAP_TABLESPACE", text(i, "tablespace"))
                                                  : fallbackTablespace});
        // Column positions count from 1, in the record's order.
        int position = 0;
        for (const QJsonValue &c : i[QStringLiteral("columns")].toArray())
            m_db.scalar(QStringLiteral("INSERT OR IGNORE INTO ind_columns VALUES (?,?,?,?,?,?,'ASC')"),
                        {n.owner, index, n.owner, n.name, c.toString(), ++position});
        // Registering the index as an object is what makes a later record with the same index name
        // skip it.
        cat.addObject(n.owner, index, QStringLiteral("INDEX"));
    }
}

// The table's constraints in the new owner's schema, those not there yet.
void Work::ImportApplier::constraints(const QJsonArray &list, const Names &n)
{
    // Empty strings in the record are stored as NULL rather than as empty text.
    auto nullIfEmpty = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    for (const QJsonValue &v : list) {
        const QJsonObject c = v.toObject();
        const QString constraint = text(c, "name");
        const bool referential = text(c, "type") == QLatin1String("R");
        // A constraint is skipped without an error when its path is excluded or its name already
        // exists in the owner's schema.
        if (!m_work.pathIncluded(referential ? QStringLiteral("REF_CONSTRAINT") : QStringLiteral("CONSTRAINT"))
            || exists("SELECT count(*) FROM constraints WHERE owner = ? AND constraint_name = ?",
                      {n.owner, constraint}))
            continue;
        announce(referential ? QStringLiteral("TABLE/CONSTRAINT/REF_CONSTRAINT")
                             : QStringLiteral("TABLE/CONSTRAINT/CONSTRAINT"));
        // The referenced owner follows REMAP_SCHEMA like the table's owner. The referenced
        // constraint name is kept as given.
        const QString rOwner = text(c, "rOwner");
        m_db.scalar(QStringLiteral("INSERT INTO constraints(owner, constraint_name, constraint_type, table_name, "
                                   "search_condition, r_owner, r_constraint_name, status) VALUES (?,?,?,?,?,?,?,?)"),
                    {n.owner, constraint, text(c, "type"), n.name, nullIfEmpty(text(c, "condition")),
                     rOwner.isEmpty() ? QVariant() : QVariant(m_settings.remapped("REMAP_SCHEMA", rOwner)),
                     nullIfEmpty(text(c, "rName")),
                     text(c, "status").isEmpty() ? QStringLiteral("ENABLED") : text(c, "status")});
        int position = 0;
        // Column positions count from 1; INSERT OR IGNORE leaves a duplicate column row quiet.
        for (const QJsonValue &column : c[QStringLiteral("columns")].toArray())
            m_db.scalar(QStringLiteral("INSERT OR IGNORE INTO cons_columns VALUES (?,?,?,?,?)"),
                        {n.owner, constraint, n.name, column.toString(), ++position});
    }
}

// Grants of the owner on the table, to grantees this database has.
void Work::ImportApplier::grants(const QJsonArray &list, const Names &n)
{
    for (const QJsonValue &v : list) {
        // Excluding OBJECT_GRANT stops at the first grant, so nothing is announced or inserted.
        if (!m_work.pathIncluded(QStringLiteral("OBJECT_GRANT")))
            break;
        const QJsonObject g = v.toObject();
        // The grantee follows REMAP_SCHEMA, so a grant to a remapped schema reaches its new name.
        const QString grantee = m_settings.remapped("REMAP_SCHEMA", text(g, "grantee"));
        announce(QStringLiteral("TABLE/GRANT/OWNER_GRANT/OBJECT_GRANT"));
        // PUBLIC needs no lookup. Any other grantee must exist as a user or as a role; the two
        // counts are added and compared with zero.
        if (grantee != QLatin1String("PUBLIC")
            && !exists("SELECT (SELECT count(*) FROM users WHERE username = ?) + (SELECT count(*) FROM roles WHERE "
                       "role = ?)",
                       {grantee, grantee})) {
            fail(1917, errors::line(39083, QStringLiteral("OBJECT_GRANT"), errors::line(1917, grantee)));
            continue;
        }
        // The table's owner is recorded as the grantor. Grantable defaults to NO.
        m_db.scalar(QStringLiteral("INSERT OR IGNORE INTO obj_privs VALUES (?,?,?,?,?,?)"),
                    {grantee, n.owner, n.name, n.owner, text(g, "privilege"),
                     text(g, "grantable").isEmpty() ? QStringLiteral("NO") : text(g, "grantable")});
    }
}

// ---- rows ----

// Rows go into the columns both sides have, by name.
void Work::ImportApplier::prepareRows(Target &target, const Names &n, const QJsonArray &columns)
{
    // These are the columns the table in this database has now, which can differ from the record's
    // columns when the table already existed.
    QSet<QString> present;
    for (const auto &r : m_db.rows(QStringLiteral("SELECT column_name FROM tab_columns WHERE owner = ? AND "
                                                  "table_name = ?"),
                                   {n.owner, n.name}))
        present.insert(r[0].toString());
    QStringList names, marks;
    // bound follows the record's column order, so value i of a row lines up with bound[i]. For
    // record columns A, B, C on a table with A and C, bound is 1,0,1 and the insert names quoted A
    // and C with two placeholders.
    for (const QJsonValue &v : columns) {
        const QString c = v.toObject()[QStringLiteral("name")].toString();
        target.bound.push_back(present.contains(c) ? 1 : 0);
        if (present.contains(c)) {
            names << quoted(c);
            marks << QStringLiteral("?");
        }
    }
    const QString insertSql =
        QStringLiteral("INSERT INTO main.%1(%2) VALUES (%3)")
            .arg(Catalog::storageName(n.owner, n.name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // One statement is prepared per table and reused for every row, being reset before each.
    target.insert = m_db.prepare(insertSql);
    target.load = true;
    // The table's result line starts with 0 rows and 4096 bytes, the same values rowRefused
    // restores when the load fails.
    m_result.tables.push_back({n.owner, n.name, 0, 4096, insertSql});
    // The last rowid before any row loads; undoLoad removes what came after it if the load fails.
    m_result.tables.back().rowidMark = lastRowid(m_db, n.owner, n.name);
    target.result = int(m_result.tables.size() - 1);
}

// The table whose rows load, when the job loads the rows of the record's table.
Work::ImportApplier::Target *Work::ImportApplier::loading(int table)
{
    // Returns null for an index out of range, for a table not loading (skipped, or its load
    // already failed), and in SQL-file mode.
    if (table < 0 || size_t(table) >= m_tables.size() || !m_tables[size_t(table)].load || m_sql)
        return nullptr;
    if (!m_work.pathIncluded(QStringLiteral("TABLE_DATA")))
        return nullptr;
    // TABLE_DATA is announced only once rows actually reach a loading table.
    announce(QStringLiteral("TABLE/TABLE_DATA"));
    return &m_tables[size_t(table)];
}

// A row the table refuses. SKIP_CONSTRAINT_ERRORS leaves it out; otherwise the table's load
// fails whole: the rows it took go again and the rest are not read. False when the load stops.
bool Work::ImportApplier::rowRefused(Target &target, const SqliteError &e)
{
    // Everything is counted on the table's line in the result, found through the Target's index.
    TableResult &tr = m_result.tables[size_t(target.result)];
    const QString refused = refusedRowLine(m_db, e.message());
    // Refused rows are counted, and the first refusal's text is kept as the table's error; later
    // ones add only to the count.
    if (m_settings.skipConstraintErrors) {
        if (tr.rejected++ == 0)
            tr.rejectedError = refused;
        return true;
    }
    // Rows inserted since prepareRows are removed, and the counters go back to their starting
    // values.
    undoLoad(m_db, tr.owner, tr.name, tr.rowidMark);
    tr.rows = 0;
    tr.bytes = 4096;
    tr.failed = true;
    // The error code is read from the five characters at position 4 of the refused line; anything
    // that is not a number there gives 0.
    fail(refused.mid(4, 5).toInt(), errors::line(31693, qualified(tr.owner, tr.name), refused));
    // With load cleared, loading() turns away every later batch for this table.
    target.load = false;
    return false;
}

void Work::ImportApplier::rows(int table, const std::vector<std::vector<QVariant>> &rows)
{
    Target *target = loading(table);
    if (!target)
        return;
    TableResult &tr = m_result.tables[size_t(target->result)];
    const std::vector<char> &bound = target->bound;
    for (const auto &row : rows) {
        // Values beyond the record's columns are ignored.
        const size_t values = std::min(row.size(), bound.size());
        // The size is worked out once and counted either as staged or as loaded.
        const double bytes = rowBytes(row);
        // With a stager, only the bound values are handed over under the table's result index, and
        // they count as staged, not loaded.
        if (m_stager) {
            std::vector<QVariant> kept;
            for (size_t i = 0; i < values; ++i)
                if (bound[i])
                    kept.push_back(row[i]);
            m_stager->stage(target->result, bytes, kept);
            ++tr.staged;
            tr.stagedBytes += bytes;
            continue;
        }
        SqliteStmt &insert = *target->insert;
        insert.reset();
        int bind = 0;
        // Binds are numbered from 1 and advance only on bound columns, matching the placeholders
        // prepareRows wrote.
        for (size_t i = 0; i < values; ++i)
            if (bound[i])
                insert.bind(++bind, row[i]);
        try {
            insert.step();
        } catch (const SqliteError &e) {
            // On true the refused row is left out and the batch goes on. On false the load has
            // been undone, so the rest of the batch is dropped.
            if (rowRefused(*target, e))
                continue;
            return;
        }
        // Only rows the insert accepted are counted.
        ++tr.rows;
        tr.bytes += bytes;
    }
}

// The rows of a record as it holds them, bound into the insert value by value (what rows() does,
// without making QVariants of them).
void Work::ImportApplier::encodedRows(int table, const QByteArray &encoded)
{
    Target *target = loading(table);
    if (!target)
        return;
    TableResult &tr = m_result.tables[size_t(target->result)];
    SqliteStmt &insert = *target->insert;
    const std::vector<char> &bound = target->bound;
    // Values past the record's columns are read, so the reader moves on, but they are never bound.
    const int columns = int(bound.size());
    dump::RowReader reader(encoded);
    dump::RowReader::Value v;
    int values = 0;
    // row() gives the number of values in the next row, and false when there are no more rows.
    while (reader.row(values)) {
        insert.reset();
        int bind = 0;
        // Each row counts 3 bytes plus its values. For example, an integer and the text "ab" give
        // 3 + 8 + 3 = 14.
        double bytes = 3;
        // Stops early when the reader has no further value, so the insert then runs with fewer new
        // binds.
        for (int i = 0; i < values && reader.value(v); ++i) {
            bytes += encodedBytes(v);
            if (i < columns && bound[size_t(i)])
                bindEncoded(insert, ++bind, v);
        }
        try {
            insert.step();
        } catch (const SqliteError &e) {
            // The same rule as in rows(): a refused row is skipped, or the whole load stops.
            if (rowRefused(*target, e))
                continue;
            return;
        }
        ++tr.rows;
        tr.bytes += bytes;
    }
}

} // namespace sandbox::datapump
