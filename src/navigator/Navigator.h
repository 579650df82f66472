// The navigation tree's controller: the session list, filling the tree for a session, the lazy
// listing of directories, the command states of the focused node, pop-up menus, and the manual and
// timed refresh. The tree widget shows its model; the main window owns it.
#pragma once

#include "connect/SessionTree.h"
#include "navigator/NavTreeModel.h"
#include "navigator/RefreshTimer.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <vector>

class QMenu;
class QPoint;
class QTreeView;

namespace ui {
class Shell;
}

namespace nav {

// The state of a job node's job ("UNDEFINED" when the catalogue has no such job).
QString NodeJobState(const TPumpNode &node);

// A node's tool tip: the whole caption when the tree cuts it off, and on a session node the
// server's version (empty when the session is not connected). Empty when there is nothing to tell.
QString nodeToolTip(const QString &caption, bool captionCut, const QString &serverVersion);

// The status bar's notice for jobs that were running or about to run at the previous refresh and
// are no longer listed ("OWNER.NAME" each); empty for none.
QString jobsLeftNotice(const QStringList &jobs);

class Navigator : public QObject, public conn::SessionTree {
    Q_OBJECT
public:
    // The tree view shows the model; the pop-up menus "popConnect", "popJob" and "popFile" open on it.
    Navigator(ui::Shell &shell, QTreeView *tree, const QHash<QString, QMenu *> &popups, QObject *parent = nullptr);

    NavTreeModel *model() const { return m_model; }
    QTreeView *tree() const { return m_tree; }
    const std::vector<NavNode *> &SessionNodes() const { return m_sessionNodes; }
    RefreshTimer &refreshTimer() { return m_refresh; }

    // Set by callers that want the next Refresh View to rebuild the directory lists too.
    bool FullRefreshRequested = false;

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
    // Refreshes every session, also after one of them failed. Returns true when every session was
    // refreshed. Sessions that fail for the first time are reported together by one DbError thrown
    // at the end, after the tree, the focus and the timer are back in order; a session that keeps
    // failing is reported once and marked in its caption until a refresh of it succeeds again.
    bool RefreshTree();
    void tRefreshTimer();
    void seRefreshChange(int value);
    // Runs the refresh timer exactly when the refresh rate is above 0 and a session exists.
    void ApplyRefreshTimerRule() override;
    // Sets the commands that follow the session list; the focused node's commands follow focus
    // changes.
    void ApplyCommandStates() override;

    // The session tree the connect commands work on.
    std::vector<db::SessionPtr> sessions() const override;
    void addSession(const db::SessionPtr &session) override { AddSessionNode(session); }
    db::SessionPtr focusedSessionNodeSession() const override;
    void removeSession(const db::SessionPtr &session) override;
    // True while a refresh rebuilds the tree; focus changes and expansions wait for its end.
    bool refreshing() const { return m_refreshing; }
    // The error of a session node's last refresh, empty when it succeeded.
    QString refreshFailure(const NavNode *sessionNode) const { return m_refreshFailures.value(sessionNode); }
    // What a session node's caption gains while its refresh fails.
    static const QString refreshFailedMark;

Q_SIGNALS:
    // The focused node changed (also to none).
    void focusChanged(nav::NavNode *node);

public:
    // The tool tip of the row at the index (see nodeToolTip); empty when there is none.
    QString toolTip(const QModelIndex &index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // Rebuilds one session's groups; returns the first error met (empty on success). Directories
    // listed and expanded before a full refresh are listed again and stay expanded.
    QString refreshSession(NavNode *sessionNode, bool full);
    // Lists an unlisted directory node into file nodes and expands it; on failure the placeholder
    // comes back, the node is collapsed and the error goes on.
    void listDirectory(NavNode *dirNode);
    // Marks or unmarks a session node after its refresh.
    void setRefreshFailure(NavNode *sessionNode, const QString &error);
    void onCurrentChanged();
    // The jobs of the tree, "OWNER.NAME" each, with the state their caption shows.
    QHash<QString, QString> listedJobs() const;
    NavNode *appendJob(NavNode *group, int position, const db::SessionPtr &session, const QString &owner,
                       const QString &jobName, const QString &operation, const QString &state, bool showOwner);

    ui::Shell &m_shell;
    QHash<QString, QMenu *> m_popups;
    RefreshTimer m_refresh;
    NavTreeModel *m_model;
    QTreeView *m_tree;
    std::vector<NavNode *> m_sessionNodes;
    QHash<const NavNode *, QString> m_refreshFailures;
    bool m_refreshing = false;
};

} // namespace nav
