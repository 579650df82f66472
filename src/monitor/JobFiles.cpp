// Where a job's files are on the server.
#include "monitor/JobFiles.h"

#include "db/Query.h"
#include "monitor/StatusBlock.h"

namespace monitor {

QString DirectoryOfServerPath(const db::SessionPtr &session, const QString &path)
{
    return DirectoryOfPath(path, [&session](const QString &upperPath) {
        db::Query q(session,
                    QStringLiteral("select directory_name from all_directories where Upper(directory_path) = :path"));
        q.bind(QStringLiteral("path"), upperPath);
        q.open();
        return q.eof() ? QString() : q.asString(QStringLiteral("directory_name"));
    });
}

QString MasterTableFilePath(const db::SessionPtr &session, const QString &owner, const QString &jobName,
                            const QString &directoryKey, const QString &fileKey)
{
    auto valueOf = [&](const QString &key) {
        db::Query q(session, masterTableQuery(owner, jobName));
        q.bind(QStringLiteral("par"), key);
        q.open();
        return q.eof() ? QString() : q.asString(QStringLiteral("value_t"));
    };
    const QString directory = valueOf(directoryKey);
    const QString file = valueOf(fileKey);
    db::Query dir(session, QStringLiteral("select * from all_directories where directory_name = :objName "));
    dir.bind(QStringLiteral("objName"), directory.toUpper());
    dir.open();
    return joinServerPath(dir.eof() ? QString() : dir.asString(QStringLiteral("directory_path")), file);
}

} // namespace monitor
