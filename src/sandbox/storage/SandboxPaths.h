// Where sandbox databases keep their state on disk, and how the simulated server's own file paths
// (Unix "/u01/..." or Windows "C:\DP\") map to real folders under the database folder.
#pragma once

#include <QString>

namespace sandbox::SandboxPaths {

// $TESSARO_SANDBOX_DIR, or <generic data folder>/Brindlecove/Tessaro/sandbox.
QString root();
// The folder of one database, named after its canonical text.
QString databaseFolder(const QString &databaseName);
// The catalogue file inside a database folder.
QString catalogueFile(const QString &databaseName);
// The real folder standing for the server's file system root.
QString fileSystemRoot(const QString &databaseName);
// The real path of a server path; Windows drive letters become the first folder ("C:\DP\" maps to
// <fs>/C/DP/). Relative paths and ".." parts are refused with an empty result.
QString hostPath(const QString &databaseName, const QString &serverPath, bool windows);

} // namespace sandbox::SandboxPaths
