// The job file tool: reads the command line, connects when asked to, and runs the command with the
// wizards' and the job monitor's own code.
#include "tools/JobTool.h"

#include "connect/JobCatalog.h"
#include "connect/Probes.h"
#include "db/DbError.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "export/ExportChoices.h"
#include "export/ExportParFile.h"
#include "history/JobHistory.h"
#include "export/ExportPages.h"
#include "export/ExportScript.h"
#include "export/TfrmExpWizard.h"
#include "files/FileReading.h"
#include "import/ImportChoices.h"
#include "import/ImportParFile.h"
#include "import/ImportPages.h"
#include "import/ImportScript.h"
#include "import/TfrmImpWizard.h"
#include "monitor/JobCleanup.h"
#include "monitor/JobControl.h"
#include "monitor/TfrmCleanUpJobs.h"
#include "monitor/JobFiles.h"
#include "monitor/JobServices.h"
#include "monitor/StatusBlock.h"
#include "tools/ConsoleInteraction.h"
#include "tools/JobCommandLine.h"
#include "tools/JobFollower.h"
#include "tools/Terminal.h"
#include "ui/CommandRunner.h"
#include "wizard/FileSpec.h"
#include "wizard/JobSubmit.h"
#include "wizard/ParFile.h"
#include "wizard/Preflight.h"
#include "wizard/PreflightQuestions.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tools {

namespace {

const char usageText[] =
    "Usage: tessaro-job script FILE --user NAME --server-version X.Y.Z.W [--role] [--summary | --json | --parfile]\n"
    "       tessaro-job script FILE --connect USER@DATABASE [as sysdba] [--password-env VAR]\n"
    "                   [--summary | --json | --parfile]\n"
    "       tessaro-job run FILE --connect USER@DATABASE [as sysdba] [--password-env VAR]\n"
    "                   [--job-name NAME] [--encryption-password-env VAR] [--wait [--interval SECONDS]]\n"
    "       tessaro-job status|stop|kill|attach-log JOB --connect USER@DATABASE [as sysdba]\n"
    "                   [--password-env VAR] [--owner NAME]\n"
    "       tessaro-job attach-log JOB --connect USER@DATABASE [as sysdba] [--password-env VAR]\n"
    "                   [--owner NAME] --wait [--interval SECONDS]\n"
    "  script      prints the stand-alone PL/SQL script of the export or import job in FILE.json (its\n"
    "              \"kind\") as the wizard builds it for the user NAME on a server of that version, or\n"
    "              for the session's user, version and role with --connect\n"
    "    --role    the user holds EXP_FULL_DATABASE, for an import job IMP_FULL_DATABASE (or DBA)\n"
    "    --summary the job summary instead (it ends with the script)\n"
    "    --json    create, define, script, summary and binds as one JSON object\n"
    "    --parfile the job as an expdp or impdp parameter file\n"
    "  FILE        a job file (JSON), or an expdp or impdp parameter file; --kind export|import for a\n"
    "              parameter file that does not tell\n"
    "  run         submits the job as the wizard's Finish does and prints its name\n"
    "    --job-name                the job's name instead of the file's\n"
    "    --encryption-password-env the variable holding the dump file set's encryption password\n"
    "    --wait                    follows the job to its end, its state every --interval seconds (2)\n"
    "  status      prints the job's description and status\n"
    "  stop        stops the job, keeping its master table (it can be started again)\n"
    "  kill        stops the job and removes it with its master table\n"
    "  attach-log  prints the job's log file\n"
    "    --wait    then the lines the job writes, until it ends, read every --interval seconds (2)\n"
    "    --owner   the job's owner when it is not the session user\n"
    "  The session password is read from the variable named by --password-env, else asked for on the\n"
    "  terminal; never from the command line.\n"
    "       tessaro-job history [--search TEXT] [--csv]\n"
    "       tessaro-job cleanup [JOB...] --connect USER@DATABASE [as sysdba] [--password-env VAR] [--yes]\n"
    "  history     prints the job history of this computer, newest first (tab-separated, or --csv);\n"
    "              --search keeps the jobs whose name, user, database, state or error holds the text\n"
    "  cleanup     lists the jobs that stopped or failed with no session attached (every user's with\n"
    "              EXP_FULL_DATABASE), or the named ones; --yes removes them with their master tables\n"
    "       tessaro-job --help | --version\n"
    "  --help      prints this text; --version the program's name and version\n"
    "  Exit status: 0 done (with --wait: the job completed), 1 failed, 2 wrong call or no password.\n";

int usage(QTextStream &err, const QString &problem)
{
    err << "tessaro-job: " << problem << "\n" << usageText;
    err.flush();
    return 2;
}

int fail(QTextStream &err, const QString &text)
{
    err << "tessaro-job: " << text << Qt::endl;
    return 1;
}

void printLines(QTextStream &out, const QStringList &lines)
{
    for (const QString &line : lines)
        out << line << '\n';
}

// True when the document names itself an import job; everything else is read as an export job, whose
// reader reports what is wrong with it.
bool isImportJob(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return doc.isObject() && doc.object().value(QStringLiteral("kind")).toString() == QLatin1String("import");
}

// Prints what was asked for of a job: its script, its summary or every text as JSON. Only the
// masked definition block is printed.
template <typename Script>
void printJob(QTextStream &out, const Script &script, const QStringList &summaryLines, bool summary, bool json)
{
    if (summary) {
        printLines(out, summaryLines);
    } else if (json) {
        QJsonObject binds;
        for (auto it = script.binds.begin(); it != script.binds.end(); ++it)
            binds.insert(it.key(), it.value());
        const QJsonObject all{{QStringLiteral("create"), QJsonArray::fromStringList(script.create)},
                              {QStringLiteral("define"), QJsonArray::fromStringList(script.defineShown)},
                              {QStringLiteral("script"), QJsonArray::fromStringList(script.script)},
                              {QStringLiteral("summary"), QJsonArray::fromStringList(summaryLines)},
                              {QStringLiteral("binds"), binds}};
        out << QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented));
    } else {
        printLines(out, script.script);
    }
    out.flush();
}

