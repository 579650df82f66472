// Filling and refreshing the navigation tree; command states of the focused node.
#include "navigator/Navigator.h"
#include "ui/CommandIds.h"

#include "connect/JobCatalog.h"
#include "connect/Probes.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "navigator/CommandStates.h"
#include "navigator/DirListHelper.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <algorithm>
#include <functional>

namespace nav {

namespace {
// Kind text given to both job groups, the user's own and the other users'.
const QString jobListKind = QStringLiteral("Pump job list");
// Caption of the directory group, also used as its kind text; refreshSession tells that group
// apart from the job groups by this caption.
const QString directoriesCaption = QStringLiteral("Accessible Directories");
// Caption of the placeholder child a directory node holds until it is listed; isUnlistedDirectory
// and the relisting after a failed listing both use it.
const QString loadingCaption = QStringLiteral("Loading...");

// A directory node that still holds only its placeholder.
bool isUnlistedDirectory(const NavNode *node)
{
    // A null node gives false, so callers may pass a lookup result directly. Only a node of kind
    // "Directory" whose single child carries the placeholder caption counts.
    return node && node->kind == QLatin1String("Directory") && node->childCount() == 1
           && node->child(0)->caption == loadingCaption;
}

// What identifies a node across a rebuild of its group: jobs by owner and name, directories and
// files by name, nodes without payload by caption.
QString nodeKey(const NavNode *node)
{
    // The prefixes keep keys of different kinds apart: job HR.EXP1 gives "job:HR.EXP1", while a
    // directory named EXP1 gives "dir:EXP1".
    if (const auto *job = node->as<TPumpNode>())
        return QStringLiteral("job:") + job->Owner + QLatin1Char('.') + job->JobName;
    if (const auto *dir = node->as<TDirNode>())
        return QStringLiteral("dir:") + dir->DirName;
    if (const auto *file = node->as<TFileNode>())
        return QStringLiteral("file:") + file->FileName;
    // Group nodes have no payload, so they match by caption; the own-job group's caption contains
    // the user name.
    return QStringLiteral("node:") + node->caption;
}

// Searches direct children only and returns the first match, so siblings with equal keys resolve
// to the earliest row.
NavNode *childByKey(const NavNode *parent, const QString &key)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (nodeKey(parent->child(i)) == key)
            return parent->child(i);
    return nullptr;
}

// Sets a flag for the life of a scope.
class FlagScope {
public:
    // RefreshTree holds m_refreshing true with this. The destructor clears it even when a refresh
    // step throws. It always sets false rather than the earlier value; RefreshTree returns before
    // this when already refreshing.
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};
} // namespace

// Appended to the session caption by setRefreshFailure while the session's last refresh failed.
const QString Navigator::refreshFailedMark = QStringLiteral(" (refresh failed)");

// The model is created with this navigator as parent, so both share a lifetime.
Navigator::Navigator(ui::Shell &shell, QTreeView *tree, const QHash<QString, QMenu *> &popups, QObject *parent)
    : QObject(parent), m_shell(shell), m_popups(popups), m_model(new NavTreeModel(this)), m_tree(tree)
{
    // Timer ticks, expansions and double clicks run their handlers through ui::runCommand. The
    // context menu request calls its handler directly.
    connect(&m_refresh.timer(), &ui::Timer::timeout, this, [this] { ui::runCommand([this] { tRefreshTimer(); }); });
    m_tree->setModel(m_model);
    // Column 1 holds the kind text, which is never shown.
    m_tree->setColumnHidden(1, true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Long captions scroll sideways instead of being cut short.
    m_tree->header()->setStretchLastSection(false);
    // With no stretch and resize to contents, column 0 is as wide as the widest caption; toolTip
    // relies on this to detect cut captions.
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The selection model exists only once a model is set, so this connect must follow setModel.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &Navigator::onCurrentChanged);
    // Tool tip events are delivered to the viewport, not to the tree itself, so the filter sits
    // there.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        // The node is looked up from the index only when the command runs.
        ui::runCommand([this, index] { tvMainExpanded(m_model->nodeOf(index)); });
    });
    connect(m_tree, &QTreeView::customContextMenuRequested, this, [this](const QPoint &pos) { tvMainMouseDown(pos); });
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        ui::runCommand([this, index] { tvMainDblClick(m_model->nodeOf(index)); });
    });
    // Names absent from the hash give a null menu and are skipped.
    for (const QString &name : {QStringLiteral("popConnect"), QStringLiteral("popJob"), QStringLiteral("popFile")}) {
        QMenu *menu = m_popups.value(name);
        if (!menu)
            continue;
        // The timer stops while a pop-up is open, so no tick rebuilds rows under the menu. On
        // hide, the rule decides whether it runs again.
        connect(menu, &QMenu::aboutToShow, this, [this] { m_refresh.timer().stop(); });
        connect(menu, &QMenu::aboutToHide, this, [this] { ApplyRefreshTimerRule(); });
    }
}

