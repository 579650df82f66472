// The pre-flight checks of a wizard's Finish, each over a small catalogue: the directory privileges,
// the dump files, the link, the target schemas, the job name, the master table's space and the
// versions, each with its passing, warning and failing answers, and a question that fails.
#include "wizard/Preflight.h"
#include "wizard/PreflightQuestions.h"

#include <QSet>
#include <QtTest>
#include <stdexcept>

using namespace wizard;

namespace {

// What the questions answer: a catalogue of one database. `failing` names a question that throws.
struct Catalogue {
    QMap<QString, QStringList> directories{{"DATA_PUMP_DIR", {"READ", "WRITE"}}};
    QSet<QString> files;                 // "DIR:file"
    QMap<QString, QString> links;        // answering link to its server's version
    QMap<QString, QString> dumpVersions; // "DIR:file" to the release it was written for
    QSet<QString> schemas{"SCOTT"};
    QSet<QString> privileges{"CREATE SESSION", "CREATE TABLE"};
    QSet<QString> jobs, objects;
    SpaceFacts space{"USERS", false, -1, 0, 100 * 1024 * 1024};
    QString failing;

    void failIf(const char *question) const
    {
        if (failing == QLatin1String(question))
            throw std::runtime_error("ORA-00600: internal error code, arguments: [preflight]\nmore");
    }

    PreflightQuestions questions() const
    {
        PreflightQuestions ask;
        ask.directoryExists = [this](const QString &d) {
            failIf("directoryExists");
            return directories.contains(d);
        };
        ask.directoryPrivileges = [this](const QString &d) {
            failIf("directoryPrivileges");
            return directories.value(d);
        };
        ask.fileExists = [this](const QString &d, const QString &f) {
            failIf("fileExists");
            return files.contains(d + ':' + f);
        };
        ask.pingLink = [this](const QString &l) {
            if (!links.contains(l))
                throw std::runtime_error("ORA-02019: connection description for remote database not found");
        };
        ask.remoteVersion = [this](const QString &l) {
            failIf("remoteVersion");
            return links.value(l);
        };
        ask.dumpVersion = [this](const QString &d, const QString &f) {
            failIf("dumpVersion");
            return dumpVersions.value(d + ':' + f);
        };
        ask.schemaExists = [this](const QString &s) {
            failIf("schemaExists");
            return schemas.contains(s);
        };
        ask.hasPrivilege = [this](const QString &p) { return privileges.contains(p); };
        ask.jobExists = [this](const QString &j) {
            failIf("jobExists");
            return jobs.contains(j);
        };
        ask.objectNameUsed = [this](const QString &o) { return objects.contains(o); };
        ask.space = [this] {
            failIf("space");
            return space;
        };
        return ask;
    }
};

PreflightJob exportJob()
{
    PreflightJob j;
    j.user = "SCOTT";
    j.serverVersion = "11.2.";
    j.directory = "DATA_PUMP_DIR";
    j.dumpFiles = {"exp.dmp"};
    j.logFile = "exp.log";
    j.jobName = "EXP_JOB";
    j.objectVersion = "COMPATIBLE";
    return j;
}

PreflightJob importJob()
{
    PreflightJob j = exportJob();
    j.isImport = true;
    j.dumpFiles = {"exp.dmp"};
    j.logFile = "imp.log";
    j.jobName = "IMP_JOB";
    j.targetSchemas = {"SCOTT"};
    return j;
}

// A job or catalogue changed by `change`.
template <class T, class F> T with(T value, F change)
{
    change(value);
    return value;
}

const char *outcomeName(Outcome o)
{
    return o == Outcome::Pass ? "Pass" : o == Outcome::Warning ? "Warning" : "Failure";
}

// "what|outcome|reason" of each line.
QStringList shown(const QList<CheckLine> &lines)
{
    QStringList out;
    for (const CheckLine &l : lines)
        out << QStringLiteral("%1|%2|%3").arg(l.what, QLatin1String(outcomeName(l.outcome)), l.reason);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(PreflightJob)
Q_DECLARE_METATYPE(Catalogue)

class tst_Preflight : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checks_data();
    void checks();
    void wholeList();
    void versionTexts_data();
    void versionTexts();
};

void tst_Preflight::checks_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<PreflightJob>("job");
    QTest::addColumn<Catalogue>("catalogue");
    // Each line as "what|outcome|" followed by a part of its reason.
    QTest::addColumn<QStringList>("expected");