// Prints the script (summary, JSON) of the job in the file's text, with the session facts the
// wizard of its kind would have: `factsFor` is given the full-database role that kind asks about.
template <typename Choices>
void printJobOf(const Choices &choices, const wizard::SessionFacts &facts, const JobCommand &c, QTextStream &out)
{
    if (c.parfile) {
        out << ToParFile(choices, facts);
        return;
    }
    const auto script = BuildJobScript(choices, facts);
    printJob(out, script, BuildSummary(choices, facts, script), c.summary, c.json);
}

void printScript(const QByteArray &json, const std::function<wizard::SessionFacts(const QString &role)> &factsFor,
                 const JobCommand &c, QTextStream &out)
{
    // The file is read before the session is asked anything: a bad file is told first.
    if (isImportJob(json)) {
        const importwiz::ImportChoices choices = importwiz::fromJson(json);
        printJobOf(choices, factsFor(QStringLiteral("IMP_FULL_DATABASE")), c, out);
    } else {
        const exportwiz::ExportChoices choices = exportwiz::fromJson(json);
        printJobOf(choices, factsFor(QStringLiteral("EXP_FULL_DATABASE")), c, out);
    }
}

// An environment variable's value; nullopt when it is not set.
std::optional<QString> environmentValue(const QString &name)
{
    if (!qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
        return std::nullopt;
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

// Gives the installed interaction back when the command ends.
class InteractionScope {
public:
    explicit InteractionScope(ui::Interaction &console) : m_previous(&ui::interaction())
    {
        ui::setInteraction(&console);
    }
    ~InteractionScope() { ui::setInteraction(m_previous); }
    InteractionScope(const InteractionScope &) = delete;
    InteractionScope &operator=(const InteractionScope &) = delete;

private:
    ui::Interaction *m_previous;
};

// A command that runs on a connected session: the session, the facts the wizards read from it, and
// the streams.
class ConnectedRun {
public:
    ConnectedRun(const JobCommand &command, QTextStream &out, QTextStream &err, const JobToolSeams &seams)
        : c(command), out(out), err(err), seams(seams)
    {}
    ~ConnectedRun()
    {
        if (session)
            session->disconnect();
    }
    ConnectedRun(const ConnectedRun &) = delete;
    ConnectedRun &operator=(const ConnectedRun &) = delete;

    // The password, the connection and the version check; 0 when connected, else the exit status.
    int connect();
    int script(const QByteArray &json);
    int run(const QByteArray &json);
    int status();
    int stopOrKill();
    int attachLog();
    int cleanup();

private:
    // The job of the file with the command's changes, the wizard's page checks along its flow, the
    // submission and, with --wait, the following.
    int runImport(const QByteArray &json);
    int runExport(const QByteArray &json);
    template <typename Choices, typename Blocks>
    int submit(const Choices &choices, const Blocks &script, const wizard::SubmitWording &wording,
               const QString &operation);
    int follow(double handle, const QString &jobName);
    // The wizards' pre-flight checks: warnings and failures told on standard error; false on a failure.
    bool preflight(const wizard::PreflightJob &job);
    // The job's owner and name as the monitor takes them (upper-cased).
    QString owner() const { return (c.owner.isEmpty() ? session->userName() : c.owner).toUpper(); }
    QString job() const { return c.jobName.toUpper(); }
    // Attaches to the job; the handle, or -1 after printing the server's error.
    double attach();
    wizard::SessionFacts facts(const QString &role) const;
    // Waits --interval seconds between two reads of a followed job.
    void pause() const { (seams.wait ? seams.wait : waitSeconds)(c.intervalSeconds); }
    std::optional<QString> encryptionPassword(bool needed, bool import, int &exitCode);

    const JobCommand &c;
    QTextStream &out;
    QTextStream &err;
    const JobToolSeams &seams;
    db::SessionPtr session;
    QString versionPrefix;
    monitor::StatusLayout layout = monitor::StatusLayout::None;
};

int ConnectedRun::connect()
{
    QString password;
    if (!c.passwordEnv.isEmpty()) {
        const std::optional<QString> value = environmentValue(c.passwordEnv);
        if (!value)
            return usage(
                err,
                QStringLiteral("the environment variable %1 named by --password-env is not set").arg(c.passwordEnv));
        password = *value;
    } else {
        const auto ask = seams.askPassword ? seams.askPassword : readHiddenLine;
        const std::optional<QString> typed =
            ask(QStringLiteral("Password for %1@%2: ").arg(c.connect->user, c.connect->database));
        if (!typed)
            return usage(err, QStringLiteral("no password: standard input is not a terminal to ask on; name an "
                                             "environment variable that holds it with --password-env VAR"));
        password = *typed;
    }
    session = db::Session::create();
    session->setUserName(c.connect->user);
    session->setPassword(password);
    session->setServer(c.connect->database);
    // As the connect dialog does: a host:port:SID text is a connect descriptor, not an alias to look up.
    session->setDirect(c.connect->database.contains(QLatin1Char(':')));
    session->setMode(c.connect->sysdba ? db::ConnectMode::SysDba : db::ConnectMode::Normal);
    try {
        session->connect();
        versionPrefix = conn::ServerVersionPrefix(session);
    } catch (const std::exception &e) {
        return fail(err, ui::exceptionText(e));
    }
    layout = monitor::layoutFor(versionPrefix);
    if (layout == monitor::StatusLayout::None)
        return fail(err, QStringLiteral("the server's version %1 is not one Tessaro supports (10.1 to 12.1)")
                             .arg(session->serverVersion()));
    return 0;
}

wizard::SessionFacts ConnectedRun::facts(const QString &role) const
{
    // As the wizards read them when they open.
    return {session->userName(), versionPrefix, conn::HasRoleOrDba(session, role)};
}

int ConnectedRun::script(const QByteArray &json)
{
    printScript(
        json, [this](const QString &role) { return facts(role); }, c, out);
    return 0;
}

// The encryption password from its variable: nullopt with exitCode 0 when none is named and none is
// needed, nullopt with exitCode 2 when one is needed or named but not set.
std::optional<QString> ConnectedRun::encryptionPassword(bool needed, bool import, int &exitCode)
{
    exitCode = 0;
    if (c.encryptionPasswordEnv.isEmpty()) {
        if (needed)
            exitCode = usage(err, QStringLiteral("the job %1 its dump file set with a password: name the environment "
                                                 "variable that holds it with --encryption-password-env")
                                      .arg(import ? QStringLiteral("decrypts") : QStringLiteral("encrypts")));
        return std::nullopt;
    }
    const std::optional<QString> value = environmentValue(c.encryptionPasswordEnv);
    if (!value)
        exitCode =
            usage(err, QStringLiteral("the environment variable %1 named by --encryption-password-env is not set")
                           .arg(c.encryptionPasswordEnv));
    return value;
}

int ConnectedRun::run(const QByteArray &json)
{
    return isImportJob(json) ? runImport(json) : runExport(json);
}

int ConnectedRun::runImport(const QByteArray &json)
{
    using namespace importwiz;
    int exitCode = 0;
    ImportChoices choices = fromJson(json);
    if (c.jobNameOverride)
        choices.jobName = *c.jobNameOverride;
    const wizard::SessionFacts f = facts(QStringLiteral("IMP_FULL_DATABASE"));
    const std::optional<QString> password =
        encryptionPassword(f.is11gOrLater() && choices.usesPassword(), true, exitCode);
    if (exitCode)
        return exitCode;
    if (password)
        choices.password = *password;
    // The checks the wizard makes on Next, page by page along its flow.
    CheckQuestions ask;
    ask.objectNameUsed = [this](const QString &name) { return conn::ObjectNameUsed(session, name); };
    ask.directoryExists = [this](const QString &name) { return conn::DirectoryObjectExists(session, name); };
    ask.linkExists = [this](const QString &name) { return conn::DatabaseLinkExists(session, name); };
    ask.sourceTablespaceStatus = [this](const QString &link, const QString &name) {
        db::Query q(session, impsql::tablespaceStatus.arg(link));
        q.bind(QStringLiteral("tbs"), name.toUpper());
        q.open();
        return q.eof() ? QString() : q.asString(QStringLiteral("status"));
    };
    for (int page = tsMode, steps = 0; page != tsFinish && steps < pageCount;
         page = NextImportPage(page, choices), ++steps)
        if (const QString problem = CheckImportPage(page, choices, ask); !problem.isEmpty())
            return fail(err, c.file + QStringLiteral(": ") + problem);
    if (!preflight(PreflightJobOf(choices, f)))
        return 1;
    const ImportScript script = BuildJobScript(choices, f);
    return submit(choices, script, {QStringLiteral("import"), false},
                  choices.sqlFile.isEmpty() ? QStringLiteral("IMPORT") : QStringLiteral("SQL_FILE"));
}

int ConnectedRun::runExport(const QByteArray &json)
{
    using namespace exportwiz;
    int exitCode = 0;
    ExportChoices choices = fromJson(json);
    if (c.jobNameOverride)
        choices.jobName = *c.jobNameOverride;
    const wizard::SessionFacts f = facts(QStringLiteral("EXP_FULL_DATABASE"));
    const bool needed =
        f.is11gOrLater() && choices.encrypt && choices.encryptContent != QLatin1String("NONE")
        && (choices.encryptMode == QLatin1String("PASSWORD") || choices.encryptMode == QLatin1String("DUAL"));
    const std::optional<QString> password = encryptionPassword(needed, false, exitCode);
    if (exitCode)
        return exitCode;
    if (password)
        choices.password = choices.passwordConfirm = *password; // one variable: the confirmation is the same text
    CheckQuestions ask;
    const QString suffix = wizard::LinkSuffix(choices.files.networkLink);
    ask.directoryPage.directoryExists = [this](const QString &name) {
        return conn::DirectoryObjectExists(session, name);
    };
    ask.directoryPage.linkExists = [this](const QString &name) { return conn::DatabaseLinkExists(session, name); };
    ask.objectNameUsed = [this](const QString &name) { return conn::ObjectNameUsed(session, name); };
    ask.tablespaceStatus = [this, suffix](const QString &name) {
        db::Query q(session, expsql::tablespaceStatus.arg(suffix));
        q.bind(QStringLiteral("tbs"), name.toUpper());
        q.open();
        return q.eof() ? QString() : q.asString(QStringLiteral("status"));
    };
    for (int page = tsMode, steps = 0; page != tsFinish && steps < pageCount;
         page = NextExportPage(page, choices, f), ++steps)
        if (const QString problem = CheckExportPage(page, choices, f, ask); !problem.isEmpty())
            return fail(err, c.file + QStringLiteral(": ") + problem);
    if (!preflight(PreflightJobOf(choices, f)))
        return 1;
    const ExportScript script = BuildJobScript(choices, f);
    return submit(choices, script, {QStringLiteral("export"), true}, QStringLiteral("EXPORT"));
}

template <typename Choices, typename Blocks>
int ConnectedRun::submit(const Choices &choices, const Blocks &script, const wizard::SubmitWording &wording,
                         const QString &operation)
{
    const wizard::SubmitOutcome outcome =
        wizard::SubmitJob(session, {script.create, script.define, script.defineShown, script.binds}, choices.jobName,
                          wording, nullptr, QString(), c.wait);
    if (!outcome.ok)
        return 1;
    // The name as the job monitor shows it.
    const QString name = choices.jobName.toUpper();
    wizard::RecordSubmitted(session,
                            {operation, JobModeWord(choices.mode), choices.jobName, script.script, toJson(choices),
                             QFileInfo(c.file).absoluteFilePath(), QStringLiteral("tessaro-job")});
    out << name << Qt::endl;
    if (!c.wait)
        return 0;
    return follow(outcome.handle, name);
}

bool ConnectedRun::preflight(const wizard::PreflightJob &job)
{
    const QList<wizard::CheckLine> lines = wizard::RunPreflight(job, wizard::SessionPreflightQuestions(session));
    for (const wizard::CheckLine &line : lines)
        if (line.outcome != wizard::Outcome::Pass)
            err << "tessaro-job: pre-flight " << (line.outcome == wizard::Outcome::Failure ? "failure: " : "warning: ")
                << line.what << ": " << line.reason << '\n';
    err.flush();
    if (wizard::WorstOutcome(lines) != wizard::Outcome::Failure)
        return true;
    fail(err, QStringLiteral("the job was not submitted: a pre-flight check failed"));
    return false;
}

// Follows the job through the handle the submission kept and detaches at its end.
int ConnectedRun::follow(double handle, const QString &jobName)
{
    const FollowOutcome followed =
        followJob(session, handle, layout, c.intervalSeconds, out, seams.wait ? seams.wait : waitSeconds);
    monitor::DetachJob(session, handle);
    history::JobOutcome end;
    end.state = followed.state.isEmpty() ? QStringLiteral("ENDED") : followed.state;
    end.finished = QDateTime::currentDateTime();
    end.rows = history::RowsInLog(followed.log);
    end.bytes = followed.bytes;
    end.error = (followed.errors + followed.failure).trimmed();
    end.messages = followed.log.trimmed();
    history::RecordOutcome(session->server(), session->userName(), jobName, end);
    if (!followed.failure.isEmpty()) {
        // A stop or removal from another session detaches this one at once: say where the job is now.
        QString now;
        try {
            now = conn::JobState(session, session->userName().toUpper(), jobName);
        } catch (const std::exception &) {
            // The session itself is gone: its error says enough.
        }
        return fail(
            err, now.isEmpty()
                     ? QStringLiteral("lost the job %1: %2").arg(jobName, followed.failure)
                     : QStringLiteral("lost the job %1 (its state now: %2): %3").arg(jobName, now, followed.failure));
    }
    if (!followed.completed())
        return fail(err, QStringLiteral("the job %1 ended in the state %2").arg(jobName, followed.state));
    if (followed.errorCount > 0)
        err << "tessaro-job: warning: the job " << jobName << " completed with " << followed.errorCount
            << (followed.errorCount == 1 ? " error" : " errors") << "; see its log" << Qt::endl;
    return 0;
}

int ConnectedRun::cleanup()
{
    QList<monitor::LeftoverJob> jobs =
        monitor::LeftoverJobs(session, conn::HasRoleOrDba(session, QStringLiteral("EXP_FULL_DATABASE")));
    if (!c.cleanupJobs.isEmpty()) {
        QList<monitor::LeftoverJob> named;
        for (const QString &name : c.cleanupJobs) {
            // OWNER.JOB, or JOB of the session user.
            const QString owner = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 0, 0).toUpper()
                                                                  : session->userName().toUpper();
            const QString job = name.section(QLatin1Char('.'), -1).toUpper();
            const auto found = std::find_if(jobs.begin(), jobs.end(), [&](const monitor::LeftoverJob &j) {
                return j.owner == owner && j.jobName == job;
            });
            if (found == jobs.end())
                return fail(err, QStringLiteral("%1.%2 is not a job left behind: it runs, a session is attached to "
                                                "it, or there is no such job")
                                     .arg(owner, job));
            named << *found;
        }
        jobs = named;
    }
    if (jobs.isEmpty()) {
        out << monitor::cleanup::nothingMessage << Qt::endl;
        return 0;
    }
    for (const monitor::LeftoverJob &j : jobs)
        out << j.owner << '.' << j.jobName << '\t' << j.operation << '\t' << j.jobMode << '\t' << j.state << '\t'
            << monitor::sizeText(j.masterBytes) << '\n';
    if (!c.yes) {
        out << "Nothing removed: add --yes to remove " << (jobs.size() == 1 ? "this job" : "these jobs")
            << " and their master tables." << Qt::endl;
        return 0;
    }
    int failures = 0;
    for (const monitor::LeftoverJob &j : jobs) {
        const monitor::CleanupOutcome outcome = monitor::RemoveLeftoverJob(session, j);
        out << j.owner << '.' << j.jobName << ": " << outcome.text << '\n';
        failures += outcome.result == monitor::CleanupResult::Failed ? 1 : 0;
    }
    out.flush();
    return failures > 0 ? 1 : 0;
}

double ConnectedRun::attach()
{
    try {
        db::PlSqlBlock block(session, monitor::attachBlockLines().join(QLatin1Char('\n')));
        db::Param &handle = block.param(QStringLiteral("outHandle"));
        handle.direction = db::ParamDirection::Out;
        handle.type = db::ParamType::Float;
        handle.setFloat(-1);
        block.param(QStringLiteral("jName")).setString(job());
        block.param(QStringLiteral("jOwner")).setString(owner());
        block.execute();
        return block.param(QStringLiteral("outHandle")).asFloat();
    } catch (const std::exception &e) {
        fail(err, QStringLiteral("unable to attach to the job %1.%2: %3").arg(owner(), job(), ui::exceptionText(e)));
        return -1;
    }
}

int ConnectedRun::status()
{
    const double handle = attach();
    if (handle < 0)
        return 1;
    monitor::JobStatus status;
    try {
        status = readJobStatus(session, handle, layout);
    } catch (const std::exception &e) {
        const QString text = monitor::ExplainDataPumpError(ui::exceptionText(e), session, owner(), job(), handle);
        monitor::DetachJob(session, handle);
        return fail(err, text);
    }
    monitor::DetachJob(session, handle);
    const auto printRows = [this](const std::vector<monitor::InspectorRow> &rows, const QStringList &values) {
        for (size_t i = 0; i < rows.size(); ++i)
            out << "  " << rows[i].caption.trimmed() << ": " << values.value(qsizetype(i)) << '\n';
    };
    out << "Job description\n";
    printRows(monitor::descriptionRows(layout), status.description);
    out << "Job status\n";
    printRows(monitor::statusRows(layout), status.status);
    out.flush();
    return 0;
}

int ConnectedRun::stopOrKill()
{
    const bool remove = c.kind == JobCommandKind::Kill;
    const double handle = attach();
    if (handle < 0)
        return 1;
    try {
        db::PlSqlBlock block(
            session, (remove ? monitor::removeBlockLines() : monitor::stopBlockLines()).join(QLatin1Char('\n')));
        db::Param &hd = block.param(QStringLiteral("hd"));
        hd.type = db::ParamType::Float;
        hd.setFloat(handle);
        block.execute();
    } catch (const std::exception &e) {
        const QString text = monitor::ExplainDataPumpError(ui::exceptionText(e), session, owner(), job(), handle);
        monitor::DetachJob(session, handle);
        return fail(
            err, (remove ? QStringLiteral("Unable to remove the job:\n") : QStringLiteral("Unable to stop the job:\n"))
                     + text);
    }
    // A stopped job's sessions are detached by the server: there is no handle left to detach.
    out << "The job \"" << job() << (remove ? "\" has been successfully removed." : "\" has been successfully stopped.")
        << Qt::endl;
    return 0;
}

int ConnectedRun::attachLog()
{
    const double handle = attach();
    if (handle < 0)
        return 1;
    int exitCode = 0;
    try {
        // The Log File row of the job's description, as the monitor's log page reads it.
        const monitor::JobStatus status = readJobStatus(session, handle, layout);
        QString path = status.descriptionValue(QStringLiteral("Log File"), layout);
        if (path.isEmpty() && layout == monitor::StatusLayout::V101)
            path = monitor::MasterTableFilePath(session, owner(), job(), QStringLiteral("LOG_FILE_DIRECTORY"),
                                                QStringLiteral("LOG_FILE_NAME"));
        if (path.isEmpty()) {
            exitCode = fail(err, QStringLiteral("the job %1.%2 writes no log file").arg(owner(), job()));
        } else {
            const QString directory = monitor::DirectoryOfServerPath(session, path);
            const QString fileName = monitor::FileNameOfPath(path);
            double position = -1;
            // Prints the lines written since the last read.
            const auto printNewLines = [&] {
                for (;;) {
                    const files::LinesRead read = files::readLines(session, directory, fileName, position);
                    if (read.text.isEmpty() || read.lastPos <= position)
                        break;
                    // Each line comes after a carriage return.
                    printLines(out, read.text.mid(1).split(QLatin1Char('\r')));
                    position = read.lastPos;
                }
                out.flush();
            };
            printNewLines();
            // With --wait, the lines the job writes until it ends; the last read after its end
            // takes what it wrote last.
            for (QString state = status.statusValue(QStringLiteral("State"), layout); c.wait && !isEndState(state);) {
                pause();
                state = readJobStatus(session, handle, layout).statusValue(QStringLiteral("State"), layout);
                printNewLines();
            }
        }
    } catch (const std::exception &e) {
        exitCode = fail(err, ui::exceptionText(e));
    }
    monitor::DetachJob(session, handle);
    return exitCode;
}

// The job file's text; nullopt after printing why it cannot be read.
std::optional<QByteArray> readJobFile(const QString &file, QTextStream &err)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        err << "tessaro-job: cannot read " << file << ": " << input.errorString() << Qt::endl;
        return std::nullopt;
    }
    return input.readAll();
}

