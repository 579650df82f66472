// The blocks that change a running job (start, stop, remove, degree, new dump files, a log message)
// and the decisions around them: what the start/stop button offers in a state, whether the Modify
// page holds a change. Texts only; the monitor window runs them.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace monitor {

// What the start/stop button offers for a job state: "Start Job" (icon 100) for a job that waits to
// run, "Stop Job" (icon 98) for one that runs, nothing (disabled, caption kept) for the states in
// between.
struct StartStopOffer {
    bool start = false;
    QString caption;
    int icon = -1;
};
std::optional<StartStopOffer> startStopOffer(const QString &state);

// "Begin", "  dbms_datapump.stop_job ( handle => :hd, immediate => 1, keep_master => 1, delay => 0);", "End;"
QStringList stopBlockLines();
// The same with keep_master => 0: the master table goes, and the job with it.
QStringList removeBlockLines();
// START_JOB; an import also passes :skip (skip the incomplete actions of the previous run).
QStringList startBlockLines(bool import);
// SET_PARALLEL with :hd and :dg.
QStringList setParallelBlockLines();
// LOG_ENTRY with :hd and :msg.
QStringList logEntryBlockLines();
// A log message as LOG_ENTRY takes it: its first 4000 characters.
QString logEntryMessage(const QString &memo);

// One entry of the "Add New Dump File" row: DIRECTORY:file.
struct NewDumpFile {
    QString directory;
    QString fileName;
};
// The row's text trimmed and split at commas (entries keep their own blanks); each entry splits at
// its first colon; an entry without one is a file name without directory; an empty file name is skipped.
QList<NewDumpFile> parseNewDumpFiles(const QString &rowText);
// True for a size the new-file row may hold: digits only.
bool isWholeNumber(const QString &sizeText);
// The size as ADD_FILE's filesize takes it: empty (NULL) for "0", the number alone for "Bytes", the
// number and the unit for the others ("100MB").
QString NewDumpFileSize(const QString &sizeText, const QString &unit);
// The block that adds the files to the job with :hndl: one ADD_FILE line per entry, names and sizes as
// literals (quotes doubled), the directory upper-cased, an empty size as the bare NULL.
QStringList addFileBlockLines(const QList<NewDumpFile> &files, const QString &size);

// True when the Modify page changes nothing: no new file, the degree as the job reports it, no message.
bool noJobChanges(const QString &newFiles, const QString &degree, const QString &reportedDegree, const QString &memo);

} // namespace monitor
