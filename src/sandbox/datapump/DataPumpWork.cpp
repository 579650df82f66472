// Exports, imports and SQL files of the sandbox's Data Pump jobs.
#include "sandbox/datapump/DataPumpWork.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPumpErrors.h"

#include "db/DbError.h"
#include "sandbox/datapump/DumpFile.h"
#include "sandbox/datapump/TableLoad.h"
#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/ExportPaths.h"
#include "sandbox/storage/SqliteDb.h"
#include "sandbox/storage/SqliteStmt.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <functional>
#include <optional>

namespace sandbox::datapump {

namespace {

constexpr int chunkRows = 2000;

QString quoted(const QString &s)
{
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
QString qualified(const QString &owner, const QString &name)
{
    return quoted(owner) + QLatin1Char('.') + quoted(name);
}

QString modePrefix(const QString &mode)
{
    if (mode == QLatin1String("FULL"))
        return QStringLiteral("DATABASE_EXPORT");
    if (mode == QLatin1String("SCHEMA"))
        return QStringLiteral("SCHEMA_EXPORT");
    if (mode == QLatin1String("TRANSPORTABLE"))
        return QStringLiteral("TRANSPORTABLE_EXPORT");
    return QStringLiteral("TABLE_EXPORT");
}

// Oracle's type text of a column for DDL: VARCHAR2(14 BYTE), NUMBER(7,2), DATE ...
QString columnType(const QJsonObject &c)
{
    const QString type = c[QStringLiteral("type")].toString();
    const int length = c[QStringLiteral("length")].toInt();
    const int precision = c[QStringLiteral("precision")].toInt(-1);
    const int scale = c[QStringLiteral("scale")].toInt(-1);
    if (type == QLatin1String("VARCHAR2") || type == QLatin1String("CHAR") || type == QLatin1String("NVARCHAR2"))
        return QStringLiteral("%1(%2 BYTE)").arg(type).arg(length);
    if (type == QLatin1String("RAW"))
        return QStringLiteral("RAW(%1)").arg(length);
    if (type == QLatin1String("NUMBER") && precision >= 0)
        return scale >= 0 ? QStringLiteral("NUMBER(%1,%2)").arg(precision).arg(scale)
                          : QStringLiteral("NUMBER(%1)").arg(precision);
    return type;
}

double rowBytes(const std::vector<QVariant> &row)
{
    double n = 3;
    for (const QVariant &v : row)
        n += v.isNull()
                 ? 1
                 : (v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData())->size() + 1 : 8);
    return n;
}

// rowBytes() of a value as a 'D' record holds it: text counts its UTF-16 units, as a QString would.
double encodedBytes(const dump::RowReader::Value &v)
{
    if (v.tag == dump::RowReader::Null)
        return 1;
    if (v.tag != dump::RowReader::Text)
        return 8;
    qsizetype units = 0;
    for (qsizetype i = 0; i < v.size; ++i) {
        const auto b = quint8(v.data[i]);
        units += (b & 0xC0) != 0x80 ? 1 : 0; // a character starts
        units += b >= 0xF0 ? 1 : 0;          // outside the BMP: a surrogate pair
    }
    return double(units) + 1;
}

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

// The practice server's SAMPLE is deterministic: row n (from 1, in the order the table gives its
// rows) is kept when floor(n * percent / 100) passes floor((n - 1) * percent / 100), so the kept
// rows spread evenly and a table of N rows keeps floor(N * percent / 100) of them.
bool sampled(qint64 row, double percent)
{
    return std::floor(double(row) * percent / 100) > std::floor(double(row - 1) * percent / 100);
}

} // namespace

Work::Work(SqliteDb &db, Runner runQuery, WorkOrder order)
    : m_db(db), m_query(std::move(runQuery)), m_order(std::move(order)), m_settings(JobSettings::read(m_order.settings))
{}

QString Work::quoteLiteral(const QString &s) const
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Whether a name satisfies a filter condition (" IN ('A','B')", "LIKE 'E%'", "= 'X'"): the server
// evaluates it as SQL, as Oracle does.
bool Work::matches(const QString &value, const QString &condition)
{
    try {
        std::unique_ptr<db::Cursor> c =
            m_query(QStringLiteral("SELECT 1 FROM dual WHERE %1 %2").arg(quoteLiteral(value), condition));
        std::vector<QVariant> row;
        return c->fetch(row);
    } catch (const db::DbError &) {
        return false;
    }
}

QStringList Work::selectedSchemas(const QStringList &available)
{
    QStringList out;
    for (const QString &schema : available) {
        bool keep = true;
        for (const Setting &s : m_order.settings) {
            if (s.kind != QLatin1String("META") || !s.name.startsWith(QLatin1String("SCHEMA_")))
                continue;
            const QString cond =
                s.name.endsWith(QLatin1String("_LIST")) ? QStringLiteral("IN (") + s.text + QLatin1Char(')') : s.text;
            keep = keep && matches(schema, cond);
        }
        if (keep)
            out << schema;
    }
    return out;
}

bool Work::pathIncluded(const QString &kind)
{
    // The kinds an object of this kind depends on, and then the kind itself, by their paths below
    // the root of a schema export. GRANT stands for object and system grants alike.
    static const QHash<QString, QStringList> chains = {
        {QStringLiteral("TABLE"), {QStringLiteral("TABLE")}},
        {QStringLiteral("TABLE_DATA"), {QStringLiteral("TABLE"), QStringLiteral("TABLE/TABLE_DATA")}},
        {QStringLiteral("INDEX"), {QStringLiteral("TABLE"), QStringLiteral("TABLE/INDEX")}},
        {QStringLiteral("CONSTRAINT"), {QStringLiteral("TABLE"), QStringLiteral("TABLE/CONSTRAINT")}},
        {QStringLiteral("REF_CONSTRAINT"),
         {QStringLiteral("TABLE"), QStringLiteral("TABLE/CONSTRAINT/REF_CONSTRAINT")}},
        {QStringLiteral("USER"), {QStringLiteral("USER")}},
        {QStringLiteral("SYSTEM_GRANT"), {QStringLiteral("GRANT"), QStringLiteral("SYSTEM_GRANT")}},
        {QStringLiteral("OBJECT_GRANT"),
         {QStringLiteral("TABLE"), QStringLiteral("GRANT"), QStringLiteral("TABLE/GRANT/OWNER_GRANT/OBJECT_GRANT")}},
        {QStringLiteral("TABLESPACE_QUOTA"), {QStringLiteral("TABLESPACE_QUOTA")}},
        {QStringLiteral("TABLESPACE"), {QStringLiteral("TABLESPACE")}},
    };
    QStringList chain = chains.value(kind, {kind});
    if (m_order.mode == QLatin1String("FULL") && kind != QLatin1String("TABLESPACE"))
        chain.prepend(QStringLiteral("SCHEMA"));
    QStringList names;
    for (const QString &node : chain)
        names << ExportPaths::forms(m_order.mode, node);
    bool anyInclude = false, included = false;
    for (const Setting &s : m_order.settings) {
        if (s.kind != QLatin1String("META") || !s.name.contains(QLatin1String("_PATH_")))
            continue;
        const QString cond =
            s.name.endsWith(QLatin1String("_LIST")) ? QStringLiteral("IN (") + s.text + QLatin1Char(')') : s.text;
        bool hit = false;
        for (const QString &n : names) {
            const QString key = cond + QLatin1Char('\n') + n;
            if (!m_matched.contains(key))
                m_matched.insert(key, matches(n, cond));
            hit = hit || m_matched.value(key);
        }
        if (s.name.startsWith(QLatin1String("EXCLUDE")) && hit)
            return false;
        if (s.name.startsWith(QLatin1String("INCLUDE"))) {
            anyInclude = true;
            included = included || hit;
        }
    }
    return !anyInclude || included;
}

bool Work::nameIncluded(const QString &owner, const QString &name, const QString &path)
{
    Q_UNUSED(owner);
    for (const Setting &s : m_order.settings) {
        if (s.kind != QLatin1String("META"))
            continue;
        const bool nameFilter = s.name == QLatin1String("NAME_EXPR") || s.name == QLatin1String("NAME_LIST")
                                || s.name == QLatin1String("INCLUDE_NAME_EXPR")
                                || s.name == QLatin1String("EXCLUDE_NAME_EXPR");
        if (!nameFilter)
            continue;
        const QString target = s.path.isEmpty() ? QStringLiteral("TABLE") : s.path;
        if (target != path && !target.endsWith(QLatin1Char('/') + path))
            continue;
        const QString cond =
            s.name == QLatin1String("NAME_LIST") ? QStringLiteral("IN (") + s.text + QLatin1Char(')') : s.text;
        const bool hit = matches(name, cond);
        if (s.name == QLatin1String("EXCLUDE_NAME_EXPR") ? hit : !hit)
            return false;
    }
    return true;
}

std::vector<std::vector<QVariant>> Work::source(const QString &local, const QString &remote,
                                                const std::vector<QVariant> &binds)
{
    if (m_order.link.isEmpty())
        return m_db.rows(local, binds);
    QString sql;
    size_t next = 0;
    for (const QChar c : remote) {
        if (c == QLatin1Char('?') && next < binds.size()) {
            const QVariant &bind = binds[next++];
            const bool number = bind.typeId() == QMetaType::Int || bind.typeId() == QMetaType::Double
                                || bind.typeId() == QMetaType::LongLong;
            sql += number ? bind.toString() : quoteLiteral(bind.toString());
        } else {
            sql += c;
        }
    }
    sql.replace(QLatin1String("@LINK"), QLatin1Char('@') + m_order.link);
    std::vector<std::vector<QVariant>> out;
    std::unique_ptr<db::Cursor> cursor = m_query(sql);
    std::vector<QVariant> row;
    while (cursor->fetch(row))
        out.push_back(row);
    return out;
}

WorkResult Work::run()
{
    if (m_order.operation == QLatin1String("EXPORT"))
        return exportJob();
    return importJob();
}

// ---- export: rows ----

namespace {

// Which rows of a range-partitioned table the partition filters keep: a row belongs to the first
// partition whose bound is above its key.
class PartitionChooser {
public:
    struct Partition {
        QString bound; // "" for MAXVALUE
        bool wanted = false;
    };

    PartitionChooser(int keyColumn, std::vector<Partition> partitions)
        : m_key(keyColumn), m_partitions(std::move(partitions))
    {}

