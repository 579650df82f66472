// The rules of the DBMS_DATAPUMP API as tables (internal to the Data Pump files): its routines and
// their formal parameters per release, the names SET_PARAMETER, METADATA_FILTER, DATA_FILTER,
// METADATA_REMAP and METADATA_TRANSFORM take and the releases they came with, the package's
// constants, and the failure a call raises.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace sandbox::datapump {

struct RoutineInfo {
    const char *name;
    const char *formals;    // 10.2 and later
    const char *formals101; // 10.1, when different
    int line;               // line of the package body shown in the error stack
};

// The routine of "DBMS_DATAPUMP.<name>", or null.
const RoutineInfo *routine(const QString &full);
// Its formal parameter names (upper case, in order) on a release (102 for 10.2, ...).
QStringList routineFormals(const RoutineInfo &info, int release);
// "DBMS_DATAPUMP.KU$_STATUS_WIP" is 1.
std::optional<double> packageConstant(const QString &name);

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

// A name of DATA_FILTER or METADATA_TRANSFORM: whether its value is a number, and since when.
struct ValueRule {
    const char *name;
    bool number;
    int since;
};

// The rule of a name on a release, or null when the release does not know the name.
const ParamRule *paramRule(const QString &name, int release);
const ValueRule *dataFilterRule(const QString &name, int release);
const ValueRule *transformRule(const QString &name, int release);
// The names METADATA_FILTER and METADATA_REMAP take on a release.
QStringList metadataFilterNames(int release);
QStringList remapNames(int release);
// The job modes OPEN takes.
bool knownJobMode(const QString &mode);

// 112 for "11.2.0.4.0".
int releaseOf(const QString &version);

// A failed call: the exception the caller sees (the generic code with the package's stack) and
// the detail lines GET_STATUS gives afterwards.
struct ApiFailure {
    int code;
    QString text;
    QStringList details;
};

ApiFailure fail(int code, const QStringList &details = {}, const QStringList &args = {});

// "OWNER"."NAME"
QString quotedName(const QString &owner, const QString &name);

// A file or volume size as Oracle takes it: bytes, or a number with K, M, G (T from 11.2) and an
// optional B. 0 means no limit; -1 a text that is no size.
double sizeInBytes(const QString &text, int release);

} // namespace sandbox::datapump
