// Where a job's files are on the server, asked of the database: the directory object of a file's
// folder, and (on 10.1, whose job description may leave them out) the log and SQL file a job's master
// table names.
#pragma once

#include "db/Session.h"

#include <QString>

namespace monitor {

// The directory object whose path is the folder of the server file (see DirectoryOfPath), or empty.
QString DirectoryOfServerPath(const db::SessionPtr &session, const QString &path);
// The full server path of the file named by the master table's rows directoryKey and fileKey
// ("LOG_FILE_DIRECTORY"/"LOG_FILE_NAME", "SQL_FILE_DIRECTORY"/"SQL_FILE_NAME"); the file name alone
// when the directory object has no path.
QString MasterTableFilePath(const db::SessionPtr &session, const QString &owner, const QString &jobName,
                            const QString &directoryKey, const QString &fileKey);

} // namespace monitor