bool Navigator::eventFilter(QObject *watched, QEvent *e)
{
    // The type first: the viewport also reports to its filters while the tree is being destroyed,
    // when the tree may no longer be asked for anything.
    if (e->type() != QEvent::ToolTip || watched != m_tree->viewport())
        return QObject::eventFilter(watched, e);
    // This cast holds because only ToolTip events reach this point.
    const auto *help = static_cast<QHelpEvent *>(e);
    const QModelIndex index = m_tree->indexAt(help->pos());
    const QString tip = toolTip(index);
    // An empty tip hides any tip already shown. Returning true in both cases keeps the view's
    // default tool tip handling out.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, m_tree->viewport(), m_tree->visualRect(index));
    return true;
}

QString Navigator::toolTip(const QModelIndex &index) const
{
    // Without a node there is nothing to tell.
    const NavNode *node = m_model->nodeOf(index);
    if (!node)
        return {};
    // The column is as wide as the widest caption and scrolls sideways: a caption is cut where it
    // starts left of the view or ends right of it.
    const QRect rect = m_tree->visualRect(index);
    // Example: the view is 300 px wide and a caption starts at x=40 with a hint width of 280.
    // Since 40+280=320>300, it counts as cut.
    const bool cut =
        rect.left() < 0 || rect.left() + m_tree->sizeHintForIndex(index).width() > m_tree->viewport()->width();
    const auto *sess = node->as<TSessNode>();
    // Only a connected session node asks for the server version; every other node passes an empty
    // one.
    const QString version =
        sess && sess->OraSession && sess->OraSession->isConnected() ? sess->OraSession->serverVersion() : QString();
    return nodeToolTip(node->caption, cut, version);
}

QHash<QString, QString> Navigator::listedJobs() const
{
    QHash<QString, QString> jobs;
    // Walks two levels below each session node, groups and then their children. Only children with
    // a job payload count, so directory nodes add nothing.
    for (const NavNode *sessionNode : m_sessionNodes)
        for (int g = 0; g < sessionNode->childCount(); ++g) {
            const NavNode *group = sessionNode->child(g);
            for (int j = 0; j < group->childCount(); ++j)
                if (const auto *job = group->child(j)->as<TPumpNode>()) {
                    const QString &caption = group->child(j)->caption;
                    // The state is read back from the caption appendJob built: "EXPORT::EXP1
                    // (executing)" gives "executing". A caption without '(' maps to an empty
                    // state.
                    const int open = int(caption.lastIndexOf(QLatin1Char('(')));
                    // A job listed twice yields one key; insert keeps the value of the last one
                    // met.
                    jobs.insert(job->Owner + QLatin1Char('.') + job->JobName,
                                open < 0 ? QString() : caption.mid(open + 1).chopped(1));
                }
        }
    return jobs;
}

