// DBMS_DATAPUMP of the sandbox: the job store in the catalogue, the time-driven progress of running
// jobs, and one session's calls with Oracle's validation rules.
#include "sandbox/datapump/DataPump.h"

#include "sandbox/Clock.h"
#include "sandbox/SessionContext.h"
#include "sandbox/datapump/DataPumpErrors.h"
#include "sandbox/datapump/DataPumpWork.h"
#include "sandbox/datapump/DumpFile.h"
#include "sandbox/datapump/TableLoad.h"
#include "sandbox/plsql/PlsqlTypes.h"
#include "sandbox/sql/OraErrors.h"
#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <cmath>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace sandbox {

using plsql::Value;
namespace errors = datapump::errors;

namespace {

// ---- small platform helper ----

// True while a process of that id runs (attachments of ended processes are dropped).
bool processAlive(qint64 pid)
{
#ifdef _WIN32
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

// Job time runs by the sandbox clock, which tests may set; housekeeping and waits by the wall clock.
qint64 nowMs()
{
    return Clock::nowMs();
}
qint64 wallMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The rows of a cursor as text.
std::vector<QStringList> textRows(std::unique_ptr<db::Cursor> cursor)
{
    std::vector<QStringList> out;
    std::vector<QVariant> row;
    while (cursor->fetch(row)) {
        QStringList texts;
        for (const QVariant &v : row)
            texts << v.toString();
        out.push_back(texts);
    }
    return out;
}

// ---- the job document ----

struct JobFile {
    QString name; // as given, %U expanded for the first file of a set
    QString directory;
    QString size;
    int type = 1; // 1 dump, 3 log, 4 SQL
};

using JobSetting = datapump::Setting;

struct PlanLine {
    double at = 0; // fraction of the run when it is written
    QString text;
    int error = 0; // ORA number of an error line
};

struct Message {
    qint64 seq = 0;
    int error = 0; // 0 for work-in-progress lines
    QString text;
};

struct Job {
    QString owner, name, operation, mode, link, version, guid, privs, startTime, state;
    int degree = 1;
    int maxDegree = 1;
    std::vector<JobFile> files;
    std::vector<JobSetting> settings;
    double runMs = 0;    // length of the whole run
    double doneMs = 0;   // run time before the current start
    qint64 runStart = 0; // epoch ms of the current start, 0 when not running
    qint64 stopAt = 0;   // epoch ms when a requested stop takes effect
    bool stopKeep = false;
    double totalBytes = 0;
    int restartCount = 0;
    int errorCount = 0;
    std::vector<PlanLine> plan;
    int planDone = 0;
    std::vector<Message> messages;
    qint64 nextSeq = 1;
    QStringList pendingLog; // LOG_ENTRY lines given before the log file exists
    QString termReason;
    std::vector<datapump::TableLoad> loads; // the data phase, table by table
    QJsonObject writer;                     // an export writing its rows as it runs: the writer's place
    QStringList setFiles;                   // server paths of the finished dump file set
    bool outOfSpace = false;                // (not kept) the set filled up during this look

    // The share of the run done at a time (epoch ms).
    double fractionAt(qint64 at) const
    {
        if (runMs <= 0)
            return 1;
        const double done = doneMs + (runStart > 0 ? double(at - runStart) : 0);
        return std::clamp(done / runMs, 0.0, 1.0);
    }
    double fraction() const { return fractionAt(nowMs()); }
    // Every table's rows are moved and logged, and an export's set is finished.
    bool dataDone() const
    {
        return writer.isEmpty() && std::all_of(loads.begin(), loads.end(), [](const datapump::TableLoad &t) {
                   return t.done() && t.logged;
               });
    }
    const JobSetting *setting(const QString &kind, const QString &n) const
    {
        for (const JobSetting &s : settings)
            if (s.kind == kind && s.name == n)
                return &s;
        return nullptr;
    }
    double numberParam(const QString &n, double fallback) const
    {
        const JobSetting *s = setting(QStringLiteral("PARAM"), n);
        return s ? (s->isNumber ? s->number : s->text.toDouble()) : fallback;
    }
    const JobFile *file(int type) const
    {
        for (const JobFile &f : files)
            if (f.type == type)
                return &f;
        return nullptr;
    }
    void message(const QString &text, int error = 0) { messages.push_back({nextSeq++, error, text}); }
};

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
    for (const Message &m : j.messages)
        messages.append(QJsonArray{double(m.seq), m.error, m.text});
    o[QStringLiteral("messages")] = messages;
    o[QStringLiteral("nextSeq")] = double(j.nextSeq);
    o[QStringLiteral("pendingLog")] = QJsonArray::fromStringList(j.pendingLog);
    o[QStringLiteral("termReason")] = j.termReason;
    o[QStringLiteral("loads")] = datapump::TableLoads::toJson(j.loads);
    o[QStringLiteral("writer")] = j.writer;
    o[QStringLiteral("setFiles")] = QJsonArray::fromStringList(j.setFiles);

    return o;
}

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
    j.nextSeq = qint64(o[QStringLiteral("nextSeq")].toDouble(1));
    for (const QJsonValue &v : o[QStringLiteral("pendingLog")].toArray())
        j.pendingLog << v.toString();
    j.termReason = o[QStringLiteral("termReason")].toString();
    j.loads = datapump::TableLoads::fromJson(o[QStringLiteral("loads")].toArray());
    j.writer = o[QStringLiteral("writer")].toObject();
    for (const QJsonValue &v : o[QStringLiteral("setFiles")].toArray())
        j.setFiles << v.toString();

    return j;
}

// ---- the store ----

std::optional<Job> loadJob(SqliteDb &db, const QString &owner, const QString &name)
{
    const QVariant detail = db.scalar(QStringLiteral("SELECT detail FROM datapump_jobs WHERE owner_name = ? AND "
                                                     "job_name = ?"),
                                      {owner, name});
    if (!detail.isValid() || detail.isNull())
        return std::nullopt;
    return fromJson(QJsonDocument::fromJson(detail.toString().toUtf8()).object());
}

// Running jobs have their master process and workers besides the attached clients.
int serverSessions(const Job &j)
{
    if (j.state == QLatin1String("EXECUTING") || j.state == QLatin1String("COMPLETING")
        || j.state == QLatin1String("STOP PENDING") || j.state == QLatin1String("STOPPING"))
        return 1 + j.degree;
    return 0;
}

void saveJob(SqliteDb &db, Job &j)
{
    // Messages every attachment has read are not kept.
    const QVariant oldest = db.scalar(QStringLiteral("SELECT min(seen) FROM datapump_attach WHERE owner_name = ? AND "
                                                     "job_name = ?"),
                                      {j.owner, j.name});
    const qint64 keepFrom = oldest.isNull() ? j.nextSeq : oldest.toLongLong() + 1;
    std::erase_if(j.messages, [&](const Message &m) { return m.seq < keepFrom && m.error == 0; });
    if (j.messages.size() > 500)
        j.messages.erase(j.messages.begin(), j.messages.end() - 500);
    const qint64 attached = db.scalar(QStringLiteral("SELECT count(DISTINCT session_key) FROM datapump_attach WHERE "
                                                     "owner_name = ? AND job_name = ?"),
                                      {j.owner, j.name})
                                .toLongLong();
    const int degree = serverSessions(j) > 0 ? j.degree : 0;
    db.scalar(QStringLiteral("INSERT OR REPLACE INTO datapump_jobs(owner_name, job_name, operation, job_mode, state, "
                             "degree, attached_sessions, datapump_sessions, detail) VALUES (?,?,?,?,?,?,?,?,?)"),
              {j.owner, j.name, j.operation, j.mode, j.state, degree, attached, attached + serverSessions(j),
               QString::fromUtf8(QJsonDocument(toJson(j)).toJson(QJsonDocument::Compact))});
}

// A dump file in a directory object, or (no directory) a sequential device named by its server path.
QString serverPathOf(SqliteDb &db, const QString &directory, const QString &file, bool windows)
{
    if (directory.isEmpty())
        return file;
    QString path =
        db.scalar(QStringLiteral("SELECT directory_path FROM directories WHERE directory_name = ?"), {directory})
            .toString();
    const QChar sep = windows ? QLatin1Char('\\') : QLatin1Char('/');
    if (!path.isEmpty() && !path.endsWith(sep))
        path += sep;
    return path + file;
}

QString hostPathOf(SqliteDb &db, const QString &databaseName, bool windows, const QString &directory,
                   const QString &file)
{
    if (directory.isEmpty())
        return SandboxPaths::hostPath(databaseName, file, windows);
    const QString path =
        db.scalar(QStringLiteral("SELECT directory_path FROM directories WHERE directory_name = ?"), {directory})
            .toString();
    const QString folder = SandboxPaths::hostPath(databaseName, path, windows);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + file;
}

QString expandU(const QString &name, int n)
{
    return QString(name).replace(QLatin1String("%U"), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')),
                                 Qt::CaseInsensitive);
}

void appendLog(SqliteDb &db, const QString &databaseName, bool windows, const Job &j, const QStringList &lines)
{
    const JobFile *log = j.file(3);
    if (!log || lines.isEmpty())
        return;
    QFile f(hostPathOf(db, databaseName, windows, log->directory, log->name));
    if (!f.open(QIODevice::Append))
        return;
    for (const QString &l : lines)
        f.write(l.toUtf8() + (windows ? "\r\n" : "\n"));
}

void removeDumpFiles(SqliteDb &db, const QString &databaseName, bool windows, const Job &j)
{
    for (const JobFile &f : j.files)
        if (f.type == 1)
            QFile::remove(hostPathOf(db, databaseName, windows, f.directory, expandU(f.name, 1)));
}

// Drops the job and its master table. Attached sessions keep their handles until they detach;
// their last GET_STATUS reports how the job ended.
void dropJob(SqliteDb &db, Job &j, const QString &finalState)
{
    j.state = finalState;
    datapump::TableLoads::discard(db, j.guid);
    const QString snapshot = QString::fromUtf8(QJsonDocument(toJson(j)).toJson(QJsonDocument::Compact));
    db.scalar(QStringLiteral("UPDATE datapump_attach SET finished = ? WHERE owner_name = ? AND job_name = ?"),
              {snapshot, j.owner, j.name});
    db.scalar(QStringLiteral("DELETE FROM datapump_jobs WHERE owner_name = ? AND job_name = ?"), {j.owner, j.name});
    Catalog cat(db);
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?"), {j.owner, j.name})
            .toLongLong()
        > 0) {
        cat.dropTable(j.owner, j.name);
        cat.bumpVersion();
    }
}

QString clock()
{
    return Clock::now().toString(QStringLiteral("HH:mm:ss"));
}
QString oracleDate(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd-MMM-yy")).toUpper();
}

// The share of an import's run in which it loads its rows: the metadata comes before, the end after.
constexpr double kDataFrom = 0.4;
constexpr double kDataTo = 0.9;

// Writes the plan's lines due by run share f; those after the data phase wait for its end.
void writePlanLines(Job &j, double f, QStringList &lines)
{
    const double limit = j.dataDone() ? f : std::min(f, kDataFrom);
    while (j.planDone < int(j.plan.size()) && j.plan[size_t(j.planDone)].at <= limit) {
        const PlanLine &p = j.plan[size_t(j.planDone++)];
        QString text = p.text;
        if (text == QLatin1String("%FILES%")) {
            for (const QString &file : j.setFiles) {
                lines << QStringLiteral("  ") + file;
                j.message(QStringLiteral("  ") + file);
            }
            continue;
        }
        if (text == QLatin1String("%END%")) {
            const QString who = QStringLiteral("\"%1\".\"%2\"").arg(j.owner, j.name);
            text =
                j.errorCount > 0
                    ? QStringLiteral("Job %1 completed with %2 error(s) at %3").arg(who).arg(j.errorCount).arg(clock())
                    : QStringLiteral("Job %1 successfully completed at %2").arg(who, clock());
        }
        text.replace(QLatin1String("%TIME%"), clock());
        lines << text;
        j.message(text, p.error);
        if (p.error)
            ++j.errorCount;
    }
}

// Server paths of dump files of the job given by their host paths.
QStringList serverPathsOf(SqliteDb &db, const QString &databaseName, bool windows, const Job &j,
                          const QStringList &hostFiles)
{
    QStringList out;
    for (const QString &host : hostFiles)
        for (const JobFile &f : j.files)
            if (f.type == 1) {
                const QString name = QFileInfo(host).fileName();
                if (hostPathOf(db, databaseName, windows, f.directory, name) == host) {
                    out << serverPathOf(db, f.directory, name, windows);
                    break;
                }
            }
    return out;
}

// The writer of an export that writes its rows as it runs, where it stood.
std::unique_ptr<dump::Writer> resumeWriter(SqliteDb &db, const QString &databaseName, bool windows, const Job &j)
{
    QStringList files;
    qint64 maxBytes = 0;
    for (const JobFile &f : j.files)
        if (f.type == 1) {
            files << hostPathOf(db, databaseName, windows, f.directory, f.name);
            if (maxBytes == 0 && !f.size.isEmpty())
                maxBytes = f.size.toLongLong();
        }
    const JobSetting *password = j.setting(QStringLiteral("PARAM"), QStringLiteral("ENCRYPTION_PASSWORD"));
    return dump::Writer::resume(files, maxBytes, password ? password->text : QString(), j.writer);
}

// The export's rows are all written: the set ends. False when it has no room left for what waits
// (definitions the set had no room for): the writer stays for a restart with more files.
bool finishSet(SqliteDb &db, const QString &databaseName, bool windows, Job &j, dump::Writer &writer,
               QStringList &lines)
{
    if (!writer.finish()) {
        const QString error = writer.error();
        if (writer.full()) {
            j.writer = writer.state();
            return false;
        }
        lines << error;
        j.message(error, error.mid(4, 5).toInt());
        ++j.errorCount;
    }
    j.setFiles = serverPathsOf(db, databaseName, windows, j, writer.written());
    j.writer = QJsonObject();
    return true;
}

