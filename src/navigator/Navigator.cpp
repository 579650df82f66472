// Filling and refreshing the navigation tree; command states of the focused node.
#include "navigator/Navigator.h"

#include "app/CommandRunner.h"
#include "app/TfrmMain.h"
#include "connect/Probes.h"
#include "db/Query.h"
#include "monitor/JobServices.h"
#include "navigator/CommandStates.h"
#include "navigator/DirListHelper.h"

#include <QAction>
#include <QHeaderView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QTreeView>

namespace nav {

namespace {
const QString jobListKind = QStringLiteral("Pump job list");
const QString directoriesCaption = QStringLiteral("Accessible Directories");
const QString loadingCaption = QStringLiteral("Loading...");
} // namespace

Navigator::Navigator(app::TfrmMain *main)
    : QObject(main), m_main(main), m_model(new NavTreeModel(this)), m_tree(main->tvMain())
{
    m_tree->setModel(m_model);
    m_tree->setColumnHidden(1, true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Long captions scroll sideways instead of being cut short.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        Q_EMIT focusChanged(m_model->nodeOf(current));
        app::runCommand([this] { tvMainClick(); });
    });
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        app::runCommand([this, index] { tvMainExpanded(m_model->nodeOf(index)); });
    });
    connect(m_tree, &QTreeView::customContextMenuRequested, this, [this](const QPoint &pos) { tvMainMouseDown(pos); });
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        app::runCommand([this, index] { tvMainDblClick(m_model->nodeOf(index)); });
    });
    for (const QString &name : {QStringLiteral("popConnect"), QStringLiteral("popJob"), QStringLiteral("popFile")}) {
        QMenu *menu = m_main->popupMenu(name);
        connect(menu, &QMenu::aboutToShow, this, [this] { m_main->tRefresh().stop(); });
        connect(menu, &QMenu::aboutToHide, this, [this] { ApplyRefreshTimerRule(); });
    }
}

QString Navigator::sessionCaption(const QString &userName, const QString &server)
{
    return QStringLiteral("Session :: ") + userName + QLatin1Char('@') + server;
}

NavNode *Navigator::AddSessionNode(const db::SessionPtr &session)
{
    NavNode *node = m_model->append(nullptr, sessionCaption(session->userName(), session->server()), QString(), 86);
    auto payload = std::make_unique<TSessNode>();
    payload->Session = session;
    payload->OraSession = session;
    payload->SessionTreeNode = node;
    payload->DirListingReady = InstallDirListHelper(session);
    node->payload = std::move(payload);
    m_sessionNodes.push_back(node);

    try {
        LoadDirectories(session, node);
        LoadOtherJobs(session, node);
        LoadOwnJobs(session, node);
    } catch (...) {
        // No half-built block stays behind; the connect command closes the session.
        RemoveSessionNode(node);
        throw;
    }

    QTimer &timer = m_main->tRefresh();
    if (m_main->seRefresh()->value() < 1 || !session->isConnected())
        timer.stop();
    else
        timer.start();
    m_tree->expand(m_model->indexOf(node));
    focus(node);
    return node;
}

void Navigator::RemoveSessionNode(NavNode *node)
{
    std::erase(m_sessionNodes, node);
    m_model->remove(node);
}

NavNode *Navigator::appendJob(NavNode *group, int position, const db::SessionPtr &session, const QString &owner,
                              const QString &jobName, const QString &operation, const QString &state, bool showOwner)
{
    auto job = std::make_unique<TPumpNode>();
    job->Session = session;
    job->SessionTreeNode = group->parent();
    job->Owner = owner;
    job->JobName = jobName;
    job->Operation = operation;
    const QString shownState = monitor::NodeJobState(*job).toLower();
    const QString caption = operation + QStringLiteral("::") + (showOwner ? owner + QLatin1Char('.') : QString()) + jobName
                            + QStringLiteral(" (") + shownState + QLatin1Char(')');
    return m_model->insert(group, position,
                           std::make_unique<NavNode>(caption, QString(), monitor::JobStateImageIndex(state), std::move(job)));
}

void Navigator::LoadOwnJobs(const db::SessionPtr &session, NavNode *sessionNode)
{
    NavNode *group = m_model->prepend(sessionNode, session->userName() + QStringLiteral(" datapump jobs"), jobListKind, 114);
    db::Query q(session, QStringLiteral("select * from user_datapump_jobs"));
    q.open();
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
    if (session->tag() == 1)
        return;
    NavNode *group = nullptr;
    try {
        db::Query q(session, QStringLiteral("select * from dba_datapump_jobs where owner_name <> :own"));
        q.bind(QStringLiteral("own"), session->userName().toUpper());
        q.open();
        group = m_model->prepend(sessionNode, QStringLiteral("Other datapump jobs"), jobListKind, 114);
        while (!q.eof()) {
            appendJob(group, -1, session, q.asString(QStringLiteral("owner_name")), q.asString(QStringLiteral("job_name")),
                      q.asString(QStringLiteral("operation")).trimmed(), q.asString(QStringLiteral("state")), true);
            q.next();
        }
        q.close();
        m_tree->expand(m_model->indexOf(group));
    } catch (const std::exception &) {
        // Other users' jobs cannot be read in this session: never ask again, say nothing, and
        // leave no half-filled group behind.
        session->setTag(1);
        if (group)
            m_model->remove(group);
    }
}

