// The main window: the MDI frame with the menu bar, the tool bar "Main", the docked navigation panel,
// the status bar and the shared services other windows call (progress window, window list).
#pragma once

#include "app/CommandSet.h"
#include "ui/Clock.h"
#include "ui/Shell.h"
#include "ui/TfrmProgress.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <vector>

class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QSpinBox;
class QToolBar;
class QToolButton;
class QTreeView;

namespace nav {
class Navigator;
}
namespace conn {
class ConnectionCommands;
class ProfileMenus;
} // namespace conn

namespace app {

class TDetailsPane;
class TfrmHelp;

class TfrmMain : public QMainWindow, public ui::Shell {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    CommandSet &commands() { return *m_commands; }
    QAction *action(const QString &id) const override { return m_commands->action(id); }
    void requestRefresh(bool full) override;
    QWidget *frameWidget() override { return this; }
    void setStatusText(const QString &text) override;
    void setStatusProgress(int position, int maximum) override;
    void setStatusNotice(const QString &text) override;
    QLabel *noticePanel() const { return m_notice; }
    QMdiArea *mdiArea() const { return m_mdi; }
    QTreeView *tvMain() const { return m_tree; }
    QDockWidget *navigationPanel() const { return m_dock; }
    QToolBar *barMain() const { return m_barMain; }
    QSpinBox *seRefresh() const { return m_seRefresh; }
    ui::Timer &tRefresh(); // the navigator's refresh timer
    QProgressBar *pbMain() const { return m_pbMain; }
    QLabel *statusPanel(int index) const;
    QMenu *popupMenu(const QString &name) const; // popConnect, popJob, popFile
    QMenu *menu(const QString &title) const;     // "&File" ...
    QMenu *profileMenu() const { return m_profileMenu; }
    nav::Navigator *navigator() const { return m_navigator; }
    TDetailsPane *detailsPane() const { return m_details; }
    conn::ConnectionCommands *connections() const { return m_connections; }
    conn::ProfileMenus *profiles() const { return m_profiles; }
    QAction *refreshViewButton() const { return m_refreshButton; } // the full-refresh item

    // True when creation stopped early because a setting could not be read.
    bool creationIncomplete() const { return m_creationIncomplete; }

    // The progress protocol: true while the operation may go on.
    bool ShowProgress(int current, int total, const QString &title, bool cancelEnabled) override;
    ui::TfrmProgress *progressWindow() const { return m_progress; }
    // The help window while it is open (Help Content opens it, or brings it back).
    TfrmHelp *helpWindow() const;

    // The window list: entries of open child windows, their captions and the active one.
    struct WindowEntry {
        QString caption;
        QPointer<QWidget> window;
        bool checked = false;
    };
    const std::vector<WindowEntry> &windowList() const { return m_windowList; }
    void addWindowEntry(QWidget *window) override;
    void removeWindowEntry(QWidget *window) override;
    void dxBarListWindowsGetData();        // refreshes captions and the check mark
    void dxBarListWindowsClick(int index); // shows and activates the entry's window
    // Puts a child window into the frame (default position, visible).
    QMdiSubWindow *addChild(QWidget *child) override;
    // Gives a child window the size asked for where the client area has room for it, otherwise as
    // much as the area has, and keeps it inside the area so that its buttons stay in view.
    void fitChild(QMdiSubWindow *sub, const QSize &size);
    QWidget *activeChild() const;
    QList<QWidget *> childWindows() const override;
    QWidget *OpenJobMonitor(const db::SessionPtr &session, const QString &owner, const QString &captionSuffix,
                            double jobHandle, const QString &jobName) override;

    // The status panel 0 text for a hint: lower case, or "Press F1 for Help" when empty.
    void showHint(const QString &hint);

    // Command handlers of the shell.
    void actExitExecute();
    void actHelpContentExecute();
    void actInfoExecute();
    void actAboutExecute();
    void actPrintSetupExecute();

    // Runs the first-show steps (the 64-bit advice and the privileges window).
    void FormShow();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildBars();
    void buildStatusBar();
    void connectHandlers();
    void prepareBackground();
    void updateStandardActions();
    void followFocusedEditor();
    void updateKeyboardPanel();
    void editCommand(const char *method);
    void tileWindows(Qt::Orientation orientation);
    void arrangeIcons();
    void rebuildWindowMenu();
    bool saveLayout();
    void restoreLayout();

    CommandSet *m_commands = nullptr;
    nav::Navigator *m_navigator = nullptr;
    TDetailsPane *m_details = nullptr;
    conn::ConnectionCommands *m_connections = nullptr;
    conn::ProfileMenus *m_profiles = nullptr;
    QMdiArea *m_mdi = nullptr;
    QDockWidget *m_dock = nullptr;
    QTreeView *m_tree = nullptr;
    QToolBar *m_barMain = nullptr;
    QSpinBox *m_seRefresh = nullptr;
    ui::Timer m_keyboardTimer;
    QProgressBar *m_pbMain = nullptr;
    QLabel *m_panels[2] = {nullptr, nullptr};
    QLabel *m_notice = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_profileMenu = nullptr;
    QAction *m_refreshButton = nullptr;
    QList<QAction *> m_windowListActions;
    QHash<QString, QMenu *> m_popups;
    QHash<QString, QMenu *> m_menus;
    QPointer<ui::TfrmProgress> m_progress;
    QPointer<TfrmHelp> m_help;
    // The focused text control whose selection and undo changes the edit commands follow.
    QPointer<QWidget> m_followedEditor;
    QList<QMetaObject::Connection> m_editorConnections;
    std::vector<WindowEntry> m_windowList;
    QByteArray m_designedLayout;
    int m_dockWidth = 185; // the navigation panel's width from the settings
    bool m_creationIncomplete = false;
    bool m_shown = false;
    bool m_overwrite = false;
};

// The one main window of the process, or nullptr before it exists.
TfrmMain *frmMain();

} // namespace app