void Navigator::onCurrentChanged()
{
    // Rows removed by a refresh move the current item; the refresh settles the focus at its end.
    if (m_refreshing)
        return;
    // focusChanged goes out before the click handler updates the command states.
    Q_EMIT focusChanged(focusedNode());
    ui::runCommand([this] { tvMainClick(); });
}

QString NodeJobState(const TPumpNode &node)
{
    return conn::JobState(node.Session, node.Owner, node.JobName);
}

QString nodeToolTip(const QString &caption, bool captionCut, const QString &serverVersion)
{
    QStringList lines;
    // With neither part, the joined text is empty, and the event filter hides the tip.
    if (captionCut)
        lines << caption;
    if (!serverVersion.isEmpty())
        lines << QStringLiteral("Server version %1").arg(serverVersion);
    return lines.join(QLatin1Char('\n'));
}

QString jobsLeftNotice(const QStringList &jobs)
{
    if (jobs.isEmpty())
        return {};
    // One job gives the singular sentence; with "HR.A" and "HR.B", the plural sentence lists
    // "HR.A, HR.B".
    if (jobs.size() == 1)
        return QStringLiteral("Job %1 has finished and left the tree.").arg(jobs.first());
    return QStringLiteral("Jobs %1 have finished and left the tree.").arg(jobs.join(QStringLiteral(", ")));
}

QString Navigator::sessionCaption(const QString &userName, const QString &server)
{
    return QStringLiteral("Session :: ") + userName + QLatin1Char('@') + server;
}

NavNode *Navigator::AddSessionNode(const db::SessionPtr &session)
{
    // The session node goes at the end of the top level; its payload is attached after insertion.
    NavNode *node = m_model->append(nullptr, sessionCaption(session->userName(), session->server()), QString(), 86);
    auto payload = std::make_unique<TSessNode>();
    payload->Session = session;
    payload->OraSession = session;
    payload->SessionTreeNode = node;
    // This result decides whether LoadDirectories lists directories or a single message node.
    payload->DirListingReady = InstallDirListHelper(session);
    node->payload = std::move(payload);
    // Registered before loading, so the catch below can undo everything through RemoveSessionNode.
    m_sessionNodes.push_back(node);

    // A DbError from LoadOtherJobs does not abort the block; only its message is kept. Other
    // exceptions reach the outer catch.
    QString otherJobsError;
    try {
        // Each loader prepends its group, so the final order is own jobs, other jobs, directories.
        LoadDirectories(session, node);
        try {
            LoadOtherJobs(session, node);
        } catch (const db::DbError &e) {
            otherJobsError = e.message(); // shown once the block stands; tried again at the next refresh
        }
        LoadOwnJobs(session, node);
    } catch (...) {
        // No half-built block stays behind; the connect command closes the session.
        RemoveSessionNode(node);
        throw;
    }

    ui::Timer &timer = m_refresh.timer();
    // The timer runs only with a positive rate and a connected session.
    if (m_refresh.rate() < 1 || !session->isConnected())
        timer.stop();
    else
        timer.start();
    m_tree->expand(m_model->indexOf(node));
    // focus emits focusChanged and runs the click handler even when the node is already current.
    focus(node);
    if (!otherJobsError.isEmpty())
        ui::interaction().errorBox(otherJobsError);
    return node;
}

std::vector<db::SessionPtr> Navigator::sessions() const
{
    std::vector<db::SessionPtr> out;
    // Session nodes whose payload yields no session are skipped.
    for (const NavNode *node : m_sessionNodes)
        if (db::SessionPtr s = SessionOfNode(node))
            out.push_back(s);
    return out;
}

db::SessionPtr Navigator::focusedSessionNodeSession() const
{
    const NavNode *node = focusedNode();
    const auto *sess = node ? node->as<TSessNode>() : nullptr;
    // Non-null only when the focused node is itself a session node; any descendant gives nullptr.
    return sess ? sess->OraSession : nullptr;
}