    bool keeps(const std::vector<QVariant> &row) const
    {
        if (m_key < 0 || m_partitions.empty())
            return true;
        const QVariant &key = row[size_t(m_key)];
        for (const Partition &p : m_partitions) {
            bool below = p.bound.isEmpty();
            if (!below) {
                bool numeric = false;
                const double b = p.bound.toDouble(&numeric);
                below = numeric && key.canConvert<double>() && key.typeId() != QMetaType::QString
                            ? key.toDouble() < b
                            : key.toString() < p.bound;
            }
            if (below)
                return p.wanted;
        }
        return false;
    }

private:
    int m_key;
    std::vector<Partition> m_partitions;
};

// The bound of a partition as its HIGH_VALUE gives it: the text of a literal, "" for MAXVALUE.
QString partitionBound(const QString &high)
{
    static const QRegularExpression literal(QStringLiteral("'\\s*([^']*)'"));
    if (high.trimmed().toUpper() == QLatin1String("MAXVALUE"))
        return QString();
    const QRegularExpressionMatch m = literal.match(high);
    return m.hasMatch() ? m.captured(1).trimmed() : high.trimmed();
}

// The chooser of the partition filters (list or expression) of a table whose partitioning key is
// the column keyColumn; matches(name, condition) evaluates a condition on a partition's name.
PartitionChooser choosePartitions(const Setting *list, const Setting *expr, int keyColumn, const QJsonArray &partitions,
                                  const std::function<bool(const QString &, const QString &)> &matches)
{
    std::vector<PartitionChooser::Partition> chosen;
    if ((list || expr) && keyColumn >= 0) {
        const QString condition = list ? QStringLiteral("IN (") + list->text + QLatin1Char(')') : expr->text;
        for (const QJsonValue &v : partitions) {
            const QJsonObject p = v.toObject();
            chosen.push_back({partitionBound(p[QStringLiteral("highValue")].toString()),
                              matches(p[QStringLiteral("name")].toString(), condition)});
        }
    }
    return PartitionChooser(keyColumn, std::move(chosen));
}

} // namespace

struct Work::RowsOut {
    QString owner;
    QString name;
    QString partitionKey; // the partitioning column ("" when not partitioned, or unknown)
    QJsonArray partitions;
    int dumpTable = -1;  // the table's index in the dump file set
    int resultIndex = 0; // its index among the result's tables, which its staged rows carry
};

// Rows go through the writer a chunk at a time; those that find no room (the set is full) wait
// staged for the job to go on with once it has more files.
class Work::RowsSink {
public:
    RowsSink(Work &work, const RowsOut &table, dump::Writer *writer, std::unique_ptr<RowStager> &stager,
             TableResult &tr)
        : m_work(work), m_table(table), m_writer(writer), m_stager(stager), m_tr(tr)
    {
        m_chunk.reserve(chunkRows);
        m_bytes.reserve(chunkRows);
    }

    void add(std::vector<QVariant> &row)
    {
        const double bytes = rowBytes(row);
        if (m_stager) {
            stage(row, bytes);
        } else if (m_writer) {
            m_chunk.push_back(std::move(row));
            m_bytes.push_back(bytes);
            if (m_chunk.size() == size_t(chunkRows))
                flush();
        } else {
            m_tr.bytes += bytes; // an estimate counts them only
            ++m_tr.rows;
        }
    }

    void flush()
    {
        const size_t written = m_chunk.empty() ? 0 : m_writer->rows(m_table.dumpTable, m_chunk);
        for (size_t i = 0; i < m_chunk.size(); ++i) {
            if (i < written) {
                ++m_tr.rows;
                m_tr.bytes += m_bytes[i];
                continue;
            }
            if (!m_stager)
                m_stager = std::make_unique<RowStager>(m_work.m_db, m_work.m_order.guid);
            stage(m_chunk[i], m_bytes[i]);
        }
        m_chunk.clear();
        m_bytes.clear();
    }

private:
    void stage(const std::vector<QVariant> &row, double bytes)
    {
        m_stager->stage(m_table.resultIndex, bytes, row);
        ++m_tr.staged;
        m_tr.stagedBytes += bytes;
    }

    Work &m_work;
    const RowsOut &m_table;
    dump::Writer *m_writer;
    std::unique_ptr<RowStager> &m_stager;
    TableResult &m_tr;
    std::vector<std::vector<QVariant>> m_chunk;
    std::vector<double> m_bytes;
};

bool Work::exportRows(const RowsOut &t, dump::Writer *writer, std::unique_ptr<RowStager> &stager, TableResult &tr,
                      WorkResult &result)
{
    auto dataFilter = [&](const char *name) {
        return datapump::dataFilter(m_order.settings, QLatin1String(name), t.owner, t.name);
    };
    const Setting *subquery = dataFilter("SUBQUERY");
    const Setting *sample = dataFilter("SAMPLE");
    QString sql = QStringLiteral("SELECT * FROM ") + qualified(t.owner, t.name);
    if (!m_order.link.isEmpty())
        sql += QLatin1Char('@') + m_order.link;
    if (subquery)
        sql += QLatin1Char(' ') + subquery->text;
    std::unique_ptr<db::Cursor> cursor;
    try {
        cursor = m_query(sql);
    } catch (const db::DbError &e) {
        result.errors.push_back({e.oraCode(), errors::line(31693, qualified(t.owner, t.name), e.message())});
        return false;
    }
    const PartitionChooser chooser =
        choosePartitions(dataFilter("PARTITION_LIST"), dataFilter("PARTITION_EXPR"),
                         t.partitionKey.isEmpty() ? -1 : int(cursor->columns().indexOf(t.partitionKey)), t.partitions,
                         [this](const QString &value, const QString &condition) { return matches(value, condition); });
    RowsSink sink(*this, t, writer, stager, tr);
    std::vector<QVariant> row;
    qint64 seen = 0;
    while (cursor->fetch(row)) {
        ++seen;
        if ((sample && !sampled(seen, sample->number)) || !chooser.keeps(row))
            continue;
        sink.add(row);
    }
    if (writer)
        sink.flush();
    return true;
}

// ---- export: what it selects ----

// The schemas of the export: the mode's and the filters'.
QStringList Work::exportSchemas(WorkResult &result)
{
    const QString &mode = m_order.mode;
    QStringList all;
    for (const auto &r : source(QStringLiteral("SELECT username FROM users WHERE user_id >= 84 ORDER BY username"),
                                QStringLiteral("SELECT username FROM all_users@LINK WHERE user_id >= 84 ORDER BY "
                                               "username")))
        all << r[0].toString();
    const bool schemaFilter = std::any_of(m_order.settings.begin(), m_order.settings.end(), [](const Setting &s) {
        return s.kind == QLatin1String("META") && s.name.startsWith(QLatin1String("SCHEMA_"));
    });
    QStringList schemas;
    if (mode == QLatin1String("FULL"))
        schemas = all;
    else if (mode == QLatin1String("SCHEMA") || mode == QLatin1String("TABLE"))
        schemas =
            schemaFilter ? selectedSchemas(all + QStringList{QStringLiteral("SYSTEM")}) : QStringList{m_order.owner};
    if (schemaFilter && schemas.isEmpty() && mode == QLatin1String("SCHEMA"))
        result.errors.push_back({39165, errors::line(39165, [&] {
                                     for (const Setting &s : m_order.settings)
                                         if (s.kind == QLatin1String("META")
                                             && s.name.startsWith(QLatin1String("SCHEMA_")))
                                             return QString(s.text).remove(QLatin1Char('\'')).trimmed();
                                     return QString();
                                 }())});
    return schemas;
}

// The tablespaces a tablespace or transportable export chooses; a transportable one needs them
// read-only (ORA-29335 in result otherwise).
QStringList Work::exportTablespaces(WorkResult &result)
{
    const QString &mode = m_order.mode;
    QStringList tablespaces;
    if (mode == QLatin1String("TABLESPACE") || mode == QLatin1String("TRANSPORTABLE")) {
        for (const auto &r : source(QStringLiteral("SELECT tablespace_name FROM tablespaces ORDER BY 1"),
                                    QStringLiteral("SELECT tablespace_name FROM dba_tablespaces@LINK ORDER BY 1"))) {
            const QString ts = r[0].toString();
            bool keep = false;
            for (const Setting &s : m_order.settings)
                if (s.kind == QLatin1String("META") && s.name.startsWith(QLatin1String("TABLESPACE_")))
                    keep = matches(ts, s.name.endsWith(QLatin1String("_LIST"))
                                           ? QStringLiteral("IN (") + s.text + QLatin1Char(')')
                                           : s.text);
            if (keep)
                tablespaces << ts;
        }
        if (mode == QLatin1String("TRANSPORTABLE")) {
            for (const QString &ts : tablespaces)
                if (source(QStringLiteral("SELECT status FROM tablespaces WHERE tablespace_name = ?"),
                           QStringLiteral("SELECT status FROM dba_tablespaces@LINK WHERE tablespace_name = ?"), {ts})
                        .front()[0]
                        .toString()
                    != QLatin1String("READ ONLY"))
                    result.errors.push_back({29335, errors::line(29335, ts)});
        }
    }
    return tablespaces;
}

// The tables of the export: in a tablespace mode those with any part in the chosen tablespaces
// (unprivileged users get only their own), else those of the schemas; the name filters decide,
// and the jobs' master tables never go.
std::vector<Work::SelectedTable> Work::exportTables(const QStringList &schemas, const QStringList &tablespaces)
{
    const QString &mode = m_order.mode;
    std::vector<SelectedTable> tables;
    QSet<QString> masterTables;
    for (const auto &r : m_db.rows(QStringLiteral("SELECT owner_name || '.' || job_name FROM datapump_jobs")))
        masterTables.insert(r[0].toString());
    std::vector<std::vector<QVariant>> rows;
    if (!tablespaces.isEmpty() || mode == QLatin1String("TABLESPACE") || mode == QLatin1String("TRANSPORTABLE")) {
        // A table belongs to the set when any part of it lies there (a partitioned table when
        // one of its partitions does). Unprivileged users get only the tables of their own
        // schema.
        QSet<QString> seen;
        const QString select = QStringLiteral(
            "SELECT t.owner, t.table_name, t.tablespace_name, coalesce(t.tablespace_name, p.tablespace_name) "
            "FROM %1 t LEFT JOIN %2 p ON p.table_owner = t.owner AND p.table_name = t.table_name WHERE "
            "t.temporary = 'N' AND (? = 1 OR t.owner = ?) ORDER BY t.owner, t.table_name");
        for (auto &r : source(select.arg(QStringLiteral("tabs"), QStringLiteral("tab_partitions")),
                              select.arg(QStringLiteral("all_tables@LINK"), QStringLiteral("all_tab_partitions@LINK")),
                              {m_order.privileged ? 1 : 0, m_order.owner})) {
            const QString key = r[0].toString() + QLatin1Char('.') + r[1].toString();
            if (!tablespaces.contains(r[3].toString()) || seen.contains(key))
                continue;
            seen.insert(key);
            rows.push_back({r[0], r[1], r[2]});
        }
    } else {
        for (const QString &schema : schemas)
            for (auto &r :
                 source(QStringLiteral("SELECT owner, table_name, tablespace_name FROM tabs WHERE temporary = 'N' "
                                       "AND owner = ? ORDER BY table_name"),
                        QStringLiteral("SELECT owner, table_name, tablespace_name FROM all_tables@LINK WHERE "
                                       "temporary = 'N' AND owner = ? ORDER BY table_name"),
                        {schema}))
                rows.push_back(r);
    }
    for (const auto &r : rows) {
        const QString owner = r[0].toString(), name = r[1].toString();
        if (masterTables.contains(owner + QLatin1Char('.') + name))
            continue;
        if (!nameIncluded(owner, name, QStringLiteral("TABLE")))
            continue;
        tables.push_back({owner, name, r[2].toString()});
    }
    return tables;
}

// A transportable set must be self-contained: with TTS_FULL_CHECK the indexes of its tables and
// the tables their referential constraints point at lie inside it too.
bool Work::selfContained(const std::vector<SelectedTable> &tables, const QStringList &tablespaces)
{
    bool contained = true;
    for (const SelectedTable &t : tables) {
        for (const auto &i :
             source(QStringLiteral("SELECT tablespace_name FROM indexes WHERE table_owner = ? AND table_name = ?"),
                    QStringLiteral(
                        "SELECT tablespace_name FROM all_indexes@LINK WHERE table_owner = ? AND table_name = ?"),
                    {t.owner, t.name}))
            contained = contained && tablespaces.contains(i[0].toString());
        const QString referenced = QStringLiteral(
            "SELECT t.tablespace_name FROM %1 c JOIN %1 p ON p.owner = c.r_owner AND p.constraint_name = "
            "c.r_constraint_name JOIN %2 t ON t.owner = p.owner AND t.table_name = p.table_name WHERE c.owner = ? "
            "AND c.table_name = ? AND c.constraint_type = 'R'");
        for (const auto &r :
             source(referenced.arg(QStringLiteral("constraints"), QStringLiteral("tabs")),
                    referenced.arg(QStringLiteral("all_constraints@LINK"), QStringLiteral("all_tables@LINK")),
                    {t.owner, t.name}))
            contained = contained && tablespaces.contains(r[0].toString());
    }
    return contained;
}

// ---- export: table definitions ----

// What of its tables an export carries, by the path filters (and INCLUDE_METADATA).
Work::TablePaths Work::tablePaths()
{
    const bool metadata = m_settings.includeMetadata;
    TablePaths p;
    p.metadata = metadata;
    p.definitions = pathIncluded(QStringLiteral("TABLE"));
    p.data = pathIncluded(QStringLiteral("TABLE_DATA"));
    p.indexes = metadata && pathIncluded(QStringLiteral("INDEX"));
    p.constraints = metadata && pathIncluded(QStringLiteral("CONSTRAINT"));
    p.refConstraints = metadata && pathIncluded(QStringLiteral("REF_CONSTRAINT"));
    p.objectGrants = metadata && pathIncluded(QStringLiteral("OBJECT_GRANT"));
    return p;
}

QJsonArray Work::columnsOf(const QString &owner, const QString &name)
{
    QJsonArray columns;
    const QString select =
        QStringLiteral("SELECT column_name, data_type, data_length, data_precision, data_scale, nullable FROM %1 "
                       "WHERE owner = ? AND table_name = ? ORDER BY column_id");
    const auto blank = [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); };
    for (const auto &c : source(select.arg(QStringLiteral("tab_columns")),
                                select.arg(QStringLiteral("all_tab_columns@LINK")), {owner, name}))
        columns.append(QJsonObject{{QStringLiteral("name"), c[0].toString()},
                                   {QStringLiteral("type"), c[1].toString()},
                                   {QStringLiteral("length"), c[2].toInt()},
                                   {QStringLiteral("precision"), blank(c[3]) ? -1 : c[3].toInt()},
                                   {QStringLiteral("scale"), blank(c[4]) ? -1 : c[4].toInt()},
                                   {QStringLiteral("nullable"), c[5].toString() != QLatin1String("N")}});
    return columns;
}

