// The DBMS_DATAPUMP calls that open, attach, run, stop and watch a job, and the frame every call
// runs in: its transaction, its handle and the failure it raises.
#include "sandbox/datapump/DataPumpCall.h"

#include "sandbox/Clock.h"
#include "sandbox/SessionContext.h"
#include "sandbox/datapump/DataPumpErrors.h"
#include "sandbox/datapump/DumpFile.h"
#include "sandbox/datapump/RunPlan.h"
#include "sandbox/datapump/StatusBuilder.h"
#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/SqliteDb.h"

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <cmath>
#include <map>

namespace sandbox {

using plsql::Value;
using namespace datapump;

DataPumpCall::DataPumpCall(DataPumpPackage &pkg, const QString &routine, std::vector<Value> &args,
                           std::vector<bool> &changed)
    : m_pkg(pkg), m_ctx(pkg.m_ctx), m_db(*pkg.m_ctx.db), m_routine(routine.section(QLatin1Char('.'), 1)), m_args(args),
      m_changed(changed)
{}

double DataPumpCall::number(int i) const
{
    if (isNull(i))
        return 0;
    return m_args[size_t(i)].toNumber();
}

const Value &DataPumpCall::value(int i) const
{
    static const Value none;
    return i < int(m_args.size()) ? m_args[size_t(i)] : none;
}

int DataPumpCall::indexOf(const char *formal) const
{
    return int(m_pkg.formals(QStringLiteral("DBMS_DATAPUMP.") + m_routine).indexOf(QLatin1String(formal)));
}

bool DataPumpCall::hasRole(const QString &role) const
{
    return m_ctx.sysdba || m_ctx.user == QLatin1String("SYS") || m_ctx.hasRole(role);
}

bool DataPumpCall::privileged(const QString &operation) const
{
    return hasRole(operation == QLatin1String("EXPORT") ? QStringLiteral("EXP_FULL_DATABASE")
                                                        : QStringLiteral("IMP_FULL_DATABASE"));
}

// ---- the frame of a call ----

Job &DataPumpCall::attached(int handleArg)
{
    const double h = number(handleArg);
    m_handle = int(h);
    const auto it = m_pkg.m_handles.find(m_handle);
    if (isNull(handleArg) || h != std::floor(h) || it == m_pkg.m_handles.end())
        throw fail(31623);
    const QString finishedOf =
        QStringLiteral("SELECT finished FROM datapump_attach WHERE session_key = ? AND handle = ?");
    if (m_db.rows(finishedOf, {m_pkg.m_sessionKey, m_handle}).empty()) {
        // Detached by the server (a stop by another session).
        m_pkg.m_handles.erase(it);
        throw fail(31623);
    }
    m_job = loadJob(m_db, it->second.owner, it->second.job);
    if (m_job)
        advance(site(), *m_job);
    // A job that ended (or stopped on an error) while this handle was attached ends the handle.
    const QString finished = m_db.scalar(finishedOf, {m_pkg.m_sessionKey, m_handle}).toString();
    if (m_job && finished.isEmpty() && !m_job->inState({"COMPLETED", "STOPPED", "UNDEFINED"})
        && loadJob(m_db, m_job->owner, m_job->name)) {
        return *m_job;
    }
    // (A failed call changes nothing: the handle stays until it is detached.)
    if (finished.isEmpty())
        throw fail(31626);
    // The job has ended: only its last status and the detach are left to the handle.
    static const QStringList afterTheEnd = {QStringLiteral("GET_STATUS"), QStringLiteral("DETACH"),
                                            QStringLiteral("WAIT_FOR_JOB"), QStringLiteral("STOP_JOB")};
    if (!afterTheEnd.contains(m_routine))
        throw fail(31623);
    m_finished = finished;
    m_job = fromJsonText(finished);
    return *m_job;
}

void DataPumpCall::requireState(std::initializer_list<const char *> states)
{
    if (!m_job->inState(states))
        throw fail(39004, {errors::line(39016, m_job->state)});
}

int DataPumpCall::newHandle(const QString &owner, const QString &name, qint64 seen)
{
    const int handle = m_pkg.m_nextHandle++;
    m_db.scalar(QStringLiteral(
                    "INSERT INTO datapump_attach(session_key, handle, owner_name, job_name, seen) VALUES (?,?,?,?,?)"),
                {m_pkg.m_sessionKey, handle, owner, name, seen});
    m_pkg.m_handles[handle] = {owner, name};
    return handle;
}

void DataPumpCall::forgetHandle()
{
    m_db.scalar(QStringLiteral("DELETE FROM datapump_attach WHERE session_key = ? AND handle = ?"),
                {m_pkg.m_sessionKey, m_handle});
    m_pkg.m_handles.erase(m_handle);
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
    keepFailure(*failure);
    const RoutineInfo *info = routine(QStringLiteral("DBMS_DATAPUMP.") + m_routine);
    throw db::DbError(failure->code, failure->text + QLatin1Char('\n')
                                         + errors::frame(QStringLiteral("SYS.DBMS_SYS_ERROR"), 79) + QLatin1Char('\n')
                                         + errors::frame(QStringLiteral("SYS.DBMS_DATAPUMP"), info ? info->line : 1));
}

// The detail lines wait for the next GET_STATUS of the handle (or of a NULL handle after a failed
// OPEN or ATTACH).
void DataPumpCall::keepFailure(const ApiFailure &failure)
{
    const QStringList lines = QStringList{failure.text} + failure.details;
    if (m_routine == QLatin1String("OPEN") || m_routine == QLatin1String("ATTACH") || m_handle == 0) {
        m_pkg.m_lastOpenError = lines;
        return;
    }
    SqliteTransaction tx(m_db);
    m_db.scalar(QStringLiteral("UPDATE datapump_attach SET api_error = ? WHERE session_key = ? AND handle = ?"),
                {lines.join(QLatin1Char('\n')), m_pkg.m_sessionKey, m_handle});
    tx.commit();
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
    // The other routines act on the job of a handle.
    using Routine = void (DataPumpCall::*)();
    static const std::map<QString, Routine> onJob = {
        {QStringLiteral("DETACH"), &DataPumpCall::detachJob},
        {QStringLiteral("ADD_FILE"), &DataPumpCall::addFile},
        {QStringLiteral("ADD_DEVICE"), &DataPumpCall::addDevice},
        {QStringLiteral("SET_PARAMETER"), &DataPumpCall::setParameter},
        {QStringLiteral("SET_PARALLEL"), &DataPumpCall::setParallel},
        {QStringLiteral("METADATA_FILTER"), &DataPumpCall::metadataFilter},
        {QStringLiteral("DATA_FILTER"), &DataPumpCall::dataFilter},
        {QStringLiteral("METADATA_REMAP"), &DataPumpCall::remap},
        {QStringLiteral("METADATA_TRANSFORM"), &DataPumpCall::transform},
        {QStringLiteral("START_JOB"), &DataPumpCall::startJob},
        {QStringLiteral("STOP_JOB"), &DataPumpCall::stopJob},
        {QStringLiteral("LOG_ENTRY"), &DataPumpCall::logEntry},
        {QStringLiteral("WAIT_FOR_JOB"), &DataPumpCall::waitForJob},
    };
    attached();
    if (const auto it = onJob.find(r); it != onJob.end())
        (this->*(it->second))();
    return Value::null();
}

// ---- OPEN ----

Value DataPumpCall::openJob()
{
    const QString operation = openOperation();
    const QString mode = openMode(operation);
    const QString link = openLink();
    const QString version = openVersion();
    checkCompression();
    const QString name = jobName(operation, mode);
    const QString tablespace = masterTablespace(name);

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
    if (!isNull(5) && number(5) == 1) {
        JobSetting none;
        none.kind = QStringLiteral("PARAM");
        none.name = QStringLiteral("COMPRESSION");
        none.text = QStringLiteral("NONE");
        j.settings.push_back(none);
    }
    createMasterTable(j, tablespace);
    const int handle = newHandle(j.owner, j.name, 0);
    saveJob(m_db, j);
    m_pkg.m_lastOpenError.clear();
    return Value::ofNumber(handle);
}

QString DataPumpCall::openOperation() const
{
    const QString operation = text(0).trimmed().toUpper();
    if (operation != QLatin1String("EXPORT") && operation != QLatin1String("IMPORT")
        && operation != QLatin1String("SQL_FILE"))
        throw fail(39001, {errors::line(39019, text(0))});
    return operation;
}

QString DataPumpCall::openMode(const QString &operation) const
{
    QString mode = text(1).trimmed().toUpper();
    if (mode.isEmpty()) {
        if (operation == QLatin1String("EXPORT"))
            throw fail(39001, {errors::line(31665)});
        mode = QStringLiteral("FULL");
    }
    if (!knownJobMode(mode))
        throw fail(39001, {errors::line(39020, text(1))});
    // A full export needs the export role; a full import of a dump that holds only the user's own
    // schema does not, so imports are checked when they run.
    if (((mode == QLatin1String("FULL") && operation == QLatin1String("EXPORT"))
         || mode == QLatin1String("TRANSPORTABLE"))
        && !privileged(operation))
        throw fail(31631, {errors::line(39161)});
    return mode;
}

QString DataPumpCall::openLink() const
{
    const QString link = text(2).trimmed().toUpper();
    if (link.isEmpty())
        return link;
    const qint64 links = m_db.scalar(QStringLiteral("SELECT count(*) FROM db_links WHERE (owner = ? OR owner = "
                                                    "'PUBLIC') AND (db_link = ? OR db_link LIKE ? || '.%')"),
                                     {m_ctx.user, link, link})
                             .toLongLong();
    if (links == 0)
        throw fail(39001, {errors::line(2019)});
    return link;
}

// The version of the objects: COMPATIBLE, LATEST or a release from 9.2 to the database's own.
QString DataPumpCall::openVersion() const
{
    QString version = text(4).trimmed().toUpper();
    if (version.isEmpty())
        version = QStringLiteral("COMPATIBLE");
    if (version != QLatin1String("COMPATIBLE") && version != QLatin1String("LATEST")) {
        static const QRegularExpression rx(QStringLiteral("^\\d+(\\.\\d+){0,4}$"));
        const int wanted = releaseOf(version);
        if (!rx.match(version).hasMatch() || wanted < 92 || wanted > release())
            throw fail(39001, {errors::line(39021, version)});
    }
    return version;
}

// COMPRESSION of OPEN (10.2 on): KU$_COMPRESS_NONE or KU$_COMPRESS_METADATA.
void DataPumpCall::checkCompression() const
{
    if (isNull(5))
        return;
    const double c = number(5);
    if (c != 1 && c != 2)
        throw fail(39001, {errors::line(39207, plsql::numberText(c), QStringLiteral("COMPRESSION"))});
}

// The name given, or the first free SYS_<operation>_<mode>_nn.
QString DataPumpCall::jobName(const QString &operation, const QString &mode) const
{
    const QString name = text(3);
    if (name.toUtf8().size() > 30)
        throw fail(39001, {errors::line(972)});
    if (!name.isEmpty()) {
        if (nameUsed(name))
            throw fail(31634);
        return name;
    }
    for (int n = 1; n < 100; ++n) {
        const QString candidate = QStringLiteral("SYS_%1_%2_%3").arg(operation, mode).arg(n, 2, 10, QLatin1Char('0'));
        if (!nameUsed(candidate))
            return candidate;
    }
    return name;
}

bool DataPumpCall::nameUsed(const QString &name) const
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM objects WHERE owner = ? AND object_name = ?"),
                       {m_ctx.user, name})
                   .toLongLong()
               > 0
           || m_db.scalar(QStringLiteral("SELECT count(*) FROM datapump_jobs WHERE owner_name = ? AND job_name = ?"),
                          {m_ctx.user, name})
                      .toLongLong()
                  > 0;
}