    const Catalogue base;
    const QString ora600 = "Could not be checked: ORA-00600: internal error code, arguments: [preflight]";

    // Directories: an export writes dump and log files, an import reads dumps and writes its log.
    QTest::newRow("directory: export may write")
        << "directories" << exportJob() << base << QStringList{"Directory DATA_PUMP_DIR|Pass|WRITE granted."};
    QTest::newRow("directory: export without WRITE")
        << "directories" << exportJob() << with(base, [](Catalogue &c) { c.directories["DATA_PUMP_DIR"] = {"READ"}; })
        << QStringList{"Directory DATA_PUMP_DIR|Failure|No WRITE privilege: the job writes dump files and the log "
                       "file there."};
    QTest::newRow("directory: import without READ")
        << "directories" << importJob() << with(base, [](Catalogue &c) { c.directories["DATA_PUMP_DIR"] = {"WRITE"}; })
        << QStringList{"Directory DATA_PUMP_DIR|Failure|No READ privilege: the job reads dump files there."};
    QTest::newRow("directory: import may read and write")
        << "directories" << importJob() << base << QStringList{"Directory DATA_PUMP_DIR|Pass|READ and WRITE granted."};
    QTest::newRow("directory: SQL file and dumps of another directory")
        << "directories"
        << with(importJob(),
                [](PreflightJob &j) {
                    j.dumpFiles = {"old_dumps:a.dmp"};
                    j.logFile.clear();
                    j.sqlFile = "ddl.sql";
                })
        << with(base, [](Catalogue &c) { c.directories["OLD_DUMPS"] = {"READ"}; })
        << QStringList{"Directory OLD_DUMPS|Pass|READ granted.", "Directory DATA_PUMP_DIR|Pass|WRITE granted."};
    QTest::newRow("directory: one missing")
        << "directories" << with(exportJob(), [](PreflightJob &j) { j.dumpFiles = {"NOWHERE:exp.dmp"}; }) << base
        << QStringList{"Directory NOWHERE|Failure|Does not exist, or you were granted no privilege on it.",
                       "Directory DATA_PUMP_DIR|Pass|WRITE granted."};
    QTest::newRow("directory: the question fails")
        << "directories" << exportJob() << with(base, [](Catalogue &c) { c.failing = "directoryPrivileges"; })
        << QStringList{"Directory DATA_PUMP_DIR|Warning|" + ora600};

    // Dump files: an export's must not be there, an import's must; a %U set by its first file.
    QTest::newRow("files: export's not there yet")
        << "files" << exportJob() << base << QStringList{"Dump file DATA_PUMP_DIR:exp.dmp|Pass|Does not exist yet."};
    QTest::newRow("files: export's already there")
        << "files" << exportJob() << with(base, [](Catalogue &c) { c.files << "DATA_PUMP_DIR:exp.dmp"; })
        << QStringList{"Dump file DATA_PUMP_DIR:exp.dmp|Failure|Already exists: the job would stop with ORA-31641 "
                       "and ORA-27038, as the wizard does not overwrite dump files."};
    QTest::newRow("files: first of an export's set there")
        << "files"
        << with(exportJob(),
                [](PreflightJob &j) {
                    j.dumpFiles = {"exp%U.dmp", "LOGS:b.dmp"};
                })
        << with(base, [](Catalogue &c) { c.files << "DATA_PUMP_DIR:exp01.dmp"; })
        << QStringList{"Dump file DATA_PUMP_DIR:exp01.dmp|Failure|Already exists (the first file of the exp%U.dmp "
                       "set): the job",
                       "Dump file LOGS:b.dmp|Pass|Does not exist yet."};
    QTest::newRow("files: import's there")
        << "files" << importJob() << with(base, [](Catalogue &c) { c.files << "DATA_PUMP_DIR:exp.dmp"; })
        << QStringList{"Dump file DATA_PUMP_DIR:exp.dmp|Pass|Found."};
    QTest::newRow("files: import's missing")
        << "files" << importJob() << base
        << QStringList{"Dump file DATA_PUMP_DIR:exp.dmp|Failure|Not found: the job would stop with ORA-31640."};
    QTest::newRow("files: the question fails")
        << "files" << importJob() << with(base, [](Catalogue &c) { c.failing = "fileExists"; })
        << QStringList{"Dump file DATA_PUMP_DIR:exp.dmp|Warning|" + ora600};

