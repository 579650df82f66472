// The handles of one connection. The connection and its open cursors share them, so a cursor may
// outlive its connection: the environment, and with it every child handle, is freed when the last
// owner lets go. The mutex keeps to one call at a time per connection.
#pragma once

#include "db/oci/OciApi.h"

#include <QMutex>

namespace oci {

struct OciHandles {
    OciHandles() = default;
    OciHandles(const OciHandles &) = delete;
    OciHandles &operator=(const OciHandles &) = delete;
    // Ends a session still open, detaches, and frees every handle, the environment last.
    ~OciHandles();

    // Ends the session and detaches from the server; further calls find the connection closed.
    // Throws db::DbError when the server reports a failure (the handles count as closed anyway).
    void end();
    bool isOpen() const { return sessionBegun; }

    Handle env = nullptr;
    Handle err = nullptr;
    Handle server = nullptr;
    Handle svc = nullptr;
    Handle session = nullptr;
    bool attached = false;
    bool sessionBegun = false;
    QMutex mutex;
};

} // namespace oci
