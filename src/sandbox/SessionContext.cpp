// Privilege checks of a session.
#include "sandbox/SessionContext.h"

#include "sandbox/SandboxPaths.h"
#include "sandbox/SqliteDb.h"

namespace sandbox {

bool SessionContext::hasPrivilege(const QString &privilege) const
{
    if (sysdba)
        return true;
    return db->scalar(QStringLiteral("SELECT count(*) FROM temp.sess_privs WHERE privilege = ?"), {privilege})
               .toLongLong() > 0;
}

bool SessionContext::hasRole(const QString &role) const
{
    return db->scalar(QStringLiteral("SELECT count(*) FROM temp.sess_roles WHERE role = ?"), {role}).toLongLong() > 0;
}

bool SessionContext::hasCatalogAccess() const
{
    return sysdba || hasPrivilege(QStringLiteral("SELECT ANY DICTIONARY")) ||
           hasRole(QStringLiteral("SELECT_CATALOG_ROLE"));
}

QString SessionContext::keyFile() const
{
    return SandboxPaths::databaseFolder(profile.name) + QLatin1String("/link.key");
}

} // namespace sandbox
