// GET_STATUS's ku$ objects, built from a job's document for the release the database plays.
#include "sandbox/datapump/StatusBuilder.h"

#include "sandbox/datapump/ApiRules.h"
#include "sandbox/plsql/PlsqlTypes.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace sandbox::datapump {

using plsql::Value;

namespace {

// Lines of an error message as error entries; a line that is no ORA- error counts as error 1.
std::vector<Message> errorMessages(const QStringList &lines, qint64 &seq)
{
    // The ORA- code must start the line; "ORA-39001: ..." gives error 39001, while a line such as
    // "ORA-" alone or plain text gets error 1.
    static const QRegularExpression code(QStringLiteral("^ORA-(\\d+)"));
    std::vector<Message> out;
    for (const QString &l : lines) {
        const QRegularExpressionMatch m = code.match(l);
        // seq is taken and returned by reference, so numbering carries on from whatever the caller
        // passed in, and a second call continues the count.
        out.push_back({++seq, m.hasMatch() ? m.captured(1).toInt() : 1, l});
    }
    return out;
}

} // namespace

Value composite(const QString &type, const std::vector<Value> &fields)
{
    // An unknown type has no field list, so the resize below leaves the object with no fields at
    // all.
    const plsql::PlsqlTypes::TypeInfo *info = plsql::PlsqlTypes::find(type);
    auto c = std::make_shared<plsql::Composite>();
    c->type = type;
    c->fieldNames = info ? info->fields : QStringList();
    c->fields = fields;
    // Surplus fields are dropped and missing trailing ones are default-constructed, so the caller
    // may pass fewer fields than the type has.
    c->fields.resize(size_t(c->fieldNames.size()));
    Value v;
    v.kind = Value::Kind::Composite;
    v.composite = c;
    return v;
}

Value collection(const QString &type, const std::vector<Value> &elements)
{
    auto c = std::make_shared<plsql::Composite>();
    c->type = type;
    c->collection = true;
    // Elements are keyed 1, 2, 3 … in the order given, which is how the collection is indexed on
    // the PL/SQL side.
    qint64 i = 1;
    for (const Value &e : elements)
        c->elements[i++] = e;
    Value v;
    v.kind = Value::Kind::Composite;
    v.composite = c;
    return v;
}

StatusBuilder::StatusBuilder(const Site &site, const DatabaseProfile &profile)
    : m_site(site), m_profile(profile), m_release(releaseOf(profile.version))
{}

QString StatusBuilder::typeSuffix() const
{
    // For example, a release value of 112 falls in the 111 band and gives "1120", and anything
    // below 102 gives "1010".
    return m_release >= 121   ? QStringLiteral("1210")
           : m_release >= 111 ? QStringLiteral("1120")
           : m_release >= 102 ? QStringLiteral("1020")
                              : QStringLiteral("1010");
}

Value StatusBuilder::status(const Job &j, int mask, qint64 seen, const QStringList &apiErrors) const
{
    // filled becomes the returned mask, which can be narrower than the one requested. Description
    // and status are always set when asked for, but work in progress and errors count only when
    // they produced entries.
    int filled = 0;
    Value wip, desc, status, error;
    if (mask & kWorkInProgress) {
        // Only messages numbered above seen, and only those without an error code, are taken as
        // work in progress.
        wip = logEntries(j.messages, false, seen);
        if (!wip.isNull())
            filled |= kWorkInProgress;
    }
    if (mask & kJobDescription) {
        filled |= kJobDescription;
        desc = jobDescription(j);
    }
    if (mask & kJobStatus) {
        filled |= kJobStatus;
        status = jobStatus(j);
    }
    if (mask & kJobErrors) {
        error = errorEntries(j, seen, apiErrors);
        if (!error.isNull())
            filled |= kJobErrors;
    }
    // Fields follow the KU$_STATUS layout: mask, work in progress, description, status, errors.
    // Parts not asked for stay NULL.
    return composite(QStringLiteral("KU$_STATUS") + typeSuffix(), {Value::ofNumber(filled), wip, desc, status, error});
}

Value StatusBuilder::noJob(const QStringList &errorLines, int mask) const
{
    qint64 seq = 0;
    // With no job there is nothing seen, so every error line is reported, numbered from 1. Without
    // the error bit the result is just an empty status with mask 0.
    const Value error = (mask & kJobErrors) ? logEntries(errorMessages(errorLines, seq), true, 0) : Value::null();
    return composite(QStringLiteral("KU$_STATUS") + typeSuffix(), {Value::ofNumber(error.isNull() ? 0 : kJobErrors),
                                                                   Value::null(), Value::null(), Value::null(), error});
}

