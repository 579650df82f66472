// The pre-flight checks of a job wizard's Finish.
#include "wizard/Preflight.h"

#include "wizard/FileSpec.h"

#include <algorithm>
#include <exception>

namespace wizard {

namespace {

CheckLine pass(const QString &what, const QString &reason)
{
    return {what, Outcome::Pass, reason};
}
CheckLine warning(const QString &what, const QString &reason)
{
    return {what, Outcome::Warning, reason};
}
CheckLine failure(const QString &what, const QString &reason)
{
    return {what, Outcome::Failure, reason};
}

// The first line of an error's text.
QString firstLine(const std::exception &e)
{
    const QString text = QString::fromUtf8(e.what()).trimmed();
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    return (end < 0 ? text : text.left(end)).trimmed();
}

// The line `check` makes, or a warning that the point could not be checked when a question failed.
template <class F> CheckLine guarded(const QString &what, F check)
{
    try {
        return check();
    } catch (const std::exception &e) {
        return warning(what, QStringLiteral("Could not be checked: %1").arg(firstLine(e)));
    }
}

// A file entry's directory: the one before the colon, else the default directory; in capitals.
QString directoryOf(const QString &entry, const QString &defaultDirectory)
{
    const QString own = DirectoryPartOf(entry).trimmed();
    return (own.isEmpty() ? defaultDirectory : own).trimmed().toUpper();
}

QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 KB").arg(bytes / 1024);
}

// What a directory is needed for: the privilege and the files that need it.
struct DirectoryUse {
    QString directory;
    bool read = false, write = false;
    QStringList readFor, writeFor; // "dump files", "the log file" ...
};

void addUse(QList<DirectoryUse> &uses, const QString &directory, bool write, const QString &purpose)
{
    if (directory.isEmpty())
        return;
    auto it = std::find_if(uses.begin(), uses.end(), [&](const DirectoryUse &u) { return u.directory == directory; });
    if (it == uses.end()) {
        uses.append({directory, false, false, {}, {}});
        it = uses.end() - 1;
    }
    QStringList &purposes = write ? it->writeFor : it->readFor;
    (write ? it->write : it->read) = true;
    if (!purposes.contains(purpose))
        purposes << purpose;
}

} // namespace

QStringList FileEntries(const QString &fileNames)
{
    QStringList entries;
    for (const QString &entry : fileNames.split(QLatin1Char(',')))
        if (!entry.trimmed().isEmpty())
            entries << entry.trimmed();
    return entries;
}

QString FirstOfSet(const QString &file)
{
    QString first = file;
    first.replace(QLatin1String("%U"), QLatin1String("01"));
    first.replace(QLatin1String("%u"), QLatin1String("01"));
    return first;
}

QString ReleaseOf(const QString &version)
{
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    bool majorOk = false, minorOk = false;
    const int major = parts.value(0).toInt(&majorOk);
    const int minor = parts.size() > 1 && !parts.at(1).isEmpty() ? parts.at(1).toInt(&minorOk) : 0;
    if (!majorOk || major <= 0 || (parts.size() > 1 && !parts.at(1).isEmpty() && !minorOk))
        return {};
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

int CompareReleases(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char('.')), y = b.split(QLatin1Char('.'));
    for (int i = 0; i < 2; ++i) {
        const int d = x.value(i).toInt() - y.value(i).toInt();
        if (d != 0)
            return d;
    }
    return 0;
}

QList<CheckLine> CheckDirectories(const PreflightJob &job, const PreflightQuestions &ask)
{
    QList<DirectoryUse> uses;
    for (const QString &entry : job.dumpFiles)
        addUse(uses, directoryOf(entry, job.directory), !job.isImport, QStringLiteral("dump files"));
    if (!job.logFile.trimmed().isEmpty())
        addUse(uses, directoryOf(job.logFile, job.directory), true, QStringLiteral("the log file"));
    if (!job.sqlFile.trimmed().isEmpty())
        addUse(uses, directoryOf(job.sqlFile, job.directory), true, QStringLiteral("the SQL file"));

    QList<CheckLine> lines;
    for (const DirectoryUse &use : uses) {
        const QString what = QStringLiteral("Directory %1").arg(use.directory);
        lines << guarded(what, [&] {
            if (!ask.directoryExists(use.directory))
                return failure(what, QStringLiteral("Does not exist, or you were granted no privilege on it."));
            const QStringList held = ask.directoryPrivileges(use.directory);
            QStringList missing;
            if (use.read && !held.contains(QLatin1String("READ")))
                missing << QStringLiteral("No READ privilege: the job reads %1 there.").arg(use.readFor.join(", "));
            if (use.write && !held.contains(QLatin1String("WRITE")))
                missing << QStringLiteral("No WRITE privilege: the job writes %1 there.")
                               .arg(use.writeFor.join(QStringLiteral(" and ")));
            if (!missing.isEmpty())
                return failure(what, missing.join(QLatin1Char(' ')));
            const QString needed = use.read && use.write ? QStringLiteral("READ and WRITE")
                                   : use.read            ? QStringLiteral("READ")
                                                         : QStringLiteral("WRITE");
            return pass(what, QStringLiteral("%1 granted.").arg(needed));
        });
    }
    return lines;
}

