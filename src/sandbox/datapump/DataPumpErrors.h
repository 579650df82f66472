// The errors of Data Pump (the DBMS_DATAPUMP calls, the job's work and the dump files), with
// Oracle's codes and message texts in one table. %1, %2, ... in a text take the arguments in order;
// line() builds one "ORA-nnnnn: text" line of a message or of a job's status.
#pragma once

#include "sandbox/sql/OraErrors.h"

#include <QString>

namespace sandbox::datapump::errors {

struct ErrorText {
    int code;
    const char *text;
};

inline constexpr ErrorText kErrorTexts[] = {
    // What a failed DBMS_DATAPUMP call raises.
    {39001, "invalid argument value"},
    {39002, "invalid operation"},
    {39004, "invalid state"},
    {39005, "inconsistent arguments"},
    {39006, "internal error"},
    {31623, "a job is not attached to this session via the specified handle"},
    {31626, "job does not exist"},
    {31627, "API call succeeded but more information is available"},
    {31630, "a job name is required to attach a job for user %1"},
    {31631, "privileges are required"},
    {31634, "job already exists"},
    {31636, "session is already attached to job %1 for user %2"},
    {39211, "unable to retrieve dumpfile information as specified"},
    // The details of a call's failure, and the errors of a job.
    {1, "unique constraint (%1) violated"},
    {1400, "cannot insert NULL into (%1)"},
    {942, "table or view does not exist"},
    {972, "identifier is too long"},
    {1031, "insufficient privileges"},
    {1119, "error in creating database file '%1'"},
    {1917, "user or role '%1' does not exist"},
    {1918, "user '%1' does not exist"},
    {1919, "role '%1' does not exist"},
    {1950, "no privileges on tablespace '%1'"},
    {2019, "connection description for remote database not found"},
    {6512, "at %1"},
    {19721, "Cannot find datafile with absolute file number %1 in tablespace %2"},
    {27037, "unable to obtain file status"},
    {27038, "created file already exists"},
    {28365, "wallet is not open"},
    {29283, "invalid file operation"},
    {29335, "tablespace '%1' is not read only"},
    {29341, "The transportable set is not self-contained"},
    {29349, "tablespace '%1' already exists"},
    {31619, "invalid dump file \"%1\""},
    {31633, "unable to create master table \"%1.%2\""},
    {31639, "unexpected data found"},
    {31640, "unable to open dump file \"%1\" for read"},
    {31641, "unable to create dump file \"%1\""},
    {31643, "unable to close dump file \"%1\""},
    {31655, "no data or metadata objects selected for job"},
    {31665, "mode can only be defaulted for IMPORT and SQL_FILE operations"},
    {31684, "Object type %1 already exists"},
    {31693, "Table data object %1 failed to load/unload and is being skipped due to error:\n%2"},
    {39000, "bad dump file specification"},
    {39016, "Operation not supported when job is in %1 state."},
    {39019, "invalid operation type %1"},
    {39020, "invalid mode type %1"},
    {39021, "Database compatibility version %1 is not supported."},
    {39034, "Table %1 does not exist."},
    {39035, "Data filter %1 has already been specified."},
    {39036, "invalid metadata filter name %1"},
    {39038, "Object path \"%1\" is not supported for %2 jobs."},
    {39040, "Schema expression \"%1\" must identify exactly one schema."},
    {39041, "Filter \"%1\" either identifies all object types or no object types."},
    {39042, "invalid transform name %1"},
    {39045, "invalid metadata remap name %1"},
    {39046, "Metadata remap %1 has already been specified."},
    {39047, "Jobs of type SQL_FILE cannot use multiple execution streams."},
    {39049, "invalid parameter name %1"},
    {39050, "parameter %1 is incompatible with parameter %2"},
    {39051, "parameter %1 specified multiple times"},
    {39053, "parameter or attribute %1 must be defined for a %2 job"},
    {39055, "The %1 feature is not supported in version %2."},
    {39059, "dump file set is incomplete"},
    {39070, "Unable to open the log file."},
    {39071, "Value for %1 is badly formed."},
    {39083, "Object type %1 failed to create with error:\n%2"},
    {39087, "directory name %1 is invalid"},
    {39088, "file name cannot contain a path specification"},
    {39095, "Dump file space has been exhausted: Unable to allocate %1 bytes"},
    {39109, "Unprivileged users may not operate upon other users' schemas"},
    {39123, "Data Pump transportable tablespace job aborted\n%1"},
    {39142, "incompatible version number %1 in dump file \"%2\""},
    {39143, "dump file \"%1\" may be an original export dump file"},
    {39144, "file name parameter must be specified and non-null"},
    {39145, "directory object parameter must be specified and non-null"},
    {39151, "Table %1 exists. All dependent metadata and data will be skipped due to table_exists_action of skip"},
    {39152, "Table %1 exists. Data will be appended to existing table but all dependent metadata will be skipped "
            "due to table_exists_action of append"},
    {39153, "Table %1 exists and has been truncated. Data will be loaded but all dependent metadata will be "
            "skipped due to table_exists_action of truncate"},
    {39161, "Full database jobs require privileges"},
    {39165, "Schema %1 was not found."},
    {39173, "Encrypted data has been stored unencrypted in dump file set."},
    {39174, "Encryption password must be supplied."},
    {39176, "Encryption password is incorrect."},
    {39201, "Dump files are not supported for estimate only jobs."},
    {39205, "Transforms are not supported in transportable jobs."},
    {39207, "Value %1 is invalid for parameter %2."},
    {39208, "Parameter %1 is invalid for %2 jobs."},
    {39209, "Parameter %1 requires privileges."},
};

inline const char *pattern(int code)
{
    for (const ErrorText &e : kErrorTexts)
        if (e.code == code)
            return e.text;
    return "";
}

inline QString argText(const QString &s)
{
    return s;
}
inline QString argText(int n)
{
    return QString::number(n);
}

// "ORA-39207: Value X is invalid for parameter FILESIZE."
template <typename... Args> QString line(int code, const Args &...args)
{
    return ora::line(code, ora::fill(pattern(code), {argText(args)...}));
}

// A frame of the error stack: ORA-06512: at "SYS.DBMS_DATAPUMP", line 4929
inline QString frame(const QString &unit, int packageLine)
{
    return line(6512, QStringLiteral("\"%1\", line %2").arg(unit).arg(packageLine));
}

// The operating system's lines under the ORA- error of a file that is not there, as the server's
// platform writes them.
inline QString fileNotFound(bool windows)
{
    return windows ? QStringLiteral("OSD-04002: unable to open file\nO/S-Error: (OS 2) The system cannot find the file "
                                    "specified.")
                   : QStringLiteral("Linux-x86_64 Error: 2: No such file or directory");
}

// The last line of an error from the server's file layer: "Additional information: 3".
inline QString additionalInformation(int n)
{
    return QStringLiteral("Additional information: %1").arg(n);
}

} // namespace sandbox::datapump::errors
