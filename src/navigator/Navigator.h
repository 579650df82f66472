// The navigation tree's controller: the session list, filling the tree for a session, the lazy
// listing of directories, the command states of the focused node, pop-up menus, and the manual and
// timed refresh. The tree widget shows its model; the main window owns it.
#pragma once

#include "navigator/NavTreeModel.h"

#include <QObject>
#include <vector>

class QPoint;
class QTreeView;

namespace app {
class TfrmMain;
}

namespace nav {

class Navigator : public QObject {
    Q_OBJECT
public:
    explicit Navigator(app::TfrmMain *main);

    NavTreeModel *model() const { return m_model; }
    QTreeView *tree() const { return m_tree; }
    const std::vector<NavNode *> &SessionNodes() const { return m_sessionNodes; }

    // Adds the block of a connected session, registers it in the session list and focuses it.
    NavNode *AddSessionNode(const db::SessionPtr &session);
    // Removes a session node with its descendants from the tree and the session list.
    void RemoveSessionNode(NavNode *node);

    // Each inserts its group as the first child of the session node and fills it.
    void LoadOwnJobs(const db::SessionPtr &session, NavNode *sessionNode);
    void LoadOtherJobs(const db::SessionPtr &session, NavNode *sessionNode);
    void LoadDirectories(const db::SessionPtr &session, NavNode *sessionNode);

    NavNode *focusedNode() const;
    void focus(NavNode *node);
    // The group child of a node with the given caption, or nullptr.
    static NavNode *childByCaption(const NavNode *parent, const QString &caption);

    // The session of the node's top-level ancestor, or nullptr.
    static db::SessionPtr SessionOfNode(const NavNode *node);
    // The session caption: "Session :: " + user name + "@" + server text, as typed at connect.
    static QString sessionCaption(const QString &userName, const QString &server);

    // Event handlers of the tree and the refresh machinery.
    void tvMainClick();
    void tvMainExpanded(NavNode *node);
    void tvMainMouseDown(const QPoint &pos);
    void tvMainDblClick(NavNode *node);
    void RefreshTree();
    void tRefreshTimer();
    void seRefreshChange(int value);
    // Runs the refresh timer exactly when the refresh rate is above 0 and a session exists.
    void ApplyRefreshTimerRule();

Q_SIGNALS:
    // The focused node changed (also to none).
    void focusChanged(nav::NavNode *node);

private:
    NavNode *appendJob(NavNode *group, int position, const db::SessionPtr &session, const QString &owner,
                       const QString &jobName, const QString &operation, const QString &state, bool showOwner);

    app::TfrmMain *m_main;
    NavTreeModel *m_model;
    QTreeView *m_tree;
    std::vector<NavNode *> m_sessionNodes;
};

} // namespace nav
