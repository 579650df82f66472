// The main-window command that opens the import wizard on the session of the focused tree node and,
// after a submitted job, opens its monitor.
#pragma once

#include "db/Session.h"
#include "import/ImportChoices.h"

#include <QObject>

namespace ui {
class Shell;
}
namespace nav {
class Navigator;
} // namespace nav

namespace importwiz {

class TfrmImpWizard;
struct ImportChoices;

class ImportCommands : public QObject {
    Q_OBJECT
public:
    ImportCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent = nullptr);

    // Create New Import Job. The session comes from a focused session, job, job group or file node
    // (a file also presets the directory and the dump file); a directory node, any other node, or
    // none does nothing. After a submitted job the job monitor opens. Database errors propagate.
    void actNewImpJobExecute();
    // Open Import Template: with a focused node, asks for a template file and opens the wizard on the
    // session of the node's top-level node with the template's choices. A file that cannot be read,
    // is not a template or holds an export job is refused with "Unable to read template file.".
    void actOpenImpExecute();
    // The wizard on the session with the choices (of a template, or of a job in the job history),
    // started afresh as a template's wizard is; after a submitted job its monitor opens.
    void openWithChoices(const db::SessionPtr &session, const ImportChoices &choices, const QString &templatePath);

private:
    // Runs the wizard and, after a submitted job, opens its monitor.
    void runWizard(const db::SessionPtr &session, TfrmImpWizard &wizard);

    ui::Shell &m_shell;
    nav::Navigator *m_nav;
};

// The wizard's caption for a session: "Oracle Data Pump Import Wizard :: USER@DATABASE".
QString importWizardCaption(const QString &user, const QString &database);

} // namespace importwiz
