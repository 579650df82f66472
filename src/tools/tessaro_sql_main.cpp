// tessaro-sql: a small SQL*Plus. Usage: tessaro-sql USER/PASSWORD@DATABASE [as sysdba] [FILE]
// [--bind name=value ...], or --help, or --version. Statements come from FILE or standard input; the
// exit status is 1 when any statement failed, 2 after a wrong call.
#include "db/BackendRegistry.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "db/oci/OciBackend.h"
#include "sandbox/SandboxBackend.h"
#include "tools/SqlPlusSplitter.h"
#include "tools/SqlRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

const char usageLine[] = "Usage: tessaro-sql USER/PASSWORD@DATABASE [as sysdba] [FILE] [--bind name=value ...]\n";

const char helpText[] =
    "       tessaro-sql --help | --version\n"
    "Connects to DATABASE and runs the SQL statements (ended by ';'), PL/SQL blocks (ended by a line\n"
    "holding only '/') and the commands VARIABLE, PROMPT and EXIT in FILE, or on standard input.\n"
    "Queries print a header line and tab-separated rows; errors print their full text.\n"
    "  DATABASE   a practice database (SANDBOX, SANDBOX-10.1 ... SANDBOX-12.1), a TNS alias, or\n"
    "             HOST:PORT:SID reached through the Oracle client library\n"
    "  as sysdba  connects with the SYSDBA privilege\n"
    "  --bind name=value  sets the bind variable :name (text, or a number for a NUMBER VARIABLE)\n"
    "  --help     prints this text and ends\n"
    "  --version  prints the program's name and version and ends\n"
    "Exit status: 0 every statement succeeded, 1 a statement or the connection failed, 2 a wrong call.\n";

int usage(QTextStream &err)
{
    err << usageLine << Qt::flush;
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help"))) {
        out << usageLine << helpText << Qt::flush;
        return 0;
    }
    if (args.contains(QLatin1String("--version"))) {
        out << "tessaro-sql " TESSARO_VERSION << Qt::endl;
        return 0;
    }

    QList<QPair<QString, QString>> binds;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--bind") && i + 1 < args.size()) {
            const QString pair = args[++i];
            binds.append({pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)});
        } else if (args[i].startsWith(QLatin1String("--bind="))) {
            const QString pair = args[i].mid(7);
            binds.append({pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)});
        } else {
            positional << args[i];
        }
    }
    if (positional.isEmpty())
        return usage(err);
    const QString logon = positional.takeFirst();
    bool sysdba = false;
    if (positional.size() >= 2 && positional[0].compare(QLatin1String("as"), Qt::CaseInsensitive) == 0
        && positional[1].compare(QLatin1String("sysdba"), Qt::CaseInsensitive) == 0) {
        sysdba = true;
        positional = positional.mid(2);
    }
    if (positional.size() > 1)
        return usage(err);
    const int slash = logon.indexOf(QLatin1Char('/'));
    const int at = logon.lastIndexOf(QLatin1Char('@'));
    if (slash <= 0 || at < slash)
        return usage(err);

    sandbox::registerBackend();
    db::BackendRegistry::setDefault(std::make_shared<oci::OciBackend>());
    db::SessionPtr session = db::Session::create();
    session->setUserName(logon.left(slash));
    session->setPassword(logon.mid(slash + 1, at - slash - 1));
    session->setServer(logon.mid(at + 1));
    // As the connect dialog does: a host:port:SID text is a connect descriptor, not an alias to look up.
    session->setDirect(logon.mid(at + 1).contains(QLatin1Char(':')));
    session->setMode(sysdba ? db::ConnectMode::SysDba : db::ConnectMode::Normal);
    try {
        session->connect();
    } catch (const db::DbError &e) {
        out << e.message() << Qt::endl;
        return 1;
    }

    QString input;
    if (positional.isEmpty()) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return usage(err);
        input = QString::fromUtf8(in.readAll());
    } else {
        QFile in(positional.first());
        if (!in.open(QIODevice::ReadOnly)) {
            err << "SP2-0310: unable to open file \"" << positional.first() << "\"" << Qt::endl;
            return 1;
        }
        input = QString::fromUtf8(in.readAll());
    }

    tools::SqlRunner runner(session, out);
    for (const auto &b : binds)
        runner.setBind(b.first, b.second);
    for (const tools::SqlPlusUnit &unit : tools::SqlPlusSplitter::split(input)) {
        runner.run(unit);
        if (runner.exitRequested())
            break;
    }
    session->disconnect();
    return runner.failures() > 0 ? 1 : 0;
}
