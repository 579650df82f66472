// Session lifetime: connect through the chosen backend, disconnect, and the guard that turns any
// use after disconnect into ORA-03114.
#include "db/Session.h"

#include "db/BackendRegistry.h"
#include "db/CallWatch.h"
#include "db/ClientErrors.h"
#include "db/DbError.h"
#include "db/Trace.h"

namespace db {

SessionPtr Session::create()
{
    return SessionPtr(new Session());
}

void Session::connect()
{
    if (m_connection)
        disconnect();
    noteServerCall();
    trace::write(trace::Sql, QStringLiteral("connect %1@%2%3")
                                 .arg(m_params.userName, m_params.server,
                                      m_params.mode == ConnectMode::SysDba ? QStringLiteral(" as sysdba") : QString()));
    std::shared_ptr<Backend> backend = BackendRegistry::forServer(m_params.server);
    std::shared_ptr<Connection> connection = backend->connect(m_params);
    m_serverUser = connection->userName();
    m_version = connection->serverVersion();
    m_connection = std::move(connection);
    ++m_generation;
}

void Session::disconnect()
{
    if (!m_connection)
        return;
    std::shared_ptr<Connection> connection = std::move(m_connection);
    m_connection.reset();
    ++m_generation;
    try {
        connection->close();
    } catch (const DbError &) {
        // A connection that is already gone is as closed as it gets.
    }
}

QString Session::serverVersion() const
{
    if (!m_connection)
        throw DbError(QString::fromLatin1(errors::notConnected));
    return m_version;
}

Connection &Session::connection() const
{
    if (!m_connection)
        throw DbError(QString::fromLatin1(errors::notConnected));
    noteServerCall();
    return *m_connection;
}

} // namespace db
