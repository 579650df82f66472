// The command line of tessaro-job as one value: the command, its job file or job name, the
// connection and the options. Parsing is pure (no environment, no terminal): a wrong call gives the
// message tessaro-job prints before its usage text, and a password is never taken from it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tools {

enum class JobCommandKind { Script, Run, Status, Stop, Kill, AttachLog, History, Cleanup };

// "USER@DATABASE [as sysdba]".
struct ConnectTarget {
    QString user;
    QString database;
    bool sysdba = false;
    bool operator==(const ConnectTarget &) const = default;
};

struct JobCommand {
    JobCommandKind kind = JobCommandKind::Script;
    QString file;    // script and run: the job file
    QString jobName; // status, stop, kill, attach-log: the job as named on the server
    std::optional<ConnectTarget> connect;
    QString passwordEnv; // the variable holding the session password; empty: asked on the terminal

    // script without a connection: the session facts given by hand.
    QString user;
    QString serverVersion;
    bool role = false;
    bool summary = false;
    bool json = false;
    bool parfile = false; // script: the expdp/impdp parameter file instead
    // script and run: "export" or "import" for a parameter file that does not tell; empty otherwise.
    QString jobKind;

    // run.
    std::optional<QString> jobNameOverride; // --job-name: replaces the file's job name
    // run and attach-log: follow the job to its end, reading every intervalSeconds.
    bool wait = false;
    double intervalSeconds = 2;
    QString encryptionPasswordEnv;

    // status, stop, kill, attach-log: the job's owner; empty for the session user.
    QString owner;

    // history: the search text and the CSV form.
    QString search;
    bool csv = false;
    // cleanup: the jobs to remove (empty: every job listed) and the confirmation.
    QStringList cleanupJobs;
    bool yes = false;

    bool operator==(const JobCommand &) const = default;
};

struct ParsedJobCommand {
    std::optional<JobCommand> command;
    QString error; // set when command is not
};

ParsedJobCommand parseJobCommand(const QStringList &arguments);

// "scott@SANDBOX", "sys@ORCL as sysdba": the target, or nullopt when the text is not of that form.
std::optional<ConnectTarget> parseConnectTarget(const QString &text);

} // namespace tools
