// Reading an import's records from a dump file set or over a link.
#include "sandbox/datapump/ImportSource.h"

#include "db/DbError.h"
#include "sandbox/datapump/DataPumpErrors.h"
#include "sandbox/datapump/DumpFile.h"
#include "sandbox/datapump/SqlText.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>

#include <optional>

namespace sandbox::datapump {

using sqltext::literal;

namespace {

constexpr int chunkRows = 2000;

// The failure of a dump file set that cannot be opened, as the job's start reports it.
[[noreturn]] void openFailed(dump::Reader::Failure failure, const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    switch (failure) {
    case dump::Reader::Failure::PasswordNeeded: throw WorkFailure{39002, {errors::line(39174)}};
    case dump::Reader::Failure::WrongPassword: throw WorkFailure{39002, {errors::line(39176)}};
    case dump::Reader::Failure::NotDumpFile: {
        const auto kind = dump::inspect(file);
        if (kind && kind->first == 2)
            throw WorkFailure{39001, {errors::line(39000), errors::line(39143, name)}};
        throw WorkFailure{39001, {errors::line(39000), errors::line(31619, name)}};
    }
    default: throw WorkFailure{39001, {errors::line(39000), errors::line(31640, name)}};
    }
}

// The release a dump file version belongs to: 101 for "0.1" ... 121 for "4.1"; 0 when unknown.
int releaseOfFileVersion(const QString &fileVersion)
{
    static const QHash<QString, int> releases = {{QStringLiteral("0.1"), 101},
                                                 {QStringLiteral("1.1"), 102},
                                                 {QStringLiteral("2.1"), 111},
                                                 {QStringLiteral("3.1"), 112},
                                                 {QStringLiteral("4.1"), 121}};
    return releases.value(fileVersion, 0);
}

} // namespace

DumpSetSource::DumpSetSource(const QStringList &files, const QString &password, bool encodedRows, int serverRelease)
    : m_files(files), m_password(password), m_encodedRows(encodedRows), m_serverRelease(serverRelease)
{}

bool DumpSetSource::read(ImportSink &sink)
{
    dump::Reader reader(m_files, m_password);
    const dump::Reader::Failure opened = reader.open();
    if (opened != dump::Reader::Failure::None)
        openFailed(opened, reader.failedFile());
    // The file version says which release the set was written for (0.1 for 10.1 up to 4.1 for
    // 12.1); an older database cannot read a newer set.
    const auto version = reader.items().find(1);
    if (version != reader.items().end() && releaseOfFileVersion(version->second) > m_serverRelease)
        throw WorkFailure{
            39001, {errors::line(39000), errors::line(39142, version->second, QFileInfo(m_files.value(0)).fileName())}};
    reader.setEncodedRows(m_encodedRows);
    while (std::optional<dump::Record> r = reader.next()) {
        switch (r->kind) {
        case 'U': sink.user(r->definition); break;
        case 'S': sink.tablespace(r->definition); break;
        case 'Q': sink.sequence(r->definition); break;
        case 'T': sink.table(r->definition); break;
        case 'R':
            if (!r->encoded.isEmpty())
                sink.encodedRows(r->table, r->encoded);
            else
                sink.rows(r->table, r->rows);
            break;
        default: break;
        }
    }
    m_damaged = reader.failure() == dump::Reader::Failure::Damaged;
    return reader.failure() == dump::Reader::Failure::None;
}

LinkSource::LinkSource(Work::Runner query, Job job) : m_query(std::move(query)), m_job(std::move(job))
{}

LinkSource::TextRows LinkSource::text(const QString &query)
{
    TextRows out;
    std::unique_ptr<db::Cursor> c = m_query(query);
    std::vector<QVariant> row;
    while (c->fetch(row)) {
        QStringList r;
        for (const QVariant &v : row)
            r << v.toString();
        out.push_back(r);
    }
    return out;
}

QString LinkSource::at() const
{
    return QLatin1Char('@') + m_job.link;
}

// The schemas the job reads: its owner's (or those its schema filter names) in table and schema
// jobs, the source's non-administrative users otherwise.
QStringList LinkSource::owners()
{
    const bool filtered = m_job.schemaFilter;
    QStringList owners;
    if (m_job.mode == QLatin1String("TABLE") || (m_job.mode == QLatin1String("SCHEMA") && !filtered)) {
        if (!filtered)
            return {m_job.owner};
        for (const QStringList &r : text(QStringLiteral("SELECT username FROM all_users") + at()))
            if (m_job.schemaWanted(r.value(0)))
                owners << r.value(0);
        return owners;
    }
    for (const QStringList &r :
         text(QStringLiteral("SELECT username FROM all_users") + at() + QStringLiteral(" WHERE user_id >= 84")))
        if (m_job.schemaWanted(r.value(0)))
            owners << r.value(0);
    return owners;
}

// A privileged network import of whole schemas brings their users along.
void LinkSource::user(const QString &owner, ImportSink &sink)
{
    if (!m_job.privileged || (m_job.mode != QLatin1String("SCHEMA") && m_job.mode != QLatin1String("FULL")))
        return;
    try {
        const QString where = QStringLiteral(" WHERE username = ") + literal(owner);
        const TextRows u =
            text(QStringLiteral("SELECT default_tablespace, temporary_tablespace FROM dba_users") + at() + where);
        QJsonArray privileges, quotas;
        for (const QStringList &p : text(QStringLiteral("SELECT privilege FROM dba_sys_privs") + at()
                                         + QStringLiteral(" WHERE grantee = ") + literal(owner)))
            privileges.append(p.value(0));
        for (const QStringList &q : text(QStringLiteral("SELECT tablespace_name FROM dba_ts_quotas") + at() + where))
            quotas.append(q.value(0));
        if (!u.empty())
            sink.user(QJsonObject{{QStringLiteral("name"), owner},
                                  {QStringLiteral("password"), QString()},
                                  {QStringLiteral("defaultTablespace"), u[0].value(0)},
                                  {QStringLiteral("temporaryTablespace"), u[0].value(1)},
                                  {QStringLiteral("privileges"), privileges},
                                  {QStringLiteral("quotas"), quotas}});
    } catch (const db::DbError &) {
        // The link's user may not read the source's users: the tables come without them.
    }
}

void LinkSource::sequences(const QString &owner, ImportSink &sink)
{
    const TextRows rows = text(QStringLiteral("SELECT sequence_name, min_value, max_value, increment_by, cycle_flag, "
                                              "order_flag, cache_size, last_number FROM all_sequences")
                               + at() + QStringLiteral(" WHERE sequence_owner = ") + literal(owner)
                               + QStringLiteral(" ORDER BY sequence_name"));
    for (const QStringList &q : rows)
        sink.sequence(QJsonObject{{QStringLiteral("owner"), owner},
                                  {QStringLiteral("name"), q.value(0)},
                                  {QStringLiteral("minValue"), q.value(1)},
                                  {QStringLiteral("maxValue"), q.value(2)},
                                  {QStringLiteral("increment"), q.value(3)},
                                  {QStringLiteral("cycleFlag"), q.value(4)},
                                  {QStringLiteral("order"), q.value(5)},
                                  {QStringLiteral("cache"), q.value(6)},
                                  {QStringLiteral("lastNumber"), q.value(7)}});
}

// A table's record as a dump file set holds it, from the source's dictionary.
QJsonObject LinkSource::tableRecord(const QString &owner, const QString &name, const QString &tablespace)
{
    QJsonArray columns;
    const TextRows rows =
        text(QStringLiteral("SELECT column_name, data_type, data_length, data_precision, data_scale, nullable "
                            "FROM all_tab_columns")
             + at() + QStringLiteral(" WHERE owner = ") + literal(owner) + QStringLiteral(" AND table_name = ")
             + literal(name) + QStringLiteral(" ORDER BY column_id"));
    for (const QStringList &c : rows)
        columns.append(QJsonObject{{QStringLiteral("name"), c.value(0)},
                                   {QStringLiteral("type"), c.value(1)},
                                   {QStringLiteral("length"), c.value(2).toInt()},
                                   {QStringLiteral("precision"), c.value(3).isEmpty() ? -1 : c.value(3).toInt()},
                                   {QStringLiteral("scale"), c.value(4).isEmpty() ? -1 : c.value(4).toInt()},
                                   {QStringLiteral("nullable"), c.value(5) != QLatin1String("N")}});
    return QJsonObject{{QStringLiteral("owner"), owner},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("tablespace"), tablespace},
                       {QStringLiteral("columns"), columns},
                       {QStringLiteral("metadata"), true}};
}

