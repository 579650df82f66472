// The job document: its JSON form, and the catalogue row that keeps it.
#include "sandbox/datapump/JobDocument.h"

#include "sandbox/Clock.h"
#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/SqliteDb.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace sandbox::datapump {

// The share is run time so far over the whole run length. Run time so far is doneMs, plus the time
// since runStart while a run is going. Example: runMs 10000, doneMs 4000, runStart 1000 and at
// 4000 give 7000 / 10000 = 0.7.
double Job::fractionAt(qint64 at) const
{
    // A job with no run length counts as wholly done, which also keeps the division below from
    // using zero.
    if (runMs <= 0)
        return 1;
    // A runStart of 0 marks a job that is not running, so only time from earlier runs counts.
    const double done = doneMs + (runStart > 0 ? double(at - runStart) : 0);
    // The clamp keeps the result between 0 and 1, both when `at` falls before runStart and when
    // the run has overrun runMs.
    return std::clamp(done / runMs, 0.0, 1.0);
}

double Job::fraction() const
{
    return fractionAt(Clock::nowMs());
}

bool Job::dataDone() const
{
    // An empty writer means no export is still writing its set. std::all_of is true for an empty
    // loads list, so a job with no tables is data-done as soon as writer is empty.
    return writer.isEmpty()
           && std::all_of(loads.begin(), loads.end(), [](const TableLoad &t) { return t.done() && t.logged; });
}

const JobSetting *Job::setting(const QString &kind, const QString &n) const
{
    // When several settings share a kind and name, the first one wins.
    for (const JobSetting &s : settings)
        if (s.kind == kind && s.name == n)
            return &s;
    return nullptr;
}

double Job::numberParam(const QString &n, double fallback) const
{
    const JobSetting *s = setting(QStringLiteral("PARAM"), n);
    return s ? (s->isNumber ? s->number : s->text.toDouble()) : fallback;
}

const JobFile *Job::file(int type) const
{
    // This returns the first file of the given type. A later file of the same type is never found
    // here.
    for (const JobFile &f : files)
        if (f.type == type)
            return &f;
    return nullptr;
}

bool Job::inState(std::initializer_list<const char *> states) const
{
    // The comparison is exact and case-sensitive, so states must be passed in the same upper case
    // the job stores.
    for (const char *s : states)
        if (state == QLatin1String(s))
            return true;
    return false;
}

// The keys written here must match the ones fromJson reads. A renamed key silently loads as its
// default.
QJsonObject toJson(const Job &j)
{
    QJsonObject o;
    o[QStringLiteral("owner")] = j.owner;
    o[QStringLiteral("name")] = j.name;
    o[QStringLiteral("operation")] = j.operation;
    o[QStringLiteral("mode")] = j.mode;
    o[QStringLiteral("link")] = j.link;
    o[QStringLiteral("version")] = j.version;
    o[QStringLiteral("guid")] = j.guid;
    o[QStringLiteral("privs")] = j.privs;
    o[QStringLiteral("startTime")] = j.startTime;
    o[QStringLiteral("state")] = j.state;
    o[QStringLiteral("degree")] = j.degree;
    o[QStringLiteral("maxDegree")] = j.maxDegree;
    QJsonArray files;
    for (const JobFile &f : j.files)
        files.append(QJsonObject{{QStringLiteral("name"), f.name},
                                 {QStringLiteral("dir"), f.directory},
                                 {QStringLiteral("size"), f.size},
                                 {QStringLiteral("type"), f.type}});
    o[QStringLiteral("files")] = files;
    QJsonArray settings;
    for (const JobSetting &s : j.settings)
        settings.append(QJsonObject{{QStringLiteral("kind"), s.kind},
                                    {QStringLiteral("name"), s.name},
                                    {QStringLiteral("text"), s.text},
                                    {QStringLiteral("number"), s.number},
                                    {QStringLiteral("isNumber"), s.isNumber},
                                    {QStringLiteral("path"), s.path},
                                    {QStringLiteral("table"), s.table},
                                    {QStringLiteral("schema"), s.schema},
                                    {QStringLiteral("old"), s.oldValue}});
    o[QStringLiteral("settings")] = settings;
    o[QStringLiteral("runMs")] = j.runMs;
    o[QStringLiteral("doneMs")] = j.doneMs;
    // JSON numbers are doubles, so the epoch-ms fields go through double here and back through
    // qint64 in fromJson.
    o[QStringLiteral("runStart")] = double(j.runStart);
    o[QStringLiteral("stopAt")] = double(j.stopAt);
    o[QStringLiteral("stopKeep")] = j.stopKeep;
    o[QStringLiteral("totalBytes")] = j.totalBytes;
    o[QStringLiteral("restartCount")] = j.restartCount;
    o[QStringLiteral("errorCount")] = j.errorCount;
    QJsonArray plan;
    for (const PlanLine &p : j.plan)
        plan.append(QJsonArray{p.at, p.text, p.error});
    o[QStringLiteral("plan")] = plan;
    o[QStringLiteral("planDone")] = j.planDone;
    QJsonArray messages;
    // Message arrays are [seq, error, text]. This order differs from plan lines, and fromJson
    // depends on it.
    for (const Message &m : j.messages)
        messages.append(QJsonArray{double(m.seq), m.error, m.text});
    o[QStringLiteral("messages")] = messages;
    o[QStringLiteral("nextSeq")] = double(j.nextSeq);
    o[QStringLiteral("pendingLog")] = QJsonArray::fromStringList(j.pendingLog);
    o[QStringLiteral("termReason")] = j.termReason;
    o[QStringLiteral("loads")] = TableLoads::toJson(j.loads);
    o[QStringLiteral("writer")] = j.writer;
    o[QStringLiteral("setFiles")] = QJsonArray::fromStringList(j.setFiles);

    return o;
}