QJsonArray Work::partitionsOf(const QString &owner, const QString &name)
{
    QJsonArray partitions;
    const QString select =
        QStringLiteral("SELECT partition_name, high_value, tablespace_name FROM %1 WHERE table_owner = ? AND "
                       "table_name = ? ORDER BY partition_position");
    for (const auto &p : source(select.arg(QStringLiteral("tab_partitions")),
                                select.arg(QStringLiteral("all_tab_partitions@LINK")), {owner, name}))
        partitions.append(QJsonObject{{QStringLiteral("name"), p[0].toString()},
                                      {QStringLiteral("highValue"), p[1].toString()},
                                      {QStringLiteral("tablespace"), p[2].toString()}});
    return partitions;
}

QJsonArray Work::indexesOf(const QString &owner, const QString &name)
{
    QJsonArray indexes;
    for (const auto &i :
         source(QStringLiteral("SELECT index_name, index_type, uniqueness, tablespace_name FROM indexes WHERE "
                               "table_owner = ? AND table_name = ? ORDER BY index_name"),
                QStringLiteral("SELECT index_name, index_type, uniqueness, tablespace_name FROM all_indexes@LINK "
                               "WHERE table_owner = ? AND table_name = ? ORDER BY index_name"),
                {owner, name}))
        indexes.append(QJsonObject{{QStringLiteral("name"), i[0].toString()},
                                   {QStringLiteral("type"), i[1].toString()},
                                   {QStringLiteral("uniqueness"), i[2].toString()},
                                   {QStringLiteral("tablespace"), i[3].toString()}});
    return indexes;
}

// The table's constraints the paths keep: referential ones with REF_CONSTRAINT, the others with
// CONSTRAINT.
QJsonArray Work::constraintsOf(const QString &owner, const QString &name, const TablePaths &paths)
{
    QJsonArray constraints;
    for (const auto &c :
         source(QStringLiteral("SELECT constraint_name, constraint_type, search_condition, r_owner, "
                               "r_constraint_name, status FROM constraints WHERE owner = ? AND table_name = ? "
                               "ORDER BY constraint_name"),
                QStringLiteral("SELECT constraint_name, constraint_type, search_condition, r_owner, "
                               "r_constraint_name, status FROM all_constraints@LINK WHERE owner = ? AND "
                               "table_name = ? ORDER BY constraint_name"),
                {owner, name}))
        if (c[1].toString() == QLatin1String("R") ? paths.refConstraints : paths.constraints)
            constraints.append(QJsonObject{{QStringLiteral("name"), c[0].toString()},
                                           {QStringLiteral("type"), c[1].toString()},
                                           {QStringLiteral("condition"), c[2].toString()},
                                           {QStringLiteral("rOwner"), c[3].toString()},
                                           {QStringLiteral("rName"), c[4].toString()},
                                           {QStringLiteral("status"), c[5].toString()}});
    return constraints;
}

// The grants the owner made on the table.
QJsonArray Work::grantsOf(const QString &owner, const QString &name)
{
    QJsonArray grants;
    for (const auto &g :
         source(QStringLiteral("SELECT grantee, privilege, grantable FROM obj_privs WHERE owner = ? AND "
                               "object_name = ? ORDER BY grantee, privilege"),
                QStringLiteral("SELECT grantee, privilege, grantable FROM all_tab_privs@LINK WHERE "
                               "table_schema = ? AND table_name = ? ORDER BY grantee, privilege"),
                {owner, name}))
        grants.append(QJsonObject{{QStringLiteral("grantee"), g[0].toString()},
                                  {QStringLiteral("privilege"), g[1].toString()},
                                  {QStringLiteral("grantable"), g[2].toString()}});
    return grants;
}

// A table's definition record: columns and partitions, and the indexes, constraints and grants
// that travel with it (unless their paths are excluded).
QJsonObject Work::tableDefinition(const SelectedTable &t, const TablePaths &paths)
{
    // (The dictionary views do not show the partitioning key: over a link it stays unknown.)
    const QString partitionKey =
        m_order.link.isEmpty()
            ? m_db.scalar(QStringLiteral("SELECT partition_key FROM tabs WHERE owner = ? AND table_name = ?"),
                          {t.owner, t.name})
                  .toString()
            : QString();
    const QJsonArray partitions = partitionsOf(t.owner, t.name);
    const QString tablespace = t.tablespace.isEmpty() && !partitions.isEmpty()
                                   ? partitions.first().toObject()[QStringLiteral("tablespace")].toString()
                                   : t.tablespace;
    return QJsonObject{{QStringLiteral("owner"), t.owner},
                       {QStringLiteral("name"), t.name},
                       {QStringLiteral("tablespace"), tablespace},
                       {QStringLiteral("columns"), columnsOf(t.owner, t.name)},
                       {QStringLiteral("partitions"), partitions},
                       {QStringLiteral("partitionKey"), partitionKey},
                       {QStringLiteral("indexes"), paths.indexes ? indexesOf(t.owner, t.name) : QJsonArray()},
                       {QStringLiteral("constraints"), paths.constraints || paths.refConstraints
                                                           ? constraintsOf(t.owner, t.name, paths)
                                                           : QJsonArray()},
                       {QStringLiteral("grants"), paths.objectGrants ? grantsOf(t.owner, t.name) : QJsonArray()},
                       {QStringLiteral("metadata"), paths.metadata},
                       {QStringLiteral("definition"), paths.metadata && paths.definitions}};
}

// ---- export: the dump file set ----

// How the set is written: compression and encryption as the job's parameters say. A password
// encrypts everything from 11.1 on unless ENCRYPTION says otherwise; the sandbox has no encryption
// wallet, so the modes that encrypt with its master key (TRANSPARENT, DUAL) fail as on a database
// whose wallet is closed.
dump::Options Work::dumpOptions() const
{
    const QString password = m_settings.encryptionPassword;
    QString encryption = m_settings.encryption;
    if (encryption.isEmpty())
        encryption =
            password.isEmpty() || m_order.profile.majorVersion() < 11 ? QStringLiteral("NONE") : QStringLiteral("ALL");
    const QString encryptionMode = m_settings.encryptionMode;
    if (encryption != QLatin1String("NONE") && encryption != QLatin1String("ENCRYPTED_COLUMNS_ONLY")) {
        if (encryptionMode == QLatin1String("TRANSPARENT") || encryptionMode == QLatin1String("DUAL"))
            throw WorkFailure{39002, {errors::line(28365)}};
        if (password.isEmpty())
            throw WorkFailure{39002, {errors::line(39174)}};
    }
    const QString compression = m_settings.compression;
    dump::Options options;
    options.compressData = compression == QLatin1String("ALL") || compression == QLatin1String("DATA_ONLY");
    options.compressMetadata = compression == QLatin1String("ALL") || compression == QLatin1String("METADATA_ONLY");
    options.encryptData = encryption == QLatin1String("ALL") || encryption == QLatin1String("DATA_ONLY");
    options.encryptMetadata = encryption == QLatin1String("ALL") || encryption == QLatin1String("METADATA_ONLY");
    options.password = password;
    return options;
}

