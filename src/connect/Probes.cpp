// The dictionary probes.
#include "connect/Probes.h"

#include "db/Query.h"

namespace conn {

namespace {

// Runs a count query with its one bind set to the upper-cased name; true when the count is above 0.
bool countAboveZero(const db::SessionPtr &session, const QString &sql, const QString &bind, const QString &name)
{
    db::Query q(session, sql);
    q.bind(bind, name.toUpper());
    q.open();
    const bool found = !q.eof() && q.asInteger(0) > 0;
    q.close();
    return found;
}

} // namespace

bool HasSessionPrivilege(const db::SessionPtr &session, const QString &privilege)
{
    return countAboveZero(session, probesql::sessionPrivilege, QStringLiteral("priv"), privilege);
}

bool HasRoleOrDba(const db::SessionPtr &session, const QString &role)
{
    if (!session)
        return false;
    if (countAboveZero(session, probesql::roleOrDba, QStringLiteral("role"), role))
        return true;
    return session->userName().toUpper() == QLatin1String("SYS");
}

bool ObjectNameUsed(const db::SessionPtr &session, const QString &name)
{
    return countAboveZero(session, probesql::objectNameUsed, QStringLiteral("obj"), name);
}

bool ValidObjectExists(const db::SessionPtr &session, const QString &name)
{
    return countAboveZero(session, probesql::validObjectExists, QStringLiteral("objName"), name);
}

bool TableExists(const db::SessionPtr &session, const QString &name)
{
    return countAboveZero(session, probesql::tableExists, QStringLiteral("tname"), name);
}

bool DatabaseLinkExists(const db::SessionPtr &session, const QString &name)
{
    return countAboveZero(session, probesql::databaseLinkExists, QStringLiteral("objName"), name);
}

bool DirectoryObjectExists(const db::SessionPtr &session, const QString &name)
{
    return countAboveZero(session, probesql::directoryObjectExists, QStringLiteral("objName"), name);
}

QString DirectoryPathOf(const db::SessionPtr &session, const QString &name)
{
    db::Query q(session, probesql::directoryPathOf);
    q.bind(QStringLiteral("objName"), name.toUpper());
    q.open();
    const QString path = q.eof() ? QString() : q.asString(QStringLiteral("directory_path"));
    q.close();
    return path;
}

QString ServerVersionPrefix(const db::SessionPtr &session)
{
    if (!session)
        return QString();
    return session->serverVersion().left(5);
}

bool isSupportedVersionPrefix(const QString &prefix)
{
    static const QStringList known = {QStringLiteral("10.1."), QStringLiteral("10.2."), QStringLiteral("11.1."),
                                      QStringLiteral("11.2."), QStringLiteral("12.1.")};
    return known.contains(prefix);
}

} // namespace conn