void Navigator::removeSession(const db::SessionPtr &session)
{
    for (NavNode *node : m_sessionNodes)
        if (SessionOfNode(node) == session) {
            RemoveSessionNode(node);
            return;
        }
}

void Navigator::RemoveSessionNode(NavNode *node)
{
    // The list and the failure map hold raw pointers, so they drop the node before the model frees
    // it.
    std::erase(m_sessionNodes, node);
    m_refreshFailures.remove(node);
    m_model->remove(node);
}

NavNode *Navigator::appendJob(NavNode *group, int position, const db::SessionPtr &session, const QString &owner,
                              const QString &jobName, const QString &operation, const QString &state, bool showOwner)
{
    auto job = std::make_unique<TPumpNode>();
    job->Session = session;
    // The group's parent is taken as the session node, so job groups must sit directly under it.
    job->SessionTreeNode = group->parent();
    job->Owner = owner;
    job->JobName = jobName;
    job->Operation = operation;
    // The caption shows the state NodeJobState reports, lowercased, while the icon follows the
    // state column passed in. With showOwner, a caption reads "EXPORT::HR.EXP1 (executing)".
    const QString shownState = NodeJobState(*job).toLower();
    const QString caption = operation + QStringLiteral("::") + (showOwner ? owner + QLatin1Char('.') : QString())
                            + jobName + QStringLiteral(" (") + shownState + QLatin1Char(')');
    return m_model->insert(
        group, position,
        std::make_unique<NavNode>(caption, QString(), conn::JobStateImageIndex(state), std::move(job)));
}

void Navigator::LoadOwnJobs(const db::SessionPtr &session, NavNode *sessionNode)
{
    NavNode *group =
        m_model->prepend(sessionNode, session->userName() + QStringLiteral(" datapump jobs"), jobListKind, 114);
    db::Query q(session, QStringLiteral("select * from user_datapump_jobs"));
    q.open();
    // Uppercased here as in the bind of LoadOtherJobs, so own jobs and other jobs agree on owner
    // text.
    const QString owner = session->userName().toUpper();
    while (!q.eof()) {
        // Each row goes first: the newest retrieved is shown on top.
        appendJob(group, 0, session, owner, q.asString(QStringLiteral("job_name")),
                  q.asString(QStringLiteral("operation")).trimmed(), q.asString(QStringLiteral("state")), false);
        q.next();
    }
    q.close();
    m_tree->expand(m_model->indexOf(group));
}

void Navigator::LoadOtherJobs(const db::SessionPtr &session, NavNode *sessionNode)
{
    // Tag 1 is set below once the dictionary view was refused. Later calls then skip the query,
    // and the session shows no other-jobs group.
    if (session->tag() == 1)
        return;
    NavNode *group = nullptr;
    try {
        // The query opens before the group exists, so a failing open leaves nothing to remove.
        db::Query q(session, QStringLiteral("select * from dba_datapump_jobs where owner_name <> :own"));
        q.bind(QStringLiteral("own"), session->userName().toUpper());
        q.open();
        group = m_model->prepend(sessionNode, QStringLiteral("Other datapump jobs"), jobListKind, 114);
        while (!q.eof()) {
            appendJob(group, -1, session, q.asString(QStringLiteral("owner_name")),
                      q.asString(QStringLiteral("job_name")), q.asString(QStringLiteral("operation")).trimmed(),
                      q.asString(QStringLiteral("state")), true);
            q.next();
        }
        q.close();
        m_tree->expand(m_model->indexOf(group));
    } catch (const std::exception &e) {
        // No half-filled group stays behind. A dictionary that refuses the view (no such table
        // or view, insufficient privileges) means other users' jobs cannot be read in this
        // session: never ask again and say nothing. Any other failure goes on to the caller, and
        // the next refresh tries again.
        if (group)
            m_model->remove(group);
        // Only a DbError carries a database code; any other std::exception is rethrown.
        const auto *dbe = dynamic_cast<const db::DbError *>(&e);
        if (!dbe || (dbe->oraCode() != 942 && dbe->oraCode() != 1031))
            throw;
        // Marks the session so the check at the top skips it from now on.
        session->setTag(1);
    }
}