QList<CheckLine> CheckDumpFiles(const PreflightJob &job, const PreflightQuestions &ask)
{
    QList<CheckLine> lines;
    for (const QString &entry : job.dumpFiles) {
        const QString directory = directoryOf(entry, job.directory);
        const QString file = FilePartOf(entry).trimmed();
        if (directory.isEmpty() || file.isEmpty())
            continue;
        const QString first = FirstOfSet(file);
        const bool set = first != file;
        const QString what = QStringLiteral("Dump file %1:%2").arg(directory, first);
        lines << guarded(what, [&] {
            const bool exists = ask.fileExists(directory, first);
            const QString ofSet = set ? QStringLiteral(" (the first file of the %1 set)").arg(file) : QString();
            if (!job.isImport)
                return exists ? failure(what, QStringLiteral("Already exists%1: the job would stop with ORA-31641 "
                                                             "and ORA-27038, as the wizard does not overwrite "
                                                             "dump files.")
                                                  .arg(ofSet))
                              : pass(what, QStringLiteral("Does not exist yet%1.").arg(ofSet));
            return exists ? pass(what, QStringLiteral("Found%1.").arg(ofSet))
                          : failure(what, QStringLiteral("Not found%1: the job would stop with ORA-31640.").arg(ofSet));
        });
    }
    return lines;
}

QList<CheckLine> CheckLink(const PreflightJob &job, const PreflightQuestions &ask)
{
    const QString link = job.link.trimmed().toUpper();
    if (link.isEmpty())
        return {};
    const QString what = QStringLiteral("Database link %1").arg(link);
    try {
        ask.pingLink(link);
        return {pass(what, QStringLiteral("The remote database answers."))};
    } catch (const std::exception &e) {
        return {failure(what, QStringLiteral("The remote database does not answer: %1").arg(firstLine(e)))};
    }
}

QList<CheckLine> CheckTargetSchemas(const PreflightJob &job, const PreflightQuestions &ask)
{
    if (!job.isImport || !job.sqlFile.trimmed().isEmpty())
        return {};
    QList<CheckLine> lines;
    QStringList seen;
    for (const QString &name : job.targetSchemas) {
        const QString schema = name.trimmed().toUpper();
        if (schema.isEmpty() || seen.contains(schema))
            continue;
        seen << schema;
        const QString what = QStringLiteral("Schema %1").arg(schema);
        lines << guarded(what, [&] {
            if (!job.fullRole && schema != job.user)
                return failure(what, QStringLiteral("Only a user with IMP_FULL_DATABASE may import into another "
                                                    "schema (ORA-31631)."));
            if (ask.schemaExists(schema))
                return pass(what, QStringLiteral("Exists."));
            if (!job.createsUsers)
                return failure(what, QStringLiteral("Does not exist, and a job of this mode does not create users: "
                                                    "its objects cannot be imported."));
            if (ask.hasPrivilege(QStringLiteral("CREATE USER")))
                return pass(what, QStringLiteral("Does not exist: the job creates it from the user definition the "
                                                 "source holds."));
            return warning(what, QStringLiteral("Does not exist, and you may not create users: its objects cannot "
                                                "be imported."));
        });
    }
    return lines;
}

QList<CheckLine> CheckJobName(const PreflightJob &job, const PreflightQuestions &ask)
{
    const QString name = job.jobName.trimmed().toUpper();
    if (name.isEmpty())
        return {pass(QStringLiteral("Job name"), QStringLiteral("The server names the job."))};
    const QString what = QStringLiteral("Job name %1").arg(name);
    return {guarded(what, [&] {
        if (ask.jobExists(name))
            return failure(what, QStringLiteral("You have a job of that name already (ORA-31634)."));
        if (ask.objectNameUsed(name))
            return failure(what, QStringLiteral("An object of that name is in your schema, so the job's master "
                                                "table cannot be created (ORA-00955)."));
        return pass(what, QStringLiteral("Free."));
    })};
}

