// Reading the details of a navigation node.
#include "app/NodeDetails.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "files/FileTransfer.h"
#include "monitor/JobCleanup.h"
#include "navigator/CommandStates.h"
#include "navigator/DirListHelper.h"
#include "navigator/NavNode.h"
#include "ui/CommandRunner.h"

#include <QLocale>

namespace app {

namespace {

using Items = QList<QPair<QString, QString>>;

// A view the user may not read (no such table or view, insufficient privileges).
bool refused(const std::exception &e)
{
    const auto *dbe = dynamic_cast<const db::DbError *>(&e);
    return dbe && (dbe->oraCode() == 942 || dbe->oraCode() == 1031);
}

bool running(const QString &state)
{
    static const QStringList states = {QStringLiteral("EXECUTING"), QStringLiteral("COMPLETING"),
                                       QStringLiteral("STOP PENDING"), QStringLiteral("STOPPING")};
    return states.contains(state.toUpper());
}

void readSession(const nav::NavNode *node, NodeDetails &d)
{
    const auto *sess = node->as<nav::TSessNode>();
    const db::SessionPtr &session = sess->OraSession;
    d.title = node->caption;
    d.items << qMakePair(QStringLiteral("User"), session->userName().toUpper())
            << qMakePair(QStringLiteral("Database"), session->server());
    if (session->mode() == db::ConnectMode::SysDba)
        d.items << qMakePair(QStringLiteral("Connected as"), QStringLiteral("SYSDBA"));
    d.items << qMakePair(QStringLiteral("Server version"),
                         session->isConnected() ? session->serverVersion() : QStringLiteral("not connected"));
}

void readJob(const nav::TPumpNode &job, NodeDetails &d)
{
    d.title = QStringLiteral("Job %1.%2").arg(job.Owner, job.JobName);
    const bool own = job.Owner == job.Session->userName().toUpper();
    db::Query q(job.Session, own ? QStringLiteral("select * from user_datapump_jobs where job_name = :job")
                                 : QStringLiteral("select * from dba_datapump_jobs where owner_name = :own "
                                                  "and job_name = :job"));
    if (!own)
        q.bind(QStringLiteral("own"), job.Owner);
    q.bind(QStringLiteral("job"), job.JobName);
    q.open();
    if (q.eof()) {
        d.items << qMakePair(QStringLiteral("Operation"), job.Operation)
                << qMakePair(QStringLiteral("State"), QStringLiteral("no longer listed: the job has ended"));
        return;
    }
    const QString state = q.asString(QStringLiteral("state"));
    d.items << qMakePair(QStringLiteral("Operation"), q.asString(QStringLiteral("operation")).trimmed())
            << qMakePair(QStringLiteral("Mode"), q.asString(QStringLiteral("job_mode")).trimmed())
            << qMakePair(QStringLiteral("State"), state)
            << qMakePair(QStringLiteral("Degree"), q.asString(QStringLiteral("degree")))
            << qMakePair(QStringLiteral("Attached sessions"), q.asString(QStringLiteral("attached_sessions")));
    q.close();
    if (!running(state))
        return;
    // The master process reports the data it moves as a long operation named after the job.
    try {
        db::Query p(job.Session, QStringLiteral("select sofar, totalwork from v$session_longops "
                                                "where username = :own and opname = :job "
                                                "order by start_time desc"));
        p.bind(QStringLiteral("own"), job.Owner);
        p.bind(QStringLiteral("job"), job.JobName);
        p.open();
        if (!p.eof()) {
            d.percentDone = percentOf(p.asFloat(QStringLiteral("sofar")), p.asFloat(QStringLiteral("totalwork")));
            if (d.percentDone >= 0)
                d.items << qMakePair(QStringLiteral("Progress"), QStringLiteral("%1%").arg(d.percentDone));
        }
    } catch (const std::exception &e) {
        if (!refused(e))
            throw;
    }
}

void readDirectory(const nav::TDirNode &dir, NodeDetails &d)
{
    d.title = QStringLiteral("Directory %1").arg(dir.DirName);
    d.items << qMakePair(QStringLiteral("Path"), dir.DirPath);
    QStringList privileges;
    if (dir.Session->mode() == db::ConnectMode::SysDba) {
        privileges << QStringLiteral("READ") << QStringLiteral("WRITE");
    } else {
        // Grants to the user, to PUBLIC and to the roles enabled in the session.
        db::Query q(dir.Session, QStringLiteral("select privilege from all_tab_privs "
                                                "where table_schema = 'SYS' and table_name = :dir "
                                                "and (grantee in (user, 'PUBLIC') "
                                                "or grantee in (select role from session_roles))"));
        q.bind(QStringLiteral("dir"), dir.DirName);
        q.open();
        while (!q.eof()) {
            privileges << q.asString(0);
            q.next();
        }
    }
    d.items << qMakePair(QStringLiteral("Your rights"), directoryRightsText(privileges));
}

void readFile(const nav::NavNode *node, NodeDetails &d)
{
    const nav::TFileNode &file = *node->as<nav::TFileNode>();
    d.title = QStringLiteral("File %1").arg(file.FileName);
    d.items << qMakePair(QStringLiteral("Directory"), file.DirName);
    if (const std::optional<qint64> length = nav::ServerFileLength(file.Session, file.DirName, file.FileName)) {
        const qint64 bytes = *length;
        d.items << qMakePair(
            QStringLiteral("Size"),
            QStringLiteral("%1 bytes (%2)").arg(QLocale::system().toString(bytes), monitor::sizeText(bytes)));
    }
    // The folder is the one the file was listed from.
    const nav::TDirNode *dir = node->parent() ? node->parent()->as<nav::TDirNode>() : nullptr;
    if (dir) {
        if (const std::optional<QString> modified = nav::ServerFileModified(file.Session, dir->DirPath, file.FileName))
            d.items << qMakePair(QStringLiteral("Modified"), *modified);
    }
    const files::FileInfo info = files::dumpFileInfo(file.Session, file.DirName, file.FileName);
    if (info.fileType == 1) {
        d.items << qMakePair(QStringLiteral("Type"), QStringLiteral("Data Pump dump file"));
        d.header = info.text;
        d.header.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        d.header.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        d.header = d.header.trimmed();
    } else if (info.fileType == 2) {
        d.items << qMakePair(QStringLiteral("Type"), QStringLiteral("Classic Export dump file"));
    } else {
        d.items << qMakePair(QStringLiteral("Type"), QStringLiteral("not a dump file"));
    }
}

} // namespace

QString NodeDetails::value(const QString &label) const
{
    for (const auto &item : items)
        if (item.first == label)
            return item.second;
    return {};
}

QString directoryRightsText(const QStringList &privileges)
{
    QStringList rights;
    for (const char *right : {"READ", "WRITE"})
        if (privileges.contains(QLatin1String(right), Qt::CaseInsensitive))
            rights << QLatin1String(right);
    return rights.isEmpty() ? QStringLiteral("none granted") : rights.join(QStringLiteral(", "));
}

int percentOf(double soFar, double totalWork)
{
    if (!(totalWork > 0))
        return -1;
    return qBound(0, int(soFar * 100.0 / totalWork), 100);
}

NodeDetails ReadNodeDetails(const nav::NavNode *node)
{
    NodeDetails d;
    if (!node)
        return d;
    try {
        switch (nav::kindOf(node)) {
        case nav::NodeKind::Session: readSession(node, d); break;
        case nav::NodeKind::Job: readJob(*node->as<nav::TPumpNode>(), d); break;
        case nav::NodeKind::Directory: readDirectory(*node->as<nav::TDirNode>(), d); break;
        case nav::NodeKind::File: readFile(node, d); break;
        default: break;
        }
    } catch (const std::exception &e) {
        d.error = ui::exceptionText(e);
    }
    return d;
}

} // namespace app