void Navigator::LoadDirectories(const db::SessionPtr &session, NavNode *sessionNode)
{
    // A node without a session payload gets no directory group.
    const auto *sess = sessionNode->as<TSessNode>();
    if (!sess)
        return;
    db::Query q(session, QStringLiteral("select * from all_directories"));
    // The query opens before the group is added, so a failing open adds nothing.
    q.open();
    NavNode *group = m_model->prepend(sessionNode, directoriesCaption, directoriesCaption, 2);
    // Without a directory listing helper, the group holds one message node instead of directories.
    if (sess->DirListingReady) {
        while (!q.eof()) {
            auto dir = std::make_unique<TDirNode>();
            dir->Session = session;
            dir->SessionTreeNode = sessionNode;
            dir->DirName = q.asString(QStringLiteral("directory_name"));
            dir->DirPath = q.asString(QStringLiteral("directory_path"));
            // Name with the path in parentheses, such as "DUMPS(/u01/dump)".
            const QString caption = dir->DirName + QLatin1Char('(') + dir->DirPath + QLatin1Char(')');
            NavNode *node = m_model->append(group, caption, QStringLiteral("Directory"), 68, std::move(dir));
            // The placeholder gives each directory an expander; the real listing waits for
            // tvMainExpanded.
            m_model->append(node, loadingCaption, QString(), 5);
            q.next();
        }
    } else {
        m_model->append(group, noListingMessage, messageKind, 98);
    }
    q.close();
    m_tree->expand(m_model->indexOf(group));
}

NavNode *Navigator::focusedNode() const
{
    return m_model->nodeOf(m_tree->currentIndex());
}

void Navigator::focus(NavNode *node)
{
    const QModelIndex index = m_model->indexOf(node);
    // Setting the same current index emits no currentChanged, so this branch does
    // onCurrentChanged's work by hand.
    if (m_tree->currentIndex() == index) {
        Q_EMIT focusChanged(node);
        ui::runCommand([this] { tvMainClick(); });
    } else {
        m_tree->setCurrentIndex(index);
    }
}

NavNode *Navigator::childByCaption(const NavNode *parent, const QString &caption)
{
    // A null parent yields nullptr. Captions must match exactly.
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->caption == caption)
            return parent->child(i);
    return nullptr;
}

db::SessionPtr Navigator::SessionOfNode(const NavNode *node)
{
    if (!node)
        return nullptr;
    // Climbs to the top-level node, whose parent is the invisible root. From a file, the path is
    // directory, then group, then session node.
    while (node->parent() && node->parent()->parent())
        node = node->parent();
    const auto *sess = node->as<TSessNode>();
    return sess ? sess->OraSession : nullptr;
}

void Navigator::ApplyCommandStates()
{
    // With no node kind and no version probe, the result is used for the session-list commands
    // only.
    const QStringList on = enabledCommands(NodeKind::None, int(m_sessionNodes.size()), {});
    for (const QString &id : sessionListCommands())
        m_shell.action(id)->setEnabled(on.contains(id));
}

