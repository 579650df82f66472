// One node of the navigation tree: caption, hidden kind text, picture and the owned payload.
#pragma once

#include "navigator/NavPayloads.h"

#include <memory>
#include <vector>

namespace nav {

class NavNode {
public:
    NavNode() = default;
    NavNode(const QString &caption, const QString &kind, int image, std::unique_ptr<TBasicNode> payload = {})
        : caption(caption), kind(kind), image(image), payload(std::move(payload))
    {}

    QString caption; // column 0
    QString kind;    // column 1, hidden
    int image = -1;
    std::unique_ptr<TBasicNode> payload;

    NavNode *parent() const { return m_parent; }
    int childCount() const { return int(m_children.size()); }
    NavNode *child(int i) const { return m_children.at(size_t(i)).get(); }
    int indexOf(const NavNode *child) const;
    int row() const { return m_parent ? m_parent->indexOf(this) : 0; }

    template <class T> T *as() const { return dynamic_cast<T *>(payload.get()); }

private:
    friend class NavTreeModel;
    NavNode *m_parent = nullptr;
    std::vector<std::unique_ptr<NavNode>> m_children;
};

} // namespace nav
