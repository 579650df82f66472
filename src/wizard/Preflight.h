// The checks a wizard makes when Finish is pressed, before it asks to submit: what the database
// would only tell once the job runs (or fails half-way). Pure: the job's facts come in as a value,
// every catalogue answer through a question; a question that throws makes its line a warning that
// says the point could not be checked.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace wizard {

enum class Outcome { Pass, Warning, Failure };

// One line of the check list.
struct CheckLine {
    QString what; // "Directory DATA_PUMP_DIR", "Dump file DATA_PUMP_DIR:exp01.dmp" ...
    Outcome outcome = Outcome::Pass;
    QString reason; // a short sentence
    bool operator==(const CheckLine &) const = default;
};

// What a wizard's choices say about the job, in the terms of the checks.
struct PreflightJob {
    bool isImport = false;
    QString user;              // the session user in capitals
    QString serverVersion;     // the local server's version prefix, "11.2."
    bool fullRole = false;     // EXP_FULL_DATABASE / IMP_FULL_DATABASE by wizard (or DBA, or SYS)
    QString directory;         // the default directory in capitals; empty when none was given
    QStringList dumpFiles;     // the dump file entries as typed ("DIR:file" or "file"); none for a network
                               // import, an estimate-only export or a sequential device
    QString logFile;           // the log file entry; empty without a log
    QString sqlFile;           // the SQL file entry of a SQL_FILE job; empty otherwise
    QString link;              // the network link; empty for a job on dump files
    QStringList targetSchemas; // import: the schemas the job writes into, after REMAP_SCHEMA
    bool createsUsers = true;  // import: the mode creates missing users from the source (full and schema)
    QString jobName;           // as typed; empty lets the server name the job
    QString objectVersion;     // the VERSION choice: "COMPATIBLE", "LATEST", "10.2.0" ...
    bool operator==(const PreflightJob &) const = default;
};

// The default tablespace of the session user and what the user may use of it.
struct SpaceFacts {
    QString tablespace;               // USER_USERS.DEFAULT_TABLESPACE
    bool unlimitedPrivilege = false;  // UNLIMITED TABLESPACE among the session's privileges
    std::optional<qint64> quotaBytes; // USER_TS_QUOTAS.MAX_BYTES (-1 unlimited); none without a quota row
    qint64 usedBytes = 0;             // USER_TS_QUOTAS.BYTES
    std::optional<qint64> freeBytes;  // the tablespace's free space; none when it cannot be seen
};

// The catalogue questions the checks ask. Names come in capitals, file names as typed.
struct PreflightQuestions {
    std::function<bool(const QString &directory)> directoryExists; // visible in ALL_DIRECTORIES
    // The privileges the session holds on the directory: "READ", "WRITE" (granted to the user, to
    // PUBLIC or to an enabled role).
    std::function<QStringList(const QString &directory)> directoryPrivileges;
    std::function<bool(const QString &directory, const QString &file)> fileExists;
    std::function<void(const QString &link)> pingLink;         // throws when the link does not answer
    std::function<QString(const QString &link)> remoteVersion; // "11.2.0.4.0"
    // The version a dump file was written for, "10.2" style; empty when the file does not tell.
    std::function<QString(const QString &directory, const QString &file)> dumpVersion;
    std::function<bool(const QString &schema)> schemaExists;
    std::function<bool(const QString &privilege)> hasPrivilege; // SESSION_PRIVS
    std::function<bool(const QString &jobName)> jobExists;      // the session user's jobs
    std::function<bool(const QString &name)> objectNameUsed;    // the session user's schema
    std::function<SpaceFacts()> space;
};

// The bytes a master table is given to start with; less than this free or left of a quota and
// the job may not be able to create it.
inline constexpr qint64 masterTableBytes = 1024 * 1024;

// The entries of a file name field (separated by commas), trimmed, blank ones left out.
QStringList FileEntries(const QString &fileNames);
// The name of a file of a %U set: its first member ("exp%U.dmp" gives "exp01.dmp").
QString FirstOfSet(const QString &file);
// "11.2" of "11.2.0.4.0", "11.2." or "11.02.00.04.00"; "10.2" of "10.2.0"; empty for anything else.
QString ReleaseOf(const QString &version);
// Compares two releases of ReleaseOf's form: <0, 0, >0.
int CompareReleases(const QString &a, const QString &b);

// The directory objects the job uses, each with the privileges it needs there.
QList<CheckLine> CheckDirectories(const PreflightJob &job, const PreflightQuestions &ask);
// Export: no dump file exists yet; import: every dump file is there.
QList<CheckLine> CheckDumpFiles(const PreflightJob &job, const PreflightQuestions &ask);
QList<CheckLine> CheckLink(const PreflightJob &job, const PreflightQuestions &ask);
QList<CheckLine> CheckTargetSchemas(const PreflightJob &job, const PreflightQuestions &ask);
QList<CheckLine> CheckJobName(const PreflightJob &job, const PreflightQuestions &ask);
QList<CheckLine> CheckMasterTableSpace(const PreflightJob &job, const PreflightQuestions &ask);
QList<CheckLine> CheckVersions(const PreflightJob &job, const PreflightQuestions &ask);

// Every check, in the order above.
QList<CheckLine> RunPreflight(const PreflightJob &job, const PreflightQuestions &ask);

// The worst outcome of the list (Pass for an empty one).
Outcome WorstOutcome(const QList<CheckLine> &lines);

} // namespace wizard
