// The pre-flight questions on a session.
#include "wizard/PreflightQuestions.h"

#include "connect/Probes.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "files/FileTransfer.h"

#include <QRegularExpression>

namespace wizard {

namespace {

// The file versions of Data Pump dump files and the release that writes each.
QString releaseOfFileVersion(const QString &fileVersion)
{
    static const QList<std::pair<QString, QString>> known = {{QStringLiteral("0.1"), QStringLiteral("10.1")},
                                                             {QStringLiteral("1.1"), QStringLiteral("10.2")},
                                                             {QStringLiteral("2.1"), QStringLiteral("11.1")},
                                                             {QStringLiteral("3.1"), QStringLiteral("11.2")},
                                                             {QStringLiteral("4.1"), QStringLiteral("12.1")}};
    for (const auto &[file, release] : known)
        if (file == fileVersion)
            return release;
    return {};
}

// A link name goes into the query text; it may hold letters, digits, dots, '_', '$', '#' and '@'.
QString checkedLink(const QString &link)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#.@]*$"));
    if (!name.match(link).hasMatch())
        throw db::DbError(2019, QStringLiteral("ORA-02019: connection description for remote database not found"));
    return link;
}

} // namespace

QString DumpReleaseOf(const QString &headerItems)
{
    QString fileVersion, databaseVersion;
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    for (const QString &raw : headerItems.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("File Version ")))
            fileVersion = line.mid(13).trimmed();
        else if (line.startsWith(QLatin1String("Database Version ")))
            databaseVersion = line.mid(17).trimmed();
    }
    const QString fromFile = releaseOfFileVersion(fileVersion);
    return fromFile.isEmpty() ? ReleaseOf(databaseVersion) : fromFile;
}

QString BannerRelease(const QString &banner)
{
    static const QRegularExpression release(QStringLiteral("(?:Release|Version)\\s+(\\d+\\.\\d+[\\d.]*)"));
    const QRegularExpressionMatch m = release.match(banner);
    return m.hasMatch() ? m.captured(1) : QString();
}

PreflightQuestions SessionPreflightQuestions(const db::SessionPtr &session)
{
    PreflightQuestions ask;
    const QString user = session->userName().toUpper();
    ask.directoryExists = [session](const QString &directory) {
        return conn::DirectoryObjectExists(session, directory);
    };
    ask.directoryPrivileges = [session, user](const QString &directory) {
        // SYS holds every privilege on every directory.
        if (user == QLatin1String("SYS"))
            return QStringList{QStringLiteral("READ"), QStringLiteral("WRITE")};
        QStringList held;
        db::Query q(session, preflightsql::directoryPrivileges);
        q.bind(QStringLiteral("dir"), directory);
        for (q.open(); !q.eof(); q.next())
            held << q.asString(0);
        q.close();
        return held;
    };
    ask.fileExists = [session](const QString &directory, const QString &file) {
        return files::serverFileExists(session, directory, file);
    };
    ask.pingLink = [session](const QString &link) {
        db::Query::scalar(session, preflightsql::pingLink.arg(checkedLink(link)));
    };
    ask.remoteVersion = [session](const QString &link) {
        db::Query q(session, preflightsql::remoteVersion.arg(checkedLink(link)));
        QString release;
        for (q.open(); !q.eof() && release.isEmpty(); q.next())
            release = BannerRelease(q.asString(0));
        q.close();
        return release;
    };
    ask.dumpVersion = [session](const QString &directory, const QString &file) {
        const files::FileInfo info = files::dumpFileInfo(session, directory, file);
        return info.fileType == 1 ? DumpReleaseOf(info.text) : QString();
    };
    ask.schemaExists = [session](const QString &schema) {
        return db::Query::scalar(session, preflightsql::schemaExists, {{QStringLiteral("schema"), schema}}).toInt() > 0;
    };
    ask.hasPrivilege = [session](const QString &privilege) { return conn::HasSessionPrivilege(session, privilege); };
    // Unlike conn::JobExists, a failed question is an error here, not a free name.
    ask.jobExists = [session](const QString &jobName) {
        return db::Query::scalar(session, preflightsql::jobExists, {{QStringLiteral("job"), jobName}}).toInt() > 0;
    };
    ask.objectNameUsed = [session](const QString &name) { return conn::ObjectNameUsed(session, name); };
    ask.space = [session]() {
        SpaceFacts s;
        s.tablespace = db::Query::scalar(session, preflightsql::defaultTablespace);
        if (s.tablespace.isEmpty())
            return s;
        s.unlimitedPrivilege = conn::HasSessionPrivilege(session, QStringLiteral("UNLIMITED TABLESPACE"));
        db::Query q(session, preflightsql::quota);
        q.bind(QStringLiteral("tbs"), s.tablespace);
        q.open();
        if (!q.eof()) {
            s.usedBytes = q.asInteger(0);
            s.quotaBytes = q.asInteger(1);
        }
        q.close();
        s.freeBytes =
            QString(db::Query::scalar(session, preflightsql::freeSpace, {{QStringLiteral("tbs"), s.tablespace}}))
                .toLongLong();
        return s;
    };
    return ask;
}

} // namespace wizard