Value StatusBuilder::logEntries(const std::vector<Message> &messages, bool errors, qint64 after) const
{
    // Log entry types have only the 1010 and 1020 forms, so every release from 10.2 on uses the
    // 1020 ones.
    const QString suffix = m_release >= 102 ? QStringLiteral("1020") : QStringLiteral("1010");
    std::vector<Value> lines;
    for (const Message &m : messages) {
        // One pass serves both kinds: with errors false it keeps the plain messages, with errors
        // true it keeps those that have a code. Either way only messages numbered above after are
        // kept.
        if (m.seq <= after || (m.error != 0) != errors)
            continue;
        lines.push_back(composite(QStringLiteral("KU$_LOGLINE") + suffix,
                                  {Value::ofNumber(double(m.seq)), m.error ? Value::ofNumber(m.error) : Value::null(),
                                   Value::ofText(m.text)}));
    }
    // No matching line yields NULL rather than an empty collection. Callers test for this to
    // decide whether to set the mask bit.
    if (lines.empty())
        return Value::null();
    return collection(QStringLiteral("KU$_LOGENTRY") + suffix, lines);
}

// The handle's failed call first, then the job's errors it has not seen.
Value StatusBuilder::errorEntries(const Job &j, qint64 seen, const QStringList &apiErrors) const
{
    // The entries are renumbered from 1, the API lines first. Because after is then 0, logEntries
    // keeps every one, and a job message's own seq serves only to filter against seen.
    qint64 seq = 0;
    std::vector<Message> errors = errorMessages(apiErrors, seq);
    for (const Message &m : j.messages)
        if (m.error && m.seq > seen)
            errors.push_back({++seq, m.error, m.text});
    return logEntries(errors, true, 0);
}

Value StatusBuilder::parameters(const Job &j) const
{
    std::vector<Value> params;
    for (const JobSetting &s : j.settings) {
        // Only PARAM settings are listed, and any whose name contains PASSWORD is left out of the
        // reported parameters.
        if (s.kind != QLatin1String("PARAM") || s.name.contains(QLatin1String("PASSWORD")))
            continue;
        // A number parameter is reported as type 2 with length 22 and a numeric value. A text one
        // is type 1 with length equal to its character count and a text value; the other value
        // field stays NULL.
        params.push_back(composite(QStringLiteral("KU$_PARAMVALUE1010"),
                                   {Value::ofText(s.name), Value::ofNumber(0), Value::ofNumber(s.isNumber ? 2 : 1),
                                    Value::ofNumber(s.isNumber ? 22 : s.text.size()),
                                    s.isNumber ? Value::ofNumber(s.number) : Value::null(),
                                    s.isNumber ? Value::null() : Value::ofText(s.text)}));
    }
    return params.empty() ? Value::null() : collection(QStringLiteral("KU$_PARAMVALUES1010"), params);
}

// The server path of the job's log or SQL file.
Value StatusBuilder::fileText(const Job &j, int type) const
{
    const JobFile *f = j.file(type);
    // NULL when the job has no file of that type; otherwise the path is built in the server's
    // form, Windows or not, from the directory and name.
    return f ? Value::ofText(serverPathOf(m_site.db, f->directory, f->name, m_profile.windows)) : Value::null();
}

Value StatusBuilder::jobDescription(const Job &j) const
{
    // Dashes in the profile name become underscores for the global name.
    const QString global = QString(m_profile.name).replace(QLatin1Char('-'), QLatin1Char('_'));
    const Value version = Value::ofText(m_profile.version);
    // A job with no recorded privileges reports its creator as NONE.
    const Value creator = Value::ofText(j.privs.isEmpty() ? QStringLiteral("NONE") : j.privs);
    const Value guid = Value::ofBytes(QByteArray::fromHex(j.guid.toLatin1()));
    const Value instance = Value::ofText(QStringLiteral("orcl"));
    // Before 10.2 the description has a shorter layout, with no platform, source fields, restart
    // count or termination reason.
    if (m_release < 102)
        return composite(QStringLiteral("KU$_JOBDESC1010"),
                         {Value::ofText(j.name), guid, Value::ofText(j.operation), Value::ofText(j.mode),
                          Value::ofText(j.link), Value::ofText(j.owner), instance, version, creator,
                          Value::ofText(j.startTime), Value::ofNumber(j.maxDegree), fileText(j, kLogFile),
                          fileText(j, kSqlFile), parameters(j)});
    // From 10.2 an import names the platform, database and version of its source as well.
    const Value platform = Value::ofText(m_profile.windows ? QStringLiteral("Microsoft Windows x86 64-bit")
                                                           : QStringLiteral("Linux x86 64-bit"));
    // On an export the source platform, database, version and start fields are NULL. On an import
    // they are filled with this database's own values.
    const bool importing = !j.isExport();
    auto ifImporting = [&](const Value &v) { return importing ? v : Value::null(); };
    return composite(QStringLiteral("KU$_JOBDESC")
                         + (m_release >= 121 ? QStringLiteral("1210") : QStringLiteral("1020")),
                     {Value::ofText(j.name),
                      guid,
                      Value::ofText(j.operation),
                      Value::ofText(j.mode),
                      Value::ofText(j.link),
                      Value::ofText(j.owner),
                      platform,
                      ifImporting(platform),
                      Value::ofText(global),
                      ifImporting(Value::ofText(global)),
                      instance,
                      version,
                      ifImporting(version),
                      Value::ofNumber(1000000 + double(j.restartCount)),
                      creator,
                      Value::ofText(j.startTime),
                      ifImporting(Value::ofText(j.startTime)),
                      j.termReason.isEmpty() ? Value::null() : Value::ofNumber(j.termReason.toDouble()),
                      Value::ofNumber(j.maxDegree),
                      fileText(j, kLogFile),
                      fileText(j, kSqlFile),
                      parameters(j)});
}