// Moves the rows due by run share f: the data phase's share of the staged rows.
void loadRows(SqliteDb &db, const QString &databaseName, bool windows, Job &j, double f, bool wholeSlicesOnly,
              QStringList &lines)
{
    if (j.dataDone() || f < kDataFrom)
        return;
    const qint64 total = datapump::TableLoads::staged(j.loads);
    const double share = std::clamp((f - kDataFrom) / (kDataTo - kDataFrom), 0.0, 1.0);
    const qint64 target = share >= 1 ? total : qint64(std::ceil(share * double(total)));
    const bool skipErrors = (qint64(j.numberParam(QStringLiteral("DATA_OPTIONS"), 0)) & 1) != 0;
    std::unique_ptr<dump::Writer> writer;
    if (!j.writer.isEmpty())
        writer = resumeWriter(db, databaseName, windows, j);
    const datapump::TableLoads::SliceOutcome out =
        datapump::TableLoads::load(db, j.guid, j.loads, target, wholeSlicesOnly, skipErrors, writer.get());
    if (writer)
        j.writer = writer->state();
    for (const auto &[code, text] : out.errors) {
        lines << text;
        j.message(text, code);
        ++j.errorCount;
    }
    for (const QString &l : out.lines) {
        lines << l;
        j.message(l);
    }
    QString setFull = out.setFull;
    if (setFull.isEmpty() && writer && datapump::TableLoads::current(j.loads) == nullptr
        && !finishSet(db, databaseName, windows, j, *writer, lines))
        setFull = writer->error();
    if (!setFull.isEmpty()) {
        lines << setFull;
        j.message(setFull, 39095);
        ++j.errorCount;
        j.outOfSpace = true;
    }
}

// Does the job's work and writes its log up to run share f; true when anything happened.
bool runUpTo(SqliteDb &db, const QString &databaseName, bool windows, Job &j, double f, bool wholeSlicesOnly)
{
    const qint64 consumed = datapump::TableLoads::consumed(j.loads);
    QStringList lines;
    writePlanLines(j, f, lines);
    loadRows(db, databaseName, windows, j, f, wholeSlicesOnly, lines);
    writePlanLines(j, f, lines);
    appendLog(db, databaseName, windows, j, lines);
    return !lines.isEmpty() || datapump::TableLoads::consumed(j.loads) != consumed;
}

// A requested stop takes effect: the work goes on until then (an orderly stop finishes the slice
// in hand, an immediate one gives it up), then the job stops, kept or dropped.
void stopNow(SqliteDb &db, const QString &databaseName, bool windows, Job &j)
{
    runUpTo(db, databaseName, windows, j, j.fractionAt(j.stopAt), j.state == QLatin1String("STOPPING"));
    j.doneMs += j.runStart > 0 ? double(j.stopAt - j.runStart) : 0;
    j.runStart = 0;
    const QString stopped =
        QStringLiteral("Job \"%1\".\"%2\" stopped by user request at %3").arg(j.owner, j.name, clock());
    appendLog(db, databaseName, windows, j, {stopped});
    j.message(stopped);
    j.termReason = QString::number(3);
    db.scalar(QStringLiteral("DELETE FROM datapump_attach WHERE owner_name = ? AND job_name = ? AND "
                             "finished IS NULL"),
              {j.owner, j.name});
    if (j.stopKeep) {
        j.state = QStringLiteral("NOT RUNNING");
        saveJob(db, j);
    } else {
        removeDumpFiles(db, databaseName, windows, j);
        dropJob(db, j, QStringLiteral("STOPPED"));
    }
}

// The export's dump file set is full: the job stops, keeping its master table, so that its owner
// can attach, add a file and restart it. Sessions attached see it stopped, with the error.
void stopForSpace(SqliteDb &db, const QString &databaseName, bool windows, Job &j)
{
    j.doneMs = j.fraction() * j.runMs;
    j.runStart = 0;
    const QString stopped =
        QStringLiteral("Job \"%1\".\"%2\" stopped due to fatal error at %3").arg(j.owner, j.name, clock());
    appendLog(db, databaseName, windows, j, {stopped});
    j.message(stopped);
    j.termReason = QString::number(3);
    Job shown = j;
    shown.state = QStringLiteral("STOPPED");
    db.scalar(QStringLiteral("UPDATE datapump_attach SET finished = ? WHERE owner_name = ? AND job_name = ? AND "
                             "finished IS NULL"),
              {QString::fromUtf8(QJsonDocument(toJson(shown)).toJson(QJsonDocument::Compact)), j.owner, j.name});
    j.state = QStringLiteral("NOT RUNNING");
    saveJob(db, j);
}

// The run is over: the job completes, and goes unless its master table is kept.
void complete(SqliteDb &db, Job &j)
{
    j.termReason = QString::number(j.errorCount > 0 ? 2 : 1);
    j.runStart = 0;
    j.doneMs = j.runMs;
    if (j.numberParam(QStringLiteral("KEEP_MASTER"), 0) != 0) {
        // The master table stays, so the job stays in the views, no longer running.
        Job done = j;
        done.state = QStringLiteral("COMPLETED");
        db.scalar(QStringLiteral("UPDATE datapump_attach SET finished = ? WHERE owner_name = ? AND job_name = ?"),
                  {QString::fromUtf8(QJsonDocument(toJson(done)).toJson(QJsonDocument::Compact)), j.owner, j.name});
        j.state = QStringLiteral("NOT RUNNING");
        saveJob(db, j);
    } else {
        dropJob(db, j, QStringLiteral("COMPLETED"));
    }
}

// Brings one job up to now; returns true when anything changed.
bool advance(SqliteDb &db, const QString &databaseName, bool windows, Job &j)
{
    if ((j.state == QLatin1String("STOP PENDING") || j.state == QLatin1String("STOPPING")) && nowMs() >= j.stopAt) {
        stopNow(db, databaseName, windows, j);
        return true;
    }
    if (j.state != QLatin1String("EXECUTING") && j.state != QLatin1String("COMPLETING"))
        return false;
    // A slice is done when its time has passed.
    const double f = j.fraction();
    bool changed = runUpTo(db, databaseName, windows, j, f, true);
    if (j.outOfSpace) {
        stopForSpace(db, databaseName, windows, j);
        return true;
    }
    if (f >= 1 && j.dataDone()) {
        complete(db, j);
        return true;
    }
    if (f >= 0.95 && j.state == QLatin1String("EXECUTING")) {
        j.state = QStringLiteral("COMPLETING");
        changed = true;
    }
    if (changed)
        saveJob(db, j);
    return changed;
}

// Attachments of processes that ended go; a DEFINING job nobody is attached to any more goes with
// them, as when its only client detached.
void pruneAttachments(SqliteDb &db)
{
    const qint64 self = QCoreApplication::applicationPid();
    const auto keys = db.rows(QStringLiteral("SELECT DISTINCT session_key FROM datapump_attach"));
    for (const auto &row : keys) {
        const QString key = row[0].toString();
        const qint64 pid = key.section(QLatin1Char(':'), 0, 0).toLongLong();
        if (pid != self && !processAlive(pid))
            db.scalar(QStringLiteral("DELETE FROM datapump_attach WHERE session_key = ?"), {key});
    }
}

double percentDone(const Job &j)
{
    if (j.state == QLatin1String("DEFINING"))
        return 0;
    const double f = j.fraction();
    if ((f >= 1 && j.dataDone()) || j.state == QLatin1String("COMPLETED"))
        return 100;
    // An import counts the bytes it has loaded.
    if (!j.loads.empty())
        return std::floor(100 * datapump::TableLoads::bytesDone(j.loads) / datapump::TableLoads::totalBytes(j.loads));
    // Percent done counts the data: it moves between the plan's first and last data lines.
    double from = 0.4, to = 0.9;
    for (const PlanLine &p : j.plan)
        if (p.text.startsWith(QLatin1String(". . "))) {
            from = std::min(from, p.at - 0.05);
            to = p.at;
        }
    if (to <= from)
        return f >= to ? 100 : 0;
    return std::floor(std::clamp((f - from) / (to - from), 0.0, 1.0) * 100);
}

} // namespace

// ---- public store functions ----

namespace DataPumpJobs {

void createSchema(SqliteDb &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS datapump_attach(session_key TEXT, handle INTEGER, owner_name TEXT, job_name TEXT, "
        "seen INTEGER NOT NULL DEFAULT 0, api_error TEXT, finished TEXT, PRIMARY KEY(session_key, handle))"));
    if (db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('datapump_jobs') WHERE name = 'detail'"))
            .toLongLong()
        == 0)
        db.exec(QStringLiteral("ALTER TABLE datapump_jobs ADD COLUMN detail TEXT"));
    datapump::TableLoads::createSchema(db);
}

void advanceAll(SqliteDb &db, const QString &databaseName, bool windows)
{
    // Inside a write already (a job's own call reading the views): the caller brings its job up.
    if (!sqlite3_get_autocommit(db.handle()))
        return;
    static QAtomicInteger<qint64> lastPrune = 0;
    const bool prune = wallMs() - lastPrune.loadRelaxed() > 2000;
    const qint64 running = db.scalar(QStringLiteral("SELECT count(*) FROM datapump_jobs WHERE state IN ('EXECUTING', "
                                                    "'COMPLETING', 'STOP PENDING', 'STOPPING')"))
                               .toLongLong();
    if (running == 0 && !prune)
        return;
    SqliteTransaction tx(db);
    if (prune) {
        lastPrune.storeRelaxed(wallMs());
        pruneAttachments(db);
        // Jobs whose defining client went away.
        for (const auto &row :
             db.rows(QStringLiteral("SELECT owner_name, job_name FROM datapump_jobs j WHERE state = "
                                    "'DEFINING' AND NOT EXISTS (SELECT 1 FROM datapump_attach a WHERE "
                                    "a.owner_name = j.owner_name AND a.job_name = j.job_name)"))) {
            if (std::optional<Job> j = loadJob(db, row[0].toString(), row[1].toString()))
                dropJob(db, *j, QStringLiteral("UNDEFINED"));
        }
    }
    for (const auto &row : db.rows(QStringLiteral("SELECT owner_name, job_name FROM datapump_jobs WHERE state IN "
                                                  "('EXECUTING', 'COMPLETING', 'STOP PENDING', 'STOPPING')"))) {
        if (std::optional<Job> j = loadJob(db, row[0].toString(), row[1].toString()))
            advance(db, databaseName, windows, *j);
    }
    tx.commit();
}

double jobSeconds(const QString &databaseName)
{
    QSettings s(SandboxPaths::databaseFolder(databaseName) + QStringLiteral("/sandbox.ini"), QSettings::IniFormat);
    return std::max(0.0, s.value(QStringLiteral("DataPump/JobSeconds"), 15.0).toDouble());
}

void setJobSeconds(const QString &databaseName, double seconds)
{
    QSettings s(SandboxPaths::databaseFolder(databaseName) + QStringLiteral("/sandbox.ini"), QSettings::IniFormat);
    s.setValue(QStringLiteral("DataPump/JobSeconds"), seconds);
    s.sync();
}

} // namespace DataPumpJobs

// ---- the calls ----

