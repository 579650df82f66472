// Session blocks of the navigation tree and the refresh timer rule.
#include "navigator/Navigator.h"

#include <QItemSelectionModel>
#include <QSpinBox>
#include <QTimer>
#include <QTreeView>

namespace nav {

Navigator::Navigator(QTreeView *tree, QSpinBox *refreshRate, QTimer *refreshTimer, QObject *parent)
    : QObject(parent), m_model(new NavTreeModel(this)), m_tree(tree), m_refreshRate(refreshRate), m_timer(refreshTimer)
{
    m_tree->setModel(m_model);
    m_tree->setColumnHidden(1, true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { Q_EMIT focusChanged(m_model->nodeOf(current)); });
}

QString Navigator::sessionCaption(const QString &userName, const QString &server)
{
    return QStringLiteral("Session :: ") + userName + QLatin1Char('@') + server;
}

NavNode *Navigator::AddSessionNode(const db::SessionPtr &session)
{
    auto payload = std::make_unique<TSessNode>();
    payload->Session = session;
    payload->OraSession = session;
    TSessNode *sess = payload.get();
    NavNode *node = m_model->append(nullptr, sessionCaption(session->userName(), session->server()), QString(), 86,
                                    std::move(payload));
    sess->SessionTreeNode = node;
    m_sessionNodes.push_back(node);
    // The refresh timer: off below 1, else running while the session is connected.
    if (m_refreshRate->value() < 1)
        m_timer->stop();
    else if (session->isConnected())
        m_timer->start();
    else
        m_timer->stop();
    m_tree->expand(m_model->indexOf(node));
    focus(node);
    return node;
}

void Navigator::RemoveSessionNode(NavNode *node)
{
    std::erase(m_sessionNodes, node);
    m_model->remove(node);
}

NavNode *Navigator::focusedNode() const
{
    return m_model->nodeOf(m_tree->currentIndex());
}

void Navigator::focus(NavNode *node)
{
    const QModelIndex index = m_model->indexOf(node);
    if (m_tree->currentIndex() == index)
        Q_EMIT focusChanged(node);
    else
        m_tree->setCurrentIndex(index);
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

void Navigator::ApplyRefreshTimerRule()
{
    if (m_refreshRate->value() > 0 && !m_sessionNodes.empty())
        m_timer->start();
    else
        m_timer->stop();
}

} // namespace nav