    // The link.
    QTest::newRow("link: none") << "link" << exportJob() << base << QStringList{};
    QTest::newRow("link: answers") << "link" << with(exportJob(), [](PreflightJob &j) { j.link = "remote"; })
                                   << with(base, [](Catalogue &c) { c.links["REMOTE"] = "11.2.0.4.0"; })
                                   << QStringList{"Database link REMOTE|Pass|The remote database answers."};
    QTest::newRow("link: silent") << "link" << with(exportJob(), [](PreflightJob &j) { j.link = "REMOTE"; }) << base
                                  << QStringList{"Database link REMOTE|Failure|The remote database does not answer: "
                                                 "ORA-02019: connection description for remote database not found"};

    // Target schemas of an import.
    QTest::newRow("schemas: own") << "schemas" << importJob() << base << QStringList{"Schema SCOTT|Pass|Exists."};
    QTest::newRow("schemas: another without the role")
        << "schemas"
        << with(importJob(),
                [](PreflightJob &j) {
                    j.targetSchemas = {"SCOTT", "HR"};
                })
        << with(base, [](Catalogue &c) { c.schemas << "HR"; })
        << QStringList{"Schema SCOTT|Pass|Exists.",
                       "Schema HR|Failure|Only a user with IMP_FULL_DATABASE may import into another schema "
                       "(ORA-31631)."};
    QTest::newRow("schemas: new, created by the job") << "schemas" << with(importJob(), [](PreflightJob &j) {
        j.user = "SYSTEM";
        j.fullRole = true;
        j.targetSchemas = {"SCOTT_COPY"};
    }) << with(base, [](Catalogue &c) {
        c.privileges << "CREATE USER";
    }) << QStringList{"Schema SCOTT_COPY|Pass|Does not exist: the job creates it"};
    QTest::newRow("schemas: new, not creatable") << "schemas" << with(importJob(), [](PreflightJob &j) {
        j.fullRole = true;
        j.targetSchemas = {"SCOTT_COPY"};
    }) << base << QStringList{"Schema SCOTT_COPY|Warning|Does not exist, and you may not create users"};
    QTest::newRow("schemas: new in a table-mode job") << "schemas" << with(importJob(), [](PreflightJob &j) {
        j.fullRole = true;
        j.createsUsers = false;
        j.targetSchemas = {"SCOTT_COPY"};
    }) << with(base, [](Catalogue &c) {
        c.privileges << "CREATE USER";
    }) << QStringList{"Schema SCOTT_COPY|Failure|Does not exist, and a job of this mode does not create users"};
    QTest::newRow("schemas: not for an export")
        << "schemas" << with(exportJob(), [](PreflightJob &j) { j.targetSchemas = {"HR"}; }) << base << QStringList{};
    QTest::newRow("schemas: not for a SQL file")
        << "schemas" << with(importJob(), [](PreflightJob &j) { j.sqlFile = "ddl.sql"; }) << base << QStringList{};
    QTest::newRow("schemas: the question fails")
        << "schemas" << importJob() << with(base, [](Catalogue &c) { c.failing = "schemaExists"; })
        << QStringList{"Schema SCOTT|Warning|" + ora600};

    // The job name.
    QTest::newRow("job name: left to the server")
        << "jobName" << with(exportJob(), [](PreflightJob &j) { j.jobName = " "; }) << base
        << QStringList{"Job name|Pass|The server names the job."};
    QTest::newRow("job name: free") << "jobName" << with(exportJob(), [](PreflightJob &j) { j.jobName = "exp_job"; })
                                    << base << QStringList{"Job name EXP_JOB|Pass|Free."};
    QTest::newRow("job name: a job has it")
        << "jobName" << exportJob() << with(base, [](Catalogue &c) { c.jobs << "EXP_JOB"; })
        << QStringList{"Job name EXP_JOB|Failure|You have a job of that name already (ORA-31634)."};
    QTest::newRow("job name: a table has it")
        << "jobName" << exportJob() << with(base, [](Catalogue &c) { c.objects << "EXP_JOB"; })
        << QStringList{"Job name EXP_JOB|Failure|An object of that name is in your schema, so the job's master "
                       "table cannot be created (ORA-00955)."};
    QTest::newRow("job name: the question fails")
        << "jobName" << exportJob() << with(base, [](Catalogue &c) { c.failing = "jobExists"; })
        << QStringList{"Job name EXP_JOB|Warning|" + ora600};

