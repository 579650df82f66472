// The main-window commands that create server objects: a directory object and a database link,
// each asked for in its dialog and created in the session of the focused tree node.
#pragma once

#include <QObject>

namespace ui {
class Shell;
}
namespace nav {
class Navigator;
}

namespace files {

class ObjectCommands : public QObject {
    Q_OBJECT
public:
    ObjectCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent = nullptr);

    // Create New Directory. Without a focused node with a session, or when the dialog is not
    // ended with OK, nothing happens. A name that is not an identifier is refused with a message
    // and nothing is sent. After the statement the tree is refreshed with its directory lists,
    // then success is reported. Database errors propagate.
    void actNewDirExecute();
    // Create New Database Link. Without a focused node with a session, or when the dialog is not
    // ended with OK, nothing happens. The tree is not refreshed. Database errors propagate.
    void actNewLinkExecute();

private:
    ui::Shell &m_shell;
    nav::Navigator *m_nav;
};

} // namespace files