void Navigator::tvMainClick()
{
    if (m_refreshing)
        return; // the refresh runs it at its end
    NavNode *node = focusedNode();
    const db::SessionPtr session = SessionOfNode(node);
    const NodeKind kind = kindOf(node);
    // The commands that need no privilege come first, so that a session whose server has gone
    // away can still be disconnected when the privilege questions fail.
    const QStringList on =
        enabledCommands(kind, int(m_sessionNodes.size()), [&] { return conn::ServerVersionPrefix(session); });
    // Both lists are reset, disabling every command not in the result; privileged commands are
    // enabled on top below.
    for (const QStringList *ids : {&nodeDependentCommands(), &sessionListCommands()})
        for (const QString &id : *ids)
            m_shell.action(id)->setEnabled(on.contains(id));
    // Without a focused node, no privilege probes run.
    if (!node)
        return;
    QStringList privileged;
    try {
        privileged = privilegedCommands(
            kind, [&](const QString &privilege) { return session && conn::HasSessionPrivilege(session, privilege); });
    } catch (const std::exception &) {
        // A session whose refresh failed was reported already; its probes fail the same way.
        NavNode *top = node;
        // The same climb as SessionOfNode, to reach the key used in m_refreshFailures.
        while (top->parent() && top->parent()->parent())
            top = top->parent();
        if (!m_refreshFailures.contains(top))
            throw;
    }
    // This only enables; commands left out stay as the reset above set them.
    for (const QString &id : privileged)
        m_shell.action(id)->setEnabled(true);
}

void Navigator::tvMainExpanded(NavNode *node)
{
    // During a refresh, refreshSession relists the expanded directories itself.
    if (m_refreshing || !isUnlistedDirectory(node))
        return;
    ui::BusyCursor busy;
    // Pending events may run a refresh or a disconnect that replaces or frees the node, so it is
    // found again afterwards.
    const QPersistentModelIndex index(m_model->indexOf(node));
    QCoreApplication::processEvents();
    node = index.isValid() ? m_model->nodeOf(index) : nullptr;
    // Pending events may have listed the directory already or removed it.
    if (!isUnlistedDirectory(node))
        return;
    listDirectory(node);
}

void Navigator::listDirectory(NavNode *node)
{
    // The placeholder goes first, so the listing adds files to an empty directory.
    m_model->remove(node->child(0));
    try {
        ListDirectoryFiles(*m_model, node);
    } catch (...) {
        // A failed listing leaves the directory as it was, to be listed on the next expansion.
        while (node->childCount() > 0)
            m_model->remove(node->child(node->childCount() - 1));
        m_model->append(node, loadingCaption, QString(), 5);
        // Collapsing lets the next expansion emit expanded again and retry.
        m_tree->collapse(m_model->indexOf(node));
        throw;
    }
    m_tree->expand(m_model->indexOf(node));
}

void Navigator::tvMainMouseDown(const QPoint &pos)
{
    NavNode *node = focusedNode();
    const QModelIndex at = m_tree->indexAt(pos);
    if (at.isValid() && m_model->nodeOf(at) != node) {
        m_tree->setCurrentIndex(at);
        node = focusedNode();
    }
    if (!node)
        return;
    QString name;
    switch (kindOf(node)) {
    case NodeKind::Session: name = QStringLiteral("popConnect"); break;
    case NodeKind::JobGroup:
    case NodeKind::Job: name = QStringLiteral("popJob"); break;
    case NodeKind::Directory:
    case NodeKind::File: name = QStringLiteral("popFile"); break;
    default: return;
    }
    if (QMenu *menu = m_popups.value(name))
        menu->popup(m_tree->viewport()->mapToGlobal(pos));
}

void Navigator::tvMainDblClick(NavNode *node)
{
    switch (kindOf(node)) {
    case NodeKind::Job: m_shell.action(ui::cmd::actOpenJob)->trigger(); break;
    case NodeKind::File: m_shell.action(ui::cmd::actViewFile)->trigger(); break;
    default: break;
    }
}

