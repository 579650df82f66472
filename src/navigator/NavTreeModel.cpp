// The navigation tree's item model.
#include "navigator/NavTreeModel.h"

#include "ui/ImageList.h"

#include <QHash>

namespace nav {

int NavNode::indexOf(const NavNode *child) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return int(i);
    return -1;
}

NavTreeModel::NavTreeModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<NavNode>())
{}

NavTreeModel::~NavTreeModel() = default;

NavNode *NavTreeModel::insert(NavNode *parent, int position, std::unique_ptr<NavNode> node)
{
    NavNode *p = parent ? parent : m_root.get();
    const int row = position < 0 || position > p->childCount() ? p->childCount() : position;
    beginInsertRows(p == m_root.get() ? QModelIndex() : indexOf(p), row, row);
    node->m_parent = p;
    NavNode *raw = node.get();
    p->m_children.insert(p->m_children.begin() + row, std::move(node));
    endInsertRows();
    return raw;
}

NavNode *NavTreeModel::append(NavNode *parent, const QString &caption, const QString &kind, int image,
                              std::unique_ptr<TBasicNode> payload)
{
    return insert(parent, -1, std::make_unique<NavNode>(caption, kind, image, std::move(payload)));
}

NavNode *NavTreeModel::prepend(NavNode *parent, const QString &caption, const QString &kind, int image,
                               std::unique_ptr<TBasicNode> payload)
{
    return insert(parent, 0, std::make_unique<NavNode>(caption, kind, image, std::move(payload)));
}

void NavTreeModel::remove(NavNode *node)
{
    if (!node || node == m_root.get() || !node->m_parent)
        return;
    NavNode *p = node->m_parent;
    const int row = p->indexOf(node);
    if (row < 0)
        return;
    beginRemoveRows(p == m_root.get() ? QModelIndex() : indexOf(p), row, row);
    p->m_children.erase(p->m_children.begin() + row);
    endRemoveRows();
}

void NavTreeModel::setCaption(NavNode *node, const QString &caption)
{
    node->caption = caption;
    const QModelIndex i = indexOf(node);
    Q_EMIT dataChanged(i, i);
}

NavNode *NavTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<NavNode *>(index.internalPointer()) : nullptr;
}

QModelIndex NavTreeModel::indexOf(const NavNode *node, int column) const
{
    if (!node || node == m_root.get() || !node->parent())
        return {};
    return createIndex(node->row(), column, const_cast<NavNode *>(node));
}

QModelIndex NavTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const NavNode *p = parent.isValid() ? nodeOf(parent) : m_root.get();
    if (row < 0 || row >= p->childCount() || column < 0 || column > 1)
        return {};
    return createIndex(row, column, p->child(row));
}

QModelIndex NavTreeModel::parent(const QModelIndex &child) const
{
    const NavNode *n = nodeOf(child);
    if (!n || !n->parent() || n->parent() == m_root.get())
        return {};
    return indexOf(n->parent());
}

int NavTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const NavNode *p = parent.isValid() ? nodeOf(parent) : m_root.get();
    return p->childCount();
}

int NavTreeModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QString NavTreeModel::iconAlias(const NavNode &node)
{
    // Kinds whose number is also a command's picture (a directory's is Create New Directory's, a
    // message's the stopped job's) have a picture of their own.
    static const QHash<QString, QString> byKind = {
        {QStringLiteral("Directory"), QStringLiteral("directory")},
        {messageKind, QStringLiteral("message")},
    };
    const QString alias = byKind.value(node.kind);
    return alias.isEmpty() ? ui::ImageList::alias(node.image) : alias;
}

QVariant NavTreeModel::data(const QModelIndex &index, int role) const
{
    const NavNode *n = nodeOf(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return index.column() == 0 ? n->caption : n->kind;
    case Qt::DecorationRole: return index.column() == 0 ? QVariant(ui::ImageList::named(iconAlias(*n))) : QVariant();
    default: return {};
    }
}

} // namespace nav
