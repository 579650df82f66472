// Privilege checks of a session.
#include "sandbox/SessionContext.h"

#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"

namespace sandbox {

bool SessionContext::hasPrivilege(const QString &privilege) const
{
    if (sysdba)
        return true;
    return db->scalar(QStringLiteral("SELECT count(*) FROM temp.sess_privs WHERE privilege = ?"), {privilege})
               .toLongLong()
           > 0;
}

bool SessionContext::hasRole(const QString &role) const
{
    return db->scalar(QStringLiteral("SELECT count(*) FROM temp.sess_roles WHERE role = ?"), {role}).toLongLong() > 0;
}

bool SessionContext::hasCatalogAccess() const
{
    return sysdba || hasPrivilege(QStringLiteral("SELECT ANY DICTIONARY"))
           || hasRole(QStringLiteral("SELECT_CATALOG_ROLE"));
}

bool SessionContext::hasObjectPrivilege(const QString &owner, const QString &object, const QString &privilege) const
{
    if (sysdba)
        return true;
    return db->scalar(QStringLiteral("SELECT count(*) FROM obj_privs WHERE owner = ? AND object_name = ? AND "
                                     "privilege = ? AND grantee IN (SELECT g FROM temp.sess_grantees)"),
                      {owner, object, privilege})
               .toLongLong()
           > 0;
}

bool SessionContext::mayExecute(const QString &owner, const QString &object) const
{
    return owner == user || hasPrivilege(QStringLiteral("EXECUTE ANY PROCEDURE"))
           || hasObjectPrivilege(owner, object, QStringLiteral("EXECUTE"));
}

std::optional<QString> SessionContext::directoryPath(const QString &directory) const
{
    const auto rows =
        db->rows(QStringLiteral("SELECT directory_path FROM directories WHERE directory_name = ?"), {directory});
    if (rows.empty())
        return std::nullopt;
    return rows[0][0].toString();
}

QString SessionContext::keyFile() const
{
    return SandboxPaths::databaseFolder(profile.name) + QLatin1String("/link.key");
}

} // namespace sandbox
