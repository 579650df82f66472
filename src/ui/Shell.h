// What the subsystems ask of the main window: a command by its id, a refresh of the navigation
// tree, the child windows and their list, a job monitor, the progress window and the status text. The main window
// implements it; tests of commands may give a light stand-in.
#pragma once

#include "db/Session.h"

#include <QList>
#include <QString>

class QAction;
class QWidget;

namespace ui {

class Shell {
public:
    virtual ~Shell() = default;

    // The frame itself, the parent of the dialogs the commands open.
    virtual QWidget *frameWidget() = 0;

    // The command with this id (see CommandSet), or nullptr.
    virtual QAction *action(const QString &id) const = 0;
    // Runs Refresh View: partial, or full with the directory lists.
    virtual void requestRefresh(bool full) = 0;

    // Puts a child window into the frame, visible; returns the frame's window around it.
    virtual QWidget *addChild(QWidget *child) = 0;
    // The open child windows.
    virtual QList<QWidget *> childWindows() const = 0;
    // The Window menu's entries: a child window adds its own on creation and removes it on close.
    virtual void addWindowEntry(QWidget *window) = 0;
    virtual void removeWindowEntry(QWidget *window) = 0;

    // Opens the monitor of a job, or brings an open one of the same job forward: the session it is
    // seen through, the owner and name as the catalogue keeps them, the text shown after the name
    // (such as " (EXPORT)") and the handle the caller already holds (-1 for none). Returns the
    // monitor, or nullptr when the job cannot be watched (the user was told why).
    virtual QWidget *OpenJobMonitor(const db::SessionPtr &session, const QString &owner, const QString &captionSuffix,
                                    double jobHandle, const QString &jobName) = 0;

    // The progress protocol: true while the operation may go on.
    virtual bool ShowProgress(int current, int total, const QString &title, bool cancelEnabled) = 0;
    // The text of the status bar's first panel.
    virtual void setStatusText(const QString &text) = 0;
    // A notice the status bar keeps until the next one, such as a job that finished while no
    // window watched it.
    virtual void setStatusNotice(const QString &text) { Q_UNUSED(text); }
    // The status bar's progress bar, which the file transfers drive: its range 0 to maximum and
    // its position.
    virtual void setStatusProgress(int position, int maximum)
    {
        Q_UNUSED(position);
        Q_UNUSED(maximum);
    }
};

// The installed shell (the main window), or nullptr before it exists and after it is gone.
Shell *shell();
void setShell(Shell *shell);

} // namespace ui
