// The table of enabled commands by focused node.
#include "navigator/CommandStates.h"
#include "ui/CommandIds.h"

#include "navigator/NavNode.h"

namespace nav {

const QStringList &nodeDependentCommands()
{
    static const QStringList ids = {ui::cmd::actDisc,     ui::cmd::actNewExpJob,  ui::cmd::actNewImpJob,
                                    ui::cmd::actOpenJob,  ui::cmd::actFileInfo,   ui::cmd::actDelJob,
                                    ui::cmd::actCopyFile, ui::cmd::actViewFile,   ui::cmd::actGetFile,
                                    ui::cmd::actPutFile,  ui::cmd::actCopyLocal,  ui::cmd::actNewDir,
                                    ui::cmd::actNewLink,  ui::cmd::actCleanUpJobs};
    return ids;
}

const QStringList &sessionListCommands()
{
    static const QStringList ids = {ui::cmd::actRefresh, ui::cmd::actOpenExp, ui::cmd::actOpenImp,
                                    ui::cmd::actOpenParFile};
    return ids;
}

NodeKind kindOf(const NavNode *node)
{
    if (!node)
        return NodeKind::None;
    if (node->as<TSessNode>())
        return NodeKind::Session;
    if (node->as<TPumpNode>())
        return NodeKind::Job;
    if (node->as<TDirNode>())
        return NodeKind::Directory;
    if (node->as<TFileNode>())
        return NodeKind::File;
    if (!node->payload && node->kind == QLatin1String("Pump job list"))
        return NodeKind::JobGroup;
    return NodeKind::Other;
}

QStringList enabledCommands(NodeKind kind, int sessionCount, const std::function<QString()> &versionPrefix)
{
    QStringList on;
    if (sessionCount > 0)
        on << sessionListCommands();
    switch (kind) {
    case NodeKind::None:
    case NodeKind::Other: return on;
    case NodeKind::Session:
        on << ui::cmd::actDisc << ui::cmd::actNewExpJob << ui::cmd::actNewImpJob << ui::cmd::actCleanUpJobs;
        break;
    case NodeKind::JobGroup: on << ui::cmd::actNewExpJob << ui::cmd::actNewImpJob; break;
    case NodeKind::Job:
        on << ui::cmd::actNewExpJob << ui::cmd::actNewImpJob << ui::cmd::actOpenJob << ui::cmd::actDelJob;
        break;
    case NodeKind::Directory: on << ui::cmd::actPutFile << ui::cmd::actNewExpJob; break;
    case NodeKind::File: {
        static const QStringList withFileInfo = {QStringLiteral("10.2."), QStringLiteral("11.1."),
                                                 QStringLiteral("11.2."), QStringLiteral("12.1.")};
        if (withFileInfo.contains(versionPrefix()))
            on << ui::cmd::actFileInfo;
        on << ui::cmd::actCopyFile << ui::cmd::actViewFile << ui::cmd::actGetFile << ui::cmd::actPutFile
           << ui::cmd::actCopyLocal << ui::cmd::actNewImpJob << ui::cmd::actNewExpJob;
        break;
    }
    }
    return on;
}

QStringList privilegedCommands(NodeKind kind, const std::function<bool(const QString &)> &hasPrivilege)
{
    QStringList on;
    if (kind == NodeKind::None || kind == NodeKind::Other)
        return on;
    if (hasPrivilege(QStringLiteral("CREATE ANY DIRECTORY")))
        on << ui::cmd::actNewDir;
    if (hasPrivilege(QStringLiteral("CREATE DATABASE LINK"))
        || hasPrivilege(QStringLiteral("CREATE PUBLIC DATABASE LINK")))
        on << ui::cmd::actNewLink;
    return on;
}

} // namespace nav
