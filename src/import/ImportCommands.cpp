// Create New Import Job.
#include "import/ImportCommands.h"

#include "import/TfrmImpWizard.h"
#include "navigator/Navigator.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"
#include "wizard/JobTemplate.h"

namespace importwiz {

namespace {

const QString jobListKind = QStringLiteral("Pump job list");

// The session a node gives the wizard and the dump file it presets.
struct Origin {
    db::SessionPtr session;
    QString directory;
    QString fileName;
};

Origin originOf(const nav::NavNode *node)
{
    if (!node)
        return {};
    if (const auto *s = node->as<nav::TSessNode>())
        return {s->OraSession, QString(), QString()};
    if (const auto *job = node->as<nav::TPumpNode>())
        return {job->Session, QString(), QString()};
    if (const auto *file = node->as<nav::TFileNode>())
        return {file->Session, file->DirName, file->FileName};
    if (!node->payload && node->kind == jobListKind && node->parent())
        if (const auto *s = node->parent()->as<nav::TSessNode>())
            return {s->OraSession, QString(), QString()};
    return {};
}

} // namespace

QString importWizardCaption(const QString &user, const QString &database)
{
    return QStringLiteral("Oracle Data Pump Import Wizard :: ") + user.toUpper() + QLatin1Char('@')
           + database.toUpper();
}

ImportCommands::ImportCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent)
    : QObject(parent), m_shell(shell), m_nav(navigator)
{}

void ImportCommands::actNewImpJobExecute()
{
    const Origin origin = originOf(m_nav->focusedNode());
    if (!origin.session)
        return;
    TfrmImpWizard wizard(origin.session, m_shell.frameWidget());
    if (!origin.fileName.isEmpty())
        wizard.presetFile(origin.directory, origin.fileName);
    runWizard(origin.session, wizard);
}

void ImportCommands::actOpenImpExecute()
{
    const db::SessionPtr session = nav::Navigator::SessionOfNode(m_nav->focusedNode());
    if (!session)
        return;
    if (const auto opened = wizard::OpenTemplate<ImportChoices, ChoicesError>(wizard::TemplateKind::Import, &fromJson))
        openWithChoices(session, opened->first, opened->second);
}

void ImportCommands::openWithChoices(const db::SessionPtr &session, const ImportChoices &choices,
                                     const QString &templatePath)
{
    TfrmImpWizard wizard(session, m_shell.frameWidget());
    wizard.setChoices(choices);
    wizard.setTemplatePath(templatePath);
    runWizard(session, wizard);
}

void ImportCommands::runWizard(const db::SessionPtr &session, TfrmImpWizard &wizard)
{
    wizard.setWindowTitle(importWizardCaption(session->userName(), session->server()));
    ui::interaction().exec(wizard);
    if (wizard.resultMarker() != QLatin1String("mrOK"))
        return;
    m_shell.OpenJobMonitor(session, session->userName().toUpper(), wizard.monitorSuffix(), wizard.jobHandle(),
                           wizard.jobName());
}

} // namespace importwiz