bool Navigator::RefreshTree()
{
    // A nested call, such as from events processed mid-refresh, returns false without work.
    if (m_refreshing)
        return false;
    ui::BusyCursor busy;
    // The flag is consumed at the start, so a request made during this refresh applies to the next
    // one.
    const bool full = FullRefreshRequested;
    FullRefreshRequested = false;
    // No tick may start a second refresh over the rows this one rebuilds.
    ui::Timer &timer = m_refresh.timer();
    // Remembered so the timer restarts only if it was running before.
    const bool timerWasActive = timer.isActive();
    timer.stop();

    // The focused node, to be found again after the rebuild (or its nearest surviving parent).
    NavNode *focusSession = focusedNode();
    QStringList focusPath;
    // Collects keys from the focused node up to, but not including, the session node. For a file F
    // in directory D, the path is ["node:Accessible Directories", "dir:D", "file:F"], and
    // focusSession ends at the session node.
    while (focusSession && focusSession->parent() && focusSession->parent()->parent()) {
        focusPath.prepend(nodeKey(focusSession));
        focusSession = focusSession->parent();
    }

    // Snapshot of the job states before any group is rebuilt.
    const QHash<QString, QString> jobsBefore = listedJobs();
    QStringList report;
    {
        FlagScope refreshing(m_refreshing);
        for (int i = 0; i < m_model->root()->childCount(); ++i) {
            NavNode *sessionNode = m_model->root()->child(i);
            const auto *sess = sessionNode->as<TSessNode>();
            if (!sess)
                continue;
            const QString error = refreshSession(sessionNode, full);
            // Only a session's first failure is reported. m_refreshFailures still holds the
            // previous result here, because setRefreshFailure runs afterwards.
            if (!error.isEmpty() && !m_refreshFailures.contains(sessionNode))
                report << QStringLiteral("The session %1 could not be refreshed:\n%2")
                              .arg(sess->OraSession->userName() + QLatin1Char('@') + sess->OraSession->server(), error);
            setRefreshFailure(sessionNode, error);
        }
        NavNode *target = nullptr;
        // The focused session must still be registered; the comparison is by pointer.
        if (focusSession
            && std::find(m_sessionNodes.begin(), m_sessionNodes.end(), focusSession) != m_sessionNodes.end()) {
            target = focusSession;
            for (const QString &key : std::as_const(focusPath)) {
                // Follows the keys as far as they still match. If file F is gone, focus lands on
                // directory D, or on the group if D is gone too.
                NavNode *next = childByKey(target, key);
                if (!next)
                    break;
                target = next;
            }
        }
        // Set inside the flag scope, so onCurrentChanged ignores it. Without a target, the current
        // index stays wherever row removal left it.
        if (target)
            m_tree->setCurrentIndex(m_model->indexOf(target));
    }
    if (timerWasActive)
        timer.start();

    // Jobs that were on their way and are gone now have ended; a job that was not running and is
    // gone was removed, which its remover knows.
    const QHash<QString, QString> jobsAfter = listedJobs();
    QStringList left;
    // A key present before and absent after counts as left only if its state was neither "not
    // running" nor "undefined". For example, HR.EXP1 shown as "executing" and then gone is listed.
    for (auto it = jobsBefore.cbegin(); it != jobsBefore.cend(); ++it)
        if (!jobsAfter.contains(it.key()) && it.value() != QLatin1String("not running")
            && it.value() != QLatin1String("undefined"))
            left << it.key();
    left.sort();
    if (!left.isEmpty())
        m_shell.setStatusNotice(jobsLeftNotice(left));

    // Emitted even if focus did not move, since onCurrentChanged was silenced during the rebuild.
    Q_EMIT focusChanged(focusedNode());
    try {
        // An error from the command states joins the report instead of preventing the report's
        // throw.
        tvMainClick();
    } catch (const std::exception &e) {
        report << ui::exceptionText(e);
    }
    if (!report.isEmpty())
        throw db::DbError(report.join(QStringLiteral("\n\n")));
    // False while any session's refresh fails, including one already reported earlier that raised
    // nothing now.
    return m_refreshFailures.isEmpty();
}