// A job file is a JSON object; anything else is read as an expdp or impdp parameter file.
bool isParameterFile(const QByteArray &bytes)
{
    return !bytes.trimmed().startsWith('{');
}

// The job file of a parameter file, its notes (what the wizard has no place for) told on standard
// error. The exit status is set when it cannot be had: 2 when the file does not tell export from
// import and --kind is missing, 1 for a file that is not a valid parameter file.
std::optional<QByteArray> jobFileOfParFile(const QByteArray &bytes, const JobCommand &c, QTextStream &err,
                                           int &exitCode)
{
    const QString text = QString::fromUtf8(bytes);
    try {
        wizard::ParFileKind kind = wizard::ParFileKindOf(wizard::ParseParFile(text));
        const wizard::ParFileKind asked = c.jobKind == QLatin1String("export")   ? wizard::ParFileKind::Export
                                          : c.jobKind == QLatin1String("import") ? wizard::ParFileKind::Import
                                                                                 : wizard::ParFileKind::Unknown;
        if (asked != wizard::ParFileKind::Unknown && kind != wizard::ParFileKind::Unknown && asked != kind) {
            exitCode = fail(
                err, QStringLiteral("%1: the parameters are those of an %2 job, not of an %3 job")
                         .arg(c.file,
                              kind == wizard::ParFileKind::Export ? QStringLiteral("export") : QStringLiteral("import"),
                              c.jobKind));
            return std::nullopt;
        }
        if (kind == wizard::ParFileKind::Unknown)
            kind = asked;
        if (kind == wizard::ParFileKind::Unknown) {
            exitCode = usage(err, QStringLiteral("%1 does not tell an export from an import: add --kind export or "
                                                 "--kind import")
                                      .arg(c.file));
            return std::nullopt;
        }
        const QString user = c.connect ? c.connect->user : c.user;
        QStringList notes;
        QByteArray json;
        if (kind == wizard::ParFileKind::Export) {
            const exportwiz::ParFileResult read = exportwiz::FromParFile(text, user);
            notes = read.notes;
            json = exportwiz::toJson(read.choices);
        } else {
            const importwiz::ParFileResult read = importwiz::FromParFile(text, user);
            notes = read.notes;
            json = importwiz::toJson(read.choices);
        }
        for (const QString &note : notes)
            err << "tessaro-job: note: " << note << '\n';
        err.flush();
        return json;
    } catch (const wizard::ParFileError &e) {
        exitCode = fail(err, c.file + QStringLiteral(": ") + e.message());
        return std::nullopt;
    }
}

} // namespace

