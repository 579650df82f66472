// The job store and its time: a running job's log, rows and end as its run time passes, and the
// store functions of DataPump.h (schema, advanceAll, the database's job speed).
#include "sandbox/datapump/JobStore.h"

#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/datapump/DumpFile.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace sandbox::datapump {

namespace {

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

// The share of an import's run in which it loads its rows: the metadata comes before, the end after.
constexpr double kDataFrom = 0.4;
constexpr double kDataTo = 0.9;

// The text of a planned line as it is written: the job's end, and the time.
QString planText(const Job &j, const PlanLine &p)
{
    QString text = p.text;
    if (text == QLatin1String("%END%")) {
        const QString who = QStringLiteral("\"%1\".\"%2\"").arg(j.owner, j.name);
        text =
            j.errorCount > 0
                ? QStringLiteral("Job %1 completed with %2 error(s) at %3").arg(who).arg(j.errorCount).arg(clockText())
                : QStringLiteral("Job %1 successfully completed at %2").arg(who, clockText());
    }
    return text.replace(QLatin1String("%TIME%"), clockText());
}

// Writes the plan's lines due by run share f; those after the data phase wait for its end.
void writePlanLines(Job &j, double f, QStringList &lines)
{
    const double limit = j.dataDone() ? f : std::min(f, kDataFrom);
    while (j.planDone < int(j.plan.size()) && j.plan[size_t(j.planDone)].at <= limit) {
        const PlanLine &p = j.plan[size_t(j.planDone++)];
        if (p.text == QLatin1String("%FILES%")) {
            for (const QString &file : j.setFiles) {
                lines << QStringLiteral("  ") + file;
                j.message(QStringLiteral("  ") + file);
            }
            continue;
        }
        const QString text = planText(j, p);
        lines << text;
        j.message(text, p.error);
        if (p.error)
            ++j.errorCount;
    }
}

// A line that is also an error of the job.
void logError(Job &j, QStringList &lines, const QString &text, int code)
{
    lines << text;
    j.message(text, code);
    ++j.errorCount;
}

// The writer of an export that writes its rows as it runs, where it stood.
std::unique_ptr<dump::Writer> resumeWriter(const Site &site, const Job &j)
{
    QStringList files;
    qint64 maxBytes = 0;
    for (const JobFile &f : j.files)
        if (f.type == kDumpFile) {
            files << hostPathOf(site, f.directory, f.name);
            if (maxBytes == 0 && !f.size.isEmpty())
                maxBytes = f.size.toLongLong();
        }
    const JobSetting *password = j.setting(QStringLiteral("PARAM"), QStringLiteral("ENCRYPTION_PASSWORD"));
    return dump::Writer::resume(files, maxBytes, password ? password->text : QString(), j.writer);
}

// The export's rows are all written: the set ends. False when it has no room left for what waits
// (definitions the set had no room for): the writer stays for a restart with more files.
bool finishSet(const Site &site, Job &j, dump::Writer &writer, QStringList &lines)
{
    if (!writer.finish()) {
        const QString error = writer.error();
        if (writer.full()) {
            j.writer = writer.state();
            return false;
        }
        logError(j, lines, error, error.mid(4, 5).toInt());
    }
    j.setFiles = serverPathsOf(site, j, writer.written());
    j.writer = QJsonObject();
    return true;
}

// Moves the rows due by run share f: the data phase's share of the staged rows.
void loadRows(const Site &site, Job &j, double f, bool wholeSlicesOnly, QStringList &lines)
{
    if (j.dataDone() || f < kDataFrom)
        return;
    const qint64 total = TableLoads::staged(j.loads);
    const double share = std::clamp((f - kDataFrom) / (kDataTo - kDataFrom), 0.0, 1.0);
    const qint64 target = share >= 1 ? total : qint64(std::ceil(share * double(total)));
    const bool skipErrors = (qint64(j.numberParam(QStringLiteral("DATA_OPTIONS"), 0)) & 1) != 0;
    std::unique_ptr<dump::Writer> writer;
    if (!j.writer.isEmpty())
        writer = resumeWriter(site, j);
    const TableLoads::SliceOutcome out =
        TableLoads::load(site.db, j.guid, j.loads, target, wholeSlicesOnly, skipErrors, writer.get());
    if (writer)
        j.writer = writer->state();
    for (const auto &[code, text] : out.errors)
        logError(j, lines, text, code);
    for (const QString &l : out.lines) {
        lines << l;
        j.message(l);
    }
    // The tables finished before the set filled keep their lines; then the set reports it is full.
    QString setFull = out.setFull;
    if (setFull.isEmpty() && writer && TableLoads::current(j.loads) == nullptr && !finishSet(site, j, *writer, lines))
        setFull = writer->error();
    if (!setFull.isEmpty()) {
        logError(j, lines, setFull, 39095);
        j.outOfSpace = true;
    }
}

// Does the job's work and writes its log up to run share f; true when anything happened.
bool runUpTo(const Site &site, Job &j, double f, bool wholeSlicesOnly)
{
    const qint64 consumed = TableLoads::consumed(j.loads);
    QStringList lines;
    writePlanLines(j, f, lines);
    loadRows(site, j, f, wholeSlicesOnly, lines);
    writePlanLines(j, f, lines);
    appendLog(site, j, lines);
    return !lines.isEmpty() || TableLoads::consumed(j.loads) != consumed;
}

// The job's last log line, for its log and its attached sessions.
void logEnd(const Site &site, Job &j, const QString &how)
{
    const QString stopped = QStringLiteral("Job \"%1\".\"%2\" %3 at %4").arg(j.owner, j.name, how, clockText());
    appendLog(site, j, {stopped});
    j.message(stopped);
}

// A requested stop takes effect: the work goes on until then (an orderly stop finishes the slice
// in hand, an immediate one gives it up), then the job stops, kept or dropped.
void stopNow(const Site &site, Job &j)
{
    runUpTo(site, j, j.fractionAt(j.stopAt), j.state == QLatin1String("STOPPING"));
    j.doneMs += j.runStart > 0 ? double(j.stopAt - j.runStart) : 0;
    j.runStart = 0;
    logEnd(site, j, QStringLiteral("stopped by user request"));
    j.termReason = QString::number(3);
    site.db.scalar(QStringLiteral("DELETE FROM datapump_attach WHERE owner_name = ? AND job_name = ? AND "
                                  "finished IS NULL"),
                   {j.owner, j.name});
    if (j.stopKeep) {
        j.state = QStringLiteral("NOT RUNNING");
        saveJob(site.db, j);
    } else {
        removeDumpFiles(site, j);
        dropJob(site.db, j, QStringLiteral("STOPPED"));
    }
}

// The export's dump file set is full: the job stops, keeping its master table, so that its owner
// can attach, add a file and restart it. Sessions attached see it stopped, with the error.
void stopForSpace(const Site &site, Job &j)
{
    j.doneMs = j.fraction() * j.runMs;
    j.runStart = 0;
    logEnd(site, j, QStringLiteral("stopped due to fatal error"));
    j.termReason = QString::number(3);
    Job shown = j;
    shown.state = QStringLiteral("STOPPED");
    finishAttachments(site.db, shown, true);
    j.state = QStringLiteral("NOT RUNNING");
    saveJob(site.db, j);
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
        finishAttachments(db, done, false);
        j.state = QStringLiteral("NOT RUNNING");
        saveJob(db, j);
    } else {
        dropJob(db, j, QStringLiteral("COMPLETED"));
    }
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
    // Jobs whose defining client went away.
    for (const auto &row : db.rows(QStringLiteral("SELECT owner_name, job_name FROM datapump_jobs j WHERE state = "
                                                  "'DEFINING' AND NOT EXISTS (SELECT 1 FROM datapump_attach a WHERE "
                                                  "a.owner_name = j.owner_name AND a.job_name = j.job_name)"))) {
        if (std::optional<Job> j = loadJob(db, row[0].toString(), row[1].toString()))
            dropJob(db, *j, QStringLiteral("UNDEFINED"));
    }
}