    // The master table's space in the default tablespace.
    const QString space = "Space for the master table|";
    QTest::newRow("space: unlimited quota")
        << "space" << exportJob() << base << QStringList{space + "Pass|Unlimited quota in USERS, 100 MB free."};
    QTest::newRow("space: UNLIMITED TABLESPACE") << "space" << exportJob() << with(base, [](Catalogue &c) {
        c.space = {"SYSTEM", true, {}, 0, 300 << 20};
    }) << QStringList{space + "Pass|Unlimited quota in SYSTEM, 300 MB free."};
    QTest::newRow("space: quota left") << "space" << exportJob()
                                       << with(base, [](Catalogue &c) { c.space.quotaBytes = 10 << 20; })
                                       << QStringList{space + "Pass|10 MB of quota left in USERS, 100 MB free."};
    QTest::newRow("space: no quota") << "space" << exportJob()
                                     << with(base, [](Catalogue &c) { c.space.quotaBytes.reset(); })
                                     << QStringList{space
                                                    + "Failure|No quota in USERS and no UNLIMITED TABLESPACE "
                                                      "privilege: the master table cannot be created "
                                                      "(ORA-01950)."};
    QTest::newRow("space: quota used up") << "space" << exportJob() << with(base, [](Catalogue &c) {
        c.space.quotaBytes = 5 << 20;
        c.space.usedBytes = 5 << 20;
    }) << QStringList{space + "Failure|The quota in USERS is used up (ORA-01536)."};
    QTest::newRow("space: little quota left") << "space" << exportJob() << with(base, [](Catalogue &c) {
        c.space.quotaBytes = 5 << 20;
        c.space.usedBytes = (5 << 20) - 512 * 1024;
    }) << QStringList{space + "Warning|Only 512 KB of quota left in USERS."};
    QTest::newRow("space: little free") << "space" << exportJob()
                                        << with(base, [](Catalogue &c) { c.space.freeBytes = 256 * 1024; })
                                        << QStringList{space + "Warning|Only 256 KB free in USERS"};
    QTest::newRow("space: free space unseen")
        << "space" << exportJob() << with(base, [](Catalogue &c) { c.space.freeBytes.reset(); })
        << QStringList{space
                       + "Warning|Unlimited quota in USERS, but its free "
                         "space cannot be seen."};
    QTest::newRow("space: no default tablespace")
        << "space" << exportJob() << with(base, [](Catalogue &c) { c.space.tablespace.clear(); })
        << QStringList{space + "Warning|Your default tablespace cannot be told."};
    QTest::newRow("space: the question fails")
        << "space" << exportJob() << with(base, [](Catalogue &c) { c.failing = "space"; })
        << QStringList{space + "Warning|" + ora600};

