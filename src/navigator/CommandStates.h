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

// The three commands that follow the session list: enabled exactly when a session is open.
const QStringList &sessionListCommands();

// The commands enabled for the focused node kind and the number of open sessions, apart from
// those that depend on the user's privileges.
QStringList enabledCommands(NodeKind kind, int sessionCount, const std::function<QString()> &versionPrefix);
// The privilege-dependent commands (Create New Directory, Create New Database Link) for a node
// kind. The privilege questions are asked only for kinds that offer them, and "CREATE PUBLIC
// DATABASE LINK" only when "CREATE DATABASE LINK" is not held.
QStringList privilegedCommands(NodeKind kind, const std::function<bool(const QString &)> &hasPrivilege);

} // namespace nav