QString iniFile(const QString &databaseName)
{
    return SandboxPaths::databaseFolder(databaseName) + QStringLiteral("/sandbox.ini");
}

} // namespace

qint64 nowMs()
{
    return Clock::nowMs();
}

qint64 wallMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString clockText()
{
    return Clock::now().toString(QStringLiteral("HH:mm:ss"));
}

QString oracleDate(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd-MMM-yy")).toUpper();
}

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

QString hostPathOf(const Site &site, const QString &directory, const QString &file)
{
    if (directory.isEmpty())
        return SandboxPaths::hostPath(site.databaseName, file, site.windows);
    const QString path =
        site.db.scalar(QStringLiteral("SELECT directory_path FROM directories WHERE directory_name = ?"), {directory})
            .toString();
    const QString folder = SandboxPaths::hostPath(site.databaseName, path, site.windows);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + file;
}

QStringList serverPathsOf(const Site &site, const Job &j, const QStringList &hostFiles)
{
    QStringList out;
    for (const QString &host : hostFiles)
        for (const JobFile &f : j.files)
            if (f.type == kDumpFile) {
                const QString name = QFileInfo(host).fileName();
                if (hostPathOf(site, f.directory, name) == host) {
                    out << serverPathOf(site.db, f.directory, name, site.windows);
                    break;
                }
            }
    return out;
}

