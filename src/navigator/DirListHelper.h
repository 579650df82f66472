// The server-side directory listing helper: a Java class, a PL/SQL procedure publishing it and a
// session-private table, installed in the user's schema, that list the files of a server folder;
// and beside it a second Java class with a function publishing it that tells a file's
// modification time, which the server's PL/SQL packages cannot.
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
// The lines of the file time class's Java source, as sent to the server.
const QStringList &fileTimeJavaSource();
// The caption of the node shown instead of directory contents when they cannot be listed.
extern const QString noListingMessage;

// Installs what is missing of the helper; true when the listing is there and usable. The file time
// function is installed with it where the server takes it; the listing does not depend on it.
// Never reports errors.
bool InstallDirListHelper(const db::SessionPtr &session);
// Lists the directory node's folder into file nodes under it.
void ListDirectoryFiles(NavTreeModel &model, NavNode *dirNode);
// The bare names of the files in the server folder `path`, in the listing's order; empty when the
// listing procedure fails.
QStringList ServerFileNames(const db::SessionPtr &session, const QString &path);
// The length of a server file in bytes, as the server reads it through a BFILE; nullopt when the
// server gives none. Database errors propagate.
std::optional<qint64> ServerFileLength(const db::SessionPtr &session, const QString &dirName, const QString &fileName);
// The modification time of the file `fileName` in the server folder `folder`, as the server's
// clock reads it ("YYYY-MM-DD HH24:MI:SS"); nullopt when the server gives none (no such file) or
// the file time function is not installed. Other database errors propagate.
std::optional<QString> ServerFileModified(const db::SessionPtr &session, const QString &folder,
                                          const QString &fileName);
// The bare file name of a listing text: the text without its size suffix, blanks trimmed. A name
// holding "(" keeps it, because only the listing's own suffix is removed.
QString fileNameFromListing(const QString &listing);

} // namespace nav