// The header items of the set's files (GET_DUMPFILE_INFO's item codes) for the release played.
dump::HeaderItems Work::headerItems(const dump::Options &options) const
{
    const QStringList versionParts = m_order.profile.version.split(QLatin1Char('.'));
    QStringList dbVersion;
    for (const QString &p : versionParts)
        dbVersion << QStringLiteral("%1").arg(p.toInt(), 2, 10, QLatin1Char('0'));
    const int major = m_order.profile.majorVersion();
    const QString fileVersion =
        major >= 12   ? QStringLiteral("4.1")
        : major >= 11 ? (m_order.profile.version.startsWith(QLatin1String("11.1")) ? QStringLiteral("2.1")
                                                                                   : QStringLiteral("3.1"))
        : m_order.profile.version.startsWith(QLatin1String("10.2")) ? QStringLiteral("1.1")
                                                                    : QStringLiteral("0.1");
    dump::HeaderItems items = {
        {1, fileVersion},
        {3, m_order.guid},
        {5, QStringLiteral("873")},
        {6, Clock::now().toString(QStringLiteral("ddd MMM dd hh:mm:ss yyyy"))},
        {7, QStringLiteral("0")},
        {8, qualified(m_order.owner, m_order.jobName)},
        {9, m_order.profile.windows ? QStringLiteral("IBMPC/WIN_NT64-8.1.0") : QStringLiteral("x86_64/Linux 2.4.xx")},
        {10, QStringLiteral("orcl")},
        {11, QStringLiteral("AL32UTF8")},
        {12, QStringLiteral("4096")},
        {14, options.compressMetadata ? QStringLiteral("1") : QStringLiteral("0")},
        {15, dbVersion.join(QLatin1Char('.'))},
    };
    if (major >= 11) {
        items[16] = QStringLiteral("1");
        items[17] = QStringLiteral("1");
        items[18] = options.compressData ? QStringLiteral("1") : QStringLiteral("0");
        items[19] = options.encryptMetadata ? QStringLiteral("1") : QStringLiteral("0");
        items[20] = options.encryptData ? QStringLiteral("1") : QStringLiteral("0");
        items[21] = QStringLiteral("0");
        items[22] = options.encryptData || options.encryptMetadata ? QStringLiteral("3") : QStringLiteral("2");
    }
    return items;
}

// ---- export: users and tablespaces ----

// A schema's user definition with what travels with it as the path filters keep it (system grants,
// roles, quotas); an empty object when there is no such user.
QJsonObject Work::userDefinition(const QString &schema)
{
    const auto u = source(
        QStringLiteral("SELECT password, default_tablespace, temporary_tablespace FROM users WHERE username = ?"),
        QStringLiteral("SELECT NULL, default_tablespace, temporary_tablespace FROM dba_users@LINK WHERE username = ?"),
        {schema});
    if (u.empty())
        return QJsonObject();
    QJsonArray privileges, quotas, roles;
    if (pathIncluded(QStringLiteral("SYSTEM_GRANT")))
        for (const auto &p :
             source(QStringLiteral("SELECT privilege FROM sys_privs WHERE grantee = ?"),
                    QStringLiteral("SELECT privilege FROM dba_sys_privs@LINK WHERE grantee = ?"), {schema}))
            privileges.append(p[0].toString());
    if (pathIncluded(QStringLiteral("TABLESPACE_QUOTA")))
        for (const auto &q :
             source(QStringLiteral("SELECT tablespace_name FROM ts_quotas WHERE username = ?"),
                    QStringLiteral("SELECT tablespace_name FROM dba_ts_quotas@LINK WHERE username = ?"), {schema}))
            quotas.append(q[0].toString());
    if (pathIncluded(QStringLiteral("ROLE_GRANT")))
        for (const auto &r :
             source(QStringLiteral("SELECT granted_role, admin_option FROM role_privs WHERE grantee = ?"),
                    QStringLiteral("SELECT granted_role, admin_option FROM dba_role_privs@LINK WHERE grantee = ?"),
                    {schema}))
            roles.append(
                QJsonObject{{QStringLiteral("role"), r[0].toString()}, {QStringLiteral("admin"), r[1].toString()}});
    return QJsonObject{{QStringLiteral("name"), schema},
                       {QStringLiteral("password"), u[0][0].toString()},
                       {QStringLiteral("defaultTablespace"), u[0][1].toString()},
                       {QStringLiteral("temporaryTablespace"), u[0][2].toString()},
                       {QStringLiteral("privileges"), privileges},
                       {QStringLiteral("quotas"), quotas},
                       {QStringLiteral("roles"), roles}};
}

// Schemas travel with their user definitions when a privileged user exports them, unless
// USER_METADATA says otherwise.
void Work::writeUsers(dump::Writer &writer, const QStringList &schemas, const QString &schemaPrefix, WorkResult &result)
{
    bool anyQuota = false;
    bool anyRole = false;
    for (const QString &schema : schemas) {
        const QJsonObject user = userDefinition(schema);
        if (user.isEmpty())
            continue;
        anyQuota = anyQuota || !user[QStringLiteral("quotas")].toArray().isEmpty();
        anyRole = anyRole || !user[QStringLiteral("roles")].toArray().isEmpty();
        writer.schema(user);
    }
    if (schemas.isEmpty())
        return;
    result.objectTypes << schemaPrefix + QStringLiteral("/USER");
    if (pathIncluded(QStringLiteral("SYSTEM_GRANT")))
        result.objectTypes << schemaPrefix + QStringLiteral("/SYSTEM_GRANT");
    if (anyRole)
        result.objectTypes << schemaPrefix + QStringLiteral("/ROLE_GRANT");
    if (anyQuota)
        result.objectTypes << schemaPrefix + QStringLiteral("/TABLESPACE_QUOTA");
}

// A full export carries the user tablespaces, a transportable one those it moves (and names their
// data files for the log).
void Work::writeTablespaces(dump::Writer &writer, const QStringList &tablespaces, const QString &prefix,
                            WorkResult &result)
{
    const bool full = m_order.mode == QLatin1String("FULL");
    const QStringList builtIn = {QStringLiteral("SYSTEM"), QStringLiteral("SYSAUX"), QStringLiteral("UNDOTBS1"),
                                 QStringLiteral("TEMP")};
    for (const auto &r :
         source(QStringLiteral("SELECT tablespace_name, status, contents, file_name, block_size FROM tablespaces "
                               "ORDER BY tablespace_name"),
                QStringLiteral("SELECT t.tablespace_name, t.status, t.contents, f.file_name, t.block_size FROM "
                               "dba_tablespaces@LINK t LEFT JOIN dba_data_files@LINK f ON f.tablespace_name = "
                               "t.tablespace_name ORDER BY t.tablespace_name"))) {
        const QString name = r[0].toString();
        if (full ? builtIn.contains(name) : !tablespaces.contains(name))
            continue;
        if (!full)
            result.datafiles.push_back({name, {r[3].toString()}});
        writer.tablespace(QJsonObject{{QStringLiteral("name"), name},
                                      {QStringLiteral("status"), r[1].toString()},
                                      {QStringLiteral("contents"), r[2].toString()},
                                      {QStringLiteral("file"), r[3].toString()},
                                      {QStringLiteral("blockSize"), r[4].toInt()}});
    }
    result.objectTypes << prefix + (full ? QStringLiteral("/TABLESPACE") : QStringLiteral("/PLUGTS_BLK"));
}

// The sequences of the exported schemas that the filters keep, as definition records.
std::vector<QJsonObject> Work::exportSequences(const QStringList &schemas)
{
    std::vector<QJsonObject> sequences;
    if ((m_order.mode != QLatin1String("SCHEMA") && m_order.mode != QLatin1String("FULL"))
        || !pathIncluded(QStringLiteral("SEQUENCE")))
        return sequences;
    static const char *const keys[] = {"owner",     "name",  "minValue", "maxValue",  "increment",
                                       "cycleFlag", "order", "cache",    "lastNumber"};
    for (const QString &schema : schemas)
        for (auto &r : source(QStringLiteral("SELECT sequence_owner, sequence_name, min_value, max_value, "
                                             "increment_by, cycle_flag, order_flag, cache_size, last_number FROM "
                                             "sequences WHERE sequence_owner = ? ORDER BY sequence_name"),
                              QStringLiteral("SELECT sequence_owner, sequence_name, min_value, max_value, "
                                             "increment_by, cycle_flag, order_flag, cache_size, last_number FROM "
                                             "all_sequences@LINK WHERE sequence_owner = ? ORDER BY sequence_name"),
                              {schema})) {
            if (!nameIncluded(r[0].toString(), r[1].toString(), QStringLiteral("SEQUENCE")))
                continue;
            QJsonObject definition;
            for (size_t i = 0; i < std::size(keys) && i < r.size(); ++i)
                definition[QLatin1String(keys[i])] = QJsonValue::fromVariant(r[i]);
            sequences.push_back(definition);
        }
    return sequences;
}

// One table's rows (when its data goes) and its line in the result; a table whose query failed
// has its error instead.
void Work::exportTable(const SelectedTable &t, const QJsonObject &definition, int dumpTable, bool dataPath,
                       dump::Writer *writer, std::unique_ptr<RowStager> &stager, WorkResult &result)
{
    const Setting *includeRows =
        datapump::dataFilter(m_order.settings, QStringLiteral("INCLUDE_ROWS"), t.owner, t.name);
    const bool rowsWanted = dataPath && !(includeRows && includeRows->number == 0);
    TableResult tr;
    tr.owner = t.owner;
    tr.name = t.name;
    if (rowsWanted
        && !exportRows({t.owner, t.name, definition[QStringLiteral("partitionKey")].toString(),
                        definition[QStringLiteral("partitions")].toArray(), dumpTable, int(result.tables.size())},
                       writer, stager, tr, result))
        return;
    tr.bytes += 4096;
    tr.dumpTable = dumpTable;
    result.totalBytes += m_settings.estimateOnly ? std::max(65536.0, tr.bytes) : tr.bytes + tr.stagedBytes;
    result.tables.push_back(tr);
}

// The end of the export's set. A set that ran out of space (rows staged, or definitions waiting)
// goes on when the job has more files: the job stops for that as it does when the set fills while
// it runs. A job that writes its rows as it runs (staged) ends its set later.
void Work::endSet(dump::Writer &writer, bool staged, WorkResult &result)
{
    if (!staged && !writer.finish()) {
        if (writer.full())
            result.writerState = writer.state();
        else
            result.errors.push_back({writer.error().mid(4, 5).toInt(), writer.error()});
    }
    if (staged)
        result.writerState = writer.state();
    result.files = writer.written();
}

// ---- export ----

