// The main-window command that opens the export wizard on the session of the focused tree node and,
// after a submitted job, opens its monitor.
#pragma once

#include <QObject>

namespace ui {
class Shell;
}
namespace nav {
class Navigator;
class NavNode;
} // namespace nav

namespace exportwiz {

class ExportCommands : public QObject {
    Q_OBJECT
public:
    ExportCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent = nullptr);

    // Create New Export Job. The session comes from a focused session, job, job group, directory or
    // file node (a directory or file also presets the default directory); any other node, or none,
    // does nothing. After a submitted job the job monitor opens; while there is no monitor to open,
    // the new job's node is focused in the tree instead. Database errors propagate.
    void actNewExpJobExecute();

private:
    ui::Shell &m_shell;
    nav::Navigator *m_nav;
};

// The wizard's caption for a session: "Oracle Data Pump Export Wizard :: USER@DATABASE".
QString exportWizardCaption(const QString &user, const QString &database);

} // namespace exportwiz
