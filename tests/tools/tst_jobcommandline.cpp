// tessaro-job's command line: the forms it takes, read into one value, and each wrong call refused
// with its message and exit status 2 before anything connects. A password is never taken from it.
#include "tools/JobCommandLine.h"
#include "tools/JobTool.h"

#include <QtTest>

using tools::ConnectTarget;
using tools::JobCommand;
using tools::JobCommandKind;

// Registering JobCommand as a metatype lets it be a QTest column type and be fetched with QFETCH
// in goodForms.
Q_DECLARE_METATYPE(tools::JobCommand)

class tst_JobCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goodForms_data();
    void goodForms();
    void wrongCalls_data();
    void wrongCalls();
};

namespace {

// Builds an expected JobCommand from a default one. The operand lands in file for Script and Run
// and in jobName for every other kind, and the optional callback sets the remaining fields. Fields
// left alone stay default, and goodForms compares with ==, so the parser must leave those same
// fields default too.
JobCommand command(JobCommandKind kind, const QString &operand, std::optional<ConnectTarget> connect,
                   const std::function<void(JobCommand &)> &more = {})
{
    JobCommand c;
    c.kind = kind;
    (kind == JobCommandKind::Script || kind == JobCommandKind::Run ? c.file : c.jobName) = operand;
    c.connect = connect;
    if (more)
        more(c);
    return c;
}

// The boolean is false here and true in sys. The rows built with sys are exactly those whose
// --connect says "as sysdba".
const ConnectTarget scott{"scott", "SANDBOX", false};
// Everything after the @ is kept whole as the database, even a host:port:SID form with its own
// colons.
const ConnectTarget sys{"sys", "dbhost:1521:ORCL", true};

} // namespace

void tst_JobCommandLine::goodForms_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<JobCommand>("expected");

    // With no --connect the session facts come from --user, --server-version and --role, and
    // connect stays std::nullopt.
    QTest::newRow("script without a connection")
        << QStringList{"script", "job.json", "--user", "scott", "--server-version", "11.2.0.4.0", "--role", "--json"}
        << command(JobCommandKind::Script, "job.json", std::nullopt, [](JobCommand &c) {
               c.user = "scott";
               c.serverVersion = "11.2.0.4.0";
               c.role = true;
               c.json = true;
           });
    // The job file may come after an option: the operand is found among the non-option arguments,
    // not by being the second word.
    QTest::newRow("script on a session") << QStringList{"script",         "--connect", "scott@SANDBOX", "job.json",
                                                        "--password-env", "PW",        "--summary"}
                                         << command(JobCommandKind::Script, "job.json", scott, [](JobCommand &c) {
                                                c.passwordEnv = "PW";
                                                c.summary = true;
                                            });
    // "as sysdba" inside the --connect value and the two trailing words AS SYSDBA, in capitals,
    // both produce the same sys target. So the suffix is matched regardless of case and of how it
    // is split across arguments.
    QTest::newRow("as sysdba in the one argument")
        << QStringList{"status", "NIGHTLY", "--connect", "sys@dbhost:1521:ORCL as sysdba"}
        << command(JobCommandKind::Status, "NIGHTLY", sys);
    QTest::newRow("as sysdba as two arguments")
        << QStringList{"status", "--connect", "sys@dbhost:1521:ORCL", "AS", "SYSDBA", "NIGHTLY"}
        << command(JobCommandKind::Status, "NIGHTLY", sys);
    // For run, --job-name fills jobNameOverride while the file stays the operand. --interval is
    // read as a fractional number of seconds, 0.25 here.
    QTest::newRow("run with every option")
        << QStringList{"run",           "job.json",       "--connect",
                       "scott@SANDBOX", "--password-env", "PW",
                       "--job-name",    "again",          "--encryption-password-env",
                       "DUMP_PW",       "--wait",         "--interval",
                       "0.25"}
        << command(JobCommandKind::Run, "job.json", scott, [](JobCommand &c) {
               c.passwordEnv = "PW";
               c.jobNameOverride = QString("again");
               c.encryptionPasswordEnv = "DUMP_PW";
               c.wait = true;
               c.intervalSeconds = 0.25;
           });
    // An empty --job-name is still a given name: the override holds an empty string, not
    // std::nullopt. That keeps "given but empty" distinct from "not given" for the tool to judge
    // later.
    QTest::newRow("run with an empty job name")
        << QStringList{"run", "job.json", "--connect", "scott@SANDBOX", "--job-name", ""}
        << command(JobCommandKind::Run, "job.json", scott, [](JobCommand &c) { c.jobNameOverride = QString(""); });
    QTest::newRow("stop") << QStringList{"stop", "BUSY", "--connect", "scott@SANDBOX"}
                          << command(JobCommandKind::Stop, "BUSY", scott);
    // --owner points kill at a job of another schema; the connected user here is system, not the
    // owner.
    QTest::newRow("kill another owner's job")
        << QStringList{"kill", "BUSY", "--connect", "system@SANDBOX", "--owner", "scott"}
        << command(JobCommandKind::Kill, "BUSY", ConnectTarget{"system", "SANDBOX", false},
                   [](JobCommand &c) { c.owner = "scott"; });
    QTest::newRow("attach-log") << QStringList{"attach-log", "BUSY", "--connect", "scott@SANDBOX"}
                                << command(JobCommandKind::AttachLog, "BUSY", scott);
    // attach-log accepts --wait and --interval, and they may come before --connect.
    QTest::newRow("attach-log followed")
        << QStringList{"attach-log", "BUSY", "--wait", "--interval", "10", "--connect", "scott@SANDBOX"}
        << command(JobCommandKind::AttachLog, "BUSY", scott, [](JobCommand &c) {
               c.wait = true;
               c.intervalSeconds = 10;
           });
    // history needs neither a connection nor an operand, so jobName stays the empty string the
    // helper was given.
    QTest::newRow("history") << QStringList{"history"} << command(JobCommandKind::History, "", std::nullopt);
    QTest::newRow("history searched, as CSV") << QStringList{"history", "--csv", "--search", "nightly"}
                                              << command(JobCommandKind::History, "", std::nullopt, [](JobCommand &c) {
                                                     c.csv = true;
                                                     c.search = "nightly";
                                                 });
    QTest::newRow("cleanup listing") << QStringList{"cleanup", "--connect", "scott@SANDBOX"}
                                     << command(JobCommandKind::Cleanup, "", scott);
    // cleanup takes any number of job names, kept in the order given, even with --connect between
    // them. They go to cleanupJobs while jobName stays empty.
    QTest::newRow("cleanup of two jobs, confirmed")
        << QStringList{"cleanup", "OLD_1", "--connect", "scott@SANDBOX", "HR.OLD_2", "--yes"}
        << command(JobCommandKind::Cleanup, "", scott, [](JobCommand &c) {
               c.cleanupJobs = {"OLD_1", "HR.OLD_2"};
               c.yes = true;
           });
}