QList<CheckLine> CheckMasterTableSpace(const PreflightJob &job, const PreflightQuestions &ask)
{
    const QString what = QStringLiteral("Space for the master table");
    return {guarded(what, [&] {
        const SpaceFacts s = ask.space();
        if (s.tablespace.isEmpty())
            return warning(what, QStringLiteral("Your default tablespace cannot be told."));
        const QString where = QStringLiteral("in %1").arg(s.tablespace);
        QString quota;
        if (s.unlimitedPrivilege || (s.quotaBytes && *s.quotaBytes < 0)) {
            quota = QStringLiteral("Unlimited quota");
        } else if (!s.quotaBytes || *s.quotaBytes == 0) {
            return failure(what, QStringLiteral("No quota %1 and no UNLIMITED TABLESPACE privilege: the master "
                                                "table cannot be created (ORA-01950).")
                                     .arg(where));
        } else {
            const qint64 left = *s.quotaBytes - s.usedBytes;
            if (left <= 0)
                return failure(what, QStringLiteral("The quota %1 is used up (ORA-01536).").arg(where));
            if (left < masterTableBytes)
                return warning(what, QStringLiteral("Only %1 of quota left %2.").arg(sizeText(left), where));
            quota = QStringLiteral("%1 of quota left").arg(sizeText(left));
        }
        if (!s.freeBytes)
            return warning(what, QStringLiteral("%1 %2, but its free space cannot be seen.").arg(quota, where));
        if (*s.freeBytes < masterTableBytes)
            return warning(what, QStringLiteral("Only %1 free %2 (more only if its data files grow).")
                                     .arg(sizeText(*s.freeBytes), where));
        return pass(what, QStringLiteral("%1 %2, %3 free.").arg(quota, where, sizeText(*s.freeBytes)));
    })};
}

QList<CheckLine> CheckVersions(const PreflightJob &job, const PreflightQuestions &ask)
{
    const QString local = ReleaseOf(job.serverVersion);
    const QString chosen = ReleaseOf(job.objectVersion); // empty for COMPATIBLE and LATEST
    const QString link = job.link.trimmed().toUpper();
    QList<CheckLine> lines;
    if (!chosen.isEmpty() && CompareReleases(chosen, local) > 0)
        lines << failure(QStringLiteral("Object version"),
                         QStringLiteral("VERSION %1 is newer than this server's release %2.").arg(chosen, local));
    if (!link.isEmpty()) {
        const QString what = QStringLiteral("Remote server version");
        lines << guarded(what, [&] {
            const QString remote = ReleaseOf(ask.remoteVersion(link));
            if (remote.isEmpty())
                return warning(what, QStringLiteral("The remote server's version cannot be told."));
            if (CompareReleases(remote, local) > 0 && (chosen.isEmpty() || CompareReleases(chosen, local) > 0))
                return failure(what, QStringLiteral("The source over %1 is release %2, newer than this server's %3: "
                                                    "set the object version to %3 or lower (ORA-39169).")
                                         .arg(link, remote, local));
            return pass(what, QStringLiteral("Release %1 over %2, this server %3.").arg(remote, link, local));
        });
    } else if (job.isImport && !job.dumpFiles.isEmpty() && CompareReleases(local, QStringLiteral("10.2")) >= 0) {
        // The first dump file tells the set's version; the server reads file headers from 10.2 on.
        const QString entry = job.dumpFiles.constFirst();
        const QString directory = directoryOf(entry, job.directory);
        const QString file = FirstOfSet(FilePartOf(entry).trimmed());
        const QString what = QStringLiteral("Dump file version");
        if (!directory.isEmpty() && !file.isEmpty())
            lines << guarded(what, [&]() -> CheckLine {
                if (!ask.fileExists(directory, file))
                    return {}; // the dump file's own line says it is missing
                const QString written = ReleaseOf(ask.dumpVersion(directory, file));
                if (written.isEmpty())
                    return warning(what, QStringLiteral("%1:%2 does not tell its version.").arg(directory, file));
                if (CompareReleases(written, local) > 0)
                    return failure(what, QStringLiteral("%1:%2 was written for release %3, newer than this server's "
                                                        "%4 (ORA-39142).")
                                             .arg(directory, file, written, local));
                return pass(what, QStringLiteral("Written for release %1, this server %2.").arg(written, local));
            });
        if (!lines.isEmpty() && lines.constLast().what.isEmpty())
            lines.removeLast();
    }
    return lines;
}

QList<CheckLine> RunPreflight(const PreflightJob &job, const PreflightQuestions &ask)
{
    QList<CheckLine> lines;
    lines << CheckDirectories(job, ask) << CheckDumpFiles(job, ask) << CheckLink(job, ask)
          << CheckTargetSchemas(job, ask) << CheckJobName(job, ask) << CheckMasterTableSpace(job, ask)
          << CheckVersions(job, ask);
    return lines;
}

Outcome WorstOutcome(const QList<CheckLine> &lines)
{
    Outcome worst = Outcome::Pass;
    for (const CheckLine &line : lines)
        if (int(line.outcome) > int(worst))
            worst = line.outcome;
    return worst;
}

} // namespace wizard
