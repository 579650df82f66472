// The main-window commands that open the export wizard, empty or from a template, on the session of
// the focused tree node and, after a submitted job, open its monitor.
#pragma once

#include "db/Session.h"
#include "export/ExportChoices.h"

#include <QObject>

namespace ui {
class Shell;
}
namespace nav {
class Navigator;
class NavNode;
} // namespace nav

namespace exportwiz {

class TfrmExpWizard;
struct ExportChoices;

class ExportCommands : public QObject {
    Q_OBJECT
public:
    ExportCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent = nullptr);

    // Create New Export Job. The session comes from a focused session, job, job group, directory or
    // file node (a directory or file also presets the default directory); any other node, or none,
    // does nothing. After a submitted job the job monitor opens; while there is no monitor to open,
    // the new job's node is focused in the tree instead. Database errors propagate.
    void actNewExpJobExecute();
    // Open Export Template: with a focused node, asks for a template file and opens the wizard on the
    // session of the node's top-level node with the template's choices. A file that cannot be read,
    // is not a template or holds an import job is refused with "Unable to read template file.".
    void actOpenExpExecute();
    // The wizard on the session with the choices (of a template, or of a job in the job history),
    // started afresh as a template's wizard is; after a submitted job its monitor opens.
    void openWithChoices(const db::SessionPtr &session, const ExportChoices &choices, const QString &templatePath);

private:
    // Runs the wizard and, after a submitted job, opens its monitor.
    void runWizard(const db::SessionPtr &session, TfrmExpWizard &wizard);

    ui::Shell &m_shell;
    nav::Navigator *m_nav;
};

// The wizard's caption for a session: "Oracle Data Pump Export Wizard :: USER@DATABASE".
QString exportWizardCaption(const QString &user, const QString &database);

} // namespace exportwiz
