// The DBMS_DATAPUMP calls that define a job before it starts: its files and devices, parameters,
// degree, metadata and data filters, remaps and transforms, each with Oracle's checks in Oracle's
// order (the first that fails names the error).
#include "sandbox/datapump/DataPumpCall.h"

#include "sandbox/SessionContext.h"
#include "sandbox/datapump/DataPumpErrors.h"
#include "sandbox/storage/Catalog.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace sandbox {

using plsql::Value;
using namespace datapump;

namespace {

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

// A row of the master table that holds a name and its value.
std::vector<QVariant> masterRow(const QString &name, const QVariant &text, const QVariant &number = QVariant())
{
    return {-1, 0, QVariant(), QVariant(), QVariant(), QVariant(), name, text, number, QVariant(), QVariant()};
}

// A _LIST filter's value as a condition; an _EXPR filter's value is one already.
QString filterCondition(const QString &name, const QString &value)
{
    return name.endsWith(QLatin1String("_LIST")) ? QStringLiteral("IN (") + value + QLatin1Char(')') : value;
}

// Parameters that exclude each other: the one given second fails.
const std::pair<const char *, const char *> kExclusiveParameters[] = {
    {"FLASHBACK_SCN", "FLASHBACK_TIME"},
    {"FLASHBACK_TIME", "FLASHBACK_SCN"},
};

// Parameters whose text is kept as given rather than in upper case.
bool keepsCase(const QString &name)
{
    return name.contains(QLatin1String("PASSWORD")) || name == QLatin1String("FLASHBACK_TIME")
           || name == QLatin1String("TABLESPACE_DATAFILE") || name == QLatin1String("CLIENT_COMMAND");
}

} // namespace

void DataPumpCall::checkDirectory(const QString &directory, const QString &privilege, const ApiFailure &failure) const
{
    if (!m_ctx.directoryPath(directory)
        || (m_ctx.user != QLatin1String("SYS")
            && !m_ctx.hasObjectPrivilege(QStringLiteral("SYS"), directory, privilege)))
        throw failure;
}

// ---- ADD_FILE, ADD_DEVICE ----

void DataPumpCall::addFile()
{
    const int type = fileType();
    // A running or idling export takes more dump files; everything else is given while defining.
    if (m_job->state != QLatin1String("DEFINING")
        && !(type == kDumpFile && m_job->isExport() && m_job->inState({"EXECUTING", "IDLING"})))
        requireState({"DEFINING"});
    const QString fileName = text(1);
    if (fileName.trimmed().isEmpty())
        throw fail(39001, {errors::line(39144)});
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        throw fail(39001, {errors::line(39088)});
    if (type == kSqlFile && m_job->operation != QLatin1String("SQL_FILE"))
        throw fail(39002, {errors::line(39208, QStringLiteral("SQL_FILE"), m_job->operation)});
    const bool estimateOnly = m_job->numberParam(QStringLiteral("ESTIMATE_ONLY"), 0) != 0;
    if (type == kDumpFile && ((!m_job->isExport() && !m_job->link.isEmpty()) || estimateOnly))
        throw fail(39002, {errors::line(39201)});
    const QString directory = fileDirectory(type);
    const QString size = dumpFileSize(type);
    const QString hostPath = firstFileHost(type, directory, fileName);
    recordFile(type, directory, fileName, hostPath);
    m_job->files.push_back({fileName, directory, size, type});
    save();
}

int DataPumpCall::fileType() const
{
    const int type = isNull(4) ? kDumpFile : int(number(4));
    if (type != kDumpFile && type != kLogFile && type != kSqlFile)
        throw fail(39001, {errors::line(39207, text(4), QStringLiteral("FILETYPE"))});
    return type;
}

// The directory object given (DATA_PUMP_DIR for a privileged user who gives none), with the
// access the file needs.
QString DataPumpCall::fileDirectory(int type) const
{
    QString directory = text(2).trimmed();
    if (directory.isEmpty()) {
        if (!privileged(m_job->operation))
            throw fail(31631, {errors::line(39145)});
        directory = QStringLiteral("DATA_PUMP_DIR");
    }
    const QString invalidDir = errors::line(39087, directory);
    if (type == kDumpFile)
        checkDirectory(directory, m_job->isExport() ? QStringLiteral("WRITE") : QStringLiteral("READ"),
                       fail(39001, {errors::line(39000), invalidDir}));
    else
        checkDirectory(directory, QStringLiteral("WRITE"), fail(39002, {errors::line(39070), invalidDir}));
    return directory;
}