Value StatusBuilder::jobStatus(const Job &j) const
{
    // Workers are listed only while the job has server sessions; an idle job reports degree 0 and
    // a NULL worker list.
    const double pct = percentDone(j);
    const bool running = serverSessions(j) > 0;
    const std::vector<Value> workerList = running ? workers(j, pct) : std::vector<Value>();
    const Value files = dumpFiles(j);
    const double moved = datapump::bytesDone(j);
    // The phase field is 0 for a job with no plan, 2 once its fraction reaches 0.95, and 1 in
    // between.
    return composite(
        QStringLiteral("KU$_JOBSTATUS") + typeSuffix(),
        {Value::ofText(j.name), Value::ofText(j.operation), Value::ofText(j.mode), Value::ofNumber(moved),
         Value::ofNumber(j.totalBytes), Value::ofNumber(pct), Value::ofNumber(running ? j.degree : 0),
         Value::ofNumber(j.errorCount), Value::ofText(j.state),
         Value::ofNumber(j.plan.empty() ? 0 : (j.fraction() >= 0.95 ? 2 : 1)), Value::ofNumber(j.restartCount),
         workerList.empty() ? Value::null()
                            : collection(QStringLiteral("KU$_WORKERSTATUSLIST") + typeSuffix().left(4), workerList),
         files});
}

// The first worker does the work (the sandbox's work is serial); it reports the table it is loading
// and what it has done of it. The others wait.
std::vector<Value> StatusBuilder::workers(const Job &j, double percent) const
{
    const QString type = QStringLiteral("KU$_WORKERSTATUS") + typeSuffix();
    // The current table is the first one not done; when every table is done, the busy worker
    // reports the job's percent instead of a table's.
    const TableLoad *current = TableLoads::current(j.loads);
    const int tablesDone =
        int(std::count_if(j.loads.begin(), j.loads.end(), [](const TableLoad &t) { return t.done(); }));
    std::vector<Value> out;
    for (int w = 1; w <= j.degree; ++w) {
        const bool busy = w == 1;
        const bool onTable = busy && current;
        // The percent of a table is floored: 30 of 120 staged rows gives 25. max(1, staged) keeps
        // a table with no staged rows from dividing by zero.
        const double tablePercent =
            onTable ? std::floor(100.0 * double(current->consumed) / double(std::max<qint64>(1, current->staged)))
                    : (busy ? percent : 0);
        // Workers are named from DW00, so worker 1 is DW00 and worker 3 is DW02. Only worker 1
        // reports counts; the waiting ones report zeros.
        std::vector<Value> f = {Value::ofNumber(w),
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
                                Value::ofNumber(tablePercent)};
        // Later releases append fields in order, so each threshold adds to what the earlier ones
        // added.
        if (m_release >= 102)
            f.push_back(Value::ofNumber(j.degree));
        if (m_release >= 111)
            f.push_back(Value::ofNumber(1));
        if (m_release >= 121) {
            f.push_back(Value::ofText(QStringLiteral("orcl")));
            f.push_back(Value::ofText(QStringLiteral("sandbox")));
        }
        out.push_back(composite(type, f));
    }
    return out;
}

Value StatusBuilder::dumpFiles(const Job &j) const
{
    std::vector<Value> files;
    for (const JobFile &f : j.files)
        if (f.type == kDumpFile) {
            // The reported size is read from the file on the host, and is 0 when that file does
            // not exist. A dump file with no size text set reports NULL for that field.
            const QString name = expandU(f.name, 1);
            const QFileInfo info(hostPathOf(m_site, f.directory, name));
            files.push_back(composite(QStringLiteral("KU$_DUMPFILE1010"),
                                      {Value::ofText(serverPathOf(m_site.db, f.directory, name, m_profile.windows)),
                                       Value::ofNumber(0), f.size.isEmpty() ? Value::null() : Value::ofText(f.size),
                                       Value::ofNumber(double(info.exists() ? info.size() : 0))}));
        }
    // Only files of the dump type are listed; a job with none gets NULL.
    return files.empty() ? Value::null() : collection(QStringLiteral("KU$_DUMPFILESET1010"), files);
}

} // namespace sandbox::datapump
