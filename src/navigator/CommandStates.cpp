// The table of enabled commands by focused node.
#include "navigator/CommandStates.h"

#include "navigator/NavNode.h"

namespace nav {

const QStringList &nodeDependentCommands()
{
    static const QStringList ids = {QStringLiteral("actDisc"),     QStringLiteral("actNewExpJob"), QStringLiteral("actNewImpJob"),
                                    QStringLiteral("actOpenJob"),  QStringLiteral("actFileInfo"),  QStringLiteral("actDelJob"),
                                    QStringLiteral("actCopyFile"), QStringLiteral("actViewFile"),  QStringLiteral("actGetFile"),
                                    QStringLiteral("actPutFile"),  QStringLiteral("actCopyLocal"), QStringLiteral("actNewDir"),
                                    QStringLiteral("actNewLink")};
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

QStringList enabledCommands(NodeKind kind, const std::function<QString()> &versionPrefix)
{
    QStringList on;
    switch (kind) {
    case NodeKind::None:
    case NodeKind::Other:
        return on;
    case NodeKind::Session:
        on << QStringLiteral("actDisc") << QStringLiteral("actNewExpJob") << QStringLiteral("actNewImpJob");
        break;
    case NodeKind::JobGroup:
        on << QStringLiteral("actNewExpJob") << QStringLiteral("actNewImpJob");
        break;
    case NodeKind::Job:
        on << QStringLiteral("actNewExpJob") << QStringLiteral("actNewImpJob") << QStringLiteral("actOpenJob")
           << QStringLiteral("actDelJob");
        break;
    case NodeKind::Directory:
        on << QStringLiteral("actPutFile") << QStringLiteral("actNewExpJob");
        break;
    case NodeKind::File: {
        static const QStringList withFileInfo = {QStringLiteral("10.2."), QStringLiteral("11.1."), QStringLiteral("11.2."),
                                                 QStringLiteral("12.1.")};
        if (withFileInfo.contains(versionPrefix()))
            on << QStringLiteral("actFileInfo");
        on << QStringLiteral("actCopyFile") << QStringLiteral("actViewFile") << QStringLiteral("actGetFile")
           << QStringLiteral("actPutFile") << QStringLiteral("actCopyLocal") << QStringLiteral("actNewImpJob")
           << QStringLiteral("actNewExpJob");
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
        on << QStringLiteral("actNewDir");
    if (hasPrivilege(QStringLiteral("CREATE DATABASE LINK")) || hasPrivilege(QStringLiteral("CREATE PUBLIC DATABASE LINK")))
        on << QStringLiteral("actNewLink");
    return on;
}

} // namespace nav
