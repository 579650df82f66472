// The main-window commands that copy a server file without bringing it to the client: to a
// directory object of another database over a link, or to another directory object of the same one.
#pragma once

#include <QObject>

namespace ui {
class Shell;
}
namespace nav {
class Navigator;
}

namespace files {

class CopyCommands : public QObject {
    Q_OBJECT
public:
    CopyCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent = nullptr);

    // Copy File To Remote Database Directory, on a focused file node; any other node does nothing.
    // Database errors propagate.
    void actCopyFileExecute();
    // Copy File To Local Database Directory, on a focused file node; any other node does nothing.
    void actCopyLocalExecute();

private:
    void copy(bool remote);

    ui::Shell &m_shell;
    nav::Navigator *m_nav;
};

} // namespace files
