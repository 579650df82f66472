// Sandbox folder layout.
#include "sandbox/storage/SandboxPaths.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace sandbox::SandboxPaths {

// cleanPath drops doubled and trailing separators, so databaseFolder can append "/" and the name
// without doubling a separator.
QString root()
{
    const QString env = qEnvironmentVariable("TESSARO_SANDBOX_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QLatin1String("/Brindlecove/Tessaro/sandbox"));
}

QString databaseFolder(const QString &databaseName)
{
    return root() + QLatin1Char('/') + databaseName;
}

QString catalogueFile(const QString &databaseName)
{
    return databaseFolder(databaseName) + QLatin1String("/catalogue.db");
}

QString fileSystemRoot(const QString &databaseName)
{
    return databaseFolder(databaseName) + QLatin1String("/fs");
}

QString hostPath(const QString &databaseName, const QString &serverPath, bool windows)
{
    QString p = serverPath.trimmed();
    QStringList parts;
    if (windows) {
        p.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // After slashes become backslashes, a Windows path must start with a drive letter, a colon
        // and a backslash. "c:/dp/" passes as "c:\dp\" and maps to <fs>/C/dp; only the drive
        // letter is upper-cased.
        if (p.size() < 3 || !p.at(0).isLetter() || p.at(1) != QLatin1Char(':') || p.at(2) != QLatin1Char('\\'))
            return QString();
        parts << p.left(1).toUpper();
        parts << p.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    } else {
        // Empty parts are dropped, so "/u01//x/" maps to <fs>/u01/x and "/" maps to <fs>/ itself.
        if (!p.startsWith(QLatin1Char('/')))
            return QString();
        parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }
    for (const QString &part : parts)
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return QString();
    return fileSystemRoot(databaseName) + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

} // namespace sandbox::SandboxPaths
