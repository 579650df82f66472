// Parsing tessaro-job's command line.
#include "tools/JobCommandLine.h"

#include "connect/Probes.h"

#include <QRegularExpression>

namespace tools {

namespace {

struct CommandWord {
    const char *word;
    JobCommandKind kind;
    const char *operand; // what the one positional argument names
};

const CommandWord commandWords[] = {
    {"script", JobCommandKind::Script, "job file"}, {"run", JobCommandKind::Run, "job file"},
    {"status", JobCommandKind::Status, "job name"}, {"stop", JobCommandKind::Stop, "job name"},
    {"kill", JobCommandKind::Kill, "job name"},     {"attach-log", JobCommandKind::AttachLog, "job name"},
    {"history", JobCommandKind::History, ""},       {"cleanup", JobCommandKind::Cleanup, "job names"}};

bool isJobCommand(JobCommandKind k)
{
    return k == JobCommandKind::Status || k == JobCommandKind::Stop || k == JobCommandKind::Kill
           || k == JobCommandKind::AttachLog;
}

// The options each command takes.
bool takesOption(JobCommandKind k, const QString &option)
{
    static const QStringList everywhere = {QStringLiteral("--connect"), QStringLiteral("--password-env")};
    static const QStringList script = {QStringLiteral("--user"), QStringLiteral("--server-version"),
                                       QStringLiteral("--role"), QStringLiteral("--summary"),
                                       QStringLiteral("--json"), QStringLiteral("--parfile"),
                                       QStringLiteral("--kind")};
    static const QStringList run = {QStringLiteral("--job-name"), QStringLiteral("--wait"),
                                    QStringLiteral("--interval"), QStringLiteral("--encryption-password-env")};
    if (k == JobCommandKind::History)
        return option == QLatin1String("--search") || option == QLatin1String("--csv");
    if (everywhere.contains(option))
        return true;
    if (k == JobCommandKind::Cleanup)
        return option == QLatin1String("--yes");
    if (k == JobCommandKind::Script)
        return script.contains(option);
    if (k == JobCommandKind::Run)
        return run.contains(option) || option == QLatin1String("--kind");
    if (k == JobCommandKind::AttachLog && (option == QLatin1String("--wait") || option == QLatin1String("--interval")))
        return true;
    return option == QLatin1String("--owner");
}

bool namesPassword(const QString &argument)
{
    static const QStringList forms = {QStringLiteral("--password"), QStringLiteral("--encryption-password"),
                                      QStringLiteral("-p")};
    const QString option = argument.section(QLatin1Char('='), 0, 0);
    return forms.contains(option);
}

const QString noPasswordHere =
    QStringLiteral("a password is never taken from the command line, where the process list shows it: name an "
                   "environment variable with --password-env VAR (--encryption-password-env VAR), or type the "
                   "session password when asked");

bool isAsSysdba(const QString &as, const QString &sysdba)
{
    return as.compare(QLatin1String("as"), Qt::CaseInsensitive) == 0
           && sysdba.compare(QLatin1String("sysdba"), Qt::CaseInsensitive) == 0;
}

ParsedJobCommand failure(const QString &message)
{
    return {std::nullopt, message};
}

} // namespace

std::optional<ConnectTarget> parseConnectTarget(const QString &text)
{
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ConnectTarget target;
    if (words.size() == 3 && isAsSysdba(words[1], words[2])) {
        target.sysdba = true;
        words = words.mid(0, 1);
    }
    if (words.size() != 1)
        return std::nullopt;
    const QString logon = words.first();
    const int at = logon.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == logon.size() - 1 || logon.contains(QLatin1Char('/')))
        return std::nullopt;
    target.user = logon.left(at);
    target.database = logon.mid(at + 1);
    return target;
}

