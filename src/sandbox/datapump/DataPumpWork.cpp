// Exports, imports and SQL files of the sandbox's Data Pump jobs.
#include "sandbox/datapump/DataPumpWork.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/ApiRules.h"
#include "sandbox/datapump/DataPumpErrors.h"

#include "db/DbError.h"
#include "sandbox/datapump/DumpFile.h"
#include "sandbox/datapump/ImportApplier.h"
#include "sandbox/datapump/ImportSource.h"
#include "sandbox/datapump/SqlFileWriter.h"
#include "sandbox/datapump/SqlText.h"
#include "sandbox/datapump/TableLoad.h"
#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/ExportPaths.h"
#include "sandbox/storage/SqliteDb.h"
#include "sandbox/storage/SqliteStmt.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace sandbox::datapump {

using sqltext::qualified;
using sqltext::quoted;

namespace {

constexpr int chunkRows = 2000;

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
    return sqltext::literal(s);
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
                                   {QStringLiteral("tablespace"), i[3].toString()},
                                   {QStringLiteral("columns"), keyColumns(owner, i[0].toString(), true)}});
    return indexes;
}

// The columns of an index or a constraint, in their order.
QJsonArray Work::keyColumns(const QString &owner, const QString &name, bool index)
{
    QJsonArray columns;
    const auto rows =
        index ? source(QStringLiteral("SELECT column_name FROM ind_columns WHERE index_owner = ? AND index_name = ? "
                                      "ORDER BY column_position"),
                       QStringLiteral("SELECT column_name FROM all_ind_columns@LINK WHERE index_owner = ? AND "
                                      "index_name = ? ORDER BY column_position"),
                       {owner, name})
              : source(QStringLiteral("SELECT column_name FROM cons_columns WHERE owner = ? AND constraint_name = ? "
                                      "ORDER BY position"),
                       QStringLiteral("SELECT column_name FROM all_cons_columns@LINK WHERE owner = ? AND "
                                      "constraint_name = ? ORDER BY position"),
                       {owner, name});
    for (const auto &r : rows)
        columns.append(r[0].toString());
    return columns;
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
                                           {QStringLiteral("status"), c[5].toString()},
                                           {QStringLiteral("columns"), keyColumns(owner, c[0].toString(), false)}});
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
    // The file version follows the release the set is written for: the database's, or the older one
    // the job's VERSION names (a set an older release can read).
    int release = releaseOf(m_order.profile.version);
    if (m_order.version != QLatin1String("COMPATIBLE") && m_order.version != QLatin1String("LATEST")
        && !m_order.version.isEmpty())
        release = std::min(release, releaseOf(m_order.version));
    const QString fileVersion = release >= 121   ? QStringLiteral("4.1")
                                : release >= 112 ? QStringLiteral("3.1")
                                : release >= 111 ? QStringLiteral("2.1")
                                : release >= 102 ? QStringLiteral("1.1")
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
    std::unique_ptr<SqlFileWriter> sql;
    if (sqlFile)
        sql = std::make_unique<SqlFileWriter>(m_order.sqlFile, m_settings);
    std::unique_ptr<RowStager> stager;
    if (!m_order.stageKey.isEmpty() && !sqlFile)
        stager = std::make_unique<RowStager>(m_db, m_order.stageKey);
    ImportApplier applier(*this, result, modePrefix(m_order.mode), sql.get(), stager.get());
    // Without staging the rows go straight from the dump's records into their tables.
    const std::unique_ptr<ImportSource> source = importSource(applier, !stager && !sqlFile);
    // A set that ends before its end mark is incomplete; an impossible record is unexpected data.
    if (!source->read(applier)) {
        const int code = source->damaged() ? 31639 : 39059;
        result.errors.push_back({code, errors::line(code)});
    }
    applier.finish();
    for (const TableResult &t : result.tables)
        result.totalBytes += t.bytes;
    return result;
}

std::unique_ptr<ImportSource> Work::importSource(ImportApplier &applier, bool encodedRows)
{
    if (m_order.link.isEmpty())
        return std::make_unique<DumpSetSource>(m_order.dumpFiles, m_settings.encryptionPassword, encodedRows,
                                               releaseOf(m_order.profile.version));
    LinkSource::Job job;
    job.link = m_order.link;
    job.mode = m_order.mode;
    job.owner = m_order.owner;
    job.privileged = m_order.privileged;
    job.schemaFilter = applier.schemaFilter();
    job.schemaWanted = [&applier](const QString &schema) { return applier.schemaWanted(schema); };
    job.rowCondition = [this](const QString &owner, const QString &name) {
        const Setting *subquery = datapump::dataFilter(m_order.settings, QStringLiteral("SUBQUERY"), owner, name);
        return subquery ? subquery->text : QString();
    };
    return std::make_unique<LinkSource>(m_query, std::move(job));
}

} // namespace sandbox::datapump
