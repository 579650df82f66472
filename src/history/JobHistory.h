// The job history: the database forgets a job once its master table is gone, so every job submitted
// from the wizards or tessaro-job is kept here, in a SQLite file in the data folder, with what was
// seen of its end (the monitor, or tessaro-job --wait). Never a password: the script is the saved
// form, which asks for passwords when it runs. Every write is one transaction, so the history
// survives a crash; a file that is not a readable history is set aside and a new one started.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace sandbox {
class SqliteDb;
}

namespace history {

struct HistoryEntry {
    qint64 id = 0;
    QDateTime submitted;  // local time
    QString user;         // as typed at connect, no password
    QString database;     // the server text
    QString operation;    // EXPORT, IMPORT or SQL_FILE
    QString mode;         // FULL, SCHEMA, TABLE, TABLESPACE, TRANSPORTABLE
    QString jobName;      // upper-cased, as the server names it
    QString script;       // the stand-alone script, passwords left for SQL*Plus to ask
    QString templatePath; // the template the job came from, if any
    QString choices;      // the job file (JSON) the wizard or tool made the job from
    QString source;       // "wizard" or "tessaro-job"
    // What was seen of the job's end; an empty state while nothing was.
    QString finalState;
    QDateTime finished;
    qint64 rows = -1;  // -1: not reported
    qint64 bytes = -1; // -1: not reported
    QString error;
    QString messages; // the log lines seen, one per line

    // Seconds from submission to the end seen; -1 while the end is unknown.
    qint64 runSeconds() const { return finished.isValid() ? submitted.secsTo(finished) : -1; }
    bool operator==(const HistoryEntry &) const = default;
};

// What the end of a job looked like to whoever watched it.
struct JobOutcome {
    QString state; // COMPLETED, STOPPED, ... or "ENDED" when the job left the job views unseen
    QDateTime finished;
    qint64 rows = -1;
    qint64 bytes = -1;
    QString error;
    QString messages;
};

class JobHistory {
public:
    // Opens (creating) the history file. A file that cannot be read as a history is renamed to
    // ".damaged" (".damaged2", ...) and a new history is started; setAside() then says so.
    explicit JobHistory(const QString &path = defaultPath());
    ~JobHistory();
    JobHistory(const JobHistory &) = delete;
    JobHistory &operator=(const JobHistory &) = delete;

    // "jobhistory.sqlite" in the data folder.
    static QString defaultPath();
    // The message to show when the file found was set aside; empty otherwise.
    const QString &setAside() const { return m_setAside; }

    // Adds a submitted job; its id.
    qint64 add(const HistoryEntry &entry);
    // Completes the newest entry of that job of the database (job names compared upper-cased) that has
    // no end yet. False when there is none.
    bool complete(const QString &database, const QString &user, const QString &jobName, const JobOutcome &outcome);
    // Every entry, newest first.
    QList<HistoryEntry> entries() const;
    std::optional<HistoryEntry> entry(qint64 id) const;

private:
    void open(const QString &path);
    std::unique_ptr<sandbox::SqliteDb> m_db;
    QString m_setAside;
};

// True when the entry holds the text (case ignored) in its job name, user, database, operation, mode,
// state, template, error or source; every entry matches an empty text.
bool EntryMatches(const HistoryEntry &entry, const QString &text);

// The rows a job's log lines report moved: the sum over its ". . exported" and ". . imported" lines
// ("14 rows", "2 out of 4 rows" counts 2); -1 when no line reports rows.
qint64 RowsInLog(const QString &log);

// The entries as CSV (RFC 4180: a header line, fields with commas, quotes or line breaks quoted,
// quotes doubled), without the script and the choices.
QString toCsv(const QList<HistoryEntry> &entries);

// Records a job: adds the entry, and tells the user (through the interaction seam) when the history
// file had to be set aside. A history that cannot be written never stops the job: the failure is
// told and the job goes on. Returns the id, or 0 when nothing was written.
qint64 RecordSubmission(const HistoryEntry &entry);
// Records the end of a job the same way.
void RecordOutcome(const QString &database, const QString &user, const QString &jobName, const JobOutcome &outcome);

} // namespace history
