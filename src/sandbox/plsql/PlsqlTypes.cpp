// Oracle's Data Pump object and collection types, with their fields in declared order.
#include "sandbox/plsql/PlsqlTypes.h"

#include <vector>

namespace sandbox::plsql::PlsqlTypes {

namespace {

// Both log line types, KU$_LOGLINE1010 and KU$_LOGLINE1020, take this same field list.
const QString logLine = QStringLiteral("LOGLINENUMBER,ERRORNUMBER,LOGTEXT");
// This is the base field list of the worker status types. The later versions append their extra
// fields to the end of it, so these fields always come first.
const QString workerStatus =
    QStringLiteral("WORKER_NUMBER,PROCESS_NAME,STATE,SCHEMA,NAME,OBJECT_TYPE,PARTITION,COMPLETED_OBJECTS,TOTAL_OBJECTS,"
                   "COMPLETED_ROWS,COMPLETED_BYTES,PERCENT_DONE");
const QString jobStatus = QStringLiteral(
    "JOB_NAME,OPERATION,JOB_MODE,BYTES_PROCESSED,TOTAL_BYTES,PERCENT_DONE,DEGREE,ERROR_COUNT,STATE,PHASE,"
    "RESTART_COUNT,WORKER_STATUS_LIST,FILES");
// Only KU$_JOBDESC1010 uses this list; the 1020, 1210 and unversioned job descriptions share
// jobDesc1020.
const QString jobDesc1010 = QStringLiteral(
    "JOB_NAME,GUID,OPERATION,JOB_MODE,REMOTE_LINK,OWNER,INSTANCE,DB_VERSION,CREATOR_PRIVS,START_TIME,MAX_DEGREE,"
    "LOG_FILE,SQL_FILE,PARAMS");
const QString jobDesc1020 = QStringLiteral(
    "JOB_NAME,GUID,OPERATION,JOB_MODE,REMOTE_LINK,OWNER,PLATFORM,EXP_PLATFORM,GLOBAL_NAME,EXP_GLOBAL_NAME,INSTANCE,"
    "DB_VERSION,EXP_DB_VERSION,SCN,CREATOR_PRIVS,START_TIME,EXP_START_TIME,TERM_REASON,MAX_DEGREE,LOG_FILE,SQL_FILE,"
    "PARAMS");
const QString status = QStringLiteral("MASK,WIP,JOB_DESCRIPTION,JOB_STATUS,ERROR");

// This builds the table for find. object() splits a comma list into field names in order and
// leaves elementType empty. table() marks a collection with no fields and records its element
// type's name, which find can look up in turn.
std::vector<TypeInfo> makeTypes()
{
    std::vector<TypeInfo> types;
    auto object = [&](const char *name, const QString &fields) {
        types.push_back({QString::fromLatin1(name), false, fields.split(QLatin1Char(',')), QString()});
    };
    auto table = [&](const char *name, const char *element) {
        types.push_back({QString::fromLatin1(name), true, {}, QString::fromLatin1(element)});
    };
    object("KU$_LOGLINE1010", logLine);
    object("KU$_LOGLINE1020", logLine);
    table("KU$_LOGENTRY1010", "KU$_LOGLINE1010");
    table("KU$_LOGENTRY1020", "KU$_LOGLINE1020");
    // The unversioned KU$_LOGENTRY holds the 1010 log line, not the 1020 one.
    table("KU$_LOGENTRY", "KU$_LOGLINE1010");
    object("KU$_WORKERSTATUS1010", workerStatus);
    // For example, KU$_WORKERSTATUS1020 ends with DEGREE after PERCENT_DONE, giving 13 fields in
    // all.
    object("KU$_WORKERSTATUS1020", workerStatus + QStringLiteral(",DEGREE"));
    object("KU$_WORKERSTATUS1120", workerStatus + QStringLiteral(",DEGREE,INSTANCE_ID"));
    object("KU$_WORKERSTATUS1210", workerStatus + QStringLiteral(",DEGREE,INSTANCE_ID,INSTANCE_NAME,HOST_NAME"));
    table("KU$_WORKERSTATUSLIST1010", "KU$_WORKERSTATUS1010");
    table("KU$_WORKERSTATUSLIST1020", "KU$_WORKERSTATUS1020");
    table("KU$_WORKERSTATUSLIST1120", "KU$_WORKERSTATUS1120");
    table("KU$_WORKERSTATUSLIST1210", "KU$_WORKERSTATUS1210");
    object("KU$_DUMPFILE1010", QStringLiteral("FILE_NAME,FILE_TYPE,FILE_SIZE,FILE_BYTES_WRITTEN"));
    table("KU$_DUMPFILESET1010", "KU$_DUMPFILE1010");
    object("KU$_PARAMVALUE1010", QStringLiteral("PARAM_NAME,PARAM_OP,PARAM_TYPE,PARAM_LENGTH,PARAM_VALUE_N,"
                                                "PARAM_VALUE_T"));
    table("KU$_PARAMVALUES1010", "KU$_PARAMVALUE1010");
    // All five job status names get the same field list, and so do the five status names below.
    for (const char *name :
         {"KU$_JOBSTATUS1010", "KU$_JOBSTATUS1020", "KU$_JOBSTATUS1120", "KU$_JOBSTATUS1210", "KU$_JOBSTATUS"})
        object(name, jobStatus);
    object("KU$_JOBDESC1010", jobDesc1010);
    for (const char *name : {"KU$_JOBDESC1020", "KU$_JOBDESC1210", "KU$_JOBDESC"})
        object(name, jobDesc1020);
    for (const char *name : {"KU$_STATUS1010", "KU$_STATUS1020", "KU$_STATUS1120", "KU$_STATUS1210", "KU$_STATUS"})
        object(name, status);
    object("KU$_DUMPFILE_ITEM", QStringLiteral("ITEM_CODE,VALUE"));
    table("KU$_DUMPFILE_INFO", "KU$_DUMPFILE_ITEM");
    return types;
}

} // namespace

const TypeInfo *find(const QString &name)
{
    // The vector is built on the first call and kept for the rest of the program, so the returned
    // pointers stay valid. The lookup is a linear scan with an exact, case-sensitive match, so a
    // lower-case name such as ku$_status returns nullptr.
    static const std::vector<TypeInfo> types = makeTypes();
    for (const TypeInfo &t : types)
        if (t.name == name)
            return &t;
    return nullptr;
}

} // namespace sandbox::plsql::PlsqlTypes
