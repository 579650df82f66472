// Directory and database link statements with their identifier checks.
#include "files/ObjectDdl.h"

#include "db/SqlText.h"

namespace files {

namespace {

constexpr int maxIdentifierBytes = 30;

bool fitsIdentifierLength(QStringView text)
{
    return !text.isEmpty() && text.toUtf8().size() <= maxIdentifierBytes;
}

bool isPlainFollower(QChar c)
{
    return c.isLetter() || c.isDigit() || c == u'_' || c == u'$' || c == u'#';
}

// The position after the identifier starting at from, or -1 when none starts there.
qsizetype identifierEnd(const QString &text, qsizetype from)
{
    if (from >= text.size())
        return -1;
    if (text[from] == u'"') {
        const qsizetype close = text.indexOf(u'"', from + 1);
        if (close < 0 || !fitsIdentifierLength(QStringView(text).mid(from + 1, close - from - 1)))
            return -1;
        return close + 1;
    }
    if (!text[from].isLetter())
        return -1;
    qsizetype end = from + 1;
    while (end < text.size() && isPlainFollower(text[end]))
        ++end;
    return fitsIdentifierLength(QStringView(text).mid(from, end - from)) ? end : -1;
}

} // namespace

bool isValidIdentifier(const QString &text)
{
    return !text.isEmpty() && identifierEnd(text, 0) == text.size();
}

bool isValidDottedName(const QString &text)
{
    qsizetype pos = 0;
    for (;;) {
        const qsizetype end = identifierEnd(text, pos);
        if (end < 0)
            return false;
        if (end == text.size())
            return true;
        if (text[end] != u'.')
            return false;
        pos = end + 1;
    }
}

bool isCurrentUser(const QString &connectTo)
{
    return connectTo.toUpper() == QLatin1String("CURRENT_USER");
}

QString directoryNameProblem(const QString &name)
{
    return isValidIdentifier(name) ? QString() : ddlmsg::directoryName;
}

QString dbLinkProblem(const DbLinkFields &link)
{
    if (!isValidDottedName(link.name))
        return ddlmsg::linkName;
    if (isCurrentUser(link.connectTo))
        return QString();
    if (!isValidIdentifier(link.connectTo))
        return ddlmsg::remoteUser;
    if (link.password.contains(u'"'))
        return ddlmsg::remotePassword;
    return QString();
}

QString createDirectoryScript(const QString &name, const QString &path)
{
    const QString problem = directoryNameProblem(name);
    if (!problem.isEmpty())
        throw DdlRefused(problem);
    return QStringLiteral("create or replace directory ") + name + QStringLiteral(" as '")
           + db::sqltext::quoteLiteral(path) + QStringLiteral("';");
}

QStringList createDbLinkLines(const DbLinkFields &link)
{
    const QString problem = dbLinkProblem(link);
    if (!problem.isEmpty())
        throw DdlRefused(problem);
    QStringList lines;
    lines << (link.isPublic ? QStringLiteral("create public database link ") : QStringLiteral("create database link "))
                 + link.name;
    lines << QStringLiteral(" connect to ") + link.connectTo;
    if (!isCurrentUser(link.connectTo))
        lines << QStringLiteral(" identified by \"") + link.password + QLatin1Char('"');
    lines << QStringLiteral(" using '") + db::sqltext::quoteLiteral(link.connectString) + QStringLiteral("';");
    return lines;
}

QString createDbLinkScript(const DbLinkFields &link)
{
    return createDbLinkLines(link).join(QLatin1Char('\n'));
}

} // namespace files