WorkResult Work::exportJob()
{
    WorkResult result;
    const QString &mode = m_order.mode;
    const QString prefix = modePrefix(mode);
    // A full job files the objects of the schemas under DATABASE_EXPORT/SCHEMA.
    const QString schemaPrefix = mode == QLatin1String("FULL") ? prefix + QStringLiteral("/SCHEMA") : prefix;
    const dump::Options options = dumpOptions();

    const QStringList schemas = exportSchemas(result);

    // Tablespace modes: the tables stored in the chosen tablespaces.
    const QStringList tablespaces = exportTablespaces(result);
    if (!result.errors.empty() && mode == QLatin1String("TRANSPORTABLE"))
        return result;

    // A table is visited when the filters keep its definition or anything that hangs on it: an
    // export that includes only indexes carries the indexes without their tables.
    const TablePaths paths = tablePaths();
    std::vector<SelectedTable> tables;
    if (paths.definitions || paths.data || paths.indexes || paths.constraints || paths.refConstraints
        || paths.objectGrants)
        tables = exportTables(schemas, tablespaces);
    if (mode == QLatin1String("TRANSPORTABLE") && m_settings.ttsFullCheck && !selfContained(tables, tablespaces)) {
        result.errors.push_back({29341, errors::line(39123, errors::line(29341))});
        return result;
    }
    // Nothing selected is an error; the definitions of users (privileged schema and full exports)
    // and of tablespaces (full and transportable exports) count as much as tables do.
    const bool usersTravel = m_order.privileged && (mode == QLatin1String("SCHEMA") || mode == QLatin1String("FULL"))
                             && !schemas.isEmpty() && pathIncluded(QStringLiteral("USER")) && m_settings.userMetadata;
    const bool tablespacesTravel =
        (mode == QLatin1String("FULL") || (mode == QLatin1String("TRANSPORTABLE") && !tablespaces.isEmpty()))
        && pathIncluded(QStringLiteral("TABLESPACE"));
    const std::vector<QJsonObject> sequences = exportSequences(schemas);
    if (tables.empty() && !usersTravel && !tablespacesTravel && sequences.empty())
        result.errors.push_back({31655, errors::line(31655)});

    std::optional<dump::Writer> writer;
    if (!m_settings.estimateOnly)
        writer.emplace(m_order.dumpFiles, m_order.maxFileBytes, headerItems(options), options);
    // A job with run time writes its definitions now and its rows as it runs (see TableLoad.h).
    std::unique_ptr<RowStager> stager;
    if (writer && !m_order.stageKey.isEmpty())
        stager = std::make_unique<RowStager>(m_db, m_order.stageKey);

    if (writer && usersTravel)
        writeUsers(*writer, schemas, schemaPrefix, result);
    if (writer && (mode == QLatin1String("FULL") || mode == QLatin1String("TRANSPORTABLE"))
        && pathIncluded(QStringLiteral("TABLESPACE")))
        writeTablespaces(*writer, tablespaces, prefix, result);
    if (!sequences.empty())
        result.objectTypes << schemaPrefix + QStringLiteral("/SEQUENCE/SEQUENCE");
    for (const QJsonObject &sequence : sequences)
        if (writer)
            writer->sequence(sequence);
    if (!tables.empty()) {
        if (paths.data)
            result.objectTypes << schemaPrefix + QStringLiteral("/TABLE/TABLE_DATA");
        if (paths.metadata && paths.definitions)
            result.objectTypes << schemaPrefix + QStringLiteral("/TABLE/TABLE");
        if (paths.indexes)
            result.objectTypes << schemaPrefix + QStringLiteral("/TABLE/INDEX/INDEX");
        if (paths.constraints)
            result.objectTypes << schemaPrefix + QStringLiteral("/TABLE/CONSTRAINT/CONSTRAINT");
    }

    bool anyRefConstraint = false;
    bool anyObjectGrant = false;
    for (const SelectedTable &t : tables) {
        const QJsonObject definition = tableDefinition(t, paths);
        for (const QJsonValue &c : definition[QStringLiteral("constraints")].toArray())
            anyRefConstraint = anyRefConstraint || c[QStringLiteral("type")].toString() == QLatin1String("R");
        anyObjectGrant = anyObjectGrant || !definition[QStringLiteral("grants")].toArray().isEmpty();
        const int index = writer ? writer->table(definition) : -1;
        // A table visited only for its indexes or constraints has no rows to report.
        if (paths.definitions || paths.data)
            exportTable(t, definition, index, paths.data, writer ? &*writer : nullptr, stager, result);
    }
    if (anyObjectGrant)
        result.objectTypes << schemaPrefix + QStringLiteral("/TABLE/GRANT/OWNER_GRANT/OBJECT_GRANT");
    if (anyRefConstraint)
        result.objectTypes << schemaPrefix + QStringLiteral("/TABLE/CONSTRAINT/REF_CONSTRAINT");
    if (writer)
        endSet(*writer, stager != nullptr, result);
    return result;
}

// ---- import and SQL file ----