namespace {

struct RoutineInfo {
    const char *name;
    const char *formals;    // 10.2 and later
    const char *formals101; // 10.1, when different
    int line;               // line of the package body shown in the error stack
};

const RoutineInfo routines[] = {
    {"OPEN", "OPERATION,JOB_MODE,REMOTE_LINK,JOB_NAME,VERSION,COMPRESSION",
     "OPERATION,JOB_MODE,REMOTE_LINK,JOB_NAME,VERSION", 4494},
    {"ATTACH", "JOB_NAME,JOB_OWNER", nullptr, 3326},
    {"DETACH", "HANDLE", nullptr, 3553},
    {"ADD_FILE", "HANDLE,FILENAME,DIRECTORY,FILESIZE,FILETYPE,REUSEFILE", "HANDLE,FILENAME,DIRECTORY,FILESIZE,FILETYPE",
     3444},
    {"ADD_DEVICE", "HANDLE,DEVICENAME,VOLUMESIZE", nullptr, 3365},
    {"SET_PARAMETER", "HANDLE,NAME,VALUE", nullptr, 5296},
    {"SET_PARALLEL", "HANDLE,DEGREE", nullptr, 5122},
    {"METADATA_FILTER", "HANDLE,NAME,VALUE,OBJECT_PATH,OBJECT_TYPE", "HANDLE,NAME,VALUE,OBJECT_TYPE", 4087},
    {"DATA_FILTER", "HANDLE,NAME,VALUE,TABLE_NAME,SCHEMA_NAME", nullptr, 3721},
    {"METADATA_REMAP", "HANDLE,NAME,OLD_VALUE,VALUE,OBJECT_TYPE", nullptr, 4180},
    {"METADATA_TRANSFORM", "HANDLE,NAME,VALUE,OBJECT_TYPE", nullptr, 4268},
    {"START_JOB", "HANDLE,SKIP_CURRENT,ABORT_STEP,CLUSTER_OK,SERVICE_NAME", "HANDLE,SKIP_CURRENT", 5469},
    {"STOP_JOB", "HANDLE,IMMEDIATE,KEEP_MASTER,DELAY", nullptr, 5715},
    {"LOG_ENTRY", "HANDLE,MESSAGE,LOG_FILE_ONLY", nullptr, 3955},
    {"GET_STATUS", "HANDLE,MASK,TIMEOUT,JOB_STATE,STATUS", nullptr, 3793},
    {"WAIT_FOR_JOB", "HANDLE,JOB_STATE", nullptr, 5844},
    {"GET_DUMPFILE_INFO", "FILENAME,DIRECTORY,INFO_TABLE,FILETYPE", nullptr, 3847},
};

const RoutineInfo *routine(const QString &full)
{
    const QString name = full.section(QLatin1Char('.'), 1);
    for (const RoutineInfo &r : routines)
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

// A parameter of SET_PARAMETER: its type, the operations it serves, the release it came with and
// the values it takes (empty: any).
struct ParamRule {
    const char *name;
    bool number;
    const char *operations; // "EXPORT,IMPORT,SQL_FILE"; "NETIMPORT" = import over a link
    int since;              // 101, 102, 111, 112, 121
    const char *values;
    bool repeatable = false;
};

const ParamRule paramRules[] = {
    {"CLIENT_COMMAND", false, "EXPORT,IMPORT,SQL_FILE", 101, ""},
    {"COMPRESSION", false, "EXPORT", 102, "METADATA_ONLY,NONE"},
    {"COMPRESSION_ALGORITHM", false, "EXPORT", 121, "BASIC,LOW,MEDIUM,HIGH"},
    {"DATA_ACCESS_METHOD", false, "EXPORT,IMPORT", 101, "AUTOMATIC,DIRECT_PATH,EXTERNAL_TABLE"},
    {"DATA_OPTIONS", true, "EXPORT,IMPORT", 111, ""},
    {"ENCRYPTION", false, "EXPORT", 111, "ALL,DATA_ONLY,ENCRYPTED_COLUMNS_ONLY,METADATA_ONLY,NONE"},
    {"ENCRYPTION_ALGORITHM", false, "EXPORT", 111, "AES128,AES192,AES256"},
    {"ENCRYPTION_MODE", false, "EXPORT", 111, "PASSWORD,TRANSPARENT,DUAL"},
    {"ENCRYPTION_PASSWORD", false, "EXPORT,IMPORT,SQL_FILE", 102, ""},
    {"ESTIMATE", false, "EXPORT,IMPORT", 101, "BLOCKS,STATISTICS"},
    {"ESTIMATE_ONLY", true, "EXPORT", 101, ""},
    {"FLASHBACK_SCN", true, "EXPORT,NETIMPORT", 101, ""},
    {"FLASHBACK_TIME", false, "EXPORT,NETIMPORT", 101, ""},
    {"INCLUDE_METADATA", true, "EXPORT,IMPORT", 101, "0,1"},
    {"KEEP_MASTER", true, "EXPORT,IMPORT,SQL_FILE", 101, "0,1"},
    {"LOGTIME", false, "EXPORT,IMPORT", 121, "NONE,STATUS,LOGFILE,ALL"},
    {"MASTER_ONLY", true, "IMPORT", 121, "0,1"},
    {"METRICS", true, "EXPORT,IMPORT", 121, "0,1"},
    {"PARTITION_OPTIONS", false, "IMPORT", 111, "NONE,DEPARTITION,MERGE"},
    {"REUSE_DATAFILES", true, "IMPORT", 101, "0,1"},
    {"SKIP_UNUSABLE_INDEXES", true, "IMPORT", 101, "0,1"},
    {"SOURCE_EDITION", false, "EXPORT,NETIMPORT", 112, ""},
    {"STREAMS_CONFIGURATION", true, "IMPORT", 101, "0,1"},
    {"TABLE_EXISTS_ACTION", false, "IMPORT", 101, "SKIP,APPEND,TRUNCATE,REPLACE"},
    {"TABLESPACE_DATAFILE", false, "IMPORT", 101, "", true},
    {"TARGET_EDITION", false, "IMPORT", 112, ""},
    {"TRANSPORTABLE", false, "EXPORT", 111, "ALWAYS,NEVER"},
    {"TTS_FULL_CHECK", true, "EXPORT", 101, "0,1"},
    {"USER_METADATA", true, "EXPORT,NETIMPORT", 101, "0,1"},
};

struct TransformRule {
    const char *name;
    bool number;
    int since;
};

const TransformRule transformRules[] = {
    {"SEGMENT_ATTRIBUTES", true, 101},
    {"STORAGE", true, 101},
    {"OID", true, 101},
    {"PCTSPACE", true, 101},
    {"SEGMENT_CREATION", true, 112},
    {"DISABLE_ARCHIVE_LOGGING", true, 121},
    {"LOB_STORAGE", false, 121},
    {"TABLE_COMPRESSION_CLAUSE", false, 121},
    {"INMEMORY", true, 121},
    {"INMEMORY_CLAUSE", false, 121},
};

int releaseOf(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    return parts.value(0).toInt() * 10 + parts.value(1).toInt();
}

// A failed call: the exception the caller sees (the generic code with the package's stack) and
// the detail lines GET_STATUS gives afterwards.
struct ApiFailure {
    int code;
    QString text;
    QStringList details;
};

ApiFailure fail(int code, const QStringList &details = {}, const QStringList &args = {})
{
    QString text = QString::fromLatin1(errors::pattern(code));
    for (const QString &a : args)
        text = text.arg(a);
    return {code, ora::line(code, text), details};
}

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A file or volume size as Oracle takes it: bytes, or a number with K, M, G (T from 11.2) and an
// optional B. 0 means no limit; -1 a text that is no size.
double sizeInBytes(const QString &text, int release)
{
    static const QRegularExpression rx(QStringLiteral("^(\\d+)([KMGT]?)B?$"));
    const QRegularExpressionMatch m = rx.match(text.trimmed().toUpper());
    if (!m.hasMatch())
        return -1;
    double bytes = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    if (unit == QLatin1String("K"))
        bytes *= 1024;
    else if (unit == QLatin1String("M"))
        bytes *= 1024.0 * 1024;
    else if (unit == QLatin1String("G"))
        bytes *= 1024.0 * 1024 * 1024;
    else if (unit == QLatin1String("T"))
        bytes = release >= 112 ? bytes * 1024.0 * 1024 * 1024 * 1024 : -1;
    return bytes;
}

} // namespace

// One call of one routine for one session.
class DataPumpCall {
public:
    DataPumpCall(DataPumpPackage &pkg, const QString &routine, std::vector<Value> &args, std::vector<bool> &changed)
        : m_pkg(pkg), m_ctx(pkg.m_ctx), m_db(*pkg.m_ctx.db), m_routine(routine.section(QLatin1Char('.'), 1)),
          m_args(args), m_changed(changed)
    {}

    Value run();

private:
    Value dispatch();
    QString text(int i) const { return i < int(m_args.size()) ? m_args[size_t(i)].toText() : QString(); }
    bool isNull(int i) const { return i >= int(m_args.size()) || m_args[size_t(i)].isNull(); }
    double number(int i) const;
    QString arg(const char *formal) const;
    int indexOf(const char *formal) const
    {
        return int(m_pkg.formals(QStringLiteral("DBMS_DATAPUMP.") + m_routine).indexOf(QLatin1String(formal)));
    }

    int release() const { return releaseOf(m_ctx.profile.version); }
    bool hasRole(const QString &role) const
    {
        return m_ctx.sysdba || m_ctx.user == QLatin1String("SYS") || m_ctx.hasRole(role);
    }
    bool privileged(const QString &operation) const
    {
        return hasRole(operation == QLatin1String("EXPORT") ? QStringLiteral("EXP_FULL_DATABASE")
                                                            : QStringLiteral("IMP_FULL_DATABASE"));
    }

    // The job of a handle, loaded and brought up to now.
    Job &attached(int handleArg = 0);
    void save() { saveJob(m_db, *m_job); }
    void requireState(std::initializer_list<const char *> states);
    Value openJob();
    Value attachJob();
    void detachJob();
    void addFile();
    void setParameter();
    void setParallel();
    void metadataFilter();
    void dataFilter();
    void remap();
    void transform();
    void startJob();
    void stopJob();
    void logEntry();
    void getStatus(bool function, Value &result);
    void waitForJob();
    void dumpFileInfo();
    void addDevice();

    void checkDirectory(const QString &directory, const QString &privilege, const ApiFailure &failure);
    void planRun(const datapump::WorkResult &work);
    datapump::WorkOrder workOrder();
    Value statusValue(int mask);
    Value composite(const QString &type, const std::vector<Value> &fields);
    Value collection(const QString &type, const std::vector<Value> &elements);
    Value logEntries(const std::vector<Message> &messages, bool errors, qint64 after);