// The most an export's dump file may hold, in bytes ("" for no limit).
QString DataPumpCall::dumpFileSize(int type) const
{
    if (type != kDumpFile || !m_job->isExport() || isNull(3))
        return QString();
    const double bytes = sizeInBytes(text(3), release());
    if (bytes == 0)
        return QString();
    if (bytes < 40960)
        throw fail(39001, {errors::line(39207, text(3), QStringLiteral("FILESIZE"))});
    return QString::number(bytes, 'f', 0);
}

// The host path of the file (the first of a %U set). An export does not overwrite a dump file
// unless REUSEFILE says so; an import's dump file must be there.
QString DataPumpCall::firstFileHost(int type, const QString &directory, const QString &fileName) const
{
    const int reuse = !isNull(5) ? int(number(5)) : -1;
    const QString first = expandU(fileName, 1);
    const QString hostPath = hostPathOf(site(), directory, first);
    if (type != kDumpFile)
        return hostPath;
    const QString serverPath = serverPathOf(m_db, directory, first, m_ctx.profile.windows);
    if (m_job->isExport() && reuse != 1 && QFileInfo::exists(hostPath))
        throw fail(39001, {errors::line(39000), errors::line(31641, serverPath), errors::line(27038),
                           errors::additionalInformation(1)});
    if (!m_job->isExport() && !QFileInfo::exists(hostPath))
        throw fail(39001, {errors::line(39000), errors::line(31640, serverPath), errors::line(27037),
                           errors::fileNotFound(m_ctx.profile.windows), errors::additionalInformation(3)});
    return hostPath;
}

// A log or SQL file replaces the one given before, in the job and in its master table; a dump file
// added to a running export is created at once.
void DataPumpCall::recordFile(int type, const QString &directory, const QString &fileName, const QString &hostPath)
{
    if (type == kLogFile || type == kSqlFile) {
        std::erase_if(m_job->files, [&](const JobFile &f) { return f.type == type; });
        const QString prefix = type == kLogFile ? QStringLiteral("LOG_FILE_") : QStringLiteral("SQL_FILE_");
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE NAME IN ('%2DIRECTORY', '%2NAME')")
                      .arg(Catalog::storageName(m_job->owner, m_job->name), prefix));
        Catalog(m_db).insertRows(m_job->owner, m_job->name,
                                 {masterRow(prefix + QStringLiteral("DIRECTORY"), directory),
                                  masterRow(prefix + QStringLiteral("NAME"), fileName)});
    } else if (m_job->state != QLatin1String("DEFINING")) {
        QFile f(hostPath);
        if (f.open(QIODevice::WriteOnly))
            f.write("");
    }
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
    if (host.isEmpty() || (!m_job->link.isEmpty() && !m_job->isExport()))
        throw fail(39001, {errors::line(39207, text(1), QStringLiteral("DEVICENAME"))});
    if (!m_job->isExport() && !QFileInfo::exists(host))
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
    m_job->files.push_back({device, QString(), size, kDumpFile});
    save();
}

// ---- SET_PARAMETER, SET_PARALLEL ----

void DataPumpCall::setParameter()
{
    requireState({"DEFINING"});
    const QString name = text(1).trimmed().toUpper();
    const ParamRule *rule = paramRule(name, release());
    if (!rule)
        throw fail(39001, {errors::line(39049, text(1))});
    const Value &given = value(2);
    const bool isNumber = given.kind == Value::Kind::Number;
    if (given.isNull() || isNumber != rule->number)
        throw fail(39001, {errors::line(39207, given.toText(), name)});
    checkParameterApplies(name);
    const QString textValue = isNumber ? QString() : given.toText().trimmed().toUpper();
    checkParameterValue(name, *rule, given);
    checkParameterConflicts(name, *rule, textValue);
    storeParameter(name, given, textValue);
    save();
}

// The parameter serves the job's operation (an import over a link counts as NETIMPORT) and mode.
void DataPumpCall::checkParameterApplies(const QString &name) const
{
    const ParamRule &rule = *paramRule(name, release());
    const QStringList ops = QString::fromLatin1(rule.operations).split(QLatin1Char(','));
    const bool network = !m_job->link.isEmpty();
    const bool applies =
        ops.contains(m_job->operation)
        || (m_job->operation == QLatin1String("IMPORT") && network && ops.contains(QStringLiteral("NETIMPORT")));
    if (!applies)
        throw fail(39005, {errors::line(39208, name, m_job->operation)});
    const bool transportable = m_job->mode == QLatin1String("TRANSPORTABLE");
    if ((name == QLatin1String("TTS_FULL_CHECK") || name == QLatin1String("TABLESPACE_DATAFILE")) && !transportable)
        throw fail(39005, {errors::line(39208, name, m_job->mode)});
}