// The master table goes into the caller's schema, in the caller's default tablespace.
QString DataPumpCall::masterTablespace(const QString &name) const
{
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
    return tablespace;
}

void DataPumpCall::createMasterTable(const Job &j, const QString &tablespace)
{
    TableDef master;
    master.owner = j.owner;
    master.name = j.name;
    master.tablespace = tablespace;
    static const struct {
        const char *name;
        const char *type;
        int length;
    } columns[] = {
        {"PROCESS_ORDER", "NUMBER", 0},  {"DUPLICATE", "NUMBER", 0},        {"DUMP_FILEID", "NUMBER", 0},
        {"OBJECT_TYPE", "VARCHAR2", 30}, {"OBJECT_SCHEMA", "VARCHAR2", 30}, {"OBJECT_NAME", "VARCHAR2", 4000},
        {"NAME", "VARCHAR2", 30},        {"VALUE_T", "VARCHAR2", 4000},     {"VALUE_N", "NUMBER", 0},
        {"STATE", "VARCHAR2", 12},       {"COMPLETION_TIME", "DATE", 0}};
    for (const auto &c : columns)
        master.columns.push_back({QString::fromLatin1(c.name), QString::fromLatin1(c.type), c.length});
    // The job's own rows: NAME and VALUE_T.
    auto row = [](const QString &name, const QString &value) {
        return std::vector<QVariant>{-1,   0,     QVariant(), QVariant(), QVariant(), QVariant(),
                                     name, value, QVariant(), QVariant(), QVariant()};
    };
    Catalog cat(m_db);
    cat.createTable(master);
    cat.insertRows(j.owner, j.name,
                   {row(QStringLiteral("JOB_NAME"), j.name), row(QStringLiteral("OPERATION"), j.operation),
                    row(QStringLiteral("JOB_MODE"), j.mode)});
    cat.bumpVersion();
}

