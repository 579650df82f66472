// What the connect and disconnect commands need of the navigation tree: the open sessions, a new
// session's block, the session of the focused session node, removing a block, the refresh
// timer's rule and the commands that follow the session list. The navigator implements it.
#pragma once

#include "db/Session.h"

#include <vector>

namespace conn {

class SessionTree {
public:
    virtual ~SessionTree() = default;

    // The sessions of the tree, in connection order.
    virtual std::vector<db::SessionPtr> sessions() const = 0;
    // Hangs a connected session into the tree with its groups and focuses it; throws when its
    // groups cannot be read, leaving nothing behind.
    virtual void addSession(const db::SessionPtr &session) = 0;
    // The session of the focused node when that node is a session node, else nullptr.
    virtual db::SessionPtr focusedSessionNodeSession() const = 0;
    // Removes the session's block from the tree.
    virtual void removeSession(const db::SessionPtr &session) = 0;
    // Runs the refresh timer exactly when its rate is above 0 and a session exists.
    virtual void ApplyRefreshTimerRule() = 0;
    // Enables Refresh View and the two template commands exactly when a session exists.
    virtual void ApplyCommandStates() = 0;
};

} // namespace conn
