// View > Job History: the job history window, and a job of it defined again in its wizard.
#pragma once

#include <QObject>

namespace ui {
class Shell;
}
namespace nav {
class Navigator;
}
namespace exportwiz {
class ExportCommands;
}
namespace importwiz {
class ImportCommands;
}

namespace app {

inline const QString noSessionForHistoryMessage =
    QStringLiteral("Connect to a database (or select a node of an open session) to define the job again.");

class JobHistoryCommands : public QObject {
    Q_OBJECT
public:
    JobHistoryCommands(ui::Shell &shell, nav::Navigator *navigator, exportwiz::ExportCommands *exports,
                       importwiz::ImportCommands *imports, QObject *parent = nullptr);

    // Shows the history. A job chosen with "Open in Wizard" opens in its wizard on the open session of
    // its user and database, else on the focused node's session.
    void actJobHistoryExecute();

private:
    ui::Shell &m_shell;
    nav::Navigator *m_nav;
    exportwiz::ExportCommands *m_exports;
    importwiz::ImportCommands *m_imports;
};

} // namespace app
