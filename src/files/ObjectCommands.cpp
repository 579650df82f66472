// Create New Directory and Create New Database Link.
#include "files/ObjectCommands.h"

#include "db/Script.h"
#include "files/ObjectDdl.h"
#include "files/TfrmNewDir.h"
#include "files/TfrmNewLink.h"
#include "navigator/Navigator.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"

#include <QLineEdit>

namespace files {

namespace {

void runScript(const db::SessionPtr &session, const QString &sql)
{
    ui::BusyCursor busy;
    db::Script(session, sql).execute();
}

} // namespace

ObjectCommands::ObjectCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent)
    : QObject(parent), m_shell(shell), m_nav(navigator)
{}

void ObjectCommands::actNewDirExecute()
{
    const nav::NavNode *sessionNode = m_nav->focusedNode();
    const db::SessionPtr session = nav::Navigator::SessionOfNode(sessionNode);
    if (!session)
        return;
    while (sessionNode->parent() && sessionNode->parent()->parent())
        sessionNode = sessionNode->parent();
    TfrmNewDir dialog(m_shell.frameWidget());
    if (ui::interaction().exec(dialog) != QDialog::Accepted)
        return;
    runScript(session, createDirectoryScript(dialog.eName()->text(), dialog.ePath()->text()));

    m_shell.requestRefresh(true);
    // The refresh shows its own error; the message then says what is true.
    if (!m_nav->refreshFailure(sessionNode).isEmpty())
        ui::interaction().message(ui::MessageIcon::Warning,
                                  QStringLiteral("Directory has been successfully created, but the navigation tree "
                                                 "could not be refreshed."));
    else
        ui::interaction().message(ui::MessageIcon::Information,
                                  QStringLiteral("Directory has been successfully created."));
}

void ObjectCommands::actNewLinkExecute()
{
    const db::SessionPtr session = nav::Navigator::SessionOfNode(m_nav->focusedNode());
    if (!session)
        return;
    TfrmNewLink dialog(m_shell.frameWidget());
    if (ui::interaction().exec(dialog) != QDialog::Accepted)
        return;
    runScript(session, createDbLinkScript(dialog.link()));
    ui::interaction().message(ui::MessageIcon::Information,
                              QStringLiteral("Database link has been successfully created."));
}

} // namespace files
