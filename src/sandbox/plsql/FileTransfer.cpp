// Binary file copies of DBMS_FILE_TRANSFER.
#include "sandbox/plsql/FileTransfer.h"
#include "sandbox/plsql/PlsqlErrors.h"

#include "sandbox/SessionContext.h"
#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/storage/SqliteDb.h"

#include <QFile>
#include <QFileInfo>

namespace sandbox {

namespace errors = plsql::errors;

// Returns the formal names in declared order, so positional arguments can be paired with them. The
// comparisons are exact, so a lower-case or unknown procedure name gives an empty list.
QStringList FileTransfer::formals(const QString &procedure)
{
    if (procedure == QLatin1String("COPY_FILE"))
        return {QStringLiteral("SOURCE_DIRECTORY_OBJECT"), QStringLiteral("SOURCE_FILE_NAME"),
                QStringLiteral("DESTINATION_DIRECTORY_OBJECT"), QStringLiteral("DESTINATION_FILE_NAME")};
    if (procedure == QLatin1String("GET_FILE"))
        return {QStringLiteral("SOURCE_DIRECTORY_OBJECT"), QStringLiteral("SOURCE_FILE_NAME"),
                QStringLiteral("SOURCE_DATABASE"), QStringLiteral("DESTINATION_DIRECTORY_OBJECT"),
                QStringLiteral("DESTINATION_FILE_NAME")};
    if (procedure == QLatin1String("PUT_FILE"))
        return {QStringLiteral("SOURCE_DIRECTORY_OBJECT"), QStringLiteral("SOURCE_FILE_NAME"),
                QStringLiteral("DESTINATION_DIRECTORY_OBJECT"), QStringLiteral("DESTINATION_FILE_NAME"),
                QStringLiteral("DESTINATION_DATABASE")};
    return {};
}

// Example: `  "Dir1"  ` trims to `"Dir1"` and gives Dir1 as written, while `dir1` gives DIR1. A
// bare `""` has size 2, so it is not stripped and comes back upper-cased as is.
QString FileTransfer::directoryName(const QString &argument)
{
    const QString t = argument.trimmed();
    if (t.size() > 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

// Keeps the ORA code and puts two frame lines of the package under the original message, one per
// line.
db::DbError FileTransfer::withFrames(const db::DbError &e)
{
    const QString unit = QStringLiteral("SYS.DBMS_FILE_TRANSFER");
    return db::DbError(e.oraCode(), e.message() + QLatin1Char('\n') + errors::frame(unit, 37) + QLatin1Char('\n')
                                        + errors::frame(unit, 102));
}

// Maps a directory object to its host folder. An unknown directory, a missing privilege and a
// server path with no host folder all raise the same ORA-06564, which is built once before any
// check.
QString FileTransfer::folderOf(const QString &directory, const QString &privilege) const
{
    const db::DbError missing = errors::error(6564, directory);
    const std::optional<QString> path = m_ctx.directoryPath(directory);
    if (!path || !m_ctx.hasObjectPrivilege(QStringLiteral("SYS"), directory, privilege))
        throw missing;
    const QString folder = SandboxPaths::hostPath(m_ctx.profile.name, *path, m_ctx.profile.windows);
    if (folder.isEmpty())
        throw missing;
    return folder;
}

// The operating system lines shown under a failed open, chosen by the profile's platform.
QString FileTransfer::osLines() const
{
    if (m_ctx.profile.windows)
        return QStringLiteral("OSD-04002: unable to open file\nO/S-Error: (OS 2) The system cannot find the file "
                              "specified.");
    return QStringLiteral("Linux-x86_64 Error: 2: No such file or directory\nAdditional information: 3");
}

// Appends the platform separator only when the directory path lacks it: '/u01/dump' with 'a.dmp'
// gives '/u01/dump/a.dmp'. An unknown directory has an empty path, so the result is the separator
// followed by the name.
QString FileTransfer::serverFilePath(const QString &directory, const QString &file) const
{
    const QString path = m_ctx.directoryPath(directory).value_or(QString());
    const QString separator = m_ctx.profile.windows ? QStringLiteral("\\") : QStringLiteral("/");
    return (path.endsWith(separator) ? path : path + separator) + file;
}

// The checks run in order: folder access (ORA-06564), then opening, then size.
// QFileInfo(file).fileName() keeps only the last component, so 'sub/a.dmp' is read as 'a.dmp'
// inside the folder itself.
QByteArray FileTransfer::readSource(const QString &directory, const QString &file) const
{
    const QString folder = folderOf(directory, QStringLiteral("READ"));
    const QString shown = serverFilePath(directory, file);
    QFile f(folder + QLatin1Char('/') + QFileInfo(file).fileName());
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw db::DbError(19505, errors::line(19505, shown) + QLatin1Char('\n') + errors::line(27037)
                                     + QLatin1Char('\n') + osLines());
    // Example: a size of 1000 leaves 488 and fails. Sizes of 1024 and of an empty file (0) pass.
    if (f.size() % 512 != 0)
        throw db::DbError(19505, errors::line(19505, shown) + QLatin1Char('\n') + errors::line(27046)
                                     + QStringLiteral("\nAdditional information: 1"));
    return f.readAll();
}

// Needs WRITE first and rejects an existing destination before opening it. NewOnly also makes the
// open fail if the file appears in between. A failed open or a short write gives ORA-19504 with
// only the path line.
void FileTransfer::writeDestination(const QString &directory, const QString &file, const QByteArray &bytes) const
{
    const QString folder = folderOf(directory, QStringLiteral("WRITE"));
    const QString shown = serverFilePath(directory, file);
    QFile f(folder + QLatin1Char('/') + QFileInfo(file).fileName());
    if (f.exists())
        throw db::DbError(19504, errors::line(19504, shown) + QLatin1Char('\n') + errors::line(27038)
                                     + QStringLiteral("\nAdditional information: 1"));
    if (file.isEmpty() || !f.open(QIODevice::NewOnly | QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw errors::error(19504, shown);
}

} // namespace sandbox
