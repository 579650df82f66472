// Submitting a job the wizards built.
#include "wizard/JobSubmit.h"

#include "connect/JobCatalog.h"
#include "db/DbError.h"
#include "db/PlSqlBlock.h"
#include "history/JobHistory.h"
#include "monitor/JobServices.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"
#include "wizard/PlsqlText.h"
#include "wizard/SessionFacts.h"

#include <QFile>
#include <QSaveFile>

namespace wizard {

namespace {

// The creation block and the definition block as sent, the password masked.
void writeTraceFile(const QString &path, const JobBlocks &blocks)
{
    QFile::remove(path);
    QSaveFile file(path);
    const QByteArray text = (blocks.create.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
                             + blocks.defineShown.join(QLatin1Char('\n')) + QLatin1Char('\n'))
                                .toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write the script trace file %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace

QString createFailedMessage(const QString &userUpper, const QString &errorText)
{
    return QStringLiteral("Unable to create Oracle Data Pump job. The possible cause could be that the user \"%1\" has "
                          "no required privileges granted DIRECTLY. Please, grant the following privileges directly "
                          "(not through a role):\nCREATE SESSION, CREATE TABLE , CREATE PROCEDURE, UNLIMITED "
                          "TABLESPACE or tablespace quotas for appropriate tablespaces. You must also ensure that you "
                          "granted READ and WRITE privileges on any directory object.\nYou can review GRANT.SQL script "
                          "in the SQL subfolder to see how to perform grants.\nAdditional information:\n%2")
        .arg(userUpper, errorText);
}

SubmitOutcome SubmitJob(const db::SessionPtr &session, const JobBlocks &script, const QString &jobName,
                        const SubmitWording &wording, ui::Shell *shell, const QString &tracePath, bool stayAttached)
{
    SubmitOutcome outcome;
    const QString user = session->userName().toUpper();
    const QString job = jobName.toUpper();
    bool exists = false;
    {
        ui::BusyCursor busy;
        exists = conn::JobExists(session, user, job);
    }
    if (exists) {
        ui::interaction().message(
            ui::MessageIcon::Information,
            QStringLiteral("The job with the name \"%1\" already exists. Please, specify another job name.").arg(job));
        return outcome;
    }

    db::PlSqlBlock block(session, wizard::joinLines(script.create));
    db::Param &out = block.param(QStringLiteral("outHandle"));
    out.direction = db::ParamDirection::Out;
    out.type = db::ParamType::Float;
    out.setFloat(-1);
    try {
        ui::BusyCursor busy;
        block.execute();
    } catch (const std::exception &e) {
        ui::interaction().message(ui::MessageIcon::Information, createFailedMessage(user, ui::exceptionText(e)));
        return outcome;
    }
    outcome.handle = out.isNull() ? -1 : out.asFloat();

    block.setSql(wizard::joinLines(script.define));
    db::Param &handle = block.param(QStringLiteral("handle"));
    handle.type = db::ParamType::Float;
    handle.setFloat(outcome.handle);
    for (auto it = script.binds.begin(); it != script.binds.end(); ++it)
        if (block.hasParam(it.key()))
            block.param(it.key()).setString(it.value());
    try {
        ui::BusyCursor busy;
        block.execute();
        outcome.ok = true;
    } catch (const std::exception &e) {
        const QString text = ui::exceptionText(e);
        QString explained;
        {
            ui::BusyCursor busy;
            explained = monitor::ExplainDataPumpError(text, session, user, job, outcome.handle);
        }
        if (text.contains(QLatin1String("ORA-31627"))) {
            outcome.ok = true;
            ui::interaction().message(
                ui::MessageIcon::Information,
                QStringLiteral("The %1 job has been started with the following warnings:\n").arg(wording.operation)
                    + explained);
        } else {
            ui::interaction().message(ui::MessageIcon::Error, explained);
        }
    }
    if (outcome.ok && shell)
        shell->requestRefresh(wording.fullRefresh);
    if (!(outcome.ok && stayAttached))
        monitor::DetachJob(session, outcome.handle);
    if (!tracePath.isEmpty()) {
        // The job has been handled whatever happens to its trace; a failure to write it is told
        // without undoing the submission.
        try {
            writeTraceFile(tracePath, script);
        } catch (const std::exception &e) {
            ui::interaction().errorBox(ui::exceptionText(e));
        }
    }
    return outcome;
}

void RecordSubmitted(const db::SessionPtr &session, const SubmittedJob &job)
{
    history::HistoryEntry e;
    e.submitted = currentSecond();
    e.user = session->userName();
    e.database = session->server();
    e.operation = job.operation;
    e.mode = job.mode;
    e.jobName = job.jobName.toUpper();
    e.script = job.script.join(QLatin1Char('\n'));
    e.templatePath = job.templatePath;
    e.choices = QString::fromUtf8(job.choices);
    e.source = job.source;
    history::RecordSubmission(e);
}

} // namespace wizard
