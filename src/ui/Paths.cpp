// Data folder, trace path, program folder and resource folders.
#include "ui/Paths.h"

#include "ui/Platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace ui {

QString CommonDataFolder()
{
    // The environment variable, when set and non-empty, takes the place of the system's data
    // location.
    QString base = qEnvironmentVariable("TESSARO_DATA_DIR");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString sep = QDir::separator();
    // Adds exactly one separator between the base and the company folder. An empty base stays
    // empty, so the result is then the relative "Brindlecove/Tessaro/".
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')) && !base.endsWith(sep))
        base += sep;
    const QString result = QDir::toNativeSeparators(base + QStringLiteral("Brindlecove/Tessaro/"));
    if (!QFileInfo::exists(result)) {
        // The folder holds the connection profiles with their passwords: its owner's only. Errors
        // show up later, in the operations that use the folder.
        const QString folder = QDir::cleanPath(base + QStringLiteral("Brindlecove/Tessaro"));
        // Parent folders are created with default access. Only the last folder gets owner-only
        // access, and only when it did not exist before.
        QDir().mkpath(QFileInfo(folder).path());
        QDir().mkdir(folder, platform::ownerOnly(true));
    }
    return result;
}

QString traceFileFromArguments(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return QString();
    const QString path = arguments.constFirst();
    // A path with a separator is used as given, whether relative or absolute. A bare name such as
    // "trace.txt" becomes CommonDataFolder() + "trace.txt", which also creates the data folder.
    if (platform::hasPathSeparator(path))
        return path;
    return CommonDataFolder() + path;
}

QString &ScriptTracePath()
{
    // One string for the whole process; start-up sets it through the returned reference.
    static QString path;
    return path;
}

QString programFolder()
{
    const QString forced = qEnvironmentVariable("TESSARO_PROGRAM_DIR");
    if (!forced.isEmpty())
        return forced;
    return QCoreApplication::applicationDirPath();
}

QStringList resourceFolderCandidates(const QString &name)
{
    // Made absolute so that the candidates stay absolute even when TESSARO_PROGRAM_DIR names a
    // relative folder.
    const QDir program(QDir(programFolder()).absolutePath());
    return {QDir::cleanPath(program.filePath(name)),
            QDir::cleanPath(program.filePath(QStringLiteral("../share/tessaro/") + name))};
}

QString resourceFolder(const QString &name)
{
    for (const QString &folder : resourceFolderCandidates(name)) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QString();
}

QString programBuildDate()
{
    QString file = QCoreApplication::applicationFilePath();
    if (file.isEmpty())
        file = programFolder();
    return QLocale().toString(QFileInfo(file).lastModified().date(), QLocale::ShortFormat);
}

} // namespace ui
