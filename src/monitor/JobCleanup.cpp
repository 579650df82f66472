// Jobs left behind and their removal.
#include "monitor/JobCleanup.h"

#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "monitor/JobControl.h"
#include "monitor/JobServices.h"
#include "monitor/StatusBlock.h"
#include "ui/CommandRunner.h"

#include <QLocale>

namespace monitor {

QString leftoverJobsQuery(bool everyUser)
{
    if (everyUser)
        return QStringLiteral(
            "select j.owner_name, j.job_name, j.operation, j.job_mode, j.state,\n"
            "  (select sum(s.bytes) from dba_segments s where s.owner = j.owner_name and s.segment_name = j.job_name)"
            " as master_bytes\n"
            "from dba_datapump_jobs j\n"
            "where j.state in ('NOT RUNNING', 'DEFINING') and j.attached_sessions = 0\n"
            "order by j.owner_name, j.job_name");
    return QStringLiteral("select user as owner_name, j.job_name, j.operation, j.job_mode, j.state,\n"
                          "  (select sum(s.bytes) from user_segments s where s.segment_name = j.job_name)"
                          " as master_bytes\n"
                          "from user_datapump_jobs j\n"
                          "where j.state in ('NOT RUNNING', 'DEFINING') and j.attached_sessions = 0\n"
                          "order by j.job_name");
}

QList<LeftoverJob> LeftoverJobs(const db::SessionPtr &session, bool everyUser)
{
    QList<LeftoverJob> jobs;
    db::Query q(session, leftoverJobsQuery(everyUser));
    q.open();
    while (!q.eof()) {
        LeftoverJob job;
        job.owner = q.asString(QStringLiteral("owner_name"));
        job.jobName = q.asString(QStringLiteral("job_name"));
        job.operation = q.asString(QStringLiteral("operation"));
        job.jobMode = q.asString(QStringLiteral("job_mode"));
        job.state = q.asString(QStringLiteral("state"));
        const QString bytes = q.asString(QStringLiteral("master_bytes"));
        job.masterBytes = bytes.isEmpty() ? -1 : bytes.toLongLong();
        jobs << job;
        q.next();
    }
    return jobs;
}

QString dropMasterTableStatement(const QString &owner, const QString &jobName)
{
    return QStringLiteral("DROP TABLE %1.%2 PURGE").arg(quotedIdentifier(owner), quotedIdentifier(jobName));
}

CleanupOutcome RemoveLeftoverJob(const db::SessionPtr &session, const LeftoverJob &job)
{
    double handle = -1;
    try {
        db::PlSqlBlock attach(session, attachBlockLines().join(QLatin1Char('\n')));
        attach.param(QStringLiteral("jName")).setString(job.jobName);
        attach.param(QStringLiteral("jOwner")).setString(job.owner);
        db::Param &out = attach.param(QStringLiteral("outHandle"));
        out.direction = db::ParamDirection::Out;
        out.type = db::ParamType::Float;
        attach.execute();
        handle = out.asFloat();
    } catch (const std::exception &attachError) {
        // A job that cannot be attached any more is only its master table.
        try {
            db::ParamList none;
            session->connection().execute(dropMasterTableStatement(job.owner, job.jobName), none);
            return {CleanupResult::MasterDropped,
                    QStringLiteral("Master table dropped (the job could not be attached: %1)")
                        .arg(ui::exceptionText(attachError).section(QLatin1Char('\n'), 0, 0))};
        } catch (const std::exception &dropError) {
            return {CleanupResult::Failed, ui::exceptionText(dropError).section(QLatin1Char('\n'), 0, 0)};
        }
    }
    try {
        db::PlSqlBlock remove(session, removeBlockLines().join(QLatin1Char('\n')));
        db::Param &hd = remove.param(QStringLiteral("hd"));
        hd.type = db::ParamType::Float;
        hd.setFloat(handle);
        remove.execute();
    } catch (const std::exception &e) {
        DetachJob(session, handle);
        return {CleanupResult::Failed, ui::exceptionText(e).section(QLatin1Char('\n'), 0, 0)};
    }
    return {CleanupResult::Removed, QStringLiteral("Removed")};
}

QString sizeText(qint64 bytes)
{
    if (bytes < 0)
        return QString();
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace monitor
