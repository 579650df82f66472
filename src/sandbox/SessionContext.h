// What one sandbox session knows about itself: its database, its SQLite connection, the user it
// runs as and whether it is a SYSDBA session. The privilege checks read the session views, so
// they see grants made by other sessions as Oracle does.
#pragma once

#include "sandbox/storage/DatabaseProfile.h"

#include <QHash>
#include <QString>
#include <optional>

namespace sandbox {

class SqliteDb;

struct SessionContext {
    SqliteDb *db = nullptr;
    DatabaseProfile profile;
    QString user;
    qint64 userId = 0;
    bool sysdba = false;
    QString password; // kept in memory only, for database links that connect as CURRENT_USER
    mutable QHash<QString, qint64> currentValues; // CURRVAL of each sequence used, by "OWNER.NAME"

    bool hasPrivilege(const QString &privilege) const;
    bool hasRole(const QString &role) const;
    // SELECT ANY DICTIONARY, SELECT_CATALOG_ROLE or SYSDBA.
    bool hasCatalogAccess() const;
    // PRIVILEGE on OWNER.OBJECT granted to the session's user, one of its roles or PUBLIC; always for
    // a SYSDBA session.
    bool hasObjectPrivilege(const QString &owner, const QString &object, const QString &privilege) const;
    // OWNER.OBJECT may run: the user's own, EXECUTE ANY PROCEDURE, or EXECUTE granted.
    bool mayExecute(const QString &owner, const QString &object) const;
    // The server path of a directory object; nothing when there is no such directory.
    std::optional<QString> directoryPath(const QString &directory) const;
    // The file holding the key that seals database link passwords.
    QString keyFile() const;
};

} // namespace sandbox
