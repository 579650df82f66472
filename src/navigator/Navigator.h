// The navigation tree's controller: the session list, adding and removing session blocks, the
// focused node and the refresh timer rule. The tree widget shows its model.
#pragma once

#include "navigator/NavTreeModel.h"

#include <QObject>
#include <vector>

class QTreeView;
class QSpinBox;
class QTimer;

namespace nav {

class Navigator : public QObject {
    Q_OBJECT
public:
    // Works on the main window's tree view, refresh-rate field and refresh timer.
    Navigator(QTreeView *tree, QSpinBox *refreshRate, QTimer *refreshTimer, QObject *parent = nullptr);

    NavTreeModel *model() const { return m_model; }
    QTreeView *tree() const { return m_tree; }
    const std::vector<NavNode *> &SessionNodes() const { return m_sessionNodes; }

    // Adds the block of a connected session, registers it in the session list and focuses it.
    NavNode *AddSessionNode(const db::SessionPtr &session);
    // Removes a session node with its descendants from the tree and the session list.
    void RemoveSessionNode(NavNode *node);

    NavNode *focusedNode() const;
    void focus(NavNode *node);

    // The session of the node's top-level ancestor, or nullptr.
    static db::SessionPtr SessionOfNode(const NavNode *node);
    // The session caption: "Session :: " + user name + "@" + server text, as typed at connect.
    static QString sessionCaption(const QString &userName, const QString &server);

    // Runs the refresh timer exactly when the refresh rate is above 0 and a session exists.
    void ApplyRefreshTimerRule();

Q_SIGNALS:
    // The focused node changed (also to none).
    void focusChanged(nav::NavNode *node);

private:
    NavTreeModel *m_model;
    QTreeView *m_tree;
    QSpinBox *m_refreshRate;
    QTimer *m_timer;
    std::vector<NavNode *> m_sessionNodes;
};

} // namespace nav