// Missing keys fall back to defaults: empty strings, 0 for most numbers, 1 for degree, maxDegree
// and nextSeq. outOfSpace is never read, so it always starts false.
Job fromJson(const QJsonObject &o)
{
    Job j;
    j.owner = o[QStringLiteral("owner")].toString();
    j.name = o[QStringLiteral("name")].toString();
    j.operation = o[QStringLiteral("operation")].toString();
    j.mode = o[QStringLiteral("mode")].toString();
    j.link = o[QStringLiteral("link")].toString();
    j.version = o[QStringLiteral("version")].toString();
    j.guid = o[QStringLiteral("guid")].toString();
    j.privs = o[QStringLiteral("privs")].toString();
    j.startTime = o[QStringLiteral("startTime")].toString();
    j.state = o[QStringLiteral("state")].toString();
    j.degree = o[QStringLiteral("degree")].toInt(1);
    j.maxDegree = o[QStringLiteral("maxDegree")].toInt(1);
    for (const QJsonValue &v : o[QStringLiteral("files")].toArray()) {
        const QJsonObject f = v.toObject();
        j.files.push_back({f[QStringLiteral("name")].toString(), f[QStringLiteral("dir")].toString(),
                           f[QStringLiteral("size")].toString(), f[QStringLiteral("type")].toInt()});
    }
    for (const QJsonValue &v : o[QStringLiteral("settings")].toArray()) {
        const QJsonObject s = v.toObject();
        JobSetting st;
        st.kind = s[QStringLiteral("kind")].toString();
        st.name = s[QStringLiteral("name")].toString();
        st.text = s[QStringLiteral("text")].toString();
        st.number = s[QStringLiteral("number")].toDouble();
        st.isNumber = s[QStringLiteral("isNumber")].toBool();
        st.path = s[QStringLiteral("path")].toString();
        st.table = s[QStringLiteral("table")].toString();
        st.schema = s[QStringLiteral("schema")].toString();
        st.oldValue = s[QStringLiteral("old")].toString();
        j.settings.push_back(st);
    }
    j.runMs = o[QStringLiteral("runMs")].toDouble();
    j.doneMs = o[QStringLiteral("doneMs")].toDouble();
    j.runStart = qint64(o[QStringLiteral("runStart")].toDouble());
    j.stopAt = qint64(o[QStringLiteral("stopAt")].toDouble());
    j.stopKeep = o[QStringLiteral("stopKeep")].toBool();
    j.totalBytes = o[QStringLiteral("totalBytes")].toDouble();
    j.restartCount = o[QStringLiteral("restartCount")].toInt();
    j.errorCount = o[QStringLiteral("errorCount")].toInt();
    for (const QJsonValue &v : o[QStringLiteral("plan")].toArray()) {
        const QJsonArray a = v.toArray();
        j.plan.push_back({a[0].toDouble(), a[1].toString(), a[2].toInt()});
    }
    j.planDone = o[QStringLiteral("planDone")].toInt();
    for (const QJsonValue &v : o[QStringLiteral("messages")].toArray()) {
        const QJsonArray a = v.toArray();
        j.messages.push_back({qint64(a[0].toDouble()), a[1].toInt(), a[2].toString()});
    }
    // Defaulting to 1 means a document without nextSeq numbers its messages from 1, just as a new
    // Job does.
    j.nextSeq = qint64(o[QStringLiteral("nextSeq")].toDouble(1));
    for (const QJsonValue &v : o[QStringLiteral("pendingLog")].toArray())
        j.pendingLog << v.toString();
    j.termReason = o[QStringLiteral("termReason")].toString();
    j.loads = TableLoads::fromJson(o[QStringLiteral("loads")].toArray());
    j.writer = o[QStringLiteral("writer")].toObject();
    for (const QJsonValue &v : o[QStringLiteral("setFiles")].toArray())
        j.setFiles << v.toString();

    return j;
}

