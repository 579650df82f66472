// tessaro-job: a job file (the JSON the wizards save as a job template) from the shell.
//   script FILE --user NAME --server-version X.Y.Z.W [--role] [--summary | --json]
//       the wizard's stand-alone script (or summary, or every generated text as JSON), no connection
//   script FILE --connect USER@DATABASE [as sysdba] [--password-env VAR] [--summary | --json]
//       the same with the user, version and role read from the session
//   run FILE --connect ... [--job-name NAME] [--encryption-password-env VAR] [--wait [--interval S]]
//       submits the job as the wizard's Finish does and prints its name; --wait follows it to its end
//   status | stop | kill | attach-log JOB --connect ... [--owner NAME]
//       the job monitor's status, stop (master table kept), remove, and log file
//   --help | --version
//       the usage text, or "tessaro-job VERSION", on standard output
// Passwords come from environment variables or the terminal, never from the command line. Exit
// status: 0 done (a job followed by --wait completed), 1 failed (file, connection, server, job), 2 a
// wrong call or a password that cannot be had.
#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

namespace tools {

// What tessaro-job takes from outside its arguments; tests replace the terminal and the waiting.
struct JobToolSeams {
    std::function<std::optional<QString>(const QString &prompt)> askPassword; // default: readHiddenLine
    std::function<void(double seconds)> wait;                                 // default: waitSeconds
};

int runJobTool(const QStringList &arguments, QTextStream &out, QTextStream &err, const JobToolSeams &seams = {});

// The usage text printed after a wrong call.
QString jobToolUsage();

} // namespace tools