    DataPumpPackage &m_pkg;
    const SessionContext &m_ctx;
    SqliteDb &m_db;
    QString m_routine;
    std::vector<Value> &m_args;
    std::vector<bool> &m_changed;
    int m_handle = 0;
    std::optional<Job> m_job;
    QString m_finished; // snapshot of an ended job for its attached handle
};

double DataPumpCall::number(int i) const
{
    if (isNull(i))
        return 0;
    return m_args[size_t(i)].toNumber();
}

Job &DataPumpCall::attached(int handleArg)
{
    const double h = number(handleArg);
    m_handle = int(h);
    const auto it = m_pkg.m_handles.find(m_handle);
    if (isNull(handleArg) || h != std::floor(h) || it == m_pkg.m_handles.end())
        throw fail(31623);
    const auto rows =
        m_db.rows(QStringLiteral("SELECT finished FROM datapump_attach WHERE session_key = ? AND handle = ?"),
                  {m_pkg.m_sessionKey, m_handle});
    if (rows.empty()) {
        // Detached by the server (a stop by another session).
        m_pkg.m_handles.erase(it);
        throw fail(31623);
    }
    m_job = loadJob(m_db, it->second.owner, it->second.job);
    if (m_job)
        advance(m_db, m_ctx.profile.name, m_ctx.profile.windows, *m_job);
    // A job that ended (or stopped on an error) while this handle was attached ends the handle.
    const QString finished =
        m_db.scalar(QStringLiteral("SELECT finished FROM datapump_attach WHERE session_key = ? AND "
                                   "handle = ?"),
                    {m_pkg.m_sessionKey, m_handle})
            .toString();
    if (m_job && finished.isEmpty() && m_job->state != QLatin1String("COMPLETED")
        && m_job->state != QLatin1String("STOPPED") && m_job->state != QLatin1String("UNDEFINED")
        && loadJob(m_db, m_job->owner, m_job->name)) {
        return *m_job;
    }
    // (A failed call changes nothing: the handle stays until it is detached.)
    if (finished.isEmpty())
        throw fail(31626);
    // The job has ended: only its last status and the detach are left to the handle.
    if (m_routine != QLatin1String("GET_STATUS") && m_routine != QLatin1String("DETACH")
        && m_routine != QLatin1String("WAIT_FOR_JOB") && m_routine != QLatin1String("STOP_JOB"))
        throw fail(31623);
    m_finished = finished;
    m_job = fromJson(QJsonDocument::fromJson(finished.toUtf8()).object());
    return *m_job;
}

void DataPumpCall::requireState(std::initializer_list<const char *> states)
{
    for (const char *s : states)
        if (m_job->state == QLatin1String(s))
            return;
    throw fail(39004, {errors::line(39016, m_job->state)});
}

Value DataPumpCall::run()
{
    std::optional<ApiFailure> failure;
    {
        SqliteTransaction tx(m_db);
        try {
            Value v = dispatch();
            tx.commit();
            return v;
        } catch (const ApiFailure &f) {
            // SUCCESS_WITH_INFO: the call did its work; the rest is undone with the transaction.
            if (f.code == 31627)
                tx.commit();
            failure = f;
        }
    }
    // The detail lines wait for the next GET_STATUS of the handle (or of a NULL handle after a
    // failed OPEN or ATTACH).
    const QStringList lines = QStringList{failure->text} + failure->details;
    if (m_routine == QLatin1String("OPEN") || m_routine == QLatin1String("ATTACH") || m_handle == 0) {
        m_pkg.m_lastOpenError = lines;
    } else {
        SqliteTransaction tx(m_db);
        m_db.scalar(QStringLiteral("UPDATE datapump_attach SET api_error = ? WHERE session_key = ? AND handle = ?"),
                    {lines.join(QLatin1Char('\n')), m_pkg.m_sessionKey, m_handle});
        tx.commit();
    }
    const RoutineInfo *info = routine(QStringLiteral("DBMS_DATAPUMP.") + m_routine);
    throw db::DbError(failure->code, failure->text + QLatin1Char('\n')
                                         + errors::frame(QStringLiteral("SYS.DBMS_SYS_ERROR"), 79) + QLatin1Char('\n')
                                         + errors::frame(QStringLiteral("SYS.DBMS_DATAPUMP"), info ? info->line : 1));
}

Value DataPumpCall::dispatch()
{
    m_changed.assign(m_args.size(), false);
    const QString &r = m_routine;
    if (r == QLatin1String("OPEN"))
        return openJob();
    if (r == QLatin1String("ATTACH"))
        return attachJob();
    if (r == QLatin1String("GET_DUMPFILE_INFO")) {
        dumpFileInfo();
        return Value::null();
    }
    if (r == QLatin1String("GET_STATUS")) {
        Value result;
        getStatus(m_args.size() <= 3, result);
        return result;
    }
    attached();
    if (r == QLatin1String("DETACH"))
        detachJob();
    else if (r == QLatin1String("ADD_FILE"))
        addFile();
    else if (r == QLatin1String("ADD_DEVICE"))
        addDevice();
    else if (r == QLatin1String("SET_PARAMETER"))
        setParameter();
    else if (r == QLatin1String("SET_PARALLEL"))
        setParallel();
    else if (r == QLatin1String("METADATA_FILTER"))
        metadataFilter();
    else if (r == QLatin1String("DATA_FILTER"))
        dataFilter();
    else if (r == QLatin1String("METADATA_REMAP"))
        remap();
    else if (r == QLatin1String("METADATA_TRANSFORM"))
        transform();
    else if (r == QLatin1String("START_JOB"))
        startJob();
    else if (r == QLatin1String("STOP_JOB"))
        stopJob();
    else if (r == QLatin1String("LOG_ENTRY"))
        logEntry();
    else if (r == QLatin1String("WAIT_FOR_JOB"))
        waitForJob();
    return Value::null();
}

// ---- OPEN / ATTACH / DETACH ----

Value DataPumpCall::openJob()
{
    const QString operation = text(0).trimmed().toUpper();
    if (operation != QLatin1String("EXPORT") && operation != QLatin1String("IMPORT")
        && operation != QLatin1String("SQL_FILE"))
        throw fail(39001, {errors::line(39019, text(0))});
    QString mode = text(1).trimmed().toUpper();
    if (mode.isEmpty()) {
        if (operation == QLatin1String("EXPORT"))
            throw fail(39001, {errors::line(31665)});
        mode = QStringLiteral("FULL");
    }
    static const QStringList modes = {QStringLiteral("FULL"), QStringLiteral("SCHEMA"), QStringLiteral("TABLE"),
                                      QStringLiteral("TABLESPACE"), QStringLiteral("TRANSPORTABLE")};
    if (!modes.contains(mode))
        throw fail(39001, {errors::line(39020, text(1))});
    // A full export needs the export role; a full import of a dump that holds only the user's own
    // schema does not, so imports are checked when they run.
    if (((mode == QLatin1String("FULL") && operation == QLatin1String("EXPORT"))
         || mode == QLatin1String("TRANSPORTABLE"))
        && !privileged(operation))
        throw fail(31631, {errors::line(39161)});
    const QString link = text(2).trimmed().toUpper();
    if (!link.isEmpty()) {
        const qint64 links = m_db.scalar(QStringLiteral("SELECT count(*) FROM db_links WHERE (owner = ? OR owner = "
                                                        "'PUBLIC') AND (db_link = ? OR db_link LIKE ? || '.%')"),
                                         {m_ctx.user, link, link})
                                 .toLongLong();
        if (links == 0)
            throw fail(39001, {errors::line(2019)});
    }
    // The version of the objects: COMPATIBLE, LATEST or a release from 9.2 to the database's own.
    QString version = text(4).trimmed().toUpper();
    if (version.isEmpty())
        version = QStringLiteral("COMPATIBLE");
    if (version != QLatin1String("COMPATIBLE") && version != QLatin1String("LATEST")) {
        static const QRegularExpression rx(QStringLiteral("^\\d+(\\.\\d+){0,4}$"));
        const int wanted = releaseOf(version);
        if (!rx.match(version).hasMatch() || wanted < 92 || wanted > release())
            throw fail(39001, {errors::line(39021, version)});
    }
    if (m_args.size() > 5 && !isNull(5)) {
        const double c = number(5);
        if (c != 1 && c != 2)
            throw fail(39001, {errors::line(39207, plsql::numberText(c), QStringLiteral("COMPRESSION"))});
    }
    QString name = text(3);
    if (name.toUtf8().size() > 30)
        throw fail(39001, {errors::line(972)});
    auto nameUsed = [&](const QString &n) {
        return m_db.scalar(QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ?"),
                           {m_ctx.user, n})
                       .toLongLong()
                   > 0
               || m_db.scalar(
                          QStringLiteral("SELECT count(*) FROM datapump_jobs WHERE owner_name = ? AND job_name = ?"),
                          {m_ctx.user, n})
                          .toLongLong()
                      > 0;
    };
    if (name.isEmpty()) {
        const QString op = operation == QLatin1String("SQL_FILE") ? QStringLiteral("SQL_FILE") : operation;
        for (int n = 1; n < 100; ++n) {
            const QString candidate = QStringLiteral("SYS_%1_%2_%3").arg(op, mode).arg(n, 2, 10, QLatin1Char('0'));
            if (!nameUsed(candidate)) {
                name = candidate;
                break;
            }
        }
    } else if (nameUsed(name)) {
        throw fail(31634);
    }
    // The master table goes into the caller's schema.
    const bool canCreate = m_ctx.sysdba || m_ctx.user == QLatin1String("SYS")
                           || m_ctx.hasPrivilege(QStringLiteral("CREATE TABLE"))
                           || m_ctx.hasPrivilege(QStringLiteral("CREATE ANY TABLE"));
    const QString masterError = errors::line(31633, m_ctx.user, name);
    if (!canCreate)
        throw fail(31626, {masterError, errors::line(1031)});
    const QString tablespace =
        m_db.scalar(QStringLiteral("SELECT default_tablespace FROM users WHERE username = ?"), {m_ctx.user}).toString();
    const bool quota =
        m_ctx.sysdba || m_ctx.user == QLatin1String("SYS") || m_ctx.hasPrivilege(QStringLiteral("UNLIMITED TABLESPACE"))
        || m_db.scalar(QStringLiteral("SELECT count(*) FROM ts_quotas WHERE username = ? AND tablespace_name = ?"),
                       {m_ctx.user, tablespace})
                   .toLongLong()
               > 0;
    if (!quota)
        throw fail(31626, {masterError, errors::line(1950, tablespace)});

    Job j;
    j.owner = m_ctx.user;
    j.name = name;
    j.operation = operation;
    j.mode = mode;
    j.link = link;
    j.version = version;
    j.guid = QUuid::createUuid().toRfc4122().toHex().toUpper();
    j.privs = privileged(operation) ? (operation == QLatin1String("EXPORT") ? QStringLiteral("EXP_FULL_DATABASE")
                                                                            : QStringLiteral("IMP_FULL_DATABASE"))
                                    : QString();
    j.startTime = oracleDate(Clock::now());
    j.state = QStringLiteral("DEFINING");
    if (m_args.size() > 5 && !isNull(5) && number(5) == 1) {
        JobSetting none;
        none.kind = QStringLiteral("PARAM");
        none.name = QStringLiteral("COMPRESSION");
        none.text = QStringLiteral("NONE");
        j.settings.push_back(none);
    }

    TableDef master;
    master.owner = j.owner;
    master.name = j.name;
    master.tablespace = tablespace;
    auto col = [&](const char *n, const char *type, int length = 0) {
        master.columns.push_back({QString::fromLatin1(n), QString::fromLatin1(type), length});
    };
    col("PROCESS_ORDER", "NUMBER");
    col("DUPLICATE", "NUMBER");
    col("DUMP_FILEID", "NUMBER");
    col("OBJECT_TYPE", "VARCHAR2", 30);
    col("OBJECT_SCHEMA", "VARCHAR2", 30);
    col("OBJECT_NAME", "VARCHAR2", 4000);
    col("NAME", "VARCHAR2", 30);
    col("VALUE_T", "VARCHAR2", 4000);
    col("VALUE_N", "NUMBER");
    col("STATE", "VARCHAR2", 12);
    col("COMPLETION_TIME", "DATE");
    Catalog cat(m_db);
    cat.createTable(master);
    cat.insertRows(j.owner, j.name,
                   {{-1, 0, QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("JOB_NAME"), j.name,
                     QVariant(), QVariant(), QVariant()},
                    {-1, 0, QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("OPERATION"), j.operation,
                     QVariant(), QVariant(), QVariant()},
                    {-1, 0, QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("JOB_MODE"), j.mode,
                     QVariant(), QVariant(), QVariant()}});
    cat.bumpVersion();

    const int handle = m_pkg.m_nextHandle++;
    m_db.scalar(QStringLiteral(
                    "INSERT INTO datapump_attach(session_key, handle, owner_name, job_name, seen) VALUES (?,?,?,?,0)"),
                {m_pkg.m_sessionKey, handle, j.owner, j.name});
    m_pkg.m_handles[handle] = {j.owner, j.name};
    saveJob(m_db, j);
    m_pkg.m_lastOpenError.clear();
    return Value::ofNumber(handle);
}

Value DataPumpCall::attachJob()
{
    QString owner = text(1).trimmed();
    if (owner.isEmpty())
        owner = m_ctx.user;
    if (owner != m_ctx.user && !hasRole(QStringLiteral("EXP_FULL_DATABASE"))
        && !hasRole(QStringLiteral("IMP_FULL_DATABASE")))
        throw fail(31631, {errors::line(39109)});
    QString name = text(0);
    if (name.isEmpty()) {
        const auto rows =
            m_db.rows(QStringLiteral("SELECT job_name FROM datapump_jobs WHERE owner_name = ? AND state IN "
                                     "('DEFINING', 'EXECUTING', 'IDLING')"),
                      {owner});
        if (rows.size() != 1)
            throw fail(31630, {}, {owner});
        name = rows[0][0].toString();
    }
    std::optional<Job> j = loadJob(m_db, owner, name);
    if (!j
        || m_db.scalar(QStringLiteral("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?"), {owner, name})
                   .toLongLong()
               == 0)
        throw fail(31626);
    if (m_db.scalar(QStringLiteral("SELECT count(*) FROM datapump_attach WHERE session_key = ? AND owner_name = ? AND "
                                   "job_name = ? AND finished IS NULL"),
                    {m_pkg.m_sessionKey, owner, name})
            .toLongLong()
        > 0)
        throw fail(31636, {}, {name, owner});
    m_job = j;
    advance(m_db, m_ctx.profile.name, m_ctx.profile.windows, *m_job);
    if (!loadJob(m_db, owner, name))
        throw fail(31626);
    if (m_job->state == QLatin1String("NOT RUNNING"))
        m_job->state = QStringLiteral("IDLING");
    const int handle = m_pkg.m_nextHandle++;
    m_db.scalar(QStringLiteral(
                    "INSERT INTO datapump_attach(session_key, handle, owner_name, job_name, seen) VALUES (?,?,?,?,?)"),
                {m_pkg.m_sessionKey, handle, owner, name, m_job->nextSeq - 1});
    m_pkg.m_handles[handle] = {owner, name};
    save();
    m_pkg.m_lastOpenError.clear();
    return Value::ofNumber(handle);
}

void DataPumpCall::detachJob()
{
    m_db.scalar(QStringLiteral("DELETE FROM datapump_attach WHERE session_key = ? AND handle = ?"),
                {m_pkg.m_sessionKey, m_handle});
    m_pkg.m_handles.erase(m_handle);
    if (!m_finished.isEmpty())
        return;
    const qint64 others = m_db.scalar(QStringLiteral("SELECT count(*) FROM datapump_attach WHERE owner_name = ? AND "
                                                     "job_name = ?"),
                                      {m_job->owner, m_job->name})
                              .toLongLong();
    if (others == 0 && m_job->state == QLatin1String("DEFINING")) {
        dropJob(m_db, *m_job, QStringLiteral("UNDEFINED"));
        return;
    }
    if (others == 0 && m_job->state == QLatin1String("IDLING"))
        m_job->state = QStringLiteral("NOT RUNNING");
    save();
}

// ---- job definition ----

void DataPumpCall::checkDirectory(const QString &directory, const QString &privilege, const ApiFailure &failure)
{
    if (!m_ctx.directoryPath(directory)
        || (m_ctx.user != QLatin1String("SYS")
            && !m_ctx.hasObjectPrivilege(QStringLiteral("SYS"), directory, privilege)))
        throw failure;
}

void DataPumpCall::addFile()
{
    const int type = isNull(4) ? 1 : int(number(4));
    if (type != 1 && type != 3 && type != 4)
        throw fail(39001, {errors::line(39207, text(4), QStringLiteral("FILETYPE"))});
    const bool exporting = m_job->operation == QLatin1String("EXPORT");
    if (m_job->state != QLatin1String("DEFINING")) {
        if (!(type == 1 && exporting
              && (m_job->state == QLatin1String("EXECUTING") || m_job->state == QLatin1String("IDLING"))))
            requireState({"DEFINING"});
    }
    const QString fileName = text(1);
    if (fileName.trimmed().isEmpty())
        throw fail(39001, {errors::line(39144)});
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        throw fail(39001, {errors::line(39088)});
    if (type == 4 && m_job->operation != QLatin1String("SQL_FILE"))
        throw fail(39002, {errors::line(39208, QStringLiteral("SQL_FILE"), m_job->operation)});
    const bool estimateOnly = m_job->numberParam(QStringLiteral("ESTIMATE_ONLY"), 0) != 0;
    if (type == 1 && ((m_job->operation != QLatin1String("EXPORT") && !m_job->link.isEmpty()) || estimateOnly))
        throw fail(39002, {errors::line(39201)});
    QString directory = text(2).trimmed();
    if (directory.isEmpty()) {
        if (!privileged(m_job->operation))
            throw fail(31631, {errors::line(39145)});
        directory = QStringLiteral("DATA_PUMP_DIR");
    }
    const QString invalidDir = errors::line(39087, directory);
    if (type == 1) {
        checkDirectory(directory, exporting ? QStringLiteral("WRITE") : QStringLiteral("READ"),
                       fail(39001, {errors::line(39000), invalidDir}));
    } else {
        checkDirectory(directory, QStringLiteral("WRITE"), fail(39002, {errors::line(39070), invalidDir}));
    }
    QString size;
    if (type == 1 && exporting && !isNull(3)) {
        const double bytes = sizeInBytes(text(3), release());
        if (bytes == 0)
            size.clear();
        else if (bytes < 40960)
            throw fail(39001, {errors::line(39207, text(3), QStringLiteral("FILESIZE"))});
        else
            size = QString::number(bytes, 'f', 0);
    }
    const int reuse = m_args.size() > 5 && !isNull(5) ? int(number(5)) : -1;
    const QString first = expandU(fileName, 1);
    const QString hostPath = hostPathOf(m_db, m_ctx.profile.name, m_ctx.profile.windows, directory, first);
    const QString serverPath = serverPathOf(m_db, directory, first, m_ctx.profile.windows);
    if (type == 1 && exporting && reuse != 1 && QFileInfo::exists(hostPath))
        throw fail(39001, {errors::line(39000), errors::line(31641, serverPath), errors::line(27038),
                           QStringLiteral("Additional information: 1")});
    if (type == 1 && !exporting && !QFileInfo::exists(hostPath)) {
        const QString os =
            m_ctx.profile.windows ? QStringLiteral(
                "OSD-04002: unable to open file\nO/S-Error: (OS 2) The system cannot find the file specified.")
                                  : QStringLiteral("Linux-x86_64 Error: 2: No such file or directory");
        throw fail(39001, {errors::line(39000), errors::line(31640, serverPath), errors::line(27037), os,
                           QStringLiteral("Additional information: 3")});
    }
    if (type == 3 || type == 4) {
        std::erase_if(m_job->files, [&](const JobFile &f) { return f.type == type; });
        const QString prefix = type == 3 ? QStringLiteral("LOG_FILE_") : QStringLiteral("SQL_FILE_");
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE NAME IN ('%2DIRECTORY', '%2NAME')")
                      .arg(Catalog::storageName(m_job->owner, m_job->name), prefix));
        Catalog(m_db).insertRows(m_job->owner, m_job->name,
                                 {{-1, 0, QVariant(), QVariant(), QVariant(), QVariant(),
                                   prefix + QStringLiteral("DIRECTORY"), directory, QVariant(), QVariant(), QVariant()},
                                  {-1, 0, QVariant(), QVariant(), QVariant(), QVariant(),
                                   prefix + QStringLiteral("NAME"), fileName, QVariant(), QVariant(), QVariant()}});
    } else if (m_job->state != QLatin1String("DEFINING")) {
        // A dump file added to a running export is created at once.
        QFile f(hostPath);
        if (f.open(QIODevice::WriteOnly))
            f.write("");
    }
    m_job->files.push_back({fileName, directory, size, type});
    save();
}