// The value is one the parameter takes on this release.
void DataPumpCall::checkParameterValue(const QString &name, const ParamRule &rule, const Value &given) const
{
    const bool isNumber = given.kind == Value::Kind::Number;
    const QString allowed = QString::fromLatin1(rule.values);
    if (!allowed.isEmpty()) {
        QStringList values = allowed.split(QLatin1Char(','));
        if (name == QLatin1String("COMPRESSION") && release() >= 111)
            values << QStringLiteral("ALL") << QStringLiteral("DATA_ONLY");
        const QString shown = isNumber ? plsql::numberText(given.number) : given.toText().trimmed().toUpper();
        if (!values.contains(shown))
            throw fail(39001, {errors::line(39207, given.toText(), name)});
    }
    if (name == QLatin1String("DATA_OPTIONS"))
        checkDataOptions(name, given.number);
}

// DATA_OPTIONS is a sum of the KU$_DATAOPT_ flags the operation and release know.
void DataPumpCall::checkDataOptions(const QString &name, double v) const
{
    const bool exporting = m_job->isExport();
    int allowedBits = exporting ? 2 : 1;
    if (!exporting && release() >= 112)
        allowedBits |= 8;
    if (!exporting && release() >= 121)
        allowedBits |= 4;
    if (v < 0 || v != std::floor(v) || (qint64(v) & ~qint64(allowedBits)) != 0)
        throw fail(39001, {errors::line(39207, value(2).toText(), name)});
}

// The parameter against the job's version and the parameters given before.
void DataPumpCall::checkParameterConflicts(const QString &name, const ParamRule &rule, const QString &textValue) const
{
    auto given = [&](const char *other) { return m_job->setting(QStringLiteral("PARAM"), QLatin1String(other)); };
    if (name == QLatin1String("COMPRESSION_ALGORITHM") && m_job->version != QLatin1String("LATEST")
        && m_job->version != QLatin1String("COMPATIBLE") && releaseOf(m_job->version) < 120)
        throw fail(39005, {errors::line(39055, name, m_job->version)});
    for (const auto &[first, second] : kExclusiveParameters)
        if (name == QLatin1String(first) && given(second))
            throw fail(39001, {errors::line(39050, name, QString::fromLatin1(second))});
    // Encrypted columns keep the algorithm they were encrypted with.
    const JobSetting *encryption = given("ENCRYPTION");
    if (name == QLatin1String("ENCRYPTION_ALGORITHM") && encryption
        && encryption->text == QLatin1String("ENCRYPTED_COLUMNS_ONLY"))
        throw fail(39001, {errors::line(39050, name, QStringLiteral("ENCRYPTION"))});
    if (name == QLatin1String("ENCRYPTION") && textValue == QLatin1String("ENCRYPTED_COLUMNS_ONLY")
        && given("ENCRYPTION_ALGORITHM"))
        throw fail(39001, {errors::line(39050, name, QStringLiteral("ENCRYPTION_ALGORITHM"))});
    // Whether the users' own definitions travel is the privileged exporter's choice.
    if (name == QLatin1String("USER_METADATA") && !privileged(m_job->operation))
        throw fail(31631, {errors::line(39209, name)});
    if (!rule.repeatable && name != QLatin1String("COMPRESSION") && m_job->setting(QStringLiteral("PARAM"), name))
        throw fail(39001, {errors::line(39051, name)});
}

