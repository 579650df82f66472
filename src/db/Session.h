// An Oracle session as the application sees it. Windows, commands and timers hold sessions by
// shared ownership (SessionPtr); after disconnect every call fails with ORA-03114 instead of crashing.
#pragma once

#include "db/Backend.h"

#include <memory>

namespace db {

class Session;
using SessionPtr = std::shared_ptr<Session>;

class Session : public std::enable_shared_from_this<Session> {
public:
    static SessionPtr create();

    void setUserName(const QString &v) { m_params.userName = v; }
    void setPassword(const QString &v) { m_params.password = v; }
    void setServer(const QString &v) { m_params.server = v; }
    void setMode(ConnectMode m) { m_params.mode = m; }
    void setDirect(bool d) { m_params.direct = d; }

    // The user name as set (the letter case the user typed).
    QString userName() const { return m_params.userName; }
    // The user name as the server reports it (SYS for a SYSDBA session); empty when not connected.
    QString serverUserName() const { return m_connection ? m_serverUser : QString(); }
    QString password() const { return m_params.password; }
    QString server() const { return m_params.server; }
    ConnectMode mode() const { return m_params.mode; }
    bool direct() const { return m_params.direct; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Opens the connection through the backend chosen for the server text.
    void connect();
    bool isConnected() const { return m_connection != nullptr; }
    void disconnect();
    QString serverVersion() const;

    // Counts connects, so that cursors opened before a disconnect know they are stale.
    quint64 generation() const { return m_generation; }
    // The live connection; throws DbError ORA-03114 when not connected.
    Connection &connection() const;

private:
    Session() = default;
    ConnectParams m_params;
    std::shared_ptr<Connection> m_connection;
    QString m_serverUser;
    QString m_version;
    int m_tag = 0;
    quint64 m_generation = 0;
};

} // namespace db