// A sequential device takes the dump file set instead of files in a directory; the sandbox's
// devices are files at server paths (a tape drive such as /dev/nst0 is a file there).
void DataPumpCall::addDevice()
{
    requireState({"DEFINING"});
    if (!privileged(m_job->operation))
        throw fail(31631);
    const QString device = text(1).trimmed();
    const bool absolute = device.startsWith(QLatin1Char('/'))
                          || QRegularExpression(QStringLiteral("^[A-Za-z]:\\\\")).match(device).hasMatch();
    const QString host =
        absolute ? SandboxPaths::hostPath(m_ctx.profile.name, device, m_ctx.profile.windows) : QString();
    if (host.isEmpty() || (!m_job->link.isEmpty() && m_job->operation != QLatin1String("EXPORT")))
        throw fail(39001, {errors::line(39207, text(1), QStringLiteral("DEVICENAME"))});
    if (m_job->operation != QLatin1String("EXPORT") && !QFileInfo::exists(host))
        throw fail(39001, {errors::line(39000), errors::line(31640, device)});
    QString size;
    if (!isNull(2)) {
        // The volume size is written as a file size is: "2G", "500M", bytes.
        const double bytes = m_args[2].kind == Value::Kind::Number ? m_args[2].number : sizeInBytes(text(2), release());
        if (bytes < 0 || (bytes > 0 && bytes < 40960))
            throw fail(39001, {errors::line(39207, text(2), QStringLiteral("VOLUMESIZE"))});
        if (bytes > 0)
            size = QString::number(bytes, 'f', 0);
    }
    QDir().mkpath(QFileInfo(host).absolutePath());
    m_job->files.push_back({device, QString(), size, 1});
    save();
}

void DataPumpCall::setParameter()
{
    requireState({"DEFINING"});
    const QString name = text(1).trimmed().toUpper();
    const ParamRule *rule = nullptr;
    for (const ParamRule &r : paramRules)
        if (name == QLatin1String(r.name) && release() >= r.since)
            rule = &r;
    if (!rule)
        throw fail(39001, {errors::line(39049, text(1))});
    const Value &value = m_args.size() > 2 ? m_args[2] : Value();
    const bool isNumber = value.kind == Value::Kind::Number;
    const QString shown = value.toText();
    const ApiFailure badValue = fail(39001, {errors::line(39207, shown, name)});
    if (value.isNull() || isNumber != rule->number)
        throw badValue;
    const QStringList ops = QString::fromLatin1(rule->operations).split(QLatin1Char(','));
    const bool network = !m_job->link.isEmpty();
    const bool applies =
        ops.contains(m_job->operation)
        || (m_job->operation == QLatin1String("IMPORT") && network && ops.contains(QStringLiteral("NETIMPORT")));
    if (!applies)
        throw fail(39005, {errors::line(39208, name, m_job->operation)});
    const bool transportable = m_job->mode == QLatin1String("TRANSPORTABLE");
    if ((name == QLatin1String("TTS_FULL_CHECK") || name == QLatin1String("TABLESPACE_DATAFILE")) && !transportable)
        throw fail(39005, {errors::line(39208, name, m_job->mode)});
    QString textValue = isNumber ? QString() : shown.trimmed().toUpper();
    const QString allowed = QString::fromLatin1(rule->values);
    if (!allowed.isEmpty()) {
        QStringList values = allowed.split(QLatin1Char(','));
        if (name == QLatin1String("COMPRESSION") && release() >= 111)
            values << QStringLiteral("ALL") << QStringLiteral("DATA_ONLY");
        if (!values.contains(isNumber ? plsql::numberText(value.number) : textValue))
            throw badValue;
    }
    if (name == QLatin1String("DATA_OPTIONS")) {
        int allowedBits = m_job->operation == QLatin1String("EXPORT") ? 2 : 1;
        if (m_job->operation != QLatin1String("EXPORT") && release() >= 112)
            allowedBits |= 8;
        if (m_job->operation != QLatin1String("EXPORT") && release() >= 121)
            allowedBits |= 4;
        const double v = value.number;
        if (v < 0 || v != std::floor(v) || (qint64(v) & ~qint64(allowedBits)) != 0)
            throw badValue;
    }
    if (name == QLatin1String("COMPRESSION_ALGORITHM") && m_job->version != QLatin1String("LATEST")
        && m_job->version != QLatin1String("COMPATIBLE") && releaseOf(m_job->version) < 120)
        throw fail(39005, {errors::line(39055, name, m_job->version)});
    if (name == QLatin1String("FLASHBACK_SCN")
        && m_job->setting(QStringLiteral("PARAM"), QStringLiteral("FLASHBACK_TIME")))
        throw fail(39001, {errors::line(39050, QStringLiteral("FLASHBACK_SCN"), QStringLiteral("FLASHBACK_TIME"))});
    if (name == QLatin1String("FLASHBACK_TIME")
        && m_job->setting(QStringLiteral("PARAM"), QStringLiteral("FLASHBACK_SCN")))
        throw fail(39001, {errors::line(39050, QStringLiteral("FLASHBACK_TIME"), QStringLiteral("FLASHBACK_SCN"))});
    // Encrypted columns keep the algorithm they were encrypted with.
    const JobSetting *encryption = m_job->setting(QStringLiteral("PARAM"), QStringLiteral("ENCRYPTION"));
    if (name == QLatin1String("ENCRYPTION_ALGORITHM") && encryption
        && encryption->text == QLatin1String("ENCRYPTED_COLUMNS_ONLY"))
        throw fail(39001, {errors::line(39050, name, QStringLiteral("ENCRYPTION"))});
    if (name == QLatin1String("ENCRYPTION") && textValue == QLatin1String("ENCRYPTED_COLUMNS_ONLY")
        && m_job->setting(QStringLiteral("PARAM"), QStringLiteral("ENCRYPTION_ALGORITHM")))
        throw fail(39001, {errors::line(39050, name, QStringLiteral("ENCRYPTION_ALGORITHM"))});
    // Whether the users' own definitions travel is the privileged exporter's choice.
    if (name == QLatin1String("USER_METADATA") && !privileged(m_job->operation))
        throw fail(31631, {errors::line(39209, name)});
    if (!rule->repeatable && name != QLatin1String("COMPRESSION") && m_job->setting(QStringLiteral("PARAM"), name))
        throw fail(39001, {errors::line(39051, name)});
    if (name == QLatin1String("COMPRESSION"))
        std::erase_if(m_job->settings,
                      [&](const JobSetting &s) { return s.kind == QLatin1String("PARAM") && s.name == name; });
    JobSetting s;
    s.kind = QStringLiteral("PARAM");
    s.name = name;
    s.isNumber = isNumber;
    s.number = isNumber ? value.number : 0;
    s.text = isNumber
                 ? QString()
                 : (name.contains(QLatin1String("PASSWORD")) || name == QLatin1String("FLASHBACK_TIME")
                            || name == QLatin1String("TABLESPACE_DATAFILE") || name == QLatin1String("CLIENT_COMMAND")
                        ? shown
                        : textValue);
    m_job->settings.push_back(s);
    // The master table keeps the parameters; a password is not written there.
    if (!name.contains(QLatin1String("PASSWORD")))
        Catalog(m_db).insertRows(
            m_job->owner, m_job->name,
            {{-1, 0, QVariant(), QVariant(), QVariant(), QVariant(), name, isNumber ? QVariant() : QVariant(s.text),
              isNumber ? QVariant(s.number) : QVariant(), QVariant(), QVariant()}});
    save();
}

void DataPumpCall::setParallel()
{
    requireState({"DEFINING", "EXECUTING", "IDLING", "COMPLETING"});
    if (m_job->operation == QLatin1String("SQL_FILE"))
        throw fail(39002, {errors::line(39047)});
    const double degree = number(1);
    if (isNull(1) || degree < 1 || degree != std::floor(degree) || degree > 999)
        throw fail(39001, {errors::line(39207, text(1), QStringLiteral("DEGREE"))});
    m_job->degree = m_job->mode == QLatin1String("TRANSPORTABLE") ? 1 : int(degree);
    m_job->maxDegree = std::max(m_job->maxDegree, m_job->degree);
    save();
}

void DataPumpCall::metadataFilter()
{
    requireState({"DEFINING"});
    const QString name = text(1).trimmed().toUpper();
    QStringList known = {QStringLiteral("NAME_EXPR"),         QStringLiteral("NAME_LIST"),
                         QStringLiteral("SCHEMA_EXPR"),       QStringLiteral("SCHEMA_LIST"),
                         QStringLiteral("TABLESPACE_EXPR"),   QStringLiteral("TABLESPACE_LIST"),
                         QStringLiteral("INCLUDE_PATH_EXPR"), QStringLiteral("EXCLUDE_PATH_EXPR")};
    if (release() >= 102)
        known << QStringLiteral("INCLUDE_PATH_LIST") << QStringLiteral("EXCLUDE_PATH_LIST");
    else
        known << QStringLiteral("INCLUDE_NAME_EXPR") << QStringLiteral("EXCLUDE_NAME_EXPR");
    if (release() >= 121)
        known << QStringLiteral("VIEWS_AS_TABLES");
    if (!known.contains(name))
        throw fail(39001, {errors::line(39036, text(1))});
    const QString value = text(2);
    const int pathIndex = indexOf("OBJECT_PATH") >= 0 ? indexOf("OBJECT_PATH") : indexOf("OBJECT_TYPE");
    QString path = text(pathIndex).trimmed().toUpper();
    if (path.isEmpty() && indexOf("OBJECT_TYPE") >= 0)
        path = text(indexOf("OBJECT_TYPE")).trimmed().toUpper();
    const QString &mode = m_job->mode;
    auto invalidForMode = [&] { return fail(39005, {errors::line(39208, name, mode)}); };
    if (name.startsWith(QLatin1String("SCHEMA_")) && mode != QLatin1String("SCHEMA") && mode != QLatin1String("TABLE"))
        throw invalidForMode();
    if (name.startsWith(QLatin1String("TABLESPACE_")) && mode != QLatin1String("TABLESPACE")
        && mode != QLatin1String("TRANSPORTABLE"))
        throw invalidForMode();
    const bool pathFilter = name.contains(QLatin1String("_PATH_"));
    const bool nameFilter = name.contains(QLatin1String("NAME_"));
    if ((pathFilter && !path.isEmpty()) || (nameFilter && path.isEmpty() && mode != QLatin1String("TABLE")))
        throw fail(39001, {errors::line(39041, name)});
    if (!path.isEmpty()) {
        const QString kind = mode == QLatin1String("FULL")     ? QStringLiteral("DATABASE")
                             : mode == QLatin1String("SCHEMA") ? QStringLiteral("SCHEMA")
                                                               : QStringLiteral("TABLE");
        const bool knownPath = m_db.scalar(QStringLiteral("SELECT count(*) FROM export_objects WHERE kind = ? AND "
                                                          "(object_path = ? OR object_path LIKE ?)"),
                                           {kind, path, QStringLiteral("%/") + path})
                                   .toLongLong()
                               > 0;
        if (!knownPath && m_db.scalar(QStringLiteral("SELECT count(*) FROM export_objects")).toLongLong() > 0)
            throw fail(39001, {errors::line(39038, path, mode)});
    }
    if (value.trimmed().isEmpty())
        throw fail(39001, {errors::line(39071, name)});
    // A list holds quoted or plain names separated by commas.
    if (name.endsWith(QLatin1String("_LIST"))) {
        static const QRegularExpression item(QStringLiteral("^\\s*('([^']|'')*'|[A-Za-z][A-Za-z0-9_$#]*)\\s*$"));
        QStringList items;
        QString current;
        bool inQuote = false;
        for (QChar c : value) {
            if (c == QLatin1Char('\''))
                inQuote = !inQuote;
            if (c == QLatin1Char(',') && !inQuote) {
                items << current;
                current.clear();
            } else {
                current += c;
            }
        }
        items << current;
        for (const QString &i : items)
            if (!item.match(i).hasMatch())
                throw fail(39001, {errors::line(39071, name)});
    }
    // An export's path filter must pick some of the object paths of the mode's view, and not all of
    // them. Paths the view lists but this server holds no objects of are valid and select nothing.
    if (pathFilter && m_job->operation == QLatin1String("EXPORT") && mode != QLatin1String("TRANSPORTABLE")) {
        const QString view = mode == QLatin1String("FULL")     ? QStringLiteral("database_export_objects")
                             : mode == QLatin1String("SCHEMA") ? QStringLiteral("schema_export_objects")
                                                               : QStringLiteral("table_export_objects");
        const QString cond =
            name.endsWith(QLatin1String("_LIST")) ? QStringLiteral("IN (") + value + QLatin1Char(')') : value;
        qint64 picked = 0, all = 0;
        try {
            picked =
                textRows(m_pkg.m_query(QStringLiteral("SELECT count(*) FROM %1 WHERE object_path %2").arg(view, cond)))
                    .front()
                    .value(0)
                    .toLongLong();
            all = textRows(m_pkg.m_query(QStringLiteral("SELECT count(*) FROM ") + view)).front().value(0).toLongLong();
        } catch (const db::DbError &) {
            throw fail(39001, {errors::line(39071, name)});
        }
        if (all > 0 && (picked == 0 || picked == all))
            throw fail(39001, {errors::line(39041, name)});
    }
    // Schema and tablespace expressions are SQL conditions; the server evaluates them. A tablespace
    // condition only has to be well formed here: the tablespaces it picks are found when the job
    // starts, whatever the user may see of the dictionary.
    if (name.startsWith(QLatin1String("SCHEMA_")) || name.startsWith(QLatin1String("TABLESPACE_"))) {
        const bool schema = name.startsWith(QLatin1String("SCHEMA_"));
        const QString cond =
            name.endsWith(QLatin1String("_LIST")) ? QStringLiteral("IN (") + value + QLatin1Char(')') : value;
        std::vector<QStringList> rows;
        try {
            rows =
                textRows(m_pkg.m_query(schema ? QStringLiteral("SELECT username FROM all_users WHERE username ") + cond
                                              : QStringLiteral("SELECT 1 FROM dual WHERE 'USERS' ") + cond));
        } catch (const db::DbError &) {
            throw fail(39001, {errors::line(39071, name)});
        }
        if (schema) {
            if (mode == QLatin1String("TABLE") && rows.size() != 1)
                throw fail(39001, {errors::line(39040, cond.trimmed())});
            for (const QStringList &r : rows)
                if (r.value(0) != m_ctx.user && !privileged(m_job->operation))
                    throw fail(31631, {errors::line(39109)});
        }
    }
    JobSetting s;
    s.kind = QStringLiteral("META");
    s.name = name;
    s.text = value;
    s.path = path;
    m_job->settings.push_back(s);
    save();
}

