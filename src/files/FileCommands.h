// The main-window commands on server files: Get File Information, View File, Download File To
// Client Disk and Upload File, each on the focused tree node's file (or directory, for upload).
#pragma once

#include "db/Session.h"

#include <QObject>
#include <optional>

namespace ui {
class Shell;
}
namespace nav {
class Navigator;
class NavNode;
} // namespace nav

namespace files {

// A server file or directory a command acts on.
struct FileTarget {
    db::SessionPtr session;
    QString directory; // the directory object's name as the tree shows it
    QString fileName;  // empty for a directory node
};

class FileCommands : public QObject {
    Q_OBJECT
public:
    // The navigator may be null (the commands then have no focused node, and no timer to hold).
    FileCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent = nullptr);

    // The focused node's target: a file node, or with directoriesToo also a directory node.
    static std::optional<FileTarget> targetOf(const nav::NavNode *node, bool directoriesToo);

    void actFileInfoExecute();
    void actViewFileExecute();
    void actGetFileExecute();
    void actPutFileExecute();

    // The same on a given target. Database errors propagate to the default error box.
    void fileInfo(const FileTarget &target);
    void viewFile(const FileTarget &target);
    // Download: the save dialog, then the rounds into "<chosen>.part", renamed to the chosen name
    // once complete. A cancelled or failed download keeps the .part file and says how much arrived.
    void getFile(const FileTarget &target);
    // Upload: the open dialog, the existence test, the rounds. A cancelled or failed upload says
    // which partial server file remains.
    void putFile(const FileTarget &target);

    // At least this many milliseconds between updates of the progress window and the status bar
    // (0: after every round). The first and the last round always update.
    int progressInterval = 200;

    // True while a download or upload runs on the session.
    static bool transferRunning(const db::Session *session);

private:
    bool beginTransfer(const FileTarget &target);
    ui::Shell &m_shell;
    nav::Navigator *m_nav;
};

} // namespace files
