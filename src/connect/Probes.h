// Questions asked of a session's dictionary: privileges, roles, object existence, directory paths,
// and the server version prefix. Each runs one query with the name upper-cased; none catches errors.
#pragma once

#include "db/Session.h"

#include <QString>

namespace conn {

// The exact query texts, kept here so that other code and tests can use them.
namespace probesql {
inline const QString sessionPrivilege = QStringLiteral("select count(1) from session_privs where privilege = :priv");
inline const QString roleOrDba = QStringLiteral("select count(1) from session_roles where role in (:role, 'DBA' )");
inline const QString objectNameUsed = QStringLiteral("select count(1) from user_objects where object_name = :obj");
inline const QString validObjectExists =
    QStringLiteral("select count(1) from user_objects where Upper(object_name) = :objName and status = 'VALID' ");
inline const QString tableExists = QStringLiteral("select count(1) from user_tables where table_name = :tname");
inline const QString databaseLinkExists =
    QStringLiteral("select count(1) from all_db_links where Upper(db_link) = :objName ");
inline const QString directoryObjectExists =
    QStringLiteral("select count(1) from all_directories where directory_name = :objName ");
inline const QString directoryPathOf = QStringLiteral("select * from all_directories where directory_name = :objName ");
} // namespace probesql

bool HasSessionPrivilege(const db::SessionPtr &session, const QString &privilege);
// True for SYS whatever the role, and for any role when the session holds DBA; false without a session.
bool HasRoleOrDba(const db::SessionPtr &session, const QString &role);
bool ObjectNameUsed(const db::SessionPtr &session, const QString &name);
bool ValidObjectExists(const db::SessionPtr &session, const QString &name);
bool TableExists(const db::SessionPtr &session, const QString &name);
bool DatabaseLinkExists(const db::SessionPtr &session, const QString &name);
bool DirectoryObjectExists(const db::SessionPtr &session, const QString &name);
// The server path of a directory object; empty when there is none.
QString DirectoryPathOf(const db::SessionPtr &session, const QString &name);

// The first five characters of the server version text ("11.2." for 11.2.0.4.0); empty without a session.
QString ServerVersionPrefix(const db::SessionPtr &session);
// True for the prefixes the program supports: 10.1., 10.2., 11.1., 11.2., 12.1.
bool isSupportedVersionPrefix(const QString &prefix);

} // namespace conn