void DataPumpCall::dataFilter()
{
    requireState({"DEFINING"});
    if (m_job->mode == QLatin1String("TRANSPORTABLE"))
        throw fail(39001, {errors::line(39208, text(1).toUpper(), QStringLiteral("TRANSPORTABLE"))});
    const QString name = text(1).trimmed().toUpper();
    struct Rule {
        const char *name;
        bool number;
        int since;
    };
    static const Rule rules[] = {{"INCLUDE_ROWS", true, 101},
                                 {"PARTITION_EXPR", false, 101},
                                 {"PARTITION_LIST", false, 101},
                                 {"SAMPLE", true, 102},
                                 {"SUBQUERY", false, 101}};
    const Rule *rule = nullptr;
    for (const Rule &r : rules)
        if (name == QLatin1String(r.name) && release() >= r.since)
            rule = &r;
    if (!rule)
        throw fail(39001, {errors::line(39207, text(1), QStringLiteral("NAME"))});
    const Value &value = m_args.size() > 2 ? m_args[2] : Value();
    const bool isNumber = value.kind == Value::Kind::Number;
    const ApiFailure badValue = fail(39001, {errors::line(39207, value.toText(), name)});
    if (value.isNull() || isNumber != rule->number)
        throw badValue;
    if (name == QLatin1String("SAMPLE") && (value.number <= 0 || value.number > 100))
        throw badValue;
    if (name == QLatin1String("INCLUDE_ROWS") && value.number != 0 && value.number != 1)
        throw badValue;
    const QString table = text(3).trimmed();
    const QString schema = text(4).trimmed();
    if (!schema.isEmpty() && table.isEmpty())
        throw fail(39005);
    if (name == QLatin1String("PARTITION_EXPR") && !m_job->link.isEmpty())
        throw fail(39005, {errors::line(39208, QStringLiteral("PARTITION_EXPR"), QStringLiteral("network"))});
    if (!schema.isEmpty() && schema != m_ctx.user && !privileged(m_job->operation))
        throw fail(31631, {errors::line(39109)});
    if (!table.isEmpty() && m_job->operation == QLatin1String("EXPORT") && m_job->link.isEmpty()) {
        const QString owner = schema.isEmpty() ? m_ctx.user : schema;
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?"), {owner, table})
                    .toLongLong()
                == 0
            && schema.isEmpty() == false)
            throw fail(39001, {errors::line(39034, quoted(owner) + QLatin1Char('.') + quoted(table))});
    }
    for (const JobSetting &s : m_job->settings)
        if (s.kind == QLatin1String("DATA") && s.name == name && s.table == table && s.schema == schema)
            throw fail(39001, {errors::line(39035, name)});
    JobSetting s;
    s.kind = QStringLiteral("DATA");
    s.name = name;
    s.isNumber = isNumber;
    s.number = isNumber ? value.number : 0;
    s.text = isNumber ? QString() : value.toText();
    s.table = table;
    s.schema = schema;
    m_job->settings.push_back(s);
    save();
}

void DataPumpCall::remap()
{
    if (m_job->operation == QLatin1String("EXPORT"))
        throw fail(39002, {errors::line(39208, text(1).toUpper(), QStringLiteral("EXPORT"))});
    requireState({"DEFINING"});
    const QString name = text(1).trimmed().toUpper();
    QStringList known = {QStringLiteral("REMAP_SCHEMA"), QStringLiteral("REMAP_TABLESPACE"),
                         QStringLiteral("REMAP_DATAFILE")};
    if (release() >= 111)
        known << QStringLiteral("REMAP_TABLE");
    if (!known.contains(name))
        throw fail(39001, {errors::line(39045, text(1))});
    const QString oldValue = text(2);
    const QString value = text(3);
    if (oldValue.isEmpty() || value.isEmpty())
        throw fail(39001, {errors::line(39207, value, name)});
    if ((name == QLatin1String("REMAP_DATAFILE") || (name == QLatin1String("REMAP_SCHEMA") && value != m_ctx.user))
        && !privileged(m_job->operation))
        throw fail(31631, {errors::line(39109)});
    const QString objectType = text(4).trimmed().toUpper();
    for (const JobSetting &s : m_job->settings)
        if (s.kind == QLatin1String("REMAP") && s.name == name && s.oldValue == oldValue && s.path == objectType)
            throw fail(39001, {errors::line(39046, name)});
    JobSetting s;
    s.kind = QStringLiteral("REMAP");
    s.name = name;
    s.oldValue = oldValue;
    s.text = value;
    s.path = objectType;
    m_job->settings.push_back(s);
    save();
}

void DataPumpCall::transform()
{
    if (m_job->operation == QLatin1String("EXPORT"))
        throw fail(39002, {errors::line(39208, text(1).toUpper(), QStringLiteral("EXPORT"))});
    requireState({"DEFINING"});
    if (m_job->mode == QLatin1String("TRANSPORTABLE"))
        throw fail(39001, {errors::line(39205)});
    const QString name = text(1).trimmed().toUpper();
    const TransformRule *rule = nullptr;
    for (const TransformRule &r : transformRules)
        if (name == QLatin1String(r.name) && release() >= r.since)
            rule = &r;
    if (!rule)
        throw fail(39001, {errors::line(39042, text(1))});
    const Value &value = m_args.size() > 2 ? m_args[2] : Value();
    const bool isNumber = value.kind == Value::Kind::Number;
    if (value.isNull() || isNumber != rule->number
        || (isNumber && name != QLatin1String("PCTSPACE") && value.number != 0 && value.number != 1)
        || (isNumber && name == QLatin1String("PCTSPACE") && value.number <= 0))
        throw fail(39001, {errors::line(39207, value.toText(), name)});
    JobSetting s;
    s.kind = QStringLiteral("TRANSFORM");
    s.name = name;
    s.isNumber = isNumber;
    s.number = isNumber ? value.number : 0;
    s.text = isNumber ? QString() : value.toText();
    s.path = text(3).trimmed().toUpper();
    m_job->settings.push_back(s);
    save();
}

// ---- running ----

// What the job will write while it runs: the lines of its log, spread over the run, from what its
// work did when it started.
void DataPumpCall::planRun(const datapump::WorkResult &work)
{
    Job &j = *m_job;
    j.plan.clear();
    j.planDone = 0;
    const bool exporting = j.operation == QLatin1String("EXPORT");
    const bool estimateOnly = j.numberParam(QStringLiteral("ESTIMATE_ONLY"), 0) != 0;
    // An import loads its rows as it runs (see advance()); its tables log themselves when loaded.
    const bool loading = j.operation == QLatin1String("IMPORT") || !work.writerState.isEmpty();
    j.writer = work.writerState;
    j.loads.clear();
    if (loading)
        for (const datapump::TableResult &t : work.tables) {
            // Rows loaded at once (a job without run time) count as loaded before the data phase.
            const double loaded = std::max(0.0, t.bytes - 4096);
            j.loads.push_back({t.owner, t.name, t.insertSql, t.staged, t.stagedBytes + loaded, 0, t.rows, loaded, false,
                               false, t.dumpTable});
        }
    j.totalBytes = loading ? datapump::TableLoads::totalBytes(j.loads) : work.totalBytes;
    auto line = [&](double at, const QString &text, int error = 0) { j.plan.push_back({at, text, error}); };
    const QString who = quoted(j.owner) + QLatin1Char('.') + quoted(j.name);
    auto size = [](double bytes) {
        if (bytes >= 1024.0 * 1024)
            return QString::number(bytes / (1024.0 * 1024), 'f', 3) + QStringLiteral(" MB");
        return QString::number(bytes / 1024, 'f', 3) + QStringLiteral(" KB");
    };
    if (!exporting && j.link.isEmpty())
        line(0, QStringLiteral("Master table %1 successfully loaded/unloaded").arg(who));
    line(0, QStringLiteral("Starting %1:  ").arg(who));
    if (exporting || !j.link.isEmpty()) {
        const JobSetting *estimate = j.setting(QStringLiteral("PARAM"), QStringLiteral("ESTIMATE"));
        const QString method = estimate ? estimate->text : QStringLiteral("BLOCKS");
        const QString total = QStringLiteral("Total estimation using %1 method: %2")
                                  .arg(method, QString::number(work.totalBytes / 1024, 'f', 0) + QStringLiteral(" KB"));
        line(0.02, QStringLiteral("Estimate in progress using %1 method...").arg(method));
        if (estimateOnly) {
            // An estimate alone names each table's share before the total.
            for (const QString &type : work.objectTypes)
                if (type.endsWith(QLatin1String("/TABLE_DATA")))
                    line(0.03, QStringLiteral("Processing object type %1").arg(type));
            for (size_t i = 0; i < work.tables.size(); ++i)
                line(0.05 + 0.8 * double(i + 1) / double(work.tables.size()),
                     QStringLiteral(".  estimated %1%2")
                         .arg((quoted(work.tables[i].owner) + QLatin1Char('.') + quoted(work.tables[i].name))
                                  .leftJustified(40),
                              size(std::max(65536.0, work.tables[i].bytes)).rightJustified(12)));
            line(0.9, total);
        } else {
            line(0.05, total);
        }
    }
    if (!estimateOnly)
        for (int i = 0; i < work.objectTypes.size(); ++i)
            line(0.1 + 0.25 * i / std::max<qsizetype>(1, work.objectTypes.size()),
                 QStringLiteral("Processing object type %1").arg(work.objectTypes[i]));
    const double errorsAt = 0.38;
    for (const auto &[code, text] : work.errors)
        line(errorsAt, text, code);
    if (!estimateOnly && exporting && !loading)
        for (size_t i = 0; i < work.tables.size(); ++i) {
            const datapump::TableResult &t = work.tables[i];
            const QString name = quoted(t.owner) + QLatin1Char('.') + quoted(t.name);
            line(0.4 + 0.5 * double(i + 1) / double(work.tables.size()),
                 QStringLiteral(". . %1 %2%3%4 rows")
                     .arg(exporting ? QStringLiteral("exported") : QStringLiteral("imported"), name.leftJustified(40),
                          size(t.bytes).rightJustified(12))
                     .arg(t.rows, 8));
        }
    if (exporting) {
        line(0.95, QStringLiteral("Master table %1 successfully loaded/unloaded").arg(who));
        if (!estimateOnly && !work.files.isEmpty()) {
            line(0.96,
                 QStringLiteral("******************************************************************************"));
            line(0.97, QStringLiteral("Dump file set for %1.%2 is:").arg(j.owner, j.name));
            // A set written as the job runs is known at its end.
            if (loading)
                line(0.98, QStringLiteral("%FILES%"));
            else
                for (const QString &server :
                     serverPathsOf(m_db, m_ctx.profile.name, m_ctx.profile.windows, j, work.files))
                    line(0.98, QStringLiteral("  ") + server);
            // A transportable set needs the tablespaces' own data files beside it.
            for (const auto &[tablespace, paths] : work.datafiles) {
                line(0.98,
                     QStringLiteral("******************************************************************************"));
                line(0.98, QStringLiteral("Datafiles required for transportable tablespace %1:").arg(tablespace));
                for (const QString &path : paths)
                    line(0.98, QStringLiteral("  ") + path);
            }
        }
    }
    // The last line counts the errors of the whole run (see writePlanLines()).
    line(1, QStringLiteral("%END%"));
}

// The work order of the job for the work engine.
datapump::WorkOrder DataPumpCall::workOrder()
{
    const Job &j = *m_job;
    datapump::WorkOrder o;
    o.operation = j.operation;
    o.mode = j.mode;
    o.owner = j.owner;
    o.jobName = j.name;
    o.link = j.link;
    o.guid = j.guid;
    o.privileged = privileged(j.operation);
    o.settings = j.settings;
    o.profile = m_ctx.profile;
    // A job with run time loads its rows as it runs; one without loads them at once.
    if (j.operation != QLatin1String("SQL_FILE") && DataPumpJobs::jobSeconds(m_ctx.profile.name) > 0)
        o.stageKey = j.guid;
    for (const JobFile &f : j.files) {
        const QString host = hostPathOf(m_db, m_ctx.profile.name, m_ctx.profile.windows, f.directory, f.name);
        if (f.type == 1) {
            o.dumpFiles << host;
            if (o.maxFileBytes == 0 && !f.size.isEmpty())
                o.maxFileBytes = f.size.toLongLong();
        } else if (f.type == 4) {
            o.sqlFile = host;
        }
    }
    return o;
}

