// Questions about Data Pump jobs asked of the job catalogue views.
#include "connect/JobCatalog.h"

#include "db/DbError.h"
#include "db/Query.h"

#include <QHash>

namespace conn {

namespace {

// The view is chosen by owner: another user's job is read from DBA_DATAPUMP_JOBS.
bool ownedBySessionUser(const db::SessionPtr &session, const QString &owner)
{
    return owner.toUpper() == session->userName().toUpper();
}

QString firstText(db::Query &q)
{
    q.open();
    const QString value = q.eof() ? QString() : q.asString(0);
    q.close();
    return value;
}

QString stateOrOperation(const db::SessionPtr &session, const QString &owner, const QString &jobName,
                         const QString &column)
{
    db::Query q(session);
    if (ownedBySessionUser(session, owner)) {
        q.setSql(QStringLiteral("select %1 from user_datapump_jobs where job_name = :jname").arg(column));
    } else {
        q.setSql(QStringLiteral("select %1 from dba_datapump_jobs where owner_name = :jowner and job_name = :jname")
                     .arg(column));
        q.bind(QStringLiteral("jowner"), owner.toUpper());
    }
    q.bind(QStringLiteral("jname"), jobName.toUpper());
    return firstText(q);
}

} // namespace

int JobStateImageIndex(const QString &state)
{
    static const QHash<QString, int> icons = {{QStringLiteral("UNDEFINED"), 91},    {QStringLiteral("COMPLETING"), 92},
                                              {QStringLiteral("DEFINING"), 93},     {QStringLiteral("EXECUTING"), 94},
                                              {QStringLiteral("IDLING"), 95},       {QStringLiteral("NOT RUNNING"), 96},
                                              {QStringLiteral("STOP PENDING"), 97}, {QStringLiteral("STOPPED"), 98},
                                              {QStringLiteral("STOPPING"), 99},     {QStringLiteral("COMPLETED"), 100}};
    return icons.value(state.toUpper(), 91);
}

QString JobState(const db::SessionPtr &session, const QString &owner, const QString &jobName)
{
    const QString state = stateOrOperation(session, owner, jobName, QStringLiteral("state"));
    return state.isEmpty() ? QStringLiteral("UNDEFINED") : state;
}

QString JobOperation(const db::SessionPtr &session, const QString &owner, const QString &jobName)
{
    const QString operation = stateOrOperation(session, owner, jobName, QStringLiteral("operation"));
    if (operation.isEmpty())
        throw db::DbError(QStringLiteral("Unable to retrieve job operation."));
    return operation;
}

bool JobExists(const db::SessionPtr &session, const QString &owner, const QString &jobName)
{
    try {
        db::Query q(session);
        if (ownedBySessionUser(session, owner)) {
            q.setSql(QStringLiteral("select count(1) from user_datapump_jobs where job_name = :jName"));
        } else {
            q.setSql(
                QStringLiteral("select count(1) from dba_datapump_jobs where owner_name = :own and job_name = :jName"));
            q.bind(QStringLiteral("own"), owner.toUpper());
        }
        q.bind(QStringLiteral("jName"), jobName.toUpper());
        q.open();
        const bool exists = !q.eof() && q.asFloat(0) > 0;
        q.close();
        return exists;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace conn
