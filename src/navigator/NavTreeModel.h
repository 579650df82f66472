// The navigation tree as an item model over NavNode objects: column 0 the caption, column 1 the kind
// text (hidden in the view). It holds no widget code; the navigator fills it.
#pragma once

#include "navigator/NavNode.h"

#include <QAbstractItemModel>

namespace nav {

// The kind text of message nodes (a listing that could not be made, and the like).
inline const QString messageKind = QStringLiteral("Message");

class NavTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit NavTreeModel(QObject *parent = nullptr);
    ~NavTreeModel() override;

    NavNode *root() const { return m_root.get(); }
    // Inserts a node under parent (nullptr: top level) at position (-1: at the end).
    NavNode *insert(NavNode *parent, int position, std::unique_ptr<NavNode> node);
    NavNode *append(NavNode *parent, const QString &caption, const QString &kind, int image,
                    std::unique_ptr<TBasicNode> payload = {});
    NavNode *prepend(NavNode *parent, const QString &caption, const QString &kind, int image,
                     std::unique_ptr<TBasicNode> payload = {});
    // Removes the node with its descendants and their payloads.
    void remove(NavNode *node);
    void setCaption(NavNode *node, const QString &caption);

    NavNode *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const NavNode *node, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The image list alias a node is drawn with: its kind's own picture where the kind has one,
    // else its number's; empty for none.
    static QString iconAlias(const NavNode &node);

private:
    std::unique_ptr<NavNode> m_root;
};

} // namespace nav
