// The server-side directory listing helper: a Java class, a PL/SQL procedure publishing it and a
// session-private table, installed in the user's schema, that list the files of a server folder.
#pragma once

#include "db/Session.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace nav {

class NavNode;
class NavTreeModel;

// The 28 lines of the Java source, as sent to the server.
const QStringList &dirListJavaSource();
// The caption of the node shown instead of directory contents when they cannot be listed.
extern const QString noListingMessage;

// Installs what is missing of the helper; true when it is there and usable. Never reports errors.
bool InstallDirListHelper(const db::SessionPtr &session);
// Lists the directory node's folder into file nodes under it.
void ListDirectoryFiles(NavTreeModel &model, NavNode *dirNode);
// The bare names of the files in the server folder `path`, in the listing's order; empty when the
// listing procedure fails.
QStringList ServerFileNames(const db::SessionPtr &session, const QString &path);
// The length of a server file in bytes, as the server reads it through a BFILE; nullopt when the
// server gives none. Database errors propagate.
std::optional<qint64> ServerFileLength(const db::SessionPtr &session, const QString &dirName, const QString &fileName);
// The bare file name of a listing text: the text without its size suffix, blanks trimmed. A name
// holding "(" keeps it, because only the listing's own suffix is removed.
QString fileNameFromListing(const QString &listing);

} // namespace nav
