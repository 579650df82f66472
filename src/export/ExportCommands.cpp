// Create New Export Job.
#include "export/ExportCommands.h"

#include "export/TfrmExpWizard.h"
#include "navigator/Navigator.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"
#include "wizard/JobTemplate.h"

namespace exportwiz {

namespace {

const QString jobListKind = QStringLiteral("Pump job list");

// The session a node gives the wizard and the directory it presets.
struct Origin {
    db::SessionPtr session;
    QString directory;
};

Origin originOf(const nav::NavNode *node)
{
    if (!node)
        return {};
    if (const auto *s = node->as<nav::TSessNode>())
        return {s->OraSession, QString()};
    if (const auto *job = node->as<nav::TPumpNode>())
        return {job->Session, QString()};
    if (const auto *dir = node->as<nav::TDirNode>())
        return {dir->Session, dir->DirName};
    if (const auto *file = node->as<nav::TFileNode>())
        return {file->Session, file->DirName};
    if (!node->payload && node->kind == jobListKind && node->parent())
        if (const auto *s = node->parent()->as<nav::TSessNode>())
            return {s->OraSession, QString()};
    return {};
}

// The node of the session user's job of that name in the tree, or nullptr.
nav::NavNode *ownJobNode(const nav::Navigator &navigator, const db::SessionPtr &session, const QString &jobName)
{
    for (nav::NavNode *sessionNode : navigator.SessionNodes()) {
        if (nav::Navigator::SessionOfNode(sessionNode) != session)
            continue;
        nav::NavNode *group =
            nav::Navigator::childByCaption(sessionNode, session->userName() + QStringLiteral(" datapump jobs"));
        for (int i = 0; group && i < group->childCount(); ++i)
            if (const auto *job = group->child(i)->as<nav::TPumpNode>())
                if (job->JobName == jobName)
                    return group->child(i);
    }
    return nullptr;
}

} // namespace

QString exportWizardCaption(const QString &user, const QString &database)
{
    return QStringLiteral("Oracle Data Pump Export Wizard :: ") + user.toUpper() + QLatin1Char('@')
           + database.toUpper();
}

ExportCommands::ExportCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent)
    : QObject(parent), m_shell(shell), m_nav(navigator)
{}

void ExportCommands::actNewExpJobExecute()
{
    const Origin origin = originOf(m_nav->focusedNode());
    if (!origin.session)
        return;
    TfrmExpWizard wizard(origin.session, m_shell.frameWidget());
    wizard.setDefaultDirectory(origin.directory);
    runWizard(origin.session, wizard);
}

void ExportCommands::actOpenExpExecute()
{
    const db::SessionPtr session = nav::Navigator::SessionOfNode(m_nav->focusedNode());
    if (!session)
        return;
    if (const auto opened = wizard::OpenTemplate<ExportChoices, ChoicesError>(wizard::TemplateKind::Export, &fromJson))
        openWithChoices(session, opened->first, opened->second);
}

void ExportCommands::openWithChoices(const db::SessionPtr &session, const ExportChoices &choices,
                                     const QString &templatePath)
{
    TfrmExpWizard wizard(session, m_shell.frameWidget());
    wizard.setChoices(choices);
    wizard.setTemplatePath(templatePath);
    runWizard(session, wizard);
}

void ExportCommands::runWizard(const db::SessionPtr &session, TfrmExpWizard &wizard)
{
    wizard.setWindowTitle(exportWizardCaption(session->userName(), session->server()));
    ui::interaction().exec(wizard);
    if (wizard.resultMarker() != QLatin1String("mrOK"))
        return;
    const QString owner = session->userName().toUpper();
    if (m_shell.OpenJobMonitor(session, owner, QStringLiteral(" (EXPORT)"), wizard.jobHandle(), wizard.jobName()))
        return;
    if (nav::NavNode *job = ownJobNode(*m_nav, session, wizard.jobName()))
        m_nav->focus(job);
}

} // namespace exportwiz