// The job keeps the parameter (COMPRESSION replaces the one given before); so does the master
// table, except a password.
void DataPumpCall::storeParameter(const QString &name, const Value &given, const QString &textValue)
{
    if (name == QLatin1String("COMPRESSION"))
        std::erase_if(m_job->settings,
                      [&](const JobSetting &s) { return s.kind == QLatin1String("PARAM") && s.name == name; });
    const bool isNumber = given.kind == Value::Kind::Number;
    JobSetting s;
    s.kind = QStringLiteral("PARAM");
    s.name = name;
    s.isNumber = isNumber;
    s.number = isNumber ? given.number : 0;
    s.text = isNumber ? QString() : (keepsCase(name) ? given.toText() : textValue);
    m_job->settings.push_back(s);
    if (!name.contains(QLatin1String("PASSWORD")))
        Catalog(m_db).insertRows(
            m_job->owner, m_job->name,
            {masterRow(name, isNumber ? QVariant() : QVariant(s.text), isNumber ? QVariant(s.number) : QVariant())});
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

// ---- METADATA_FILTER ----

void DataPumpCall::metadataFilter()
{
    requireState({"DEFINING"});
    const QString name = text(1).trimmed().toUpper();
    if (!metadataFilterNames(release()).contains(name))
        throw fail(39001, {errors::line(39036, text(1))});
    const QString value = text(2);
    const QString path = filterPath();
    checkFilterForMode(name, path);
    if (value.trimmed().isEmpty())
        throw fail(39001, {errors::line(39071, name)});
    if (name.endsWith(QLatin1String("_LIST")))
        checkNameList(name, value);
    if (name.contains(QLatin1String("_PATH_")) && m_job->isExport() && m_job->mode != QLatin1String("TRANSPORTABLE"))
        checkPathSelection(name, value);
    if (name.startsWith(QLatin1String("SCHEMA_")) || name.startsWith(QLatin1String("TABLESPACE_")))
        checkSchemaCondition(name, value);
    JobSetting s;
    s.kind = QStringLiteral("META");
    s.name = name;
    s.text = value;
    s.path = path;
    m_job->settings.push_back(s);
    save();
}

// The object path the filter applies to (OBJECT_PATH from 10.2, OBJECT_TYPE before and beside it).
QString DataPumpCall::filterPath() const
{
    const int pathIndex = indexOf("OBJECT_PATH") >= 0 ? indexOf("OBJECT_PATH") : indexOf("OBJECT_TYPE");
    QString path = text(pathIndex).trimmed().toUpper();
    if (path.isEmpty() && indexOf("OBJECT_TYPE") >= 0)
        path = text(indexOf("OBJECT_TYPE")).trimmed().toUpper();
    return path;
}

// Schema filters serve schema and table jobs, tablespace filters tablespace jobs; a path filter
// takes no object path and a name filter needs one (except in a table job); the path must be one
// the mode's view lists.
void DataPumpCall::checkFilterForMode(const QString &name, const QString &path) const
{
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
    if (path.isEmpty())
        return;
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

// A list holds quoted or plain names separated by commas.
void DataPumpCall::checkNameList(const QString &name, const QString &value) const
{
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
void DataPumpCall::checkPathSelection(const QString &name, const QString &value) const
{
    const QString &mode = m_job->mode;
    const QString view = mode == QLatin1String("FULL")     ? QStringLiteral("database_export_objects")
                         : mode == QLatin1String("SCHEMA") ? QStringLiteral("schema_export_objects")
                                                           : QStringLiteral("table_export_objects");
    auto count = [&](const QString &sql) { return textRows(m_pkg.m_query(sql)).front().value(0).toLongLong(); };
    qint64 picked = 0, all = 0;
    try {
        picked = count(
            QStringLiteral("SELECT count(*) FROM %1 WHERE object_path %2").arg(view, filterCondition(name, value)));
        all = count(QStringLiteral("SELECT count(*) FROM ") + view);
    } catch (const db::DbError &) {
        throw fail(39001, {errors::line(39071, name)});
    }
    if (all > 0 && (picked == 0 || picked == all))
        throw fail(39001, {errors::line(39041, name)});
}

// Schema and tablespace expressions are SQL conditions; the server evaluates them. A tablespace
// condition only has to be well formed here: the tablespaces it picks are found when the job
// starts, whatever the user may see of the dictionary.
void DataPumpCall::checkSchemaCondition(const QString &name, const QString &value) const
{
    const bool schema = name.startsWith(QLatin1String("SCHEMA_"));
    const QString cond = filterCondition(name, value);
    std::vector<QStringList> rows;
    try {
        rows = textRows(m_pkg.m_query(schema ? QStringLiteral("SELECT username FROM all_users WHERE username ") + cond
                                             : QStringLiteral("SELECT 1 FROM dual WHERE 'USERS' ") + cond));
    } catch (const db::DbError &) {
        throw fail(39001, {errors::line(39071, name)});
    }
    if (!schema)
        return;
    if (m_job->mode == QLatin1String("TABLE") && rows.size() != 1)
        throw fail(39001, {errors::line(39040, cond.trimmed())});
    for (const QStringList &r : rows)
        if (r.value(0) != m_ctx.user && !privileged(m_job->operation))
            throw fail(31631, {errors::line(39109)});
}

// ---- DATA_FILTER, METADATA_REMAP, METADATA_TRANSFORM ----

void DataPumpCall::dataFilter()
{
    requireState({"DEFINING"});
    if (m_job->mode == QLatin1String("TRANSPORTABLE"))
        throw fail(39001, {errors::line(39208, text(1).toUpper(), QStringLiteral("TRANSPORTABLE"))});
    const QString name = text(1).trimmed().toUpper();
    const ValueRule *rule = dataFilterRule(name, release());
    if (!rule)
        throw fail(39001, {errors::line(39207, text(1), QStringLiteral("NAME"))});
    const Value &given = value(2);
    const bool isNumber = given.kind == Value::Kind::Number;
    const ApiFailure badValue = fail(39001, {errors::line(39207, given.toText(), name)});
    if (given.isNull() || isNumber != rule->number)
        throw badValue;
    if (name == QLatin1String("SAMPLE") && (given.number <= 0 || given.number > 100))
        throw badValue;
    if (name == QLatin1String("INCLUDE_ROWS") && given.number != 0 && given.number != 1)
        throw badValue;
    const QString table = text(3).trimmed();
    const QString schema = text(4).trimmed();
    checkDataFilterTable(name, table, schema);
    JobSetting s;
    s.kind = QStringLiteral("DATA");
    s.name = name;
    s.isNumber = isNumber;
    s.number = isNumber ? given.number : 0;
    s.text = isNumber ? QString() : given.toText();
    s.table = table;
    s.schema = schema;
    m_job->settings.push_back(s);
    save();
}

// The table a data filter names: a schema needs a table, another user's schema the full role, a
// local export's table given with its schema must exist, and a filter is given once per table.
void DataPumpCall::checkDataFilterTable(const QString &name, const QString &table, const QString &schema) const
{
    if (!schema.isEmpty() && table.isEmpty())
        throw fail(39005);
    if (name == QLatin1String("PARTITION_EXPR") && !m_job->link.isEmpty())
        throw fail(39005, {errors::line(39208, QStringLiteral("PARTITION_EXPR"), QStringLiteral("network"))});
    if (!schema.isEmpty() && schema != m_ctx.user && !privileged(m_job->operation))
        throw fail(31631, {errors::line(39109)});
    if (!schema.isEmpty() && m_job->isExport() && m_job->link.isEmpty()
        && m_db.scalar(QStringLiteral("SELECT count(*) FROM tabs WHERE owner = ? AND table_name = ?"), {schema, table})
                   .toLongLong()
               == 0)
        throw fail(39001, {errors::line(39034, quotedName(schema, table))});
    for (const JobSetting &s : m_job->settings)
        if (s.kind == QLatin1String("DATA") && s.name == name && s.table == table && s.schema == schema)
            throw fail(39001, {errors::line(39035, name)});
}

void DataPumpCall::remap()
{
    if (m_job->isExport())
        throw fail(39002, {errors::line(39208, text(1).toUpper(), QStringLiteral("EXPORT"))});
    requireState({"DEFINING"});
    const QString name = text(1).trimmed().toUpper();
    if (!remapNames(release()).contains(name))
        throw fail(39001, {errors::line(39045, text(1))});
    const QString oldValue = text(2);
    const QString newValue = text(3);
    if (oldValue.isEmpty() || newValue.isEmpty())
        throw fail(39001, {errors::line(39207, newValue, name)});
    if ((name == QLatin1String("REMAP_DATAFILE") || (name == QLatin1String("REMAP_SCHEMA") && newValue != m_ctx.user))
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
    s.text = newValue;
    s.path = objectType;
    m_job->settings.push_back(s);
    save();
}

void DataPumpCall::transform()
{
    if (m_job->isExport())
        throw fail(39002, {errors::line(39208, text(1).toUpper(), QStringLiteral("EXPORT"))});
    requireState({"DEFINING"});
    if (m_job->mode == QLatin1String("TRANSPORTABLE"))
        throw fail(39001, {errors::line(39205)});
    const QString name = text(1).trimmed().toUpper();
    const ValueRule *rule = transformRule(name, release());
    if (!rule)
        throw fail(39001, {errors::line(39042, text(1))});
    const Value &given = value(2);
    const bool isNumber = given.kind == Value::Kind::Number;
    // Numbers are 0 or 1, except PCTSPACE, a percentage above 0.
    const bool pctspace = name == QLatin1String("PCTSPACE");
    if (given.isNull() || isNumber != rule->number || (isNumber && !pctspace && given.number != 0 && given.number != 1)
        || (isNumber && pctspace && given.number <= 0))
        throw fail(39001, {errors::line(39207, given.toText(), name)});
    JobSetting s;
    s.kind = QStringLiteral("TRANSFORM");
    s.name = name;
    s.isNumber = isNumber;
    s.number = isNumber ? given.number : 0;
    s.text = isNumber ? QString() : given.toText();
    s.path = text(3).trimmed().toUpper();
    m_job->settings.push_back(s);
    save();
}

} // namespace sandbox
