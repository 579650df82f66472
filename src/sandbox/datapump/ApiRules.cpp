// The rule tables of the DBMS_DATAPUMP API, per release of the database.
#include "sandbox/datapump/ApiRules.h"

#include "sandbox/datapump/DataPumpErrors.h"

#include <QRegularExpression>

#include <map>

namespace sandbox::datapump {

namespace {

const RoutineInfo kRoutines[] = {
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

const ParamRule kParamRules[] = {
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

const ValueRule kDataFilterRules[] = {{"INCLUDE_ROWS", true, 101},
                                      {"PARTITION_EXPR", false, 101},
                                      {"PARTITION_LIST", false, 101},
                                      {"SAMPLE", true, 102},
                                      {"SUBQUERY", false, 101}};

const ValueRule kTransformRules[] = {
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

// A name known from one release up to (not including) another; 0: still known.
struct NameSpan {
    const char *name;
    int since;
    int until;
};

// 10.2 replaced the name expressions of paths with path lists.
const NameSpan kMetadataFilters[] = {
    {"NAME_EXPR", 101, 0},         {"NAME_LIST", 101, 0},           {"SCHEMA_EXPR", 101, 0},
    {"SCHEMA_LIST", 101, 0},       {"TABLESPACE_EXPR", 101, 0},     {"TABLESPACE_LIST", 101, 0},
    {"INCLUDE_PATH_EXPR", 101, 0}, {"EXCLUDE_PATH_EXPR", 101, 0},   {"INCLUDE_PATH_LIST", 102, 0},
    {"EXCLUDE_PATH_LIST", 102, 0}, {"INCLUDE_NAME_EXPR", 101, 102}, {"EXCLUDE_NAME_EXPR", 101, 102},
    {"VIEWS_AS_TABLES", 121, 0},
};

const NameSpan kRemaps[] = {
    {"REMAP_SCHEMA", 101, 0},
    {"REMAP_TABLESPACE", 101, 0},
    {"REMAP_DATAFILE", 101, 0},
    {"REMAP_TABLE", 111, 0},
};

template <typename Rule, size_t N> const Rule *lastRule(const Rule (&rules)[N], const QString &name, int release)
{
    const Rule *found = nullptr;
    for (const Rule &r : rules)
        if (name == QLatin1String(r.name) && release >= r.since)
            found = &r;
    return found;
}

template <size_t N> QStringList namesOf(const NameSpan (&spans)[N], int release)
{
    QStringList out;
    for (const NameSpan &s : spans)
        if (release >= s.since && (s.until == 0 || release < s.until))
            out << QString::fromLatin1(s.name);
    return out;
}

} // namespace

const RoutineInfo *routine(const QString &full)
{
    const QString name = full.section(QLatin1Char('.'), 1);
    for (const RoutineInfo &r : kRoutines)
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

QStringList routineFormals(const RoutineInfo &info, int release)
{
    QString list = QString::fromLatin1(release < 102 && info.formals101 ? info.formals101 : info.formals);
    // ABORT_STEP, CLUSTER_OK and SERVICE_NAME came with 11.2.
    if (QLatin1String(info.name) == QLatin1String("START_JOB") && release < 112)
        list = QStringLiteral("HANDLE,SKIP_CURRENT");
    return list.split(QLatin1Char(','));
}

std::optional<double> packageConstant(const QString &name)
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

const ParamRule *paramRule(const QString &name, int release)
{
    return lastRule(kParamRules, name, release);
}

const ValueRule *dataFilterRule(const QString &name, int release)
{
    return lastRule(kDataFilterRules, name, release);
}

const ValueRule *transformRule(const QString &name, int release)
{
    return lastRule(kTransformRules, name, release);
}

QStringList metadataFilterNames(int release)
{
    return namesOf(kMetadataFilters, release);
}

QStringList remapNames(int release)
{
    return namesOf(kRemaps, release);
}

bool knownJobMode(const QString &mode)
{
    static const QStringList modes = {QStringLiteral("FULL"), QStringLiteral("SCHEMA"), QStringLiteral("TABLE"),
                                      QStringLiteral("TABLESPACE"), QStringLiteral("TRANSPORTABLE")};
    return modes.contains(mode);
}

int releaseOf(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    return parts.value(0).toInt() * 10 + parts.value(1).toInt();
}

ApiFailure fail(int code, const QStringList &details, const QStringList &args)
{
    QString text = QString::fromLatin1(errors::pattern(code));
    for (const QString &a : args)
        text = text.arg(a);
    return {code, ora::line(code, text), details};
}

QString quotedName(const QString &owner, const QString &name)
{
    return QLatin1Char('"') + owner + QStringLiteral("\".\"") + name + QLatin1Char('"');
}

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

} // namespace sandbox::datapump