// QVERIFY2 prints the parser's error when no command comes back. The dereference on the next line
// is reached only after that check passes.
void tst_JobCommandLine::goodForms()
{
    QFETCH(QStringList, args);
    QFETCH(JobCommand, expected);
    const tools::ParsedJobCommand parsed = tools::parseJobCommand(args);
    QVERIFY2(parsed.command, qPrintable(parsed.error));
    QVERIFY(*parsed.command == expected);
}

// The expected messages are prefixes: wrongCalls only checks that the parser's error starts with
// them.
void tst_JobCommandLine::wrongCalls_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Shared by each row that puts a password on the command line, in whatever form.
    const QString noPassword = "a password is never taken from the command line";
    // Appended to the rows whose own fault lies elsewhere, so a missing connection is not what
    // they are refused for.
    const QStringList c = {"--connect", "scott@SANDBOX"};

    QTest::newRow("no command") << QStringList{} << "the first argument must be a command";
    // A word that is not one of the commands gets the same message as no word at all.
    QTest::newRow("unknown command") << QStringList{"start", "BUSY"} + c << "the first argument must be a command";
    QTest::newRow("password in the logon")
        << QStringList{"run", "job.json", "--connect", "scott/tiger@SANDBOX"} << noPassword;
    QTest::newRow("password option") << QStringList{"run", "job.json", "--password", "tiger"} + c << noPassword;
    // The --option=value form is recognised as well as the separate-argument form.
    QTest::newRow("password option with =") << QStringList{"status", "BUSY", "--password=tiger"} + c << noPassword;
    QTest::newRow("encryption password option")
        << QStringList{"run", "job.json", "--encryption-password", "secret"} + c << noPassword;
    // The value of --password-env must look like a variable name. "tiger!" does not, and the
    // message names what the option takes.
    QTest::newRow("a password where a variable is named")
        << QStringList{"run", "job.json", "--password-env", "tiger!"} + c
        << "--password-env takes the name of an environment variable";
    QTest::newRow("run without a connection")
        << QStringList{"run", "job.json"} << "--connect USER@DATABASE is required";
    QTest::newRow("status without a connection")
        << QStringList{"status", "BUSY"} << "--connect USER@DATABASE is required";
    // A connect value without an @ and one with nothing before the @ give the same message.
    QTest::newRow("no database") << QStringList{"status", "BUSY", "--connect", "scott"}
                                 << "--connect takes USER@DATABASE";
    QTest::newRow("no user") << QStringList{"status", "BUSY", "--connect", "@SANDBOX"}
                             << "--connect takes USER@DATABASE";
    QTest::newRow("connect without a value") << QStringList{"status", "BUSY", "--connect"} << "--connect needs a value";
    QTest::newRow("no job name") << QStringList{"kill"} + c << "no job name given";
    // A surplus positional argument is named alone. An option the command does not take is named
    // together with the command, as the next row shows.
    QTest::newRow("history of a job") << QStringList{"history", "BUSY"} << "unexpected argument \"BUSY\"";
    QTest::newRow("history on a session")
        << QStringList{"history"} + c << "unexpected argument \"--connect\" for the history command";
    QTest::newRow("cleanup without a connection")
        << QStringList{"cleanup", "--yes"} << "--connect USER@DATABASE is required";
    QTest::newRow("yes on kill") << QStringList{"kill", "BUSY", "--yes"} + c
                                 << "unexpected argument \"--yes\" for the kill command";
    QTest::newRow("no job file") << QStringList{"run"} + c << "no job file given";
    // stop takes one job name, and the second positional is the one reported.
    QTest::newRow("two job names") << QStringList{"stop", "A", "B"} + c << "unexpected argument \"B\"";
    QTest::newRow("run option on status")
        << QStringList{"status", "BUSY", "--wait"} + c << "unexpected argument \"--wait\" for the status command";
    QTest::newRow("owner on run") << QStringList{"run", "job.json", "--owner", "hr"} + c
                                  << "unexpected argument \"--owner\" for the run command";
    QTest::newRow("status does not wait") << QStringList{"status", "BUSY", "--wait"} + c
                                          << "unexpected argument \"--wait\" for the status command";
    // --interval only has meaning with --wait, so it is refused on its own even with a valid
    // number.
    QTest::newRow("interval without wait")
        << QStringList{"run", "job.json", "--interval", "1"} + c << "--interval needs --wait";
    // Zero and a non-number get the same message, so the check is on the parsed value being above
    // 0.
    QTest::newRow("interval zero") << QStringList{"run", "job.json", "--wait", "--interval", "0"} + c
                                   << "--interval must be a number of seconds above 0";
    QTest::newRow("interval not a number") << QStringList{"run", "job.json", "--wait", "--interval", "soon"} + c
                                           << "--interval must be a number of seconds above 0";
    // --password-env names where the session password comes from, which only matters with a
    // connection.
    QTest::newRow("password variable without a connection")
        << QStringList{"script",           "job.json",   "--user",         "scott",
                       "--server-version", "11.2.0.1.0", "--password-env", "PW"}
        << "--password-env needs --connect";
    // --role alone is enough to clash with --connect, since these facts are read from the session.
    QTest::newRow("session facts and a connection") << QStringList{"script", "job.json", "--role"} + c
                                                    << "--user, --server-version and --role are read from the session";
    QTest::newRow("summary and json on a session")
        << QStringList{"script", "job.json", "--summary", "--json"} + c << "--summary, --json and --parfile cannot be combined";
}

// Each wrong call is refused before the job file is read or anything connects.
void tst_JobCommandLine::wrongCalls()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // The parser alone must give no command and an error beginning with the row's message.
    const tools::ParsedJobCommand parsed = tools::parseJobCommand(args);
    QVERIFY(!parsed.command);
    QVERIFY2(parsed.error.startsWith(message), qPrintable(parsed.error));

    // The same arguments go through the whole tool, with both streams written into strings.
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    // Exit status 2 marks a wrong call.
    QCOMPARE(tools::runJobTool(args, outStream, errStream), 2);
    // The error stream is flushed so that its text has reached err before it is inspected.
    errStream.flush();
    QCOMPARE(out, QString());
    // The tool prints the parser's error word for word after its own name, followed by a newline
    // and the usage text.
    QVERIFY2(err.startsWith("tessaro-job: " + parsed.error + "\nUsage: tessaro-job"), qPrintable(err));
    // No row may see its password echoed back; "tiger" is the password the rows put on the command
    // line.
    QVERIFY(!err.contains("tiger"));
}

QTEST_MAIN(tst_JobCommandLine)
#include "tst_jobcommandline.moc"