void DataPumpCall::startJob()
{
    requireState({"DEFINING", "IDLING"});
    Job &j = *m_job;
    const bool exporting = j.operation == QLatin1String("EXPORT");
    auto mustDefine = [&](const QString &what, const QString &kind) {
        return fail(39004, {errors::line(39053, what, kind)});
    };
    if (j.state == QLatin1String("DEFINING")) {
        const bool estimateOnly = j.numberParam(QStringLiteral("ESTIMATE_ONLY"), 0) != 0;
        const bool network = !j.link.isEmpty();
        if (j.operation == QLatin1String("SQL_FILE") && !j.file(4))
            throw mustDefine(QStringLiteral("SQL_FILE"), QStringLiteral("SQL_FILE"));
        if (!j.file(1) && !estimateOnly && !(network && !exporting))
            throw mustDefine(QStringLiteral("DUMPFILE"), j.operation);
        const bool tablespaceFilter = std::any_of(j.settings.begin(), j.settings.end(), [](const JobSetting &s) {
            return s.kind == QLatin1String("META") && s.name.startsWith(QLatin1String("TABLESPACE_"));
        });
        if (exporting && (j.mode == QLatin1String("TABLESPACE") || j.mode == QLatin1String("TRANSPORTABLE"))
            && !tablespaceFilter)
            throw mustDefine(QStringLiteral("TABLESPACE_EXPR"), j.mode);
        if (!exporting && j.mode == QLatin1String("TRANSPORTABLE")
            && !j.setting(QStringLiteral("PARAM"), QStringLiteral("TABLESPACE_DATAFILE")))
            throw mustDefine(QStringLiteral("TABLESPACE_DATAFILE"), j.mode);
        // The log starts afresh; then the job does its work and plans what it logs over its run.
        if (const JobFile *log = j.file(3)) {
            QFile f(hostPathOf(m_db, m_ctx.profile.name, m_ctx.profile.windows, log->directory, log->name));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw fail(39002, {errors::line(39070), errors::line(29283),
                                   errors::frame(QStringLiteral("SYS.UTL_FILE"), 536), errors::line(29283)});
        }
        try {
            datapump::Work work(m_db, m_pkg.m_query, workOrder());
            planRun(work.run());
        } catch (const datapump::WorkFailure &f) {
            throw fail(f.code, f.details);
        } catch (const db::DbError &e) {
            throw fail(39002, {e.message()});
        }
        j.runMs = DataPumpJobs::jobSeconds(m_ctx.profile.name) * 1000;
        j.doneMs = 0;
        appendLog(m_db, m_ctx.profile.name, m_ctx.profile.windows, j, j.pendingLog);
        j.pendingLog.clear();
    } else {
        ++j.restartCount;
        // The rest of the run takes its share of the database's current speed setting.
        const double left = j.runMs > 0 ? 1 - j.doneMs / j.runMs : 0;
        j.runMs = j.doneMs + left * DataPumpJobs::jobSeconds(m_ctx.profile.name) * 1000;
        if (number(1) != 0 && j.operation == QLatin1String("IMPORT")) {
            j.message(QStringLiteral("Skipping the current object on restart"));
            const datapump::TableLoad *current = datapump::TableLoads::current(j.loads);
            if (current && current->consumed > 0)
                datapump::TableLoads::skipCurrent(m_db, j.guid, j.loads);
        }
        appendLog(m_db, m_ctx.profile.name, m_ctx.profile.windows, j,
                  {QStringLiteral("Job %1 restarted at %2")
                       .arg(quoted(j.owner) + QLatin1Char('.') + quoted(j.name), clock())});
    }
    j.state = QStringLiteral("EXECUTING");
    j.runStart = nowMs();
    save();
    advance(m_db, m_ctx.profile.name, m_ctx.profile.windows, j);
    // Before 11.1 a password encrypts only encrypted columns, which the sandbox has not: the job
    // runs, and the caller is told.
    if (exporting && j.restartCount == 0 && release() < 111
        && j.setting(QStringLiteral("PARAM"), QStringLiteral("ENCRYPTION_PASSWORD")))
        throw fail(31627, {errors::line(39173)});
}

void DataPumpCall::stopJob()
{
    Job &j = *m_job;
    if (j.state == QLatin1String("STOP PENDING") || j.state == QLatin1String("STOPPING") || !m_finished.isEmpty())
        throw fail(39004, {errors::line(39016, j.state)});
    const bool immediate = number(1) != 0;
    const bool keepGiven = !isNull(2);
    bool keep = keepGiven ? number(2) != 0 : j.numberParam(QStringLiteral("KEEP_MASTER"), 0) != 0;
    const double delay = isNull(3) ? 60 : number(3);
    Q_UNUSED(delay);
    m_db.scalar(QStringLiteral("DELETE FROM datapump_attach WHERE session_key = ? AND handle = ?"),
                {m_pkg.m_sessionKey, m_handle});
    m_pkg.m_handles.erase(m_handle);
    if (j.state == QLatin1String("DEFINING") || j.mode == QLatin1String("TRANSPORTABLE"))
        keep = keep && j.state != QLatin1String("DEFINING") && j.mode != QLatin1String("TRANSPORTABLE");
    if (j.state == QLatin1String("DEFINING") || j.state == QLatin1String("IDLING")
        || j.state == QLatin1String("NOT RUNNING")) {
        if (keep) {
            j.state = QStringLiteral("NOT RUNNING");
            m_db.scalar(QStringLiteral("DELETE FROM datapump_attach WHERE owner_name = ? AND job_name = ?"),
                        {j.owner, j.name});
            save();
        } else {
            if (j.state != QLatin1String("DEFINING"))
                removeDumpFiles(m_db, m_ctx.profile.name, m_ctx.profile.windows, j);
            dropJob(m_db, j, QStringLiteral("STOPPED"));
            m_db.scalar(QStringLiteral(
                            "DELETE FROM datapump_attach WHERE owner_name = ? AND job_name = ? AND finished IS NULL"),
                        {j.owner, j.name});
        }
        return;
    }
    // A running job: an immediate stop ends the workers at once, an orderly one lets the current
    // items finish first.
    j.state = immediate ? QStringLiteral("STOPPING") : QStringLiteral("STOP PENDING");
    j.stopKeep = keep;
    const double seconds = DataPumpJobs::jobSeconds(m_ctx.profile.name);
    j.stopAt = nowMs() + (immediate || seconds <= 0 ? 0 : qint64(std::min(1000.0, seconds * 100)));
    save();
    advance(m_db, m_ctx.profile.name, m_ctx.profile.windows, j);
}

void DataPumpCall::logEntry()
{
    requireState({"DEFINING", "EXECUTING", "IDLING", "COMPLETING", "NOT RUNNING"});
    const QString line = QStringLiteral(";;; ") + text(1);
    const bool logOnly = number(2) != 0;
    if (m_job->state == QLatin1String("DEFINING"))
        m_job->pendingLog << line;
    else
        appendLog(m_db, m_ctx.profile.name, m_ctx.profile.windows, *m_job, {line});
    if (!logOnly)
        m_job->message(text(1));
    save();
}

// Runs after the package has waited for the job to end (see DataPumpPackage::waitUntil).
void DataPumpCall::waitForJob()
{
    QString state = m_job->state;
    if (state == QLatin1String("NOT RUNNING"))
        state = QStringLiteral("STOPPED");
    m_args[1] = Value::ofText(state);
    m_changed[1] = true;
    m_db.scalar(QStringLiteral("DELETE FROM datapump_attach WHERE session_key = ? AND handle = ?"),
                {m_pkg.m_sessionKey, m_handle});
    m_pkg.m_handles.erase(m_handle);
}

// ---- GET_STATUS ----

Value DataPumpCall::composite(const QString &type, const std::vector<Value> &fields)
{
    const plsql::PlsqlTypes::TypeInfo *info = plsql::PlsqlTypes::find(type);
    auto c = std::make_shared<plsql::Composite>();
    c->type = type;
    c->fieldNames = info ? info->fields : QStringList();
    c->fields = fields;
    c->fields.resize(size_t(c->fieldNames.size()));
    Value v;
    v.kind = Value::Kind::Composite;
    v.composite = c;
    return v;
}

Value DataPumpCall::collection(const QString &type, const std::vector<Value> &elements)
{
    auto c = std::make_shared<plsql::Composite>();
    c->type = type;
    c->collection = true;
    qint64 i = 1;
    for (const Value &e : elements)
        c->elements[i++] = e;
    Value v;
    v.kind = Value::Kind::Composite;
    v.composite = c;
    return v;
}

Value DataPumpCall::logEntries(const std::vector<Message> &messages, bool errors, qint64 after)
{
    const QString suffix = release() >= 102 ? QStringLiteral("1020") : QStringLiteral("1010");
    std::vector<Value> lines;
    for (const Message &m : messages) {
        if (m.seq <= after || (m.error != 0) != errors)
            continue;
        lines.push_back(composite(QStringLiteral("KU$_LOGLINE") + suffix,
                                  {Value::ofNumber(double(m.seq)), m.error ? Value::ofNumber(m.error) : Value::null(),
                                   Value::ofText(m.text)}));
    }
    if (lines.empty())
        return Value::null();
    return collection(QStringLiteral("KU$_LOGENTRY") + suffix, lines);
}

Value DataPumpCall::statusValue(int mask)
{
    const Job &j = *m_job;
    const int r = release();
    const QString typeSuffix = r >= 121   ? QStringLiteral("1210")
                               : r >= 111 ? QStringLiteral("1120")
                               : r >= 102 ? QStringLiteral("1020")
                                          : QStringLiteral("1010");
    int filled = 0;
    Value wip, desc, status, error;
    const auto attachRow =
        m_db.rows(QStringLiteral("SELECT seen, api_error FROM datapump_attach WHERE session_key = ? AND handle = ?"),
                  {m_pkg.m_sessionKey, m_handle});
    const qint64 seen = attachRow.empty() ? 0 : attachRow[0][0].toLongLong();
    const QString apiError = attachRow.empty() ? QString() : attachRow[0][1].toString();
    if (mask & 1) {
        wip = logEntries(j.messages, false, seen);
        if (!wip.isNull())
            filled |= 1;
    }
    if (mask & 2) {
        filled |= 2;
        std::vector<Value> params;
        for (const JobSetting &s : j.settings) {
            if (s.kind != QLatin1String("PARAM") || s.name.contains(QLatin1String("PASSWORD")))
                continue;
            params.push_back(composite(QStringLiteral("KU$_PARAMVALUE1010"),
                                       {Value::ofText(s.name), Value::ofNumber(0), Value::ofNumber(s.isNumber ? 2 : 1),
                                        Value::ofNumber(s.isNumber ? 22 : s.text.size()),
                                        s.isNumber ? Value::ofNumber(s.number) : Value::null(),
                                        s.isNumber ? Value::null() : Value::ofText(s.text)}));
        }
        const Value paramList =
            params.empty() ? Value::null() : collection(QStringLiteral("KU$_PARAMVALUES1010"), params);
        auto fileText = [&](int type) {
            const JobFile *f = j.file(type);
            return f ? Value::ofText(serverPathOf(m_db, f->directory, f->name, m_ctx.profile.windows)) : Value::null();
        };
        const QString global = QString(m_ctx.profile.name).replace(QLatin1Char('-'), QLatin1Char('_'));
        const Value version = Value::ofText(m_ctx.profile.version);
        const Value creator = Value::ofText(j.privs.isEmpty() ? QStringLiteral("NONE") : j.privs);
        if (r >= 102) {
            const QString platform = m_ctx.profile.windows ? QStringLiteral("Microsoft Windows x86 64-bit")
                                                           : QStringLiteral("Linux x86 64-bit");
            const bool importing = j.operation != QLatin1String("EXPORT");
            desc =
                composite(QStringLiteral("KU$_JOBDESC") + (r >= 121 ? QStringLiteral("1210") : QStringLiteral("1020")),
                          {Value::ofText(j.name),
                           Value::ofBytes(QByteArray::fromHex(j.guid.toLatin1())),
                           Value::ofText(j.operation),
                           Value::ofText(j.mode),
                           Value::ofText(j.link),
                           Value::ofText(j.owner),
                           Value::ofText(platform),
                           importing ? Value::ofText(platform) : Value::null(),
                           Value::ofText(global),
                           importing ? Value::ofText(global) : Value::null(),
                           Value::ofText(QStringLiteral("orcl")),
                           version,
                           importing ? version : Value::null(),
                           Value::ofNumber(1000000 + double(j.restartCount)),
                           creator,
                           Value::ofText(j.startTime),
                           importing ? Value::ofText(j.startTime) : Value::null(),
                           j.termReason.isEmpty() ? Value::null() : Value::ofNumber(j.termReason.toDouble()),
                           Value::ofNumber(j.maxDegree),
                           fileText(3),
                           fileText(4),
                           paramList});
        } else {
            desc = composite(QStringLiteral("KU$_JOBDESC1010"),
                             {Value::ofText(j.name), Value::ofBytes(QByteArray::fromHex(j.guid.toLatin1())),
                              Value::ofText(j.operation), Value::ofText(j.mode), Value::ofText(j.link),
                              Value::ofText(j.owner), Value::ofText(QStringLiteral("orcl")), version, creator,
                              Value::ofText(j.startTime), Value::ofNumber(j.maxDegree), fileText(3), fileText(4),
                              paramList});
        }
    }
    if (mask & 4) {
        filled |= 4;
        const double pct = percentDone(j);
        const bool running = serverSessions(j) > 0;
        std::vector<Value> workers;
        if (running) {
            const QString wtype = QStringLiteral("KU$_WORKERSTATUS")
                                  + (r >= 121   ? QStringLiteral("1210")
                                     : r >= 111 ? QStringLiteral("1120")
                                     : r >= 102 ? QStringLiteral("1020")
                                                : QStringLiteral("1010"));
            // The first worker does the work (the sandbox's work is serial); it reports the table
            // it is loading and what it has done of it.
            const datapump::TableLoad *current = datapump::TableLoads::current(j.loads);
            const int tablesDone = int(
                std::count_if(j.loads.begin(), j.loads.end(), [](const datapump::TableLoad &t) { return t.done(); }));
            for (int w = 1; w <= j.degree; ++w) {
                const bool busy = w == 1;
                const bool onTable = busy && current;
                std::vector<Value> f = {
                    Value::ofNumber(w),
                    Value::ofText(QStringLiteral("DW%1").arg(w - 1, 2, 10, QLatin1Char('0'))),
                    Value::ofText(busy ? QStringLiteral("EXECUTING") : QStringLiteral("WORK WAITING")),
                    Value::ofText(onTable ? current->owner : j.owner),
                    onTable ? Value::ofText(current->name) : Value::null(),
                    Value::ofText(QStringLiteral("TABLE_DATA")),
                    Value::null(),
                    Value::ofNumber(busy ? tablesDone : 0),
                    Value::ofNumber(busy ? double(j.loads.size()) : 0),
                    Value::ofNumber(onTable ? double(current->rows) : 0),
                    Value::ofNumber(onTable ? current->bytes : 0),
                    Value::ofNumber(!onTable ? (busy ? pct : 0)
                                             : std::floor(100.0 * double(current->consumed)
                                                          / double(std::max<qint64>(1, current->staged))))};
                if (r >= 102)
                    f.push_back(Value::ofNumber(j.degree));
                if (r >= 111)
                    f.push_back(Value::ofNumber(1));
                if (r >= 121) {
                    f.push_back(Value::ofText(QStringLiteral("orcl")));
                    f.push_back(Value::ofText(QStringLiteral("sandbox")));
                }
                workers.push_back(composite(wtype, f));
            }
        }
        std::vector<Value> files;
        for (const JobFile &f : j.files)
            if (f.type == 1) {
                const QString name = expandU(f.name, 1);
                const QFileInfo info(hostPathOf(m_db, m_ctx.profile.name, m_ctx.profile.windows, f.directory, name));
                files.push_back(composite(QStringLiteral("KU$_DUMPFILE1010"),
                                          {Value::ofText(serverPathOf(m_db, f.directory, name, m_ctx.profile.windows)),
                                           Value::ofNumber(0), f.size.isEmpty() ? Value::null() : Value::ofText(f.size),
                                           Value::ofNumber(double(info.exists() ? info.size() : 0))}));
            }
        const QString stateShown = j.state;
        status = composite(
            QStringLiteral("KU$_JOBSTATUS") + typeSuffix,
            {Value::ofText(j.name), Value::ofText(j.operation), Value::ofText(j.mode),
             Value::ofNumber(j.loads.empty() ? std::floor(j.totalBytes * pct / 100)
                                             : datapump::TableLoads::bytesDone(j.loads)),
             Value::ofNumber(j.totalBytes), Value::ofNumber(pct), Value::ofNumber(running ? j.degree : 0),
             Value::ofNumber(j.errorCount), Value::ofText(stateShown),
             Value::ofNumber(j.plan.empty() ? 0 : (j.fraction() >= 0.95 ? 2 : 1)), Value::ofNumber(j.restartCount),
             workers.empty() ? Value::null()
                             : collection(QStringLiteral("KU$_WORKERSTATUSLIST") + typeSuffix.left(4), workers),
             files.empty() ? Value::null() : collection(QStringLiteral("KU$_DUMPFILESET1010"), files)});
    }
    if (mask & 8) {
        std::vector<Message> errors;
        qint64 seq = 0;
        for (const QString &l : apiError.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            static const QRegularExpression code(QStringLiteral("^ORA-(\\d+)"));
            const QRegularExpressionMatch m = code.match(l);
            errors.push_back({++seq, m.hasMatch() ? m.captured(1).toInt() : 1, l});
        }
        for (const Message &m : j.messages)
            if (m.error && m.seq > seen)
                errors.push_back({++seq, m.error, m.text});
        error = logEntries(errors, true, 0);
        if (!error.isNull())
            filled |= 8;
        if (!apiError.isEmpty())
            m_db.scalar(
                QStringLiteral("UPDATE datapump_attach SET api_error = NULL WHERE session_key = ? AND handle = ?"),
                {m_pkg.m_sessionKey, m_handle});
    }
    if (mask & 9)
        m_db.scalar(
            QStringLiteral("UPDATE datapump_attach SET seen = ? WHERE session_key = ? AND handle = ? AND seen < ?"),
            {j.nextSeq - 1, m_pkg.m_sessionKey, m_handle, j.nextSeq - 1});
    return composite(QStringLiteral("KU$_STATUS") + typeSuffix, {Value::ofNumber(filled), wip, desc, status, error});
}