WorkResult Work::importJob()
{
    WorkResult result;
    const bool sqlFile = m_order.operation == QLatin1String("SQL_FILE");
    const QString prefix = modePrefix(m_order.mode);
    const bool withMetadata = m_settings.includeMetadata;
    QString action = m_settings.tableExistsAction;
    const bool segmentAttributes = [&] {
        for (const Setting &s : m_order.settings)
            if (s.kind == QLatin1String("TRANSFORM") && s.name == QLatin1String("SEGMENT_ATTRIBUTES") && s.number == 0)
                return false;
        return true;
    }();
    auto remap = [&](const char *name, const QString &value) {
        for (const Setting &s : m_order.settings)
            if (s.kind == QLatin1String("REMAP") && s.name == QLatin1String(name)
                && s.oldValue.compare(value, Qt::CaseInsensitive) == 0)
                return s.text.toUpper();
        return value;
    };
    auto remapTable = [&](const QString &owner, const QString &name) {
        for (const Setting &s : m_order.settings)
            if (s.kind == QLatin1String("REMAP") && s.name == QLatin1String("REMAP_TABLE")) {
                const QString old = s.oldValue.toUpper();
                if (old == name || old == owner + QLatin1Char('.') + name)
                    return s.text.toUpper().section(QLatin1Char('.'), -1);
            }
        return name;
    };

    QFile sql;
    if (sqlFile) {
        sql.setFileName(m_order.sqlFile);
        if (!sql.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw WorkFailure{39002, {errors::line(39070), errors::line(29283)}};
    }
    auto writeSql = [&](const QString &text) { sql.write(text.toUtf8()); };

    // The records, from the dump file set or over the link.
    std::vector<QJsonObject> tables;        // by index
    std::vector<int> state;                 // per table: 0 skip, 1 load rows
    std::vector<QStringList> targetColumns; // per table: the columns rows go into
    std::vector<std::unique_ptr<SqliteStmt>> inserts;
    QSet<QString> createdUsers;
    QSet<QString> announced;
    // The path of a kind of object in this job's mode: a full job files the objects of the schemas
    // under DATABASE_EXPORT/SCHEMA.
    auto objectPath = [&](const QString &type) {
        const bool schemaObject = type != QLatin1String("TABLESPACE") && type != QLatin1String("PLUGTS_BLK");
        return prefix
               + (m_order.mode == QLatin1String("FULL") && schemaObject ? QStringLiteral("/SCHEMA/")
                                                                        : QStringLiteral("/"))
               + type;
    };
    auto announce = [&](const QString &type) {
        if (!announced.contains(type)) {
            announced.insert(type);
            result.objectTypes << objectPath(type);
        }
    };

    const bool schemaFilter = std::any_of(m_order.settings.begin(), m_order.settings.end(), [](const Setting &s) {
        return s.kind == QLatin1String("META") && s.name.startsWith(QLatin1String("SCHEMA_"));
    });
    auto schemaWanted = [&](const QString &schema) {
        if (m_order.mode == QLatin1String("FULL"))
            return true;
        if (!schemaFilter)
            return m_order.mode != QLatin1String("SCHEMA") || schema == m_order.owner || m_order.privileged;
        return !selectedSchemas({schema}).isEmpty();
    };

    auto onUser = [&](const QJsonObject &u) {
        const QString source = u[QStringLiteral("name")].toString();
        if (!schemaWanted(source) || !pathIncluded(QStringLiteral("USER")))
            return;
        const QString target = remap("REMAP_SCHEMA", source);
        announce(QStringLiteral("USER"));
        const QString ts = remap("REMAP_TABLESPACE", u[QStringLiteral("defaultTablespace")].toString());
        if (sqlFile) {
            writeSql(
                QStringLiteral("-- new object type path: %1\n CREATE USER %2 IDENTIFIED BY VALUES '%3'\n      DEFAULT "
                               "TABLESPACE %4\n      TEMPORARY TABLESPACE %5;\n")
                    .arg(objectPath(QStringLiteral("USER")), quoted(target), u[QStringLiteral("password")].toString(),
                         quoted(ts), quoted(u[QStringLiteral("temporaryTablespace")].toString())));
            return;
        }
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM users WHERE username = ?"), {target}).toLongLong() > 0) {
            result.errors.push_back({31684, errors::line(31684, QStringLiteral("USER:") + quoted(target))});
            return;
        }
        if (!m_order.privileged) {
            result.errors.push_back({31631, errors::line(39083, QStringLiteral("USER"), errors::line(1031))});
            return;
        }
        const qint64 id = m_db.scalar(QStringLiteral("SELECT max(user_id) + 1 FROM users")).toLongLong();
        m_db.scalar(QStringLiteral("INSERT INTO users(user_id, username, password, account_status, default_tablespace, "
                                   "temporary_tablespace, created) VALUES (?,?,?,'OPEN',?,?,?)"),
                    {id, target, u[QStringLiteral("password")].toString(), ts,
                     u[QStringLiteral("temporaryTablespace")].toString(), Catalog::now()});
        for (const QJsonValue &p : u[QStringLiteral("privileges")].toArray())
            if (pathIncluded(QStringLiteral("SYSTEM_GRANT")))
                m_db.scalar(QStringLiteral("INSERT OR IGNORE INTO sys_privs(grantee, privilege) VALUES (?,?)"),
                            {target, p.toString()});
        for (const QJsonValue &q : u[QStringLiteral("quotas")].toArray())
            if (pathIncluded(QStringLiteral("TABLESPACE_QUOTA")))
                m_db.scalar(
                    QStringLiteral(
                        "INSERT OR IGNORE INTO ts_quotas(username, tablespace_name, max_bytes) VALUES (?,?,-1)"),
                    {target, remap("REMAP_TABLESPACE", q.toString())});
        for (const QJsonValue &v : u[QStringLiteral("roles")].toArray()) {
            const QString role = v.toObject()[QStringLiteral("role")].toString();
            if (!pathIncluded(QStringLiteral("ROLE_GRANT")))
                break;
            announce(QStringLiteral("ROLE_GRANT"));
            if (m_db.scalar(QStringLiteral("SELECT count(*) FROM roles WHERE role = ?"), {role}).toLongLong() == 0) {
                result.errors.push_back(
                    {1919, errors::line(39083, QStringLiteral("ROLE_GRANT"), errors::line(1919, role))});
                continue;
            }
            m_db.scalar(QStringLiteral("INSERT OR IGNORE INTO role_privs(grantee, granted_role, admin_option) VALUES "
                                       "(?,?,?)"),
                        {target, role, v.toObject()[QStringLiteral("admin")].toString()});
        }
        createdUsers.insert(target);
        Catalog(m_db).bumpVersion();
    };

    // The data files a transportable import plugs in, and the file names a full import may take.
    QStringList datafiles;
    for (const Setting &st : m_order.settings)
        if (st.kind == QLatin1String("PARAM") && st.name == QLatin1String("TABLESPACE_DATAFILE"))
            datafiles << st.text;
    const bool transportable = m_order.mode == QLatin1String("TRANSPORTABLE");
    auto baseName = [](const QString &path) {
        return path.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1).toUpper();
    };
    auto onTablespace = [&](const QJsonObject &ts) {
        const QString name = remap("REMAP_TABLESPACE", ts[QStringLiteral("name")].toString());
        const QString sourceFile = ts[QStringLiteral("file")].toString();
        QString file = sourceFile;
        for (const Setting &st : m_order.settings)
            if (st.kind == QLatin1String("REMAP") && st.name == QLatin1String("REMAP_DATAFILE")
                && st.oldValue.compare(sourceFile, Qt::CaseInsensitive) == 0)
                file = st.text;
        if (transportable) {
            const auto found = std::find_if(datafiles.begin(), datafiles.end(),
                                            [&](const QString &d) { return baseName(d) == baseName(file); });
            if (found == datafiles.end()) {
                result.errors.push_back({39123, errors::line(39123, errors::line(19721, 6, name))});
                return;
            }
            file = *found;
        }
        if (!pathIncluded(QStringLiteral("TABLESPACE")) && !transportable)
            return;
        announce(transportable ? QStringLiteral("PLUGTS_BLK") : QStringLiteral("TABLESPACE"));
        if (sqlFile) {
            writeSql(
                QStringLiteral(
                    "-- new object type path: %1/TABLESPACE\n CREATE TABLESPACE %2 DATAFILE\n  '%3' SIZE 104857600\n"
                    "  BLOCKSIZE %4;\n")
                    .arg(prefix, quoted(name), file)
                    .arg(ts[QStringLiteral("blockSize")].toInt(8192)));
            return;
        }
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM tablespaces WHERE tablespace_name = ?"), {name})
                .toLongLong()
            > 0) {
            result.errors.push_back(
                transportable
                    ? std::make_pair(29349, errors::line(39123, errors::line(29349, name)))
                    : std::make_pair(31684, errors::line(31684, QStringLiteral("TABLESPACE:") + quoted(name))));
            return;
        }
        if (!transportable && !m_settings.reuseDatafiles
            && m_db.scalar(QStringLiteral("SELECT count(*) FROM tablespaces WHERE upper(file_name) = upper(?)"), {file})
                       .toLongLong()
                   > 0) {
            result.errors.push_back(
                {1119, errors::line(39083, QStringLiteral("TABLESPACE:") + quoted(name),
                                    errors::line(1119, file) + QLatin1Char('\n') + errors::line(27038))});
            return;
        }
        if (!m_order.privileged) {
            result.errors.push_back(
                {31631, errors::line(39083, QStringLiteral("TABLESPACE:") + quoted(name), errors::line(1031))});
            return;
        }
        m_db.scalar(
            QStringLiteral(
                "INSERT INTO tablespaces(tablespace_name, status, contents, file_name, block_size) VALUES (?,?,?,?,?)"),
            {name, transportable ? QStringLiteral("READ ONLY") : ts[QStringLiteral("status")].toString(),
             ts[QStringLiteral("contents")].toString(), file, ts[QStringLiteral("blockSize")].toInt(8192)});
        Catalog(m_db).bumpVersion();
    };

    auto onSequence = [&](const QJsonObject &q) {
        const QString sourceOwner = q[QStringLiteral("owner")].toString();
        const QString name = q[QStringLiteral("name")].toString();
        // Sequences belong to schema and full jobs only.
        if ((m_order.mode != QLatin1String("SCHEMA") && m_order.mode != QLatin1String("FULL"))
            || !schemaWanted(sourceOwner) || !pathIncluded(QStringLiteral("SEQUENCE"))
            || !nameIncluded(sourceOwner, name, QStringLiteral("SEQUENCE")))
            return;
        const QString owner = remap("REMAP_SCHEMA", sourceOwner);
        announce(QStringLiteral("SEQUENCE/SEQUENCE"));
        // Numbers read over a link arrive as text.
        auto number = [&](const char *key) {
            const QJsonValue v = q[QLatin1String(key)];
            return v.isString() ? v.toString().toDouble() : v.toDouble();
        };
        // A whole number in plain digits; large ones (1e27) by their shortest digits and zeros.
        auto digits = [](double v) {
            if (std::abs(v) < 1e15)
                return QString::number(v, 'f', 0);
            const QString e = QString::number(v, 'e', QLocale::FloatingPointShortest); // "1.5e+27"
            QString mantissa = e.section(QLatin1Char('e'), 0, 0).remove(QLatin1Char('.'));
            const int exponent = e.section(QLatin1Char('e'), 1).toInt();
            const int sign = mantissa.startsWith(QLatin1Char('-')) ? 1 : 0;
            return mantissa + QString(std::max(0, exponent - int(mantissa.size() - sign) + 1), QLatin1Char('0'));
        };
        if (sqlFile) {
            writeSql(QStringLiteral("-- new object type path: %1\n CREATE SEQUENCE  %2  MINVALUE %3 "
                                    "MAXVALUE %4 INCREMENT BY %5 START WITH %6 %7  %8  %9 ;\n")
                         .arg(objectPath(QStringLiteral("SEQUENCE/SEQUENCE")), qualified(owner, name),
                              digits(number("minValue")), digits(number("maxValue")), digits(number("increment")),
                              digits(number("lastNumber")),
                              number("cache") > 0 ? QStringLiteral("CACHE ") + digits(number("cache"))
                                                  : QStringLiteral("NOCACHE"),
                              q[QStringLiteral("order")].toString() == QLatin1String("Y") ? QStringLiteral("ORDER")
                                                                                          : QStringLiteral("NOORDER"),
                              q[QStringLiteral("cycleFlag")].toString() == QLatin1String("Y")
                                  ? QStringLiteral("CYCLE")
                                  : QStringLiteral("NOCYCLE")));
            return;
        }
        const QString object = QStringLiteral("SEQUENCE:") + qualified(owner, name);
        if (owner != m_order.owner && !m_order.privileged) {
            result.errors.push_back({31631, errors::line(39083, object, errors::line(1031))});
            return;
        }
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM users WHERE username = ?"), {owner}).toLongLong() == 0) {
            result.errors.push_back({1918, errors::line(39083, object, errors::line(1918, owner))});
            return;
        }
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ?"),
                        {owner, name})
                .toLongLong()
            > 0) {
            result.errors.push_back({31684, errors::line(31684, object)});
            return;
        }
        m_db.scalar(QStringLiteral("INSERT INTO sequences VALUES (?,?,?,?,?,?,?,?,?)"),
                    {owner, name, number("minValue"), number("maxValue"), number("increment"),
                     q[QStringLiteral("cycleFlag")].toString(), q[QStringLiteral("order")].toString(), number("cache"),
                     number("lastNumber")});
        Catalog cat(m_db);
        cat.addObject(owner, name, QStringLiteral("SEQUENCE"));
        cat.bumpVersion();
    };

    auto onTable = [&](const QJsonObject &t) {
        tables.push_back(t);
        state.push_back(0);
        targetColumns.emplace_back();
        inserts.emplace_back();
        const size_t index = tables.size() - 1;
        const QString sourceOwner = t[QStringLiteral("owner")].toString();
        const QString sourceName = t[QStringLiteral("name")].toString();
        // A record without the table's definition carries only what hangs on it (indexes,
        // constraints, rows), for a table that must already be there.
        const bool definition = t[QStringLiteral("definition")].toBool(true);
        const bool anyPart = pathIncluded(QStringLiteral("TABLE")) || pathIncluded(QStringLiteral("TABLE_DATA"))
                             || pathIncluded(QStringLiteral("INDEX")) || pathIncluded(QStringLiteral("CONSTRAINT"))
                             || pathIncluded(QStringLiteral("REF_CONSTRAINT"))
                             || pathIncluded(QStringLiteral("OBJECT_GRANT"));
        if (!schemaWanted(sourceOwner) || !(definition ? pathIncluded(QStringLiteral("TABLE")) : anyPart)
            || !nameIncluded(sourceOwner, sourceName, QStringLiteral("TABLE")))
            return;
        const QString owner = remap("REMAP_SCHEMA", sourceOwner);
        const QString name = remapTable(sourceOwner, sourceName);
        QString tablespace = remap("REMAP_TABLESPACE", t[QStringLiteral("tablespace")].toString());
        const QJsonArray columns = t[QStringLiteral("columns")].toArray();
        const bool metadata = withMetadata && t[QStringLiteral("metadata")].toBool(true) && definition;
        // The table's indexes and constraints, in the new owner's schema.
        auto addDependents = [&](const QString &fallbackTablespace) {
            Catalog cat(m_db);
            for (const QJsonValue &v : t[QStringLiteral("indexes")].toArray()) {
                const QJsonObject i = v.toObject();
                const QString index = i[QStringLiteral("name")].toString();
                if (!pathIncluded(QStringLiteral("INDEX"))
                    || m_db.scalar(QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ?"),
                                   {owner, index})
                               .toLongLong()
                           > 0)
                    continue;
                announce(QStringLiteral("TABLE/INDEX/INDEX"));
                m_db.scalar(QStringLiteral("INSERT INTO indexes VALUES (?,?,?,?,?,?,?)"),
                            {owner, index, i[QStringLiteral("type")].toString(), owner, name,
                             i[QStringLiteral("uniqueness")].toString(),
                             segmentAttributes ? remap("REMAP_TABLESPACE", i[QStringLiteral("tablespace")].toString())
                                               : fallbackTablespace});
                cat.addObject(owner, index, QStringLiteral("INDEX"));
            }
            for (const QJsonValue &v : t[QStringLiteral("constraints")].toArray()) {
                const QJsonObject c = v.toObject();
                const QString constraint = c[QStringLiteral("name")].toString();
                const bool referential = c[QStringLiteral("type")].toString() == QLatin1String("R");
                if (!pathIncluded(referential ? QStringLiteral("REF_CONSTRAINT") : QStringLiteral("CONSTRAINT"))
                    || m_db.scalar(QStringLiteral(
                                       "SELECT count(*) FROM constraints WHERE owner = ? AND constraint_name = ?"),
                                   {owner, constraint})
                               .toLongLong()
                           > 0)
                    continue;
                announce(referential ? QStringLiteral("TABLE/CONSTRAINT/REF_CONSTRAINT")
                                     : QStringLiteral("TABLE/CONSTRAINT/CONSTRAINT"));
                const QString rOwner = c[QStringLiteral("rOwner")].toString();
                m_db.scalar(
                    QStringLiteral("INSERT INTO constraints(owner, constraint_name, constraint_type, table_name, "
                                   "search_condition, "
                                   "r_owner, r_constraint_name, status) VALUES (?,?,?,?,?,?,?,?)"),
                    {owner, constraint, c[QStringLiteral("type")].toString(), name,
                     c[QStringLiteral("condition")].toString().isEmpty()
                         ? QVariant()
                         : QVariant(c[QStringLiteral("condition")].toString()),
                     rOwner.isEmpty() ? QVariant() : QVariant(remap("REMAP_SCHEMA", rOwner)),
                     c[QStringLiteral("rName")].toString().isEmpty() ? QVariant()
                                                                     : QVariant(c[QStringLiteral("rName")].toString()),
                     c[QStringLiteral("status")].toString().isEmpty() ? QStringLiteral("ENABLED")
                                                                      : c[QStringLiteral("status")].toString()});
            }
            // Grants of the owner on the table, to grantees this database has.
            for (const QJsonValue &v : t[QStringLiteral("grants")].toArray()) {
                if (!pathIncluded(QStringLiteral("OBJECT_GRANT")))
                    break;
                const QJsonObject g = v.toObject();
                const QString grantee = remap("REMAP_SCHEMA", g[QStringLiteral("grantee")].toString());
                announce(QStringLiteral("TABLE/GRANT/OWNER_GRANT/OBJECT_GRANT"));
                if (grantee != QLatin1String("PUBLIC")
                    && m_db.scalar(QStringLiteral("SELECT (SELECT count(*) FROM users WHERE username = ?) + (SELECT "
                                                  "count(*) FROM roles WHERE role = ?)"),
                                   {grantee, grantee})
                               .toLongLong()
                           == 0) {
                    result.errors.push_back(
                        {1917, errors::line(39083, QStringLiteral("OBJECT_GRANT"), errors::line(1917, grantee))});
                    continue;
                }
                m_db.scalar(QStringLiteral("INSERT OR IGNORE INTO obj_privs VALUES (?,?,?,?,?,?)"),
                            {grantee, owner, name, owner, g[QStringLiteral("privilege")].toString(),
                             g[QStringLiteral("grantable")].toString().isEmpty()
                                 ? QStringLiteral("NO")
                                 : g[QStringLiteral("grantable")].toString()});
            }
            cat.bumpVersion();
        };
        if (!definition && !sqlFile) {
            // Only the dependents travel: they go onto the table already there, or fail as their
            // creation fails without it.
            if (m_db.scalar(QStringLiteral("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?"),
                            {owner, name})
                    .toLongLong()
                == 0) {
                for (const char *key : {"indexes", "constraints"})
                    for (const QJsonValue &v : t[QLatin1String(key)].toArray()) {
                        const QString kind = QLatin1String(key) == QLatin1String("indexes") ? QStringLiteral("INDEX")
                                             : v.toObject()[QStringLiteral("type")].toString() == QLatin1String("R")
                                                 ? QStringLiteral("REF_CONSTRAINT")
                                                 : QStringLiteral("CONSTRAINT");
                        if (pathIncluded(kind))
                            result.errors.push_back(
                                {942,
                                 errors::line(39083,
                                              kind + QLatin1Char(':')
                                                  + qualified(owner, v.toObject()[QStringLiteral("name")].toString()),
                                              errors::line(942))});
                    }
                if (pathIncluded(QStringLiteral("TABLE_DATA")))
                    result.errors.push_back({942, errors::line(31693, qualified(owner, name), errors::line(942))});
                return;
            }
        } else if (definition) {
            announce(QStringLiteral("TABLE/TABLE"));
        }
        if (sqlFile) {
            if (!metadata)
                return;
            QStringList cols;
            for (const QJsonValue &v : columns) {
                const QJsonObject c = v.toObject();
                cols << QStringLiteral("%1 %2%3").arg(
                    quoted(c[QStringLiteral("name")].toString()), columnType(c),
                    c[QStringLiteral("nullable")].toBool(true) ? QString() : QStringLiteral(" NOT NULL"));
            }
            // The table's clauses as Oracle writes them, as the transforms leave them: segment
            // attributes (physical attributes, storage, tablespace), storage alone, the initial
            // extent scaled by PCTSPACE, segment creation, table compression.
            auto transform = [&](const char *n) -> const Setting * {
                for (const Setting &st : m_order.settings)
                    if (st.kind == QLatin1String("TRANSFORM") && st.name == QLatin1String(n)
                        && (st.path.isEmpty() || st.path == QLatin1String("TABLE")))
                        return &st;
                return nullptr;
            };
            QString clauses;
            const Setting *creation = transform("SEGMENT_CREATION");
            if (!(creation && creation->number == 0))
                clauses += QStringLiteral(" SEGMENT CREATION IMMEDIATE");
            if (segmentAttributes) {
                clauses += QStringLiteral(" \n  PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255");
                const Setting *compression = transform("TABLE_COMPRESSION_CLAUSE");
                clauses += QStringLiteral(" \n ")
                           + (compression && compression->text.toUpper() != QLatin1String("NONE")
                                  ? compression->text
                                  : QStringLiteral("NOCOMPRESS"))
                           + QStringLiteral(" LOGGING");
                const Setting *storage = transform("STORAGE");
                if (!(storage && storage->number == 0)) {
                    const Setting *pct = transform("PCTSPACE");
                    const qint64 initial = qint64(65536 * (pct ? pct->number : 100) / 100);
                    clauses += QStringLiteral("\n  STORAGE(INITIAL %1 NEXT 1048576 MINEXTENTS 1 MAXEXTENTS 2147483645)")
                                   .arg(initial);
                }
                if (!tablespace.isEmpty())
                    clauses += QStringLiteral("\n  TABLESPACE ") + quoted(tablespace);
            }
            writeSql(QStringLiteral("-- new object type path: %1\nCREATE TABLE %2 \n   (\t%3\n   )%4 ;\n")
                         .arg(objectPath(QStringLiteral("TABLE/TABLE")), qualified(owner, name),
                              cols.join(QStringLiteral(", \n\t")), clauses));
            return;
        }
        if (owner != m_order.owner && !m_order.privileged) {
            result.errors.push_back(
                {31631, errors::line(39083, QStringLiteral("TABLE:") + qualified(owner, name), errors::line(1031))});
            return;
        }
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM users WHERE username = ?"), {owner}).toLongLong() == 0) {
            result.errors.push_back({1918, errors::line(39083, QStringLiteral("TABLE:") + qualified(owner, name),
                                                        errors::line(1918, owner))});
            return;
        }
        const bool exists =
            m_db.scalar(QStringLiteral("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?"), {owner, name})
                .toLongLong()
            > 0;
        Catalog cat(m_db);
        if (exists && definition) {
            if (action == QLatin1String("SKIP")) {
                result.errors.push_back({39151, errors::line(39151, qualified(owner, name))});
                return;
            }
            if (action == QLatin1String("REPLACE") && metadata) {
                cat.dropTable(owner, name);
            } else if (action == QLatin1String("TRUNCATE")) {
                m_db.exec(QStringLiteral("DELETE FROM main.") + Catalog::storageName(owner, name));
                result.errors.push_back({39153, errors::line(39153, qualified(owner, name))});
            } else {
                result.errors.push_back({39152, errors::line(39152, qualified(owner, name))});
            }
        }
        const bool nowExists =
            m_db.scalar(QStringLiteral("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?"), {owner, name})
                .toLongLong()
            > 0;
        if (!nowExists && definition) {
            if (!metadata) {
                result.errors.push_back({942, errors::line(31693, qualified(owner, name), errors::line(942))});
                return;
            }
            const QString userDefault =
                m_db.scalar(QStringLiteral("SELECT default_tablespace FROM users WHERE username = ?"), {owner})
                    .toString();
            // A transportable table lives in its plugged tablespace or not at all.
            if (transportable
                && m_db.scalar(QStringLiteral("SELECT count(*) FROM tablespaces WHERE tablespace_name = ?"),
                               {tablespace})
                           .toLongLong()
                       == 0)
                return;
            if (!segmentAttributes || tablespace.isEmpty()
                || m_db.scalar(QStringLiteral("SELECT count(*) FROM tablespaces WHERE tablespace_name = ?"),
                               {tablespace})
                           .toLongLong()
                       == 0)
                tablespace = userDefault;
            TableDef def;
            def.owner = owner;
            def.name = name;
            def.tablespace = tablespace;
            for (const QJsonValue &v : columns) {
                const QJsonObject c = v.toObject();
                def.columns.push_back({c[QStringLiteral("name")].toString(), c[QStringLiteral("type")].toString(),
                                       c[QStringLiteral("length")].toInt(), c[QStringLiteral("precision")].toInt(-1),
                                       c[QStringLiteral("scale")].toInt(-1),
                                       c[QStringLiteral("nullable")].toBool(true)});
            }
            const QString partitionOptions = m_settings.partitionOptions;
            if (partitionOptions != QLatin1String("MERGE") && partitionOptions != QLatin1String("DEPARTITION"))
                def.partitionKey = t[QStringLiteral("partitionKey")].toString();
            if (partitionOptions != QLatin1String("MERGE") && partitionOptions != QLatin1String("DEPARTITION"))
                for (const QJsonValue &v : t[QStringLiteral("partitions")].toArray()) {
                    const QJsonObject p = v.toObject();
                    def.partitions.push_back({p[QStringLiteral("name")].toString(),
                                              p[QStringLiteral("highValue")].toString(),
                                              remap("REMAP_TABLESPACE", p[QStringLiteral("tablespace")].toString())});
                }
            cat.createTable(def);
            addDependents(tablespace);
        } else if (!definition) {
            addDependents(tablespace);
        }
        // Rows go into the columns both sides have, by name.
        QSet<QString> present;
        for (const auto &r :
             m_db.rows(QStringLiteral("SELECT column_name FROM tab_columns WHERE owner = ? AND table_name = ?"),
                       {owner, name}))
            present.insert(r[0].toString());
        QStringList names, marks;
        for (const QJsonValue &v : columns) {
            const QString c = v.toObject()[QStringLiteral("name")].toString();
            targetColumns[index] << (present.contains(c) ? c : QString());
            if (present.contains(c)) {
                names << quoted(c);
                marks << QStringLiteral("?");
            }
        }
        const QString insertSql =
            QStringLiteral("INSERT INTO main.%1(%2) VALUES (%3)")
                .arg(Catalog::storageName(owner, name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        inserts[index] = m_db.prepare(insertSql);
        state[index] = 1;
        result.tables.push_back({owner, name, 0, 4096, insertSql});
        tables[index][QStringLiteral("resultIndex")] = int(result.tables.size() - 1);
    };

    const bool skipConstraintErrors = m_settings.skipConstraintErrors;
    std::unique_ptr<RowStager> stager;
    if (!m_order.stageKey.isEmpty() && !sqlFile)
        stager = std::make_unique<RowStager>(m_db, m_order.stageKey);
    auto onRows = [&](int index, const std::vector<std::vector<QVariant>> &rows) {
        if (index < 0 || size_t(index) >= tables.size() || state[size_t(index)] != 1 || sqlFile)
            return;
        if (!pathIncluded(QStringLiteral("TABLE_DATA")))
            return;
        announce(QStringLiteral("TABLE/TABLE_DATA"));
        TableResult &tr = result.tables[size_t(tables[size_t(index)][QStringLiteral("resultIndex")].toInt())];
        SqliteStmt &insert = *inserts[size_t(index)];
        const QStringList &cols = targetColumns[size_t(index)];
        if (stager) {
            const int resultIndex = tables[size_t(index)][QStringLiteral("resultIndex")].toInt();
            for (const auto &row : rows) {
                std::vector<QVariant> values;
                for (size_t i = 0; i < row.size() && i < size_t(cols.size()); ++i)
                    if (!cols[int(i)].isEmpty())
                        values.push_back(row[i]);
                const double bytes = rowBytes(row);
                stager->stage(resultIndex, bytes, values);
                ++tr.staged;
                tr.stagedBytes += bytes;
            }
            return;
        }
        for (const auto &row : rows) {
            insert.reset();
            int bind = 0;
            for (size_t i = 0; i < row.size() && i < size_t(cols.size()); ++i)
                if (!cols[int(i)].isEmpty())
                    insert.bind(++bind, row[i]);
            try {
                insert.step();
            } catch (const std::exception &) {
                if (!skipConstraintErrors) {
                    result.errors.push_back({1, errors::line(31693, qualified(tr.owner, tr.name), errors::line(1))});
                    state[size_t(index)] = 0;
                    return;
                }
                continue;
            }
            ++tr.rows;
            tr.bytes += rowBytes(row);
        }
    };
    // The rows of a record as it holds them, bound into the insert value by value (what onRows does,
    // without making QVariants of them).
    auto onEncodedRows = [&](int index, const dump::Record &r) {
        if (index < 0 || size_t(index) >= tables.size() || state[size_t(index)] != 1)
            return;
        if (!pathIncluded(QStringLiteral("TABLE_DATA")))
            return;
        announce(QStringLiteral("TABLE/TABLE_DATA"));
        TableResult &tr = result.tables[size_t(tables[size_t(index)][QStringLiteral("resultIndex")].toInt())];
        SqliteStmt &insert = *inserts[size_t(index)];
        const QStringList &cols = targetColumns[size_t(index)];
        dump::RowReader reader(r.encoded);
        dump::RowReader::Value v;
        int values = 0;
        while (reader.row(values)) {
            insert.reset();
            int bind = 0;
            double bytes = 3;
            for (int i = 0; i < values && reader.value(v); ++i) {
                bytes += encodedBytes(v);
                if (i >= cols.size() || cols[i].isEmpty())
                    continue;
                bindEncoded(insert, ++bind, v);
            }
            try {
                insert.step();
            } catch (const std::exception &) {
                if (!skipConstraintErrors) {
                    result.errors.push_back({1, errors::line(31693, qualified(tr.owner, tr.name), errors::line(1))});
                    state[size_t(index)] = 0;
                    return;
                }
                continue;
            }
            ++tr.rows;
            tr.bytes += bytes;
        }
    };

    if (!m_order.link.isEmpty()) {
        // Network mode: the source database's dictionary and rows over the link.
        const QString at = QLatin1Char('@') + m_order.link;
        auto text = [&](const QString &q) {
            std::vector<QStringList> out;
            std::unique_ptr<db::Cursor> c = m_query(q);
            std::vector<QVariant> row;
            while (c->fetch(row)) {
                QStringList r;
                for (const QVariant &v : row)
                    r << v.toString();
                out.push_back(r);
            }
            return out;
        };
        QStringList owners;
        if (m_order.mode == QLatin1String("TABLE") || (m_order.mode == QLatin1String("SCHEMA") && !schemaFilter)) {
            owners = schemaFilter ? QStringList() : QStringList{m_order.owner};
            if (schemaFilter)
                for (const auto &r : text(QStringLiteral("SELECT username FROM all_users") + at))
                    if (schemaWanted(r.value(0)))
                        owners << r.value(0);
        } else {
            for (const auto &r :
                 text(QStringLiteral("SELECT username FROM all_users") + at + QStringLiteral(" WHERE user_id >= 84")))
                if (schemaWanted(r.value(0)))
                    owners << r.value(0);
        }
        int index = 0;
        for (const QString &owner : owners) {
            // A privileged network import of whole schemas brings their users along.
            if (m_order.privileged
                && (m_order.mode == QLatin1String("SCHEMA") || m_order.mode == QLatin1String("FULL"))) {
                try {
                    const auto u = text(QStringLiteral("SELECT default_tablespace, temporary_tablespace FROM dba_users")
                                        + at + QStringLiteral(" WHERE username = ") + quoteLiteral(owner));
                    QJsonArray privileges, quotas;
                    for (const auto &p : text(QStringLiteral("SELECT privilege FROM dba_sys_privs") + at
                                              + QStringLiteral(" WHERE grantee = ") + quoteLiteral(owner)))
                        privileges.append(p.value(0));
                    for (const auto &q : text(QStringLiteral("SELECT tablespace_name FROM dba_ts_quotas") + at
                                              + QStringLiteral(" WHERE username = ") + quoteLiteral(owner)))
                        quotas.append(q.value(0));
                    if (!u.empty())
                        onUser(QJsonObject{{QStringLiteral("name"), owner},
                                           {QStringLiteral("password"), QString()},
                                           {QStringLiteral("defaultTablespace"), u[0].value(0)},
                                           {QStringLiteral("temporaryTablespace"), u[0].value(1)},
                                           {QStringLiteral("privileges"), privileges},
                                           {QStringLiteral("quotas"), quotas}});
                } catch (const db::DbError &) {
                    // The link's user may not read the source's users: the tables come without them.
                }
            }
            for (const auto &q : text(QStringLiteral("SELECT sequence_name, min_value, max_value, increment_by, "
                                                     "cycle_flag, order_flag, cache_size, last_number FROM "
                                                     "all_sequences")
                                      + at + QStringLiteral(" WHERE sequence_owner = ") + quoteLiteral(owner)
                                      + QStringLiteral(" ORDER BY sequence_name")))
                onSequence(QJsonObject{{QStringLiteral("owner"), owner},
                                       {QStringLiteral("name"), q.value(0)},
                                       {QStringLiteral("minValue"), q.value(1)},
                                       {QStringLiteral("maxValue"), q.value(2)},
                                       {QStringLiteral("increment"), q.value(3)},
                                       {QStringLiteral("cycleFlag"), q.value(4)},
                                       {QStringLiteral("order"), q.value(5)},
                                       {QStringLiteral("cache"), q.value(6)},
                                       {QStringLiteral("lastNumber"), q.value(7)}});
            for (const auto &t : text(QStringLiteral("SELECT table_name, tablespace_name FROM all_tables") + at
                                      + QStringLiteral(" WHERE owner = ") + quoteLiteral(owner)
                                      + QStringLiteral(" ORDER BY table_name"))) {
                QJsonArray columns;
                for (const auto &c :
                     text(QStringLiteral(
                              "SELECT column_name, data_type, data_length, data_precision, data_scale, nullable "
                              "FROM all_tab_columns")
                          + at + QStringLiteral(" WHERE owner = ") + quoteLiteral(owner)
                          + QStringLiteral(" AND table_name = ") + quoteLiteral(t.value(0))
                          + QStringLiteral(" ORDER BY column_id")))
                    columns.append(
                        QJsonObject{{QStringLiteral("name"), c.value(0)},
                                    {QStringLiteral("type"), c.value(1)},
                                    {QStringLiteral("length"), c.value(2).toInt()},
                                    {QStringLiteral("precision"), c.value(3).isEmpty() ? -1 : c.value(3).toInt()},
                                    {QStringLiteral("scale"), c.value(4).isEmpty() ? -1 : c.value(4).toInt()},
                                    {QStringLiteral("nullable"), c.value(5) != QLatin1String("N")}});
                onTable(QJsonObject{{QStringLiteral("owner"), owner},
                                    {QStringLiteral("name"), t.value(0)},
                                    {QStringLiteral("tablespace"), t.value(1)},
                                    {QStringLiteral("columns"), columns},
                                    {QStringLiteral("metadata"), true}});
                if (state[size_t(index)] == 1) {
                    std::unique_ptr<db::Cursor> c =
                        m_query(QStringLiteral("SELECT * FROM ") + qualified(owner, t.value(0)) + at);
                    std::vector<std::vector<QVariant>> chunk;
                    std::vector<QVariant> row;
                    while (c->fetch(row)) {
                        chunk.push_back(row);
                        if (int(chunk.size()) == chunkRows) {
                            onRows(index, chunk);
                            chunk.clear();
                        }
                    }
                    onRows(index, chunk);
                }
                ++index;
            }
        }
    } else {
        dump::Reader reader(m_order.dumpFiles, m_settings.encryptionPassword);
        switch (reader.open()) {
        case dump::Reader::Failure::None: break;
        case dump::Reader::Failure::PasswordNeeded: throw WorkFailure{39002, {errors::line(39174)}};
        case dump::Reader::Failure::WrongPassword: throw WorkFailure{39002, {errors::line(39176)}};
        case dump::Reader::Failure::NotDumpFile: {
            const auto kind = dump::inspect(reader.failedFile());
            const QString name = QFileInfo(reader.failedFile()).fileName();
            if (kind && kind->first == 2)
                throw WorkFailure{39001, {errors::line(39000), errors::line(39143, name)}};
            throw WorkFailure{39001, {errors::line(39000), errors::line(31619, name)}};
        }
        default:
            throw WorkFailure{39001,
                              {errors::line(39000), errors::line(31640, QFileInfo(reader.failedFile()).fileName())}};
        }
        // Without staging the rows go straight from the records into their tables.
        reader.setEncodedRows(!stager && !sqlFile);
        while (std::optional<dump::Record> r = reader.next()) {
            if (r->kind == 'U')
                onUser(r->definition);
            else if (r->kind == 'S')
                onTablespace(r->definition);
            else if (r->kind == 'Q')
                onSequence(r->definition);
            else if (r->kind == 'T')
                onTable(r->definition);
            else if (r->kind == 'R' && !r->encoded.isEmpty())
                onEncodedRows(r->table, *r);
            else if (r->kind == 'R')
                onRows(r->table, r->rows);
        }
        if (reader.failure() != dump::Reader::Failure::None)
            result.errors.push_back({39059, errors::line(39059)});
    }
    for (const TableResult &t : result.tables)
        result.totalBytes += t.bytes;
    return result;
}

} // namespace sandbox::datapump
