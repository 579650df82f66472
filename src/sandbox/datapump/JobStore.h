// The job store and its time (internal to the Data Pump files): where a job's files lie, its log,
// and how a running job moves on. A job's progress is a function of the time it has run by the
// sandbox clock; advance() brings one job up to now, writing the log lines due, moving the rows due,
// and stopping or completing it when its time comes. DataPumpJobs::advanceAll (DataPump.h) does
// that for every running job of a database.
#pragma once

#include "sandbox/datapump/JobDocument.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sandbox {

class SqliteDb;

namespace datapump {

// Job time runs by the sandbox clock, which tests may set; housekeeping and waits by the wall clock.
qint64 nowMs();
qint64 wallMs();
// The sandbox clock as a log line shows it ("14:02:11"), and a date as Oracle's default format.
QString clockText();
QString oracleDate(const QDateTime &t);

// Where a job's files lie. The database a job runs in: its name and whether it plays a Windows
// server.
struct Site {
    SqliteDb &db;
    QString databaseName;
    bool windows = false;
};

// A dump file in a directory object, or (no directory) a sequential device named by its server path.
QString serverPathOf(SqliteDb &db, const QString &directory, const QString &file, bool windows);
QString hostPathOf(const Site &site, const QString &directory, const QString &file);
// Server paths of dump files of the job given by their host paths.
QStringList serverPathsOf(const Site &site, const Job &j, const QStringList &hostFiles);
// The name of the nth file of a set named with a %U template.
QString expandU(const QString &name, int n);
// Appends lines to the job's log file, when it has one.
void appendLog(const Site &site, const Job &j, const QStringList &lines);
void removeDumpFiles(const Site &site, const Job &j);

// Brings one job up to now; returns true when anything changed.
bool advance(const Site &site, Job &j);
// The percent done GET_STATUS shows: the data moved, or the share of the run between the plan's
// data lines.
double percentDone(const Job &j);
// The bytes of data the job has moved so far (of its totalBytes).
double bytesDone(const Job &j);

} // namespace datapump
} // namespace sandbox