namespace {

// The job history, tab-separated with a header line, or as CSV.
int printHistory(const JobCommand &c, QTextStream &out, QTextStream &err)
{
    QList<history::HistoryEntry> shown;
    try {
        history::JobHistory jobs;
        if (!jobs.setAside().isEmpty())
            err << "tessaro-job: " << jobs.setAside() << Qt::endl;
        for (const history::HistoryEntry &e : jobs.entries())
            if (history::EntryMatches(e, c.search))
                shown << e;
    } catch (const std::exception &e) {
        return fail(err, QStringLiteral("cannot read the job history: %1").arg(QString::fromUtf8(e.what())));
    }
    if (c.csv) {
        out << history::toCsv(shown);
        out.flush();
        return 0;
    }
    const auto number = [](qint64 n) { return n < 0 ? QString() : QString::number(n); };
    out << "SUBMITTED\tCONNECTION\tOPERATION\tMODE\tJOB_NAME\tSTATE\tRUN_SECONDS\tROWS\tBYTES\tSOURCE\n";
    for (const history::HistoryEntry &e : shown)
        out << QStringList{e.submitted.toString(Qt::ISODate),
                           e.user + QLatin1Char('@') + e.database,
                           e.operation,
                           e.mode,
                           e.jobName,
                           e.finalState,
                           number(e.runSeconds()),
                           number(e.rows),
                           number(e.bytes),
                           e.source}
                   .join(QLatin1Char('\t'))
            << '\n';
    out.flush();
    return 0;
}

} // namespace

