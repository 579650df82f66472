// The job history command.
#include "app/JobHistoryCommands.h"

#include "app/TfrmJobHistory.h"
#include "export/ExportCommands.h"
#include "history/JobHistory.h"
#include "import/ImportCommands.h"
#include "navigator/Navigator.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"

namespace app {

JobHistoryCommands::JobHistoryCommands(ui::Shell &shell, nav::Navigator *navigator, exportwiz::ExportCommands *exports,
                                       importwiz::ImportCommands *imports, QObject *parent)
    : QObject(parent), m_shell(shell), m_nav(navigator), m_exports(exports), m_imports(imports)
{}

void JobHistoryCommands::actJobHistoryExecute()
{
    QList<history::HistoryEntry> entries;
    {
        history::JobHistory jobs;
        if (!jobs.setAside().isEmpty())
            ui::interaction().message(ui::MessageIcon::Warning, jobs.setAside());
        entries = jobs.entries();
    }
    TfrmJobHistory window(entries, m_shell.frameWidget());
    ui::interaction().exec(window);
    if (!window.chosen())
        return;
    const history::HistoryEntry job = *window.chosen();

    db::SessionPtr session;
    for (nav::NavNode *node : m_nav->SessionNodes()) {
        const db::SessionPtr s = nav::Navigator::SessionOfNode(node);
        if (s && s->userName().compare(job.user, Qt::CaseInsensitive) == 0
            && s->server().compare(job.database, Qt::CaseInsensitive) == 0) {
            session = s;
            break;
        }
    }
    if (!session)
        session = nav::Navigator::SessionOfNode(m_nav->focusedNode());
    if (!session) {
        ui::interaction().message(ui::MessageIcon::Information, noSessionForHistoryMessage);
        return;
    }
    try {
        if (job.operation == QLatin1String("EXPORT"))
            m_exports->openWithChoices(session, exportwiz::fromJson(job.choices.toUtf8()), job.templatePath);
        else
            m_imports->openWithChoices(session, importwiz::fromJson(job.choices.toUtf8()), job.templatePath);
    } catch (const exportwiz::ChoicesError &e) {
        ui::interaction().message(ui::MessageIcon::Error,
                                  QStringLiteral("The job's choices could not be read: %1").arg(e.message()));
    } catch (const importwiz::ChoicesError &e) {
        ui::interaction().message(ui::MessageIcon::Error,
                                  QStringLiteral("The job's choices could not be read: %1").arg(e.message()));
    }
}

} // namespace app