    // Versions: the export's VERSION, the remote server over a link, an import's dump file.
    QTest::newRow("versions: export of the server's objects") << "versions" << exportJob() << base << QStringList{};
    QTest::newRow("versions: export for an older release")
        << "versions" << with(exportJob(), [](PreflightJob &j) { j.objectVersion = "10.1.0"; }) << base
        << QStringList{};
    QTest::newRow("versions: export for a newer release") << "versions" << with(exportJob(), [](PreflightJob &j) {
        j.serverVersion = "10.2.";
        j.objectVersion = "11.1.0";
    }) << base << QStringList{"Object version|Failure|VERSION 11.1 is newer than this server's release 10.2."};
    QTest::newRow("versions: newer source over a link")
        << "versions" << with(importJob(), [](PreflightJob &j) { j.link = "REMOTE"; })
        << with(base, [](Catalogue &c) { c.links["REMOTE"] = "12.1.0.2.0"; })
        << QStringList{"Remote server version|Failure|The source over REMOTE is release 12.1, newer than this "
                       "server's 11.2: set the object version to 11.2 or lower (ORA-39169)."};
    QTest::newRow("versions: newer source, older VERSION")
        << "versions"
        << with(importJob(),
                [](PreflightJob &j) {
                    j.link = "REMOTE";
                    j.objectVersion = "10.2.0";
                })
        << with(base, [](Catalogue &c) { c.links["REMOTE"] = "12.1.0.2.0"; })
        << QStringList{"Remote server version|Pass|Release 12.1 "
                       "over REMOTE, this server 11.2."};
    QTest::newRow("versions: older source over a link")
        << "versions" << with(exportJob(), [](PreflightJob &j) { j.link = "REMOTE"; })
        << with(base, [](Catalogue &c) { c.links["REMOTE"] = "10.2.0.5.0"; })
        << QStringList{"Remote server version|Pass|Release 10.2 over REMOTE, this server 11.2."};
    QTest::newRow("versions: remote version unknown")
        << "versions" << with(exportJob(), [](PreflightJob &j) { j.link = "REMOTE"; })
        << with(base, [](Catalogue &c) { c.failing = "remoteVersion"; })
        << QStringList{"Remote server version|Warning|" + ora600};
    const auto dumpThere = [](const QString &release) {
        Catalogue c;
        c.files << "DATA_PUMP_DIR:exp.dmp";
        c.dumpVersions["DATA_PUMP_DIR:exp.dmp"] = release;
        return c;
    };
    QTest::newRow("versions: dump of a newer release")
        << "versions" << importJob() << dumpThere("12.1")
        << QStringList{"Dump file version|Failure|DATA_PUMP_DIR:exp.dmp was written for release 12.1, newer than "
                       "this server's 11.2 (ORA-39142)."};
    QTest::newRow("versions: dump of an older release")
        << "versions" << with(importJob(), [](PreflightJob &j) { j.serverVersion = "12.1."; }) << dumpThere("11.2")
        << QStringList{"Dump file version|Pass|Written for release 11.2, this server 12.1."};
    QTest::newRow("versions: first of a set") << "versions" << with(importJob(), [](PreflightJob &j) {
        j.dumpFiles = {"exp%U.dmp"};
    }) << with(base, [](Catalogue &c) {
        c.files << "DATA_PUMP_DIR:exp01.dmp";
        c.dumpVersions["DATA_PUMP_DIR:exp01.dmp"] = "11.2";
    }) << QStringList{"Dump file version|Pass|Written for release 11.2, this server 11.2."};
    QTest::newRow("versions: dump that tells nothing")
        << "versions" << importJob() << dumpThere("")
        << QStringList{"Dump file version|Warning|DATA_PUMP_DIR:exp.dmp does not tell its version."};
    QTest::newRow("versions: dump missing") << "versions" << importJob() << base << QStringList{};
    QTest::newRow("versions: no dump header before 10.2")
        << "versions" << with(importJob(), [](PreflightJob &j) { j.serverVersion = "10.1."; }) << dumpThere("12.1")
        << QStringList{};
    QTest::newRow("versions: the header question fails")
        << "versions" << importJob() << with(dumpThere("11.2"), [](Catalogue &c) { c.failing = "dumpVersion"; })
        << QStringList{"Dump file version|Warning|" + ora600};
}

void tst_Preflight::checks()
{
    QFETCH(QString, check);
    QFETCH(PreflightJob, job);
    QFETCH(Catalogue, catalogue);
    QFETCH(QStringList, expected);
    using Check = QList<CheckLine> (*)(const PreflightJob &, const PreflightQuestions &);
    static const QMap<QString, Check> checks = {
        {"directories", CheckDirectories}, {"files", CheckDumpFiles}, {"link", CheckLink},
        {"schemas", CheckTargetSchemas},   {"jobName", CheckJobName}, {"space", CheckMasterTableSpace},
        {"versions", CheckVersions}};
    const QStringList lines = shown(checks.value(check)(job, catalogue.questions()));
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(expected.at(i)), qPrintable(lines.at(i)));
}