QString jsonText(const Job &j)
{
    // saveJob and finishAttachments store exactly this compact text.
    return QString::fromUtf8(QJsonDocument(toJson(j)).toJson(QJsonDocument::Compact));
}

Job fromJsonText(const QString &text)
{
    // Text that is not a JSON object yields a null document whose object() is empty, so the result
    // is a default Job rather than an error.
    return fromJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

std::optional<Job> loadJob(SqliteDb &db, const QString &owner, const QString &name)
{
    const QVariant detail = db.scalar(QStringLiteral("SELECT detail FROM datapump_jobs WHERE owner_name = ? AND "
                                                     "job_name = ?"),
                                      {owner, name});
    // Either an invalid or a null result is treated as no job.
    if (!detail.isValid() || detail.isNull())
        return std::nullopt;
    return fromJsonText(detail.toString());
}

int serverSessions(const Job &j)
{
    // A running job counts its master process plus one session per degree. For example, degree 4
    // gives 5. A job in any other state counts 0.
    return j.inState({"EXECUTING", "COMPLETING", "STOP PENDING", "STOPPING"}) ? 1 + j.degree : 0;
}

void saveJob(SqliteDb &db, Job &j)
{
    // Messages every attachment has read are not kept.
    const QVariant oldest = db.scalar(QStringLiteral("SELECT min(seen) FROM datapump_attach WHERE owner_name = ? AND "
                                                     "job_name = ?"),
                                      {j.owner, j.name});
    // seen is the highest sequence an attachment has read, so the lowest seen over all attachments
    // marks what every one of them has read. Example: seen values 7 and 12 give keepFrom 8. With
    // no attachments the min is NULL, so keepFrom is nextSeq and every non-error message goes.
    const qint64 keepFrom = oldest.isNull() ? j.nextSeq : oldest.toLongLong() + 1;
    // Error messages are kept whatever has been read.
    std::erase_if(j.messages, [&](const Message &m) { return m.seq < keepFrom && m.error == 0; });
    // After that, only the newest 500 messages are kept, errors included. With 520 left, the
    // oldest 20 are erased. The trimming changes the caller's Job as well as the stored text.
    if (j.messages.size() > 500)
        j.messages.erase(j.messages.begin(), j.messages.end() - 500);
    // DISTINCT counts a session once even if it has several attach rows for this job.
    const qint64 attached = db.scalar(QStringLiteral("SELECT count(DISTINCT session_key) FROM datapump_attach WHERE "
                                                     "owner_name = ? AND job_name = ?"),
                                      {j.owner, j.name})
                                .toLongLong();
    // The degree column shows 0 unless the job is in a running state.
    const int degree = serverSessions(j) > 0 ? j.degree : 0;
    // INSERT OR REPLACE overwrites any row that conflicts on the table's keys. datapump_sessions
    // adds the server sessions to the attached clients.
    db.scalar(
        QStringLiteral("INSERT OR REPLACE INTO datapump_jobs(owner_name, job_name, operation, job_mode, state, "
                       "degree, attached_sessions, datapump_sessions, detail) VALUES (?,?,?,?,?,?,?,?,?)"),
        {j.owner, j.name, j.operation, j.mode, j.state, degree, attached, attached + serverSessions(j), jsonText(j)});
}

void finishAttachments(SqliteDb &db, const Job &shown, bool unfinishedOnly)
{
    // With unfinishedOnly, handles that already hold a final status keep it. Otherwise every
    // handle of the job is overwritten.
    db.scalar(QStringLiteral("UPDATE datapump_attach SET finished = ? WHERE owner_name = ? AND job_name = ?")
                  + (unfinishedOnly ? QStringLiteral(" AND finished IS NULL") : QString()),
              {jsonText(shown), shown.owner, shown.name});
}

void dropJob(SqliteDb &db, Job &j, const QString &finalState)
{
    // The final state is set first, so the status recorded for attachments below shows how the job
    // ended.
    j.state = finalState;
    TableLoads::discard(db, j.guid);
    // Passing false overwrites every attachment, including any finished earlier, with the final
    // state.
    finishAttachments(db, j, false);
    db.scalar(QStringLiteral("DELETE FROM datapump_jobs WHERE owner_name = ? AND job_name = ?"), {j.owner, j.name});
    Catalog cat(db);
    // The master table shares the job's name and is dropped only if the catalogue lists it. The
    // catalogue version is bumped only when a table was really dropped.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?"), {j.owner, j.name})
            .toLongLong()
        > 0) {
        cat.dropTable(j.owner, j.name);
        cat.bumpVersion();
    }
}

} // namespace sandbox::datapump
