// The Connect and Disconnect commands: the connect dialog, opening a session with the duplicate,
// version and Data Pump checks, hanging it into the tree; closing a session with its windows.
#pragma once

#include "connect/SessionTree.h"
#include "db/Session.h"

#include <QObject>
#include <functional>

namespace ui {
class Shell;
}

namespace conn {

struct TProfile;

class ConnectionCommands : public QObject {
    Q_OBJECT
public:
    ConnectionCommands(ui::Shell &shell, SessionTree &tree, QObject *parent = nullptr);

    // Connect; a profile of the main drop-down pre-fills the dialog when given.
    void actConnExecute(const TProfile *source = nullptr);
    // Disconnect the focused session node.
    void actDiscExecute();

    // Rebuilds the main window's profile drop-down from the profile file.
    std::function<void()> LoadProfiles;
    // Prepares the connect dialog's profile drop-down and its OK and delete handlers.
    std::function<void(class TPasswordDlg &)> prepareDialog;

    // Steps of the connect command, exposed for their own tests.
    void CheckDuplicateSession(const db::SessionPtr &candidate) const;
    static void CheckServerVersion(const db::SessionPtr &session);
    static void CheckDataPumpExecute(const db::SessionPtr &session);

private:
    ui::Shell &m_shell;
    SessionTree &m_tree;
};

} // namespace conn