void Navigator::LoadDirectories(const db::SessionPtr &session, NavNode *sessionNode)
{
    const auto *sess = sessionNode->as<TSessNode>();
    if (!sess)
        return;
    db::Query q(session, QStringLiteral("select * from all_directories"));
    q.open();
    NavNode *group = m_model->prepend(sessionNode, directoriesCaption, directoriesCaption, 2);
    if (sess->DirListingReady) {
        while (!q.eof()) {
            auto dir = std::make_unique<TDirNode>();
            dir->Session = session;
            dir->SessionTreeNode = sessionNode;
            dir->DirName = q.asString(QStringLiteral("directory_name"));
            dir->DirPath = q.asString(QStringLiteral("directory_path"));
            const QString caption = dir->DirName + QLatin1Char('(') + dir->DirPath + QLatin1Char(')');
            NavNode *node = m_model->append(group, caption, QStringLiteral("Directory"), 68, std::move(dir));
            m_model->append(node, loadingCaption, QString(), 5);
            q.next();
        }
    } else {
        m_model->append(group, noListingMessage, QString(), 98);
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
    if (m_tree->currentIndex() == index) {
        Q_EMIT focusChanged(node);
        app::runCommand([this] { tvMainClick(); });
    } else {
        m_tree->setCurrentIndex(index);
    }
}

NavNode *Navigator::childByCaption(const NavNode *parent, const QString &caption)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->caption == caption)
            return parent->child(i);
    return nullptr;
}

db::SessionPtr Navigator::SessionOfNode(const NavNode *node)
{
    if (!node)
        return nullptr;
    while (node->parent() && node->parent()->parent())
        node = node->parent();
    const auto *sess = node->as<TSessNode>();
    return sess ? sess->OraSession : nullptr;
}

void Navigator::tvMainClick()
{
    for (const QString &id : nodeDependentCommands())
        m_main->action(id)->setEnabled(false);
    NavNode *node = focusedNode();
    if (!node)
        return;
    const db::SessionPtr session = SessionOfNode(node);
    const NodeKind kind = kindOf(node);
    // The commands that need no privilege come first, so that a session whose server has gone
    // away can still be disconnected when the privilege questions fail.
    for (const QString &id : enabledCommands(kind, [&] { return conn::ServerVersionPrefix(session); }))
        m_main->action(id)->setEnabled(true);
    const QStringList privileged = privilegedCommands(
        kind, [&](const QString &privilege) { return session && conn::HasSessionPrivilege(session, privilege); });
    for (const QString &id : privileged)
        m_main->action(id)->setEnabled(true);
}

void Navigator::tvMainExpanded(NavNode *node)
{
    if (!node || node->kind != QLatin1String("Directory") || node->childCount() != 1
        || node->child(0)->caption != loadingCaption)
        return;
    app::BusyCursor busy;
    QCoreApplication::processEvents();
    m_model->remove(node->child(0));
    try {
        ListDirectoryFiles(*m_model, node);
    } catch (...) {
        // A failed listing leaves the directory as it was, to be listed on the next expansion.
        while (node->childCount() > 0)
            m_model->remove(node->child(node->childCount() - 1));
        m_model->append(node, loadingCaption, QString(), 5);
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
    m_main->popupMenu(name)->popup(m_tree->viewport()->mapToGlobal(pos));
}

void Navigator::tvMainDblClick(NavNode *node)
{
    switch (kindOf(node)) {
    case NodeKind::Job: m_main->action(QStringLiteral("actOpenJob"))->trigger(); break;
    case NodeKind::File: m_main->action(QStringLiteral("actViewFile"))->trigger(); break;
    default: break;
    }
}

void Navigator::RefreshTree()
{
    app::BusyCursor busy;
    const bool full = m_main->FullRefreshRequested;
    // Clear the request even when a query below fails.
    struct Reset {
        app::TfrmMain *main;
        ~Reset() { main->FullRefreshRequested = false; }
    } reset{m_main};
    for (int i = 0; i < m_model->root()->childCount(); ++i) {
        NavNode *sessionNode = m_model->root()->child(i);
        const auto *sess = sessionNode->as<TSessNode>();
        if (!sess)
            continue;
        for (int c = sessionNode->childCount() - 1; c >= 0; --c) {
            NavNode *child = sessionNode->child(c);
            if (!child->payload && (child->caption != directoriesCaption || full))
                m_model->remove(child);
        }
        if (full)
            LoadDirectories(sess->OraSession, sessionNode);
        LoadOtherJobs(sess->OraSession, sessionNode);
        LoadOwnJobs(sess->OraSession, sessionNode);
        if (full)
            m_tree->expand(m_model->indexOf(sessionNode));
    }
    tvMainClick();
}

void Navigator::tRefreshTimer()
{
    QTimer &timer = m_main->tRefresh();
    timer.stop();
    timer.setInterval(m_main->seRefresh()->value() * 1000);
    m_main->statusPanel(0)->setText(QStringLiteral("Refreshing"));
    m_main->FullRefreshRequested = false;
    // A failure leaves the timer stopped and "Refreshing" shown, until something applies the rule.
    if (m_main->action(QStringLiteral("actRefresh"))->isEnabled())
        RefreshTree();
    m_main->statusPanel(0)->setText(QStringLiteral("Press F1 for Help"));
    ApplyRefreshTimerRule();
}

void Navigator::seRefreshChange(int value)
{
    QTimer &timer = m_main->tRefresh();
    if (timer.isActive() || timer.interval() != 0 || value <= 0)
        return;
    timer.setInterval(value * 1000);
    if (!m_sessionNodes.empty())
        timer.start();
}

void Navigator::ApplyRefreshTimerRule()
{
    QTimer &timer = m_main->tRefresh();
    if (m_main->seRefresh()->value() > 0 && !m_sessionNodes.empty())
        timer.start();
    else
        timer.stop();
}

} // namespace nav
