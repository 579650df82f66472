// What GET_STATUS returns (internal to the Data Pump files): the ku$ objects of the release the
// database plays (KU$_STATUS1010 .. KU$_STATUS1210 with their job description, job status, workers,
// dump files and log entries), built from a job's document. Reading and marking what a handle has
// seen is the caller's part.
#pragma once

#include "sandbox/datapump/JobStore.h"
#include "sandbox/plsql/PlsqlValue.h"
#include "sandbox/storage/DatabaseProfile.h"

#include <QStringList>
#include <vector>

namespace sandbox::datapump {

// A ku$ object of a type the PL/SQL layer knows, its fields in order (missing ones NULL).
plsql::Value composite(const QString &type, const std::vector<plsql::Value> &fields);
// A ku$ collection of elements, numbered from 1.
plsql::Value collection(const QString &type, const std::vector<plsql::Value> &elements);

// The bits of GET_STATUS's mask (KU$_STATUS_WIP, _JOB_DESC, _JOB_STATUS, _JOB_ERROR).
enum StatusMask { kWorkInProgress = 1, kJobDescription = 2, kJobStatus = 4, kJobErrors = 8 };

class StatusBuilder {
public:
    StatusBuilder(const Site &site, const DatabaseProfile &profile);

    // The status of a job for a handle that has read its messages up to seen; apiErrors are the
    // lines of the handle's last failed call, given before the job's own errors.
    plsql::Value status(const Job &j, int mask, qint64 seen, const QStringList &apiErrors) const;
    // The status of no job (a NULL handle): the lines of the session's last failed OPEN or ATTACH.
    plsql::Value noJob(const QStringList &errorLines, int mask) const;

private:
    // "1010", "1020", "1120" or "1210": the suffix of the ku$ types of the release.
    QString typeSuffix() const;
    plsql::Value logEntries(const std::vector<Message> &messages, bool errors, qint64 after) const;
    plsql::Value errorEntries(const Job &j, qint64 seen, const QStringList &apiErrors) const;
    plsql::Value jobDescription(const Job &j) const;
    plsql::Value parameters(const Job &j) const;
    plsql::Value fileText(const Job &j, int type) const;
    plsql::Value jobStatus(const Job &j) const;
    std::vector<plsql::Value> workers(const Job &j, double percent) const;
    plsql::Value dumpFiles(const Job &j) const;

    Site m_site;
    DatabaseProfile m_profile;
    int m_release;
};

} // namespace sandbox::datapump