QString Navigator::refreshSession(NavNode *sessionNode, bool full)
{
    // RefreshTree passes only nodes with a session payload.
    const db::SessionPtr session = sessionNode->as<TSessNode>()->OraSession;
    QString firstError;
    // Each step runs even after an earlier failure; only the first message is kept.
    auto attempt = [&firstError](const std::function<void()> &step) {
        try {
            step();
        } catch (const std::exception &e) {
            if (firstError.isEmpty())
                firstError = ui::exceptionText(e);
        }
    };
    QStringList expandedDirs;
    // Walks backwards because removing a row shifts the later ones. Children with a payload are
    // kept, and so is the directory group unless the refresh is full.
    for (int c = sessionNode->childCount() - 1; c >= 0; --c) {
        NavNode *child = sessionNode->child(c);
        if (child->payload || (child->caption == directoriesCaption && !full))
            continue;
        if (child->caption == directoriesCaption) {
            for (int d = 0; d < child->childCount(); ++d) {
                const NavNode *dir = child->child(d);
                if (const auto *payload = dir->as<TDirNode>();
                    payload && !isUnlistedDirectory(dir) && m_tree->isExpanded(m_model->indexOf(dir)))
                    expandedDirs << payload->DirName;
            }
        }
        m_model->remove(child);
    }
    if (full) {
        attempt([&] { LoadDirectories(session, sessionNode); });
        // Directories the user had open are listed again and stay open.
        if (NavNode *group = childByCaption(sessionNode, directoriesCaption)) {
            for (int d = 0; d < group->childCount(); ++d) {
                NavNode *dir = group->child(d);
                const auto *payload = dir->as<TDirNode>();
                // Reloaded directories hold placeholders; those whose names were open get listed,
                // and listDirectory expands them.
                if (payload && expandedDirs.contains(payload->DirName) && isUnlistedDirectory(dir))
                    attempt([&] { listDirectory(dir); });
            }
        }
    }
    // Other jobs load before own jobs, so the own group is prepended last and ends on top, as at
    // connect.
    attempt([&] { LoadOtherJobs(session, sessionNode); });
    attempt([&] { LoadOwnJobs(session, sessionNode); });
    // Only a full refresh expands the session node again.
    if (full)
        m_tree->expand(m_model->indexOf(sessionNode));
    return firstError;
}

void Navigator::setRefreshFailure(NavNode *sessionNode, const QString &error)
{
    const db::SessionPtr session = sessionNode->as<TSessNode>()->OraSession;
    // The caption is rebuilt from the session each time, so the mark is added or dropped without
    // repeating.
    const QString caption =
        sessionCaption(session->userName(), session->server()) + (error.isEmpty() ? QString() : refreshFailedMark);
    // setCaption is called only when the text differs.
    if (sessionNode->caption != caption)
        m_model->setCaption(sessionNode, caption);
    if (error.isEmpty())
        m_refreshFailures.remove(sessionNode);
    else
        m_refreshFailures.insert(sessionNode, error);
}

void Navigator::tRefreshTimer()
{
    m_refresh.beginTick();
    m_shell.setStatusText(QStringLiteral("Refreshing"));
    // A timed refresh is never full, and it also discards a pending full request.
    FullRefreshRequested = false;
    // Sessions that fail are reported and marked by the refresh; the automatic refresh goes on.
    struct Resume {
        Navigator *nav;
        ~Resume()
        {
            nav->m_shell.setStatusText(QStringLiteral("Press F1 for Help"));
            nav->ApplyRefreshTimerRule();
        }
    } resume{this};
    // A disabled Refresh command skips the refresh, yet the timer rule is still applied.
    if (m_shell.action(ui::cmd::actRefresh)->isEnabled())
        RefreshTree();
}

void Navigator::seRefreshChange(int value)
{
    m_refresh.rateChanged(value, !m_sessionNodes.empty());
}

void Navigator::ApplyRefreshTimerRule()
{
    m_refresh.applyRule(!m_sessionNodes.empty());
}

} // namespace nav
