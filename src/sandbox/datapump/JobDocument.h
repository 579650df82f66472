// The job document of a sandbox Data Pump job (internal to the Data Pump files): its definition,
// state, progress, planned log lines and messages, kept as one JSON document in the catalogue's
// datapump_jobs row. Loading, saving and dropping a job live here; what moves a job on is in
// JobStore.h.
#pragma once

#include "sandbox/datapump/DataPumpWork.h"
#include "sandbox/datapump/TableLoad.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sandbox {

class SqliteDb;

namespace datapump {

// The ku$ file types of ADD_FILE.
enum FileType { kDumpFile = 1, kLogFile = 3, kSqlFile = 4 };

struct JobFile {
    QString name; // as given, %U expanded for the first file of a set
    QString directory;
    QString size;
    int type = kDumpFile;
};

using JobSetting = Setting;

// A line of the job's log, written when the run reaches its share.
struct PlanLine {
    double at = 0; // fraction of the run when it is written
    QString text;
    int error = 0; // ORA number of an error line
};

// A line GET_STATUS hands out: work in progress, or an error.
struct Message {
    qint64 seq = 0;
    int error = 0; // 0 for work-in-progress lines
    QString text;
};

struct Job {
    QString owner, name, operation, mode, link, version, guid, privs, startTime, state;
    int degree = 1;
    int maxDegree = 1;
    std::vector<JobFile> files;
    std::vector<JobSetting> settings;
    double runMs = 0;    // length of the whole run
    double doneMs = 0;   // run time before the current start
    qint64 runStart = 0; // epoch ms of the current start, 0 when not running
    qint64 stopAt = 0;   // epoch ms when a requested stop takes effect
    bool stopKeep = false;
    double totalBytes = 0;
    int restartCount = 0;
    int errorCount = 0;
    std::vector<PlanLine> plan;
    int planDone = 0;
    std::vector<Message> messages;
    qint64 nextSeq = 1;
    QStringList pendingLog; // LOG_ENTRY lines given before the log file exists
    QString termReason;
    std::vector<TableLoad> loads; // the data phase, table by table
    QJsonObject writer;           // an export writing its rows as it runs: the writer's place
    QStringList setFiles;         // server paths of the finished dump file set
    bool outOfSpace = false;      // (not kept) the set filled up during this look

    // The share of the run done at a time (epoch ms), and now by the sandbox clock.
    double fractionAt(qint64 at) const;
    double fraction() const;
    // Every table's rows are moved and logged, and an export's set is finished.
    bool dataDone() const;
    const JobSetting *setting(const QString &kind, const QString &n) const;
    double numberParam(const QString &n, double fallback) const;
    const JobFile *file(int type) const;
    void message(const QString &text, int error = 0) { messages.push_back({nextSeq++, error, text}); }
    bool isExport() const { return operation == QLatin1String("EXPORT"); }
    bool inState(std::initializer_list<const char *> states) const;
};

QJsonObject toJson(const Job &j);
Job fromJson(const QJsonObject &o);
// The document as the compact JSON text the catalogue keeps.
QString jsonText(const Job &j);
Job fromJsonText(const QString &text);

std::optional<Job> loadJob(SqliteDb &db, const QString &owner, const QString &name);
// Writes the job's row, dropping messages every attached session has read.
void saveJob(SqliteDb &db, Job &j);
// Running jobs have their master process and workers besides the attached clients.
int serverSessions(const Job &j);
// Records the job, as it is now, as the final status of its attached handles.
void finishAttachments(SqliteDb &db, const Job &shown, bool unfinishedOnly);
// Drops the job and its master table. Attached sessions keep their handles until they detach;
// their last GET_STATUS reports how the job ended.
void dropJob(SqliteDb &db, Job &j, const QString &finalState);

} // namespace datapump
} // namespace sandbox
