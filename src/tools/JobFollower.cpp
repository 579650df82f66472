// Following a job to its end.
#include "tools/JobFollower.h"

#include "db/PlSqlBlock.h"
#include "ui/Clock.h"
#include "ui/CommandRunner.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <cmath>

namespace tools {

namespace {

void printMessages(QTextStream &out, const QString &text, const QString &prefix = QString())
{
    static const QRegularExpression lineEnds(QStringLiteral("[\r\n]+"));
    for (const QString &line : text.split(lineEnds, Qt::SkipEmptyParts))
        out << prefix << line << '\n';
}

} // namespace

monitor::JobStatus readJobStatus(const db::SessionPtr &session, double handle, monitor::StatusLayout layout)
{
    db::PlSqlBlock block(session, monitor::statusBlockLines(layout, true).join(QLatin1Char('\n')));
    for (const db::Param &p : monitor::statusBlockParams(layout, handle))
        block.param(p.name) = p;
    block.execute();
    return monitor::parseStatus(layout, block.params());
}

void waitSeconds(double seconds)
{
    ui::Timer timer;
    timer.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&timer, &ui::Timer::timeout, &loop, &QEventLoop::quit);
    timer.start(int(std::lround(seconds * 1000)));
    loop.exec();
}

bool isEndState(const QString &state)
{
    static const QStringList ends = {QStringLiteral("COMPLETED"), QStringLiteral("STOPPED"),
                                     QStringLiteral("NOT RUNNING"), QStringLiteral("UNDEFINED")};
    return ends.contains(state);
}

QString statusLine(const monitor::JobStatus &status, monitor::StatusLayout layout)
{
    QString line = QStringLiteral("State: ") + status.statusValue(QStringLiteral("State"), layout);
    const QString percent = status.statusValue(QStringLiteral("Percent Done"), layout);
    line += QStringLiteral(", %1% done").arg(percent.isEmpty() ? QStringLiteral("0") : percent);
    const int errors = status.statusValue(QStringLiteral("Error Count"), layout).toInt();
    if (errors > 0)
        line += errors == 1 ? QStringLiteral(", 1 error") : QStringLiteral(", %1 errors").arg(errors);
    return line;
}

FollowOutcome followJob(const db::SessionPtr &session, double handle, monitor::StatusLayout layout,
                        double intervalSeconds, QTextStream &out, const std::function<void(double)> &wait)
{
    FollowOutcome outcome;
    QString lastLine;
    for (bool first = true;; first = false) {
        if (!first)
            wait(intervalSeconds);
        monitor::JobStatus status;
        try {
            status = readJobStatus(session, handle, layout);
        } catch (const std::exception &e) {
            outcome.failure = ui::exceptionText(e);
            return outcome;
        }
        printMessages(out, status.log);
        printMessages(out, status.error);
        if (!status.log.trimmed().isEmpty())
            outcome.log += status.log.trimmed() + QLatin1Char('\n');
        if (!status.error.trimmed().isEmpty())
            outcome.errors += status.error.trimmed() + QLatin1Char('\n');
        bool number = false;
        const qint64 bytes = status.statusValue(QStringLiteral("Bytes Processed"), layout).toLongLong(&number);
        if (number)
            outcome.bytes = bytes;
        outcome.state = status.statusValue(QStringLiteral("State"), layout);
        outcome.errorCount = status.statusValue(QStringLiteral("Error Count"), layout).toInt();
        const QString line = statusLine(status, layout);
        if (line != lastLine)
            out << line << '\n';
        lastLine = line;
        out.flush();
        if (isEndState(outcome.state))
            return outcome;
    }
}

} // namespace tools
