// Declared parameter lists of the packaged procedures the sandbox knows.
#include "sandbox/plsql/PackageSignatures.h"

#include <QStringList>

namespace sandbox::PackageSignatures {

namespace {

// One declaration, valid on releases whose major version lies in the inclusive range [sinceMajor,
// untilMajor]. Example: START_JOB has two entries, 10–10 and 11–99, so release 10 gets two
// parameters and release 12 gets five.
struct Signature {
    const char *package;
    const char *procedure;
    const char *parameters; // "NAME TYPE [OUT|IN OUT]" separated by ','
    int sinceMajor;
    int untilMajor;
};

// Oracle's declarations (PL/SQL Packages and Types Reference); overloads share one entry.
const Signature signatures[] = {
    {"DBMS_DATAPUMP", "OPEN",
     "OPERATION VARCHAR2, JOB_MODE VARCHAR2, REMOTE_LINK VARCHAR2, JOB_NAME VARCHAR2, "
     "VERSION VARCHAR2, COMPRESSION NUMBER",
     10, 99},
    {"DBMS_DATAPUMP", "ATTACH", "JOB_NAME VARCHAR2, JOB_OWNER VARCHAR2", 10, 99},
    {"DBMS_DATAPUMP", "DETACH", "HANDLE NUMBER", 10, 99},
    {"DBMS_DATAPUMP", "ADD_FILE",
     "HANDLE NUMBER, FILENAME VARCHAR2, DIRECTORY VARCHAR2, FILESIZE VARCHAR2, "
     "FILETYPE NUMBER, REUSEFILE NUMBER",
     10, 99},
    {"DBMS_DATAPUMP", "SET_PARAMETER", "HANDLE NUMBER, NAME VARCHAR2, VALUE VARCHAR2", 10, 99},
    {"DBMS_DATAPUMP", "SET_PARALLEL", "HANDLE NUMBER, DEGREE NUMBER", 10, 99},
    {"DBMS_DATAPUMP", "METADATA_FILTER", "HANDLE NUMBER, NAME VARCHAR2, VALUE VARCHAR2, OBJECT_PATH VARCHAR2", 10, 99},
    {"DBMS_DATAPUMP", "DATA_FILTER",
     "HANDLE NUMBER, NAME VARCHAR2, VALUE VARCHAR2, TABLE_NAME VARCHAR2, "
     "SCHEMA_NAME VARCHAR2",
     10, 99},
    {"DBMS_DATAPUMP", "METADATA_REMAP",
     "HANDLE NUMBER, NAME VARCHAR2, OLD_VALUE VARCHAR2, VALUE VARCHAR2, "
     "OBJECT_TYPE VARCHAR2",
     10, 99},
    {"DBMS_DATAPUMP", "METADATA_TRANSFORM", "HANDLE NUMBER, NAME VARCHAR2, VALUE VARCHAR2, OBJECT_TYPE VARCHAR2", 10,
     99},
    {"DBMS_DATAPUMP", "START_JOB", "HANDLE NUMBER, SKIP_CURRENT NUMBER", 10, 10},
    {"DBMS_DATAPUMP", "START_JOB",
     "HANDLE NUMBER, SKIP_CURRENT NUMBER, ABORT_STEP NUMBER, CLUSTER_OK NUMBER, "
     "SERVICE_NAME VARCHAR2",
     11, 99},
    {"DBMS_DATAPUMP", "STOP_JOB", "HANDLE NUMBER, IMMEDIATE NUMBER, KEEP_MASTER NUMBER, DELAY NUMBER", 10, 99},
    {"DBMS_DATAPUMP", "LOG_ENTRY", "HANDLE NUMBER, MESSAGE VARCHAR2, LOG_FILE_ONLY NUMBER", 10, 99},
    {"DBMS_DATAPUMP", "GET_STATUS",
     "HANDLE NUMBER, MASK NUMBER, TIMEOUT NUMBER, JOB_STATE VARCHAR2 OUT, "
     "STATUS OBJECT OUT",
     10, 99},
    {"DBMS_DATAPUMP", "WAIT_FOR_JOB", "HANDLE NUMBER, JOB_STATE VARCHAR2 OUT", 10, 99},
    {"DBMS_DATAPUMP", "GET_DUMPFILE_INFO",
     "FILENAME VARCHAR2, DIRECTORY VARCHAR2, INFO_TABLE OBJECT OUT, "
     "FILETYPE NUMBER OUT",
     10, 99},
    {"DBMS_FILE_TRANSFER", "COPY_FILE",
     "SOURCE_DIRECTORY_OBJECT VARCHAR2, SOURCE_FILE_NAME VARCHAR2, "
     "DESTINATION_DIRECTORY_OBJECT VARCHAR2, DESTINATION_FILE_NAME VARCHAR2",
     10, 99},
    {"DBMS_FILE_TRANSFER", "GET_FILE",
     "SOURCE_DIRECTORY_OBJECT VARCHAR2, SOURCE_FILE_NAME VARCHAR2, "
     "SOURCE_DATABASE VARCHAR2, DESTINATION_DIRECTORY_OBJECT VARCHAR2, "
     "DESTINATION_FILE_NAME VARCHAR2",
     10, 99},
    {"DBMS_FILE_TRANSFER", "PUT_FILE",
     "SOURCE_DIRECTORY_OBJECT VARCHAR2, SOURCE_FILE_NAME VARCHAR2, "
     "DESTINATION_DIRECTORY_OBJECT VARCHAR2, DESTINATION_FILE_NAME VARCHAR2, "
     "DESTINATION_DATABASE VARCHAR2",
     10, 99},
    {"UTL_FILE", "FOPEN", "LOCATION VARCHAR2, FILENAME VARCHAR2, OPEN_MODE VARCHAR2, MAX_LINESIZE NUMBER", 0, 99},
    {"UTL_FILE", "FCLOSE", "FILE OBJECT IN OUT", 0, 99},
    {"UTL_FILE", "FCLOSE_ALL", "", 0, 99},
    {"UTL_FILE", "GET_LINE", "FILE OBJECT, BUFFER VARCHAR2 OUT, LEN NUMBER", 0, 99},
    {"UTL_FILE", "PUT_LINE", "FILE OBJECT, BUFFER VARCHAR2, AUTOFLUSH NUMBER", 0, 99},
    {"UTL_FILE", "GET_RAW", "FILE OBJECT, BUFFER BLOB OUT, LEN NUMBER", 0, 99},
    {"UTL_FILE", "PUT_RAW", "FILE OBJECT, BUFFER BLOB, AUTOFLUSH NUMBER", 0, 99},
    {"UTL_FILE", "FREMOVE", "LOCATION VARCHAR2, FILENAME VARCHAR2", 0, 99},
    {"DBMS_LOB", "FILEOPEN", "FILE_LOC OBJECT IN OUT, OPEN_MODE NUMBER", 0, 99},
    {"DBMS_LOB", "FILECLOSE", "FILE_LOC OBJECT IN OUT", 0, 99},
    {"DBMS_LOB", "READ", "LOB_LOC OBJECT, AMOUNT NUMBER IN OUT, OFFSET NUMBER, BUFFER BLOB OUT", 0, 99},
    {"DBMS_LOB", "GETLENGTH", "LOB_LOC OBJECT", 0, 99},
};

// Parses one "NAME TYPE [mode]" part. simplified() trims the part and collapses its spaces, so "
// FILE OBJECT IN OUT" gives the words FILE, OBJECT, IN and OUT.
db::Param parameter(const QString &text)
{
    const QStringList words = text.simplified().split(QLatin1Char(' '));
    db::Param p;
    p.name = words.value(0);
    const QString type = words.value(1);
    // Only NUMBER (as Float), BLOB and CLOB are mapped. VARCHAR2, OBJECT and any other type keep
    // db::Param's default type.
    if (type == QLatin1String("NUMBER"))
        p.type = db::ParamType::Float;
    else if (type == QLatin1String("BLOB"))
        p.type = db::ParamType::Blob;
    else if (type == QLatin1String("CLOB"))
        p.type = db::ParamType::Clob;
    // The words after the type are joined back together, so "IN OUT" compares as one string. A
    // part with no mode, or any other mode text, keeps the default direction.
    const QString mode = words.mid(2).join(QLatin1Char(' '));
    if (mode == QLatin1String("OUT"))
        p.direction = db::ParamDirection::Out;
    else if (mode == QLatin1String("IN OUT"))
        p.direction = db::ParamDirection::InOut;
    return p;
}

} // namespace

// The first entry matching the package, the procedure and the release range wins. Names compare
// exactly, so callers must pass upper case.
std::optional<db::ParamList> find(const QString &package, const QString &procedure, const DatabaseProfile &profile)
{
    const int major = profile.majorVersion();
    // Example: at release 9 DBMS_DATAPUMP.OPEN is skipped because its range starts at 10, while
    // the UTL_FILE entries start at 0 and still match.
    for (const Signature &s : signatures) {
        if (package != QLatin1String(s.package) || procedure != QLatin1String(s.procedure) || major < s.sinceMajor
            || major > s.untilMajor)
            continue;
        db::ParamList params;
        // SkipEmptyParts makes FCLOSE_ALL's empty string give an empty list rather than nullopt. A
        // trailing comma would add nothing either.
        for (const QString &part : QString::fromLatin1(s.parameters).split(QLatin1Char(','), Qt::SkipEmptyParts))
            params.push_back(parameter(part));
        return params;
    }
    return std::nullopt;
}

} // namespace sandbox::PackageSignatures

namespace sandbox::PackageSignatures {

// Walks the table in its order and keeps each name once. At release 11 the second START_JOB entry
// is in range, and START_JOB is listed at the position of the first entry that matches.
QStringList procedures(const QString &package, const DatabaseProfile &profile)
{
    const int major = profile.majorVersion();
    QStringList out;
    for (const Signature &s : signatures)
        if (package == QLatin1String(s.package) && major >= s.sinceMajor && major <= s.untilMajor
            && !out.contains(QLatin1String(s.procedure)))
            out << QString::fromLatin1(s.procedure);
    return out;
}

} // namespace sandbox::PackageSignatures
