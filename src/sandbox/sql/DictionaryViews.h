// The data dictionary as each session sees it: views computed from the stored catalogue and the
// session's user, roles and privileges, with Oracle's column names and order. They are created as
// temporary views of the session's own SQLite connection.
#pragma once

#include "sandbox/storage/DatabaseProfile.h"

#include <QString>

namespace sandbox {

class SqliteDb;

namespace DictionaryViews {

// Creates the session context tables (user, enabled roles) and every dictionary view.
void create(SqliteDb &db, const DatabaseProfile &profile);
// Recomputes the session's privileges (temp.sess_privs, behind SESSION_PRIVS) from the grants to
// its user, PUBLIC and its enabled roles; called at logon and whenever the catalogue changed.
void refreshSessionPrivileges(SqliteDb &db);
// The temporary view that serves a dictionary name (e.g. "ALL_TABLES"), or empty when the name is
// not a dictionary view.
QString viewFor(const QString &name);
// True for views that need SELECT ANY DICTIONARY, SELECT_CATALOG_ROLE or SYSDBA (DBA_ and V$).
bool needsCatalogAccess(const QString &name);

} // namespace DictionaryViews
} // namespace sandbox