ParsedJobCommand parseJobCommand(const QStringList &arguments)
{
    const CommandWord *word = nullptr;
    if (!arguments.isEmpty())
        for (const CommandWord &w : commandWords)
            if (arguments.first() == QLatin1String(w.word))
                word = &w;
    if (!word)
        return failure(QStringLiteral("the first argument must be a command: script, run, status, stop, kill, "
                                      "attach-log, history or cleanup"));
    JobCommand c;
    c.kind = word->kind;
    QString operand;
    bool intervalGiven = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (namesPassword(a))
            return failure(noPasswordHere);
        if (!a.startsWith(QLatin1String("--"))) {
            if (c.kind == JobCommandKind::Cleanup) {
                c.cleanupJobs << a;
                continue;
            }
            if (c.kind == JobCommandKind::History || !operand.isNull())
                return failure(QStringLiteral("unexpected argument \"%1\"").arg(a));
            operand = a;
            continue;
        }
        if (!takesOption(c.kind, a))
            return failure(
                QStringLiteral("unexpected argument \"%1\" for the %2 command").arg(a, QLatin1String(word->word)));
        if (a == QLatin1String("--csv") || a == QLatin1String("--yes") || a == QLatin1String("--parfile")) {
            (a == QLatin1String("--csv") ? c.csv : a == QLatin1String("--yes") ? c.yes : c.parfile) = true;
            continue;
        }
        const bool flag = a == QLatin1String("--role") || a == QLatin1String("--summary")
                          || a == QLatin1String("--json") || a == QLatin1String("--wait");
        if (flag) {
            (a == QLatin1String("--role")      ? c.role
             : a == QLatin1String("--summary") ? c.summary
             : a == QLatin1String("--json")    ? c.json
                                               : c.wait) = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            return failure(QStringLiteral("%1 needs a value").arg(a));
        const QString value = arguments[++i];
        if (a == QLatin1String("--connect")) {
            if (value.contains(QLatin1Char('/')))
                return failure(noPasswordHere);
            QString text = value;
            if (i + 2 < arguments.size() && isAsSysdba(arguments[i + 1], arguments[i + 2])) {
                text += QStringLiteral(" as sysdba");
                i += 2;
            }
            c.connect = parseConnectTarget(text);
            if (!c.connect)
                return failure(QStringLiteral("--connect takes USER@DATABASE, optionally followed by \"as sysdba\""));
        } else if (a == QLatin1String("--password-env") || a == QLatin1String("--encryption-password-env")) {
            static const QRegularExpression variableName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (!variableName.match(value).hasMatch())
                return failure(QStringLiteral("%1 takes the name of an environment variable (letters, digits and _), "
                                              "not a password")
                                   .arg(a));
            (a == QLatin1String("--password-env") ? c.passwordEnv : c.encryptionPasswordEnv) = value;
        } else if (a == QLatin1String("--user")) {
            c.user = value;
        } else if (a == QLatin1String("--server-version")) {
            c.serverVersion = value;
        } else if (a == QLatin1String("--job-name")) {
            c.jobNameOverride = value;
        } else if (a == QLatin1String("--interval")) {
            bool ok = false;
            c.intervalSeconds = value.toDouble(&ok);
            if (!ok || !(c.intervalSeconds > 0) || c.intervalSeconds > 86400)
                return failure(QStringLiteral("--interval must be a number of seconds above 0, such as 2 or 0.5"));
            intervalGiven = true;
        } else if (a == QLatin1String("--kind")) {
            if (value != QLatin1String("export") && value != QLatin1String("import"))
                return failure(QStringLiteral("--kind takes export or import"));
            c.jobKind = value;
        } else if (a == QLatin1String("--search")) {
            c.search = value;
        } else if (a == QLatin1String("--owner")) {
            if (value.trimmed().isEmpty())
                return failure(QStringLiteral("--owner needs a user name"));
            c.owner = value;
        }
    }

    if (c.kind == JobCommandKind::History)
        return {c, {}};
    if (c.kind == JobCommandKind::Cleanup) {
        if (!c.connect)
            return failure(QStringLiteral("--connect USER@DATABASE is required"));
        return {c, {}};
    }
    if (operand.isEmpty())
        return failure(isJobCommand(c.kind) ? QStringLiteral("no job name given")
                                            : QStringLiteral("no job file given"));
    (isJobCommand(c.kind) ? c.jobName : c.file) = operand;
    if (!c.passwordEnv.isEmpty() && !c.connect)
        return failure(QStringLiteral("--password-env needs --connect"));
    if (c.kind == JobCommandKind::Script) {
        if (int(c.summary) + int(c.json) + int(c.parfile) > 1)
            return failure(QStringLiteral("--summary, --json and --parfile cannot be combined"));
        if (c.connect) {
            if (!c.user.isEmpty() || !c.serverVersion.isEmpty() || c.role)
                return failure(QStringLiteral("--user, --server-version and --role are read from the session with "
                                              "--connect; give one or the other"));
            return {c, {}};
        }
        if (c.user.trimmed().isEmpty())
            return failure(QStringLiteral("--user NAME is required (or --connect USER@DATABASE)"));
        if (!conn::isSupportedVersionPrefix(c.serverVersion.left(5)))
            return failure(QStringLiteral("--server-version must be a version from 10.1 to 12.1, such as 11.2.0.4.0"));
        return {c, {}};
    }
    if (!c.connect)
        return failure(QStringLiteral("--connect USER@DATABASE is required"));
    if (intervalGiven && !c.wait)
        return failure(QStringLiteral("--interval needs --wait"));
    return {c, {}};
}

} // namespace tools