QString expandU(const QString &name, int n)
{
    return QString(name).replace(QLatin1String("%U"), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')),
                                 Qt::CaseInsensitive);
}

void appendLog(const Site &site, const Job &j, const QStringList &lines)
{
    const JobFile *log = j.file(kLogFile);
    if (!log || lines.isEmpty())
        return;
    QFile f(hostPathOf(site, log->directory, log->name));
    if (!f.open(QIODevice::Append))
        return;
    for (const QString &l : lines)
        f.write(l.toUtf8() + (site.windows ? "\r\n" : "\n"));
}

void removeDumpFiles(const Site &site, const Job &j)
{
    for (const JobFile &f : j.files)
        if (f.type == kDumpFile)
            QFile::remove(hostPathOf(site, f.directory, expandU(f.name, 1)));
}

bool advance(const Site &site, Job &j)
{
    if (j.inState({"STOP PENDING", "STOPPING"}) && nowMs() >= j.stopAt) {
        stopNow(site, j);
        return true;
    }
    if (!j.inState({"EXECUTING", "COMPLETING"}))
        return false;
    // A slice is done when its time has passed.
    const double f = j.fraction();
    bool changed = runUpTo(site, j, f, true);
    if (j.outOfSpace) {
        stopForSpace(site, j);
        return true;
    }
    if (f >= 1 && j.dataDone()) {
        complete(site.db, j);
        return true;
    }
    if (f >= 0.95 && j.state == QLatin1String("EXECUTING")) {
        j.state = QStringLiteral("COMPLETING");
        changed = true;
    }
    if (changed)
        saveJob(site.db, j);
    return changed;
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
        return std::floor(100 * TableLoads::bytesDone(j.loads) / TableLoads::totalBytes(j.loads));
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

double bytesDone(const Job &j)
{
    return j.loads.empty() ? std::floor(j.totalBytes * percentDone(j) / 100) : TableLoads::bytesDone(j.loads);
}

namespace {

// ora_datapump_longop(detail, item): see DataPumpJobs::registerFunctions.
void longOperation(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const auto *item = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    if (!text || !item) {
        sqlite3_result_null(ctx);
        return;
    }
    const Job j = fromJsonText(QString::fromUtf8(text));
    const QLatin1String what(item);
    constexpr double mb = 1024.0 * 1024;
    const double total = std::ceil(j.totalBytes / mb);
    const double done = bytesDone(j);
    const double elapsedMs = j.runStart > 0 ? double(nowMs() - j.runStart) : 0;
    if (what == QLatin1String("TOTALWORK"))
        sqlite3_result_int64(ctx, qint64(total));
    else if (what == QLatin1String("SOFAR"))
        sqlite3_result_int64(ctx, qint64(done >= j.totalBytes ? total : std::floor(done / mb)));
    else if (what == QLatin1String("ELAPSED"))
        sqlite3_result_int64(ctx, qint64(elapsedMs / 1000));
    else if (what == QLatin1String("REMAINING"))
        sqlite3_result_int64(ctx, qint64(std::max(0.0, j.runMs - j.doneMs - elapsedMs) / 1000));
    else if (what == QLatin1String("START") && j.runStart > 0) {
        const QByteArray start =
            QDateTime::fromMSecsSinceEpoch(j.runStart).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_result_text(ctx, start.constData(), int(start.size()), SQLITE_TRANSIENT);
    } else
        sqlite3_result_null(ctx);
}

} // namespace

} // namespace sandbox::datapump

