// Which node-dependent commands the focused navigation node enables.
#pragma once

#include <QStringList>
#include <functional>

namespace nav {

class NavNode;

enum class NodeKind { None, Session, JobGroup, Job, Directory, File, Other };

// The thirteen commands whose state follows the focused node.
const QStringList &nodeDependentCommands();

NodeKind kindOf(const NavNode *node);

// The commands enabled for a node kind. The privilege questions are asked only for kinds that need
// them, and "CREATE PUBLIC DATABASE LINK" only when "CREATE DATABASE LINK" is not held.
QStringList enabledCommands(NodeKind kind, const std::function<bool(const QString &)> &hasPrivilege,
                            const std::function<QString()> &versionPrefix);

} // namespace nav
