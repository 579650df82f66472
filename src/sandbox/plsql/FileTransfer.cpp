// Binary file copies of DBMS_FILE_TRANSFER.
#include "sandbox/plsql/FileTransfer.h"

#include "sandbox/storage/SandboxPaths.h"
#include "sandbox/SessionContext.h"
#include "sandbox/storage/SqliteDb.h"

#include <QFile>
#include <QFileInfo>

namespace sandbox {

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

QString FileTransfer::directoryName(const QString &argument)
{
    const QString t = argument.trimmed();
    if (t.size() > 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

db::DbError FileTransfer::withFrames(const db::DbError &e)
{
    return db::DbError(e.oraCode(), e.message() + QStringLiteral("\nORA-06512: at \"SYS.DBMS_FILE_TRANSFER\", line 37\n"
                                                                 "ORA-06512: at \"SYS.DBMS_FILE_TRANSFER\", line 102"));
}

QString FileTransfer::folderOf(const QString &directory, const QString &privilege) const
{
    const db::DbError missing(6564, QStringLiteral("ORA-06564: object %1 does not exist").arg(directory));
    const std::optional<QString> path = m_ctx.directoryPath(directory);
    if (!path || !m_ctx.hasObjectPrivilege(QStringLiteral("SYS"), directory, privilege))
        throw missing;
    const QString folder = SandboxPaths::hostPath(m_ctx.profile.name, *path, m_ctx.profile.windows);
    if (folder.isEmpty())
        throw missing;
    return folder;
}

QString FileTransfer::osLines() const
{
    if (m_ctx.profile.windows)
        return QStringLiteral("OSD-04002: unable to open file\nO/S-Error: (OS 2) The system cannot find the file "
                              "specified.");
    return QStringLiteral("Linux-x86_64 Error: 2: No such file or directory\nAdditional information: 3");
}

QString FileTransfer::serverFilePath(const QString &directory, const QString &file) const
{
    const QString path = m_ctx.directoryPath(directory).value_or(QString());
    const QString separator = m_ctx.profile.windows ? QStringLiteral("\\") : QStringLiteral("/");
    return (path.endsWith(separator) ? path : path + separator) + file;
}

QByteArray FileTransfer::readSource(const QString &directory, const QString &file) const
{
    const QString folder = folderOf(directory, QStringLiteral("READ"));
    const QString shown = serverFilePath(directory, file);
    QFile f(folder + QLatin1Char('/') + QFileInfo(file).fileName());
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw db::DbError(19505, QStringLiteral("ORA-19505: failed to identify file \"%1\"\nORA-27037: unable to obtain "
                                                "file status\n%2")
                                     .arg(shown, osLines()));
    if (f.size() % 512 != 0)
        throw db::DbError(19505, QStringLiteral("ORA-19505: failed to identify file \"%1\"\nORA-27046: file size is not "
                                                "a multiple of logical block size\nAdditional information: 1")
                                     .arg(shown));
    return f.readAll();
}

void FileTransfer::writeDestination(const QString &directory, const QString &file, const QByteArray &bytes) const
{
    const QString folder = folderOf(directory, QStringLiteral("WRITE"));
    const QString shown = serverFilePath(directory, file);
    QFile f(folder + QLatin1Char('/') + QFileInfo(file).fileName());
    if (f.exists())
        throw db::DbError(19504, QStringLiteral("ORA-19504: failed to create file \"%1\"\nORA-27038: created file "
                                                "already exists\nAdditional information: 1")
                                     .arg(shown));
    if (file.isEmpty() || !f.open(QIODevice::NewOnly | QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw db::DbError(19504, QStringLiteral("ORA-19504: failed to create file \"%1\"").arg(shown));
}

} // namespace sandbox