// The whole list of an export whose dump file is there and whose link is silent: every check in
// its order, the worst outcome a failure.
void tst_Preflight::wholeList()
{
    Catalogue c;
    c.files << "DATA_PUMP_DIR:exp.dmp";
    PreflightJob job = exportJob();
    job.link = "remote";
    const QList<CheckLine> lines = RunPreflight(job, c.questions());
    QStringList whats;
    for (const CheckLine &l : lines)
        whats << l.what + QLatin1Char('|') + QLatin1String(outcomeName(l.outcome));
    QCOMPARE(whats, (QStringList{"Directory DATA_PUMP_DIR|Pass", "Dump file DATA_PUMP_DIR:exp.dmp|Failure",
                                 "Database link REMOTE|Failure", "Job name EXP_JOB|Pass",
                                 "Space for the master table|Pass", "Remote server version|Warning"}));
    QCOMPARE(WorstOutcome(lines), Outcome::Failure);
    QCOMPARE(WorstOutcome(lines.mid(4)), Outcome::Warning);
    QCOMPARE(WorstOutcome({}), Outcome::Pass);
}

void tst_Preflight::versionTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("release of a version") << "release"
                                          << "11.2.0.4.0"
                                          << "11.2";
    QTest::newRow("release of a prefix") << "release"
                                         << "10.1."
                                         << "10.1";
    QTest::newRow("release of a VERSION choice") << "release"
                                                 << "9.2."
                                                 << "9.2";
    QTest::newRow("release of a padded version") << "release"
                                                 << "11.02.00.04.00"
                                                 << "11.2";
    QTest::newRow("release of a major") << "release"
                                        << "12"
                                        << "12.0";
    QTest::newRow("no release of COMPATIBLE") << "release"
                                              << "COMPATIBLE"
                                              << "";
    QTest::newRow("older major") << "compare"
                                 << "10.2 11.1"
                                 << "-1";
    QTest::newRow("newer minor") << "compare"
                                 << "12.1 12.0"
                                 << "1";
    QTest::newRow("same release") << "compare"
                                  << "11.2 11.2"
                                  << "0";
    QTest::newRow("two-digit minor") << "compare"
                                     << "9.2 10.1"
                                     << "-1";
    QTest::newRow("first of a set") << "first"
                                    << "exp_%U.dmp"
                                    << "exp_01.dmp";
    QTest::newRow("first of a set, lower case") << "first"
                                                << "exp_%u.dmp"
                                                << "exp_01.dmp";
    QTest::newRow("first of a single file") << "first"
                                            << "exp.dmp"
                                            << "exp.dmp";
    QTest::newRow("dump by its file version") << "dump"
                                              << "\rFile Version 1.1\rDatabase Version 11.02.00.04.00"
                                              << "10.2";
    QTest::newRow("dump by its database version") << "dump"
                                                  << "\rFile Version 9.9\rDatabase Version 11.02.00.04.00"
                                                  << "11.2";
    QTest::newRow("dump of 12.1") << "dump"
                                  << "\rFile Version 4.1\rJob Name \"SYSTEM\".\"X\""
                                  << "12.1";
    QTest::newRow("dump telling nothing") << "dump"
                                          << "\rJob Name \"SYSTEM\".\"X\""
                                          << "";
    QTest::newRow("banner of 11.2") << "banner"
                                    << "Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production"
                                    << "11.2.0.4.0";
    QTest::newRow("banner of 10g, cut") << "banner"
                                        << "Oracle Database 10g Enterprise Edition Release 10.2.0.5.0 - 64bi"
                                        << "10.2.0.5.0";
    QTest::newRow("banner of PL/SQL") << "banner"
                                      << "PL/SQL Release 12.1.0.2.0 - Production"
                                      << "12.1.0.2.0";
    QTest::newRow("banner without a release") << "banner"
                                              << "CORE Production"
                                              << "";
}

void tst_Preflight::versionTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const auto sign = [](int d) { return QString::number(d < 0 ? -1 : d > 0 ? 1 : 0); };
    const QString got = kind == "release"  ? ReleaseOf(text)
                        : kind == "first"  ? FirstOfSet(text)
                        : kind == "dump"   ? DumpReleaseOf(text)
                        : kind == "banner" ? BannerRelease(text)
                                           : sign(CompareReleases(text.section(' ', 0, 0), text.section(' ', 1)));
    QCOMPARE(got, expected);
}

QTEST_MAIN(tst_Preflight)
#include "tst_preflight.moc"
