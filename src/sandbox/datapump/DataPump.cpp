// DBMS_DATAPUMP of the sandbox: one session's package, its handles and the way into a call. The
// job document is in JobDocument.h, the store and its time in JobStore.h, the API's rule tables in
// ApiRules.h, the calls in DataPumpCall.h and GET_STATUS's objects in StatusBuilder.h.
#include "sandbox/datapump/DataPump.h"

#include "sandbox/SessionContext.h"
#include "sandbox/datapump/ApiRules.h"
#include "sandbox/datapump/DataPumpCall.h"
#include "sandbox/datapump/JobStore.h"
#include "sandbox/storage/SqliteDb.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <limits>

namespace sandbox {

using plsql::Value;

// ---- the package ----

DataPumpPackage::DataPumpPackage(const SessionContext &ctx, QueryRunner runQuery)
    : m_ctx(ctx), m_query(std::move(runQuery))
{
    m_sessionKey = QStringLiteral("%1:%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate64(), 0, 16);
}

DataPumpPackage::~DataPumpPackage()
{
    detachAll();
}

void DataPumpPackage::detachAll()
{
    if (m_handles.empty() || !m_ctx.db)
        return;
    try {
        std::vector<int> handles;
        for (const auto &h : m_handles)
            handles.push_back(h.first);
        for (int h : handles) {
            std::vector<Value> args = {Value::ofNumber(h)};
            std::vector<bool> changed;
            call(QStringLiteral("DBMS_DATAPUMP.DETACH"), args, changed);
        }
    } catch (...) {
        // The session is going; what is left is cleaned up as for an ended process.
    }
}

bool DataPumpPackage::provides(const QString &name)
{
    return name.startsWith(QLatin1String("DBMS_DATAPUMP.")) && datapump::routine(name);
}

std::optional<double> DataPumpPackage::constant(const QString &name)
{
    return datapump::packageConstant(name);
}

bool DataPumpPackage::isFunction(const QString &name)
{
    const QString r = name.section(QLatin1Char('.'), 1);
    return r == QLatin1String("OPEN") || r == QLatin1String("ATTACH") || r == QLatin1String("GET_STATUS");
}

bool DataPumpPackage::isProcedure(const QString &name)
{
    const QString r = name.section(QLatin1Char('.'), 1);
    return r != QLatin1String("OPEN") && r != QLatin1String("ATTACH");
}

QStringList DataPumpPackage::formals(const QString &name) const
{
    const datapump::RoutineInfo *info = datapump::routine(name);
    if (!info)
        return {};
    return datapump::routineFormals(*info, datapump::releaseOf(m_ctx.profile.version));
}

void DataPumpPackage::waitUntil(int handle, double timeoutSeconds, bool forMessages)
{
    const auto it = m_handles.find(handle);
    if (it == m_handles.end())
        return;
    const qint64 deadline =
        timeoutSeconds < 0 ? std::numeric_limits<qint64>::max() : datapump::wallMs() + qint64(timeoutSeconds * 1000);
    for (;;) {
        DataPumpJobs::advanceAll(*m_ctx.db, m_ctx.profile.name, m_ctx.profile.windows);
        const auto rows =
            m_ctx.db->rows(QStringLiteral("SELECT a.seen, a.finished, j.state, j.detail FROM datapump_attach a "
                                          "LEFT JOIN datapump_jobs j ON j.owner_name = a.owner_name AND "
                                          "j.job_name = a.job_name WHERE a.session_key = ? AND a.handle = ?"),
                           {m_sessionKey, handle});
        if (rows.empty() || !rows[0][1].isNull() || rows[0][2].isNull())
            return;
        const QString state = rows[0][2].toString();
        if (state == QLatin1String("NOT RUNNING") || state == QLatin1String("DEFINING")
            || (forMessages && state == QLatin1String("COMPLETING")) || datapump::wallMs() >= deadline)
            return;
        if (forMessages) {
            const datapump::Job j = datapump::fromJsonText(rows[0][3].toString());
            if (j.nextSeq - 1 > rows[0][0].toLongLong())
                return;
        }
        QThread::msleep(50);
    }
}

Value DataPumpPackage::call(const QString &name, std::vector<Value> &args, std::vector<bool> &changed)
{
    const QStringList names = formals(name);
    const bool functionForm = name.endsWith(QLatin1String(".GET_STATUS")) && args.size() <= 3;
    args.resize(size_t(functionForm ? 3 : qMax(names.size(), int(args.size()))));
    // GET_STATUS waits up to its timeout for work-in-progress or error messages (-1: until one
    // comes); WAIT_FOR_JOB until the job ends. Neither holds the database while it waits.
    const int handle = !args.empty() && args[0].kind == Value::Kind::Number ? int(args[0].number) : 0;
    if (name.endsWith(QLatin1String(".GET_STATUS")) && !args[1].isNull() && (int(args[1].toNumber()) & 9)
        && !args[2].isNull() && args[2].toNumber() != 0)
        waitUntil(handle, args[2].toNumber(), true);
    else if (name.endsWith(QLatin1String(".WAIT_FOR_JOB")))
        waitUntil(handle, -1, false);
    DataPumpCall c(*this, name, args, changed);
    return c.run();
}

} // namespace sandbox