QString jobToolUsage()
{
    return QString::fromLatin1(usageText);
}

int runJobTool(const QStringList &arguments, QTextStream &out, QTextStream &err, const JobToolSeams &seams)
{
    if (arguments.contains(QLatin1String("--help"))) {
        out << usageText << Qt::flush;
        return 0;
    }
    if (arguments.contains(QLatin1String("--version"))) {
        out << "tessaro-job " TESSARO_VERSION "\n" << Qt::flush;
        return 0;
    }
    const ParsedJobCommand parsed = parseJobCommand(arguments);
    if (!parsed.command)
        return usage(err, parsed.error);
    const JobCommand &c = *parsed.command;

    if (c.kind == JobCommandKind::History)
        return printHistory(c, out, err);
    std::optional<QByteArray> json;
    if (c.kind == JobCommandKind::Script || c.kind == JobCommandKind::Run) {
        json = readJobFile(c.file, err);
        if (!json)
            return 1;
        if (isParameterFile(*json)) {
            int exitCode = 0;
            json = jobFileOfParFile(*json, c, err, exitCode);
            if (!json)
                return exitCode;
        }
    }
    ConsoleInteraction console(err, QStringLiteral("tessaro-job"));
    InteractionScope scope(console);
    try {
        if (!c.connect) {
            const wizard::SessionFacts given{c.user, c.serverVersion.left(5), c.role};
            printScript(
                *json, [&given](const QString &) { return given; }, c, out);
            return 0;
        }
        ConnectedRun run(c, out, err, seams);
        if (const int exitCode = run.connect())
            return exitCode;
        switch (c.kind) {
        case JobCommandKind::Script: return run.script(*json);
        case JobCommandKind::Run: return run.run(*json);
        case JobCommandKind::Status: return run.status();
        case JobCommandKind::Stop:
        case JobCommandKind::Kill: return run.stopOrKill();
        case JobCommandKind::AttachLog: return run.attachLog();
        case JobCommandKind::Cleanup: return run.cleanup();
        case JobCommandKind::History: break;
        }
    } catch (const exportwiz::ChoicesError &e) {
        return fail(err, c.file + QStringLiteral(": ") + e.message());
    } catch (const importwiz::ChoicesError &e) {
        return fail(err, c.file + QStringLiteral(": ") + e.message());
    } catch (const std::exception &e) {
        // A question the session could not answer: the server's text.
        return fail(err, ui::exceptionText(e));
    }
    return 1;
}

} // namespace tools