// The table's rows in chunks; the last chunk goes even when empty.
void LinkSource::tableRows(const QString &owner, const QString &name, int index, ImportSink &sink)
{
    QString sql = QStringLiteral("SELECT * FROM ") + sqltext::qualified(owner, name) + at();
    if (const QString condition = m_job.rowCondition ? m_job.rowCondition(owner, name) : QString();
        !condition.isEmpty())
        sql += QLatin1Char(' ') + condition;
    std::unique_ptr<db::Cursor> c = m_query(sql);
    std::vector<std::vector<QVariant>> chunk;
    std::vector<QVariant> row;
    while (c->fetch(row)) {
        chunk.push_back(row);
        if (int(chunk.size()) == chunkRows) {
            sink.rows(index, chunk);
            chunk.clear();
        }
    }
    sink.rows(index, chunk);
}

bool LinkSource::read(ImportSink &sink)
{
    int index = 0;
    for (const QString &owner : owners()) {
        user(owner, sink);
        sequences(owner, sink);
        const TextRows tables =
            text(QStringLiteral("SELECT table_name, tablespace_name FROM all_tables") + at()
                 + QStringLiteral(" WHERE owner = ") + literal(owner) + QStringLiteral(" ORDER BY table_name"));
        for (const QStringList &t : tables) {
            if (sink.table(tableRecord(owner, t.value(0), t.value(1))))
                tableRows(owner, t.value(0), index, sink);
            ++index;
        }
    }
    return true;
}

} // namespace sandbox::datapump