void DataPumpCall::getStatus(bool function, Value &result)
{
    const int mask = isNull(1) ? 0 : int(number(1));
    if (isNull(0)) {
        // The error of the last failed OPEN or ATTACH.
        std::vector<Message> lines;
        qint64 seq = 0;
        for (const QString &l : m_pkg.m_lastOpenError) {
            static const QRegularExpression code(QStringLiteral("^ORA-(\\d+)"));
            const QRegularExpressionMatch m = code.match(l);
            lines.push_back({++seq, m.hasMatch() ? m.captured(1).toInt() : 1, l});
        }
        m_pkg.m_lastOpenError.clear();
        const Value error = (mask & 8) ? logEntries(lines, true, 0) : Value::null();
        const int r = release();
        const QString typeSuffix = r >= 121   ? QStringLiteral("1210")
                                   : r >= 111 ? QStringLiteral("1120")
                                   : r >= 102 ? QStringLiteral("1020")
                                              : QStringLiteral("1010");
        const Value status =
            composite(QStringLiteral("KU$_STATUS") + typeSuffix,
                      {Value::ofNumber(error.isNull() ? 0 : 8), Value::null(), Value::null(), Value::null(), error});
        if (function) {
            result = status;
        } else {
            m_args[3] = Value::ofText(QStringLiteral("UNDEFINED"));
            m_args[4] = status;
            m_changed[3] = m_changed[4] = true;
        }
        return;
    }
    attached();
    const Value status = statusValue(mask);
    QString state = m_job->state;
    if (!m_finished.isEmpty()) {
        // An ended job answers once more with its final state; then the handle is gone.
        m_db.scalar(QStringLiteral("DELETE FROM datapump_attach WHERE session_key = ? AND handle = ?"),
                    {m_pkg.m_sessionKey, m_handle});
        m_pkg.m_handles.erase(m_handle);
    }
    if (function) {
        result = status;
        return;
    }
    m_args[3] = Value::ofText(state);
    m_args[4] = status;
    m_changed[3] = m_changed[4] = true;
}

void DataPumpCall::dumpFileInfo()
{
    const QString file = text(0);
    const QString directory = text(1).trimmed();
    if (file.isEmpty() || directory.isEmpty())
        throw fail(39211);
    try {
        checkDirectory(directory, QStringLiteral("READ"), fail(39211));
    } catch (const ApiFailure &) {
        throw fail(39211);
    }
    const QString path = hostPathOf(m_db, m_ctx.profile.name, m_ctx.profile.windows, directory, file);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw fail(39211);
    f.close();
    std::vector<Value> items;
    const auto kind = dump::inspect(path);
    const double type = kind ? kind->first : 0;
    if (kind)
        for (const auto &[code, value] : kind->second)
            if (code <= (release() >= 111 ? 22 : 15))
                items.push_back(
                    composite(QStringLiteral("KU$_DUMPFILE_ITEM"), {Value::ofNumber(code), Value::ofText(value)}));
    m_args[2] = items.empty() ? Value::null() : collection(QStringLiteral("KU$_DUMPFILE_INFO"), items);
    m_args[3] = Value::ofNumber(type);
    m_changed[2] = m_changed[3] = true;
}

// ---- the package ----

DataPumpPackage::DataPumpPackage(const SessionContext &ctx, QueryRunner runQuery)
    : m_ctx(ctx), m_query(std::move(runQuery))
{
    m_sessionKey = QStringLiteral("%1:%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate64(), 0, 16);
}

DataPumpPackage::~DataPumpPackage()
{
    detachAll();
}

void DataPumpPackage::detachAll()
{
    if (m_handles.empty() || !m_ctx.db)
        return;
    try {
        std::vector<int> handles;
        for (const auto &h : m_handles)
            handles.push_back(h.first);
        for (int h : handles) {
            std::vector<Value> args = {Value::ofNumber(h)};
            std::vector<bool> changed;
            call(QStringLiteral("DBMS_DATAPUMP.DETACH"), args, changed);
        }
    } catch (...) {
        // The session is going; what is left is cleaned up as for an ended process.
    }
}

bool DataPumpPackage::provides(const QString &name)
{
    return name.startsWith(QLatin1String("DBMS_DATAPUMP.")) && routine(name);
}

std::optional<double> DataPumpPackage::constant(const QString &name)
{
    static const std::map<QString, double> constants = {
        {QStringLiteral("KU$_STATUS_WIP"), 1},
        {QStringLiteral("KU$_STATUS_JOB_DESC"), 2},
        {QStringLiteral("KU$_STATUS_JOB_STATUS"), 4},
        {QStringLiteral("KU$_STATUS_JOB_ERROR"), 8},
        {QStringLiteral("KU$_FILE_TYPE_DUMP_FILE"), 1},
        {QStringLiteral("KU$_FILE_TYPE_BAD_FILE"), 2},
        {QStringLiteral("KU$_FILE_TYPE_LOG_FILE"), 3},
        {QStringLiteral("KU$_FILE_TYPE_SQL_FILE"), 4},
        {QStringLiteral("KU$_COMPRESS_NONE"), 1},
        {QStringLiteral("KU$_COMPRESS_METADATA"), 2},
        {QStringLiteral("KU$_DUMPFILE_TYPE_DISK"), 0},
        {QStringLiteral("KU$_DUMPFILE_TYPE_PIPE"), 1},
        {QStringLiteral("KU$_DUMPFILE_TYPE_TAPE"), 2},
        {QStringLiteral("KU$_DUMPFILE_TYPE_TEMPLATE"), 3},
        {QStringLiteral("KU$_DATAOPT_SKIP_CONST_ERR"), 1},
        {QStringLiteral("KU$_DATAOPT_XMLTYPE_CLOB"), 2},
        {QStringLiteral("KU$_DATAOPT_NOTYPE_EVOL"), 4},
        {QStringLiteral("KU$_DATAOPT_DISABL_APPEND_HINT"), 8},
        {QStringLiteral("KU$_JOB_COMPLETE"), 1},
        {QStringLiteral("KU$_JOB_COMPLETE_ERRORS"), 2},
        {QStringLiteral("KU$_JOB_STOPPED"), 3},
        {QStringLiteral("KU$_JOB_ABORTED"), 4},
        {QStringLiteral("KU$_STATUS_VERSION"), 3},
    };
    if (!name.startsWith(QLatin1String("DBMS_DATAPUMP.")))
        return std::nullopt;
    const auto it = constants.find(name.section(QLatin1Char('.'), 1));
    if (it == constants.end())
        return std::nullopt;
    return it->second;
}

bool DataPumpPackage::isFunction(const QString &name)
{
    const QString r = name.section(QLatin1Char('.'), 1);
    return r == QLatin1String("OPEN") || r == QLatin1String("ATTACH") || r == QLatin1String("GET_STATUS");
}

bool DataPumpPackage::isProcedure(const QString &name)
{
    const QString r = name.section(QLatin1Char('.'), 1);
    return r != QLatin1String("OPEN") && r != QLatin1String("ATTACH");
}

QStringList DataPumpPackage::formals(const QString &name) const
{
    const RoutineInfo *info = routine(name);
    if (!info)
        return {};
    const bool old = releaseOf(m_ctx.profile.version) < 102;
    QString list = QString::fromLatin1(old && info->formals101 ? info->formals101 : info->formals);
    if (name.endsWith(QLatin1String(".START_JOB")) && releaseOf(m_ctx.profile.version) < 112)
        list = QStringLiteral("HANDLE,SKIP_CURRENT");
    return list.split(QLatin1Char(','));
}

void DataPumpPackage::waitUntil(int handle, double timeoutSeconds, bool forMessages)
{
    const auto it = m_handles.find(handle);
    if (it == m_handles.end())
        return;
    const qint64 deadline =
        timeoutSeconds < 0 ? std::numeric_limits<qint64>::max() : wallMs() + qint64(timeoutSeconds * 1000);
    for (;;) {
        DataPumpJobs::advanceAll(*m_ctx.db, m_ctx.profile.name, m_ctx.profile.windows);
        const auto rows =
            m_ctx.db->rows(QStringLiteral("SELECT a.seen, a.finished, j.state, j.detail FROM datapump_attach a "
                                          "LEFT JOIN datapump_jobs j ON j.owner_name = a.owner_name AND "
                                          "j.job_name = a.job_name WHERE a.session_key = ? AND a.handle = ?"),
                           {m_sessionKey, handle});
        if (rows.empty() || !rows[0][1].isNull() || rows[0][2].isNull())
            return;
        const QString state = rows[0][2].toString();
        if (state == QLatin1String("NOT RUNNING") || state == QLatin1String("DEFINING")
            || (forMessages && state == QLatin1String("COMPLETING")) || wallMs() >= deadline)
            return;
        if (forMessages) {
            const Job j = fromJson(QJsonDocument::fromJson(rows[0][3].toString().toUtf8()).object());
            if (j.nextSeq - 1 > rows[0][0].toLongLong())
                return;
        }
        QThread::msleep(50);
    }
}

Value DataPumpPackage::call(const QString &name, std::vector<Value> &args, std::vector<bool> &changed)
{
    const QStringList names = formals(name);
    const bool functionForm = name.endsWith(QLatin1String(".GET_STATUS")) && args.size() <= 3;
    args.resize(size_t(functionForm ? 3 : qMax(names.size(), int(args.size()))));
    // GET_STATUS waits up to its timeout for work-in-progress or error messages (-1: until one
    // comes); WAIT_FOR_JOB until the job ends. Neither holds the database while it waits.
    const int handle = !args.empty() && args[0].kind == Value::Kind::Number ? int(args[0].number) : 0;
    if (name.endsWith(QLatin1String(".GET_STATUS")) && !args[1].isNull() && (int(args[1].toNumber()) & 9)
        && !args[2].isNull() && args[2].toNumber() != 0)
        waitUntil(handle, args[2].toNumber(), true);
    else if (name.endsWith(QLatin1String(".WAIT_FOR_JOB")))
        waitUntil(handle, -1, false);
    DataPumpCall c(*this, name, args, changed);
    return c.run();
}

} // namespace sandbox