// ---- ATTACH / DETACH ----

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
    advance(site(), *m_job);
    if (!loadJob(m_db, owner, name))
        throw fail(31626);
    if (m_job->state == QLatin1String("NOT RUNNING"))
        m_job->state = QStringLiteral("IDLING");
    const int handle = newHandle(owner, name, m_job->nextSeq - 1);
    save();
    m_pkg.m_lastOpenError.clear();
    return Value::ofNumber(handle);
}

void DataPumpCall::detachJob()
{
    forgetHandle();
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

// ---- START_JOB ----

void DataPumpCall::startJob()
{
    requireState({"DEFINING", "IDLING"});
    Job &j = *m_job;
    if (j.state == QLatin1String("DEFINING")) {
        checkDefinition();
        beginRun();
    } else {
        restartRun();
    }
    j.state = QStringLiteral("EXECUTING");
    j.runStart = nowMs();
    save();
    advance(site(), j);
    // Before 11.1 a password encrypts only encrypted columns, which the sandbox has not: the job
    // runs, and the caller is told.
    if (j.isExport() && j.restartCount == 0 && release() < 111
        && j.setting(QStringLiteral("PARAM"), QStringLiteral("ENCRYPTION_PASSWORD")))
        throw fail(31627, {errors::line(39173)});
}

// What a job must have been given before it first starts.
void DataPumpCall::checkDefinition() const
{
    const Job &j = *m_job;
    auto mustDefine = [&](const QString &what, const QString &kind) {
        return fail(39004, {errors::line(39053, what, kind)});
    };
    const bool exporting = j.isExport();
    const bool estimateOnly = j.numberParam(QStringLiteral("ESTIMATE_ONLY"), 0) != 0;
    const bool network = !j.link.isEmpty();
    if (j.operation == QLatin1String("SQL_FILE") && !j.file(kSqlFile))
        throw mustDefine(QStringLiteral("SQL_FILE"), QStringLiteral("SQL_FILE"));
    if (!j.file(kDumpFile) && !estimateOnly && !(network && !exporting))
        throw mustDefine(QStringLiteral("DUMPFILE"), j.operation);
    const bool tablespaceFilter = std::any_of(j.settings.begin(), j.settings.end(), [](const JobSetting &s) {
        return s.kind == QLatin1String("META") && s.name.startsWith(QLatin1String("TABLESPACE_"));
    });
    const bool tablespaces = j.mode == QLatin1String("TABLESPACE") || j.mode == QLatin1String("TRANSPORTABLE");
    if (exporting && tablespaces && !tablespaceFilter)
        throw mustDefine(QStringLiteral("TABLESPACE_EXPR"), j.mode);
    if (!exporting && j.mode == QLatin1String("TRANSPORTABLE")
        && !j.setting(QStringLiteral("PARAM"), QStringLiteral("TABLESPACE_DATAFILE")))
        throw mustDefine(QStringLiteral("TABLESPACE_DATAFILE"), j.mode);
}

// The first start: the log starts afresh; then the job does its work and plans what it logs over
// its run.
void DataPumpCall::beginRun()
{
    Job &j = *m_job;
    if (const JobFile *log = j.file(kLogFile)) {
        QFile f(hostPathOf(site(), log->directory, log->name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw fail(39002, {errors::line(39070), errors::line(29283),
                               errors::frame(QStringLiteral("SYS.UTL_FILE"), 536), errors::line(29283)});
    }
    try {
        Work work(m_db, m_pkg.m_query, workOrder());
        planRun(site(), j, work.run());
    } catch (const WorkFailure &f) {
        throw fail(f.code, f.details);
    } catch (const db::DbError &e) {
        throw fail(39002, {e.message()});
    }
    j.runMs = DataPumpJobs::jobSeconds(m_ctx.profile.name) * 1000;
    j.doneMs = 0;
    appendLog(site(), j, j.pendingLog);
    j.pendingLog.clear();
}

// A start after a stop: the rest of the run takes its share of the database's current speed
// setting; an import may skip the object it stopped in.
void DataPumpCall::restartRun()
{
    Job &j = *m_job;
    ++j.restartCount;
    const double left = j.runMs > 0 ? 1 - j.doneMs / j.runMs : 0;
    j.runMs = j.doneMs + left * DataPumpJobs::jobSeconds(m_ctx.profile.name) * 1000;
    if (number(1) != 0 && j.operation == QLatin1String("IMPORT")) {
        j.message(QStringLiteral("Skipping the current object on restart"));
        const TableLoad *current = TableLoads::current(j.loads);
        if (current && current->consumed > 0)
            TableLoads::skipCurrent(m_db, j.guid, j.loads);
    }
    appendLog(site(), j, {QStringLiteral("Job %1 restarted at %2").arg(quotedName(j.owner, j.name), clockText())});
}

// The work order of the job for the work engine.
WorkOrder DataPumpCall::workOrder()
{
    const Job &j = *m_job;
    WorkOrder o;
    o.operation = j.operation;
    o.mode = j.mode;
    o.owner = j.owner;
    o.jobName = j.name;
    o.link = j.link;
    o.guid = j.guid;
    o.version = j.version;
    o.privileged = privileged(j.operation);
    o.settings = j.settings;
    o.profile = m_ctx.profile;
    // A job with run time loads its rows as it runs; one without loads them at once.
    if (j.operation != QLatin1String("SQL_FILE") && DataPumpJobs::jobSeconds(m_ctx.profile.name) > 0)
        o.stageKey = j.guid;
    for (const JobFile &f : j.files) {
        const QString host = hostPathOf(site(), f.directory, f.name);
        if (f.type == kDumpFile) {
            o.dumpFiles << host;
            if (o.maxFileBytes == 0 && !f.size.isEmpty())
                o.maxFileBytes = f.size.toLongLong();
        } else if (f.type == kSqlFile) {
            o.sqlFile = host;
        }
    }
    return o;
}

// ---- STOP_JOB, LOG_ENTRY, WAIT_FOR_JOB ----

void DataPumpCall::stopJob()
{
    Job &j = *m_job;
    if (j.inState({"STOP PENDING", "STOPPING"}) || !m_finished.isEmpty())
        throw fail(39004, {errors::line(39016, j.state)});
    const bool immediate = number(1) != 0;
    // A job being defined, and a transportable one, cannot keep its master table. DELAY (the
    // seconds an immediate stop waits for the workers' sessions) changes nothing here.
    bool keep = !isNull(2) ? number(2) != 0 : j.numberParam(QStringLiteral("KEEP_MASTER"), 0) != 0;
    keep = keep && j.state != QLatin1String("DEFINING") && j.mode != QLatin1String("TRANSPORTABLE");
    forgetHandle();
    if (j.inState({"DEFINING", "IDLING", "NOT RUNNING"})) {
        if (keep) {
            j.state = QStringLiteral("NOT RUNNING");
            m_db.scalar(QStringLiteral("DELETE FROM datapump_attach WHERE owner_name = ? AND job_name = ?"),
                        {j.owner, j.name});
            save();
        } else {
            if (j.state != QLatin1String("DEFINING"))
                removeDumpFiles(site(), j);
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
    advance(site(), j);
}

void DataPumpCall::logEntry()
{
    requireState({"DEFINING", "EXECUTING", "IDLING", "COMPLETING", "NOT RUNNING"});
    const QString line = QStringLiteral(";;; ") + text(1);
    const bool logOnly = number(2) != 0;
    if (m_job->state == QLatin1String("DEFINING"))
        m_job->pendingLog << line;
    else
        appendLog(site(), *m_job, {line});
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
    forgetHandle();
}

// ---- GET_STATUS, GET_DUMPFILE_INFO ----

void DataPumpCall::getStatus(bool function, Value &result)
{
    const int mask = isNull(1) ? 0 : int(number(1));
    const StatusBuilder builder(site(), m_ctx.profile);
    Value status;
    QString state = QStringLiteral("UNDEFINED");
    if (isNull(0)) {
        // The error of the last failed OPEN or ATTACH.
        status = builder.noJob(m_pkg.m_lastOpenError, mask);
        m_pkg.m_lastOpenError.clear();
    } else {
        attached();
        const auto attachRow = m_db.rows(
            QStringLiteral("SELECT seen, api_error FROM datapump_attach WHERE session_key = ? AND handle = ?"),
            {m_pkg.m_sessionKey, m_handle});
        const qint64 seen = attachRow.empty() ? 0 : attachRow[0][0].toLongLong();
        const QString apiError = attachRow.empty() ? QString() : attachRow[0][1].toString();
        status = builder.status(*m_job, mask, seen, apiError.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        // The handle has now seen the job's messages and its last call's error.
        if ((mask & kJobErrors) && !apiError.isEmpty())
            m_db.scalar(
                QStringLiteral("UPDATE datapump_attach SET api_error = NULL WHERE session_key = ? AND handle = ?"),
                {m_pkg.m_sessionKey, m_handle});
        if (mask & (kWorkInProgress | kJobErrors))
            m_db.scalar(
                QStringLiteral("UPDATE datapump_attach SET seen = ? WHERE session_key = ? AND handle = ? AND seen < ?"),
                {m_job->nextSeq - 1, m_pkg.m_sessionKey, m_handle, m_job->nextSeq - 1});
        state = m_job->state;
        // An ended job answers once more with its final state; then the handle is gone.
        if (!m_finished.isEmpty())
            forgetHandle();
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
    checkDirectory(directory, QStringLiteral("READ"), fail(39211));
    const QString path = hostPathOf(site(), directory, file);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw fail(39211);
    f.close();
    std::vector<Value> items;
    const auto kind = dump::inspect(path);
    const double type = kind ? kind->first : 0;
    // 11.1 added the items after 15 (compression, encryption, ...).
    if (kind)
        for (const auto &[code, item] : kind->second)
            if (code <= (release() >= 111 ? 22 : 15))
                items.push_back(
                    composite(QStringLiteral("KU$_DUMPFILE_ITEM"), {Value::ofNumber(code), Value::ofText(item)}));
    m_args[2] = items.empty() ? Value::null() : collection(QStringLiteral("KU$_DUMPFILE_INFO"), items);
    m_args[3] = Value::ofNumber(type);
    m_changed[2] = m_changed[3] = true;
}

} // namespace sandbox