// ---- the store functions of DataPump.h ----

namespace sandbox::DataPumpJobs {

void createSchema(SqliteDb &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS datapump_attach(session_key TEXT, handle INTEGER, owner_name TEXT, job_name TEXT, "
        "seen INTEGER NOT NULL DEFAULT 0, api_error TEXT, finished TEXT, PRIMARY KEY(session_key, handle))"));
    if (db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('datapump_jobs') WHERE name = 'detail'"))
            .toLongLong()
        == 0)
        db.exec(QStringLiteral("ALTER TABLE datapump_jobs ADD COLUMN detail TEXT"));
    // Every look at the job views asks which jobs are running: answered from this index, without
    // reading the jobs' documents.
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS datapump_jobs_state ON datapump_jobs(state)"));
    datapump::TableLoads::createSchema(db);
}

void advanceAll(SqliteDb &db, const QString &databaseName, bool windows)
{
    // Inside a write already (a job's own call reading the views): the caller brings its job up.
    if (!sqlite3_get_autocommit(db.handle()))
        return;
    static QAtomicInteger<qint64> lastPrune = 0;
    const bool prune = datapump::wallMs() - lastPrune.loadRelaxed() > 2000;
    const QString running = QStringLiteral("state IN ('EXECUTING', 'COMPLETING', 'STOP PENDING', 'STOPPING')");
    if (db.scalar(QStringLiteral("SELECT count(*) FROM datapump_jobs WHERE ") + running).toLongLong() == 0 && !prune)
        return;
    SqliteTransaction tx(db);
    if (prune) {
        lastPrune.storeRelaxed(datapump::wallMs());
        datapump::pruneAttachments(db);
    }
    const datapump::Site site{db, databaseName, windows};
    for (const auto &row : db.rows(QStringLiteral("SELECT owner_name, job_name FROM datapump_jobs WHERE ") + running)) {
        if (std::optional<datapump::Job> j = datapump::loadJob(db, row[0].toString(), row[1].toString()))
            datapump::advance(site, *j);
    }
    tx.commit();
}

double jobSeconds(const QString &databaseName)
{
    QSettings s(datapump::iniFile(databaseName), QSettings::IniFormat);
    return std::max(0.0, s.value(QStringLiteral("DataPump/JobSeconds"), 15.0).toDouble());
}

void registerFunctions(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "ora_datapump_longop", 2, SQLITE_UTF8, nullptr, datapump::longOperation, nullptr,
                               nullptr, nullptr);
}

void setJobSeconds(const QString &databaseName, double seconds)
{
    QSettings s(datapump::iniFile(databaseName), QSettings::IniFormat);
    s.setValue(QStringLiteral("DataPump/JobSeconds"), seconds);
    s.sync();
}

} // namespace sandbox::DataPumpJobs
