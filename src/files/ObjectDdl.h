// Statements that create directory objects and database links, built from what the user typed.
// Names go into the statement bare, so they must be Oracle identifiers; literals get their quotes
// doubled and the link password is written as a quoted identifier. Pure functions, no session.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace files {

// The messages of refused input, shown as they stand.
namespace ddlmsg {
inline const QString directoryName = QStringLiteral("Directory name is not a valid Oracle identifier.");
inline const QString linkName =
    QStringLiteral("Database link name is not a valid Oracle identifier or dotted name of identifiers.");
inline const QString remoteUser =
    QStringLiteral("Remote user name is neither CURRENT_USER nor a valid Oracle identifier.");
inline const QString remotePassword = QStringLiteral("Remote user password must not contain a double quote.");
} // namespace ddlmsg

// Input the statement builders refuse; what() is one of the ddlmsg texts.
class DdlRefused : public std::runtime_error {
public:
    explicit DdlRefused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The fields of a database link, exactly as typed.
struct DbLinkFields {
    bool isPublic = true;
    QString name;
    QString connectTo;     // a user name, or CURRENT_USER in any case
    QString password;      // ignored for CURRENT_USER
    QString connectString; // the USING text
};

// An identifier as Oracle takes it without further quoting: either plain (a letter, then letters,
// digits, '_', '$' or '#') or double-quoted (not empty, no '"' inside); at most 30 bytes of UTF-8
// without the quotes. No surrounding blanks.
bool isValidIdentifier(const QString &text);
// One identifier or several joined by '.', each valid on its own (a link name with its domain).
bool isValidDottedName(const QString &text);
// True when the connect-to text names the current user (compared without case), so the statement
// has no IDENTIFIED BY clause.
bool isCurrentUser(const QString &connectTo);

// Empty when the name may go into the directory statement; otherwise the message.
QString directoryNameProblem(const QString &name);
// Empty when the link statement can be built; otherwise the first message in the order name,
// connect-to user, password. The password is checked only when the statement carries it.
QString dbLinkProblem(const DbLinkFields &link);

// "create or replace directory NAME as 'PATH';" — throws DdlRefused for an invalid name.
QString createDirectoryScript(const QString &name, const QString &path);
// The link statement's lines: create clause, connect-to, identified-by (left out for
// CURRENT_USER), using. Throws DdlRefused when dbLinkProblem reports one.
QStringList createDbLinkLines(const DbLinkFields &link);
// The lines joined by line breaks, ready for a script; it holds one statement.
QString createDbLinkScript(const DbLinkFields &link);

} // namespace files
