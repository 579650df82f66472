// The main window: creation in its fixed order, bars, status bar, first show, closing, the window
// list and the progress protocol. Commands of later subsystems connect their own handlers.
#include "app/TfrmMain.h"
#include "ui/CommandIds.h"

#include "app/ParFileCommands.h"
#include "app/TDetailsPane.h"
#include "app/TfrmAbout.h"
#include "app/TfrmHelp.h"
#include "app/TfrmInfo.h"
#include "connect/ConnectionCommands.h"
#include "connect/ProfileMenus.h"
#include "connect/TPasswordDlg.h"
#include "app/JobHistoryCommands.h"
#include "export/ExportCommands.h"
#include "import/ImportCommands.h"
#include "files/CopyCommands.h"
#include "files/FileCommands.h"
#include "files/ObjectCommands.h"
#include "monitor/MonitorCommands.h"
#include "monitor/TfrmOraJob.h"
#include "navigator/Navigator.h"
#include "ui/CommandRunner.h"
#include "ui/ImageList.h"
#include "ui/Interaction.h"
#include "ui/Paths.h"
#include "ui/Platform.h"
#include "ui/Settings.h"
#include "ui/TfrmProgress.h"
#include "ui/Transfers.h"
#include "ui/Version.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTime>
#include <QLocale>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <memory>

namespace app {

using namespace ui;

namespace {

TfrmMain *theMainWindow = nullptr;

const QString layoutGroup = QStringLiteral("Main");
const QString layoutKey = QStringLiteral("Layout");
const QString pressF1 = QStringLiteral("Press F1 for Help");

// The refresh-rate field's range in seconds; its largest value in milliseconds still fits a timer.
constexpr int refreshRateMax = 999999;

// Room on the screens for the window and its panels; unbounded when there is no screen.
QSize screenRoom()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableVirtualGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// A stored number held to the range its control can take: the bounds when it lies outside them.
int withinRange(int value, int low, int high)
{
    return high < low ? low : std::clamp(value, low, high);
}

} // namespace

TfrmMain *frmMain()
{
    return theMainWindow;
}

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    theMainWindow = this;
    ui::setShell(this);
    ui::installServerCallFeedback();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(productCaption);
    setWindowIcon(ImageList::logoIcon());
    resize(959, 648);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_commands = new CommandSet(this);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("ClientArea"));
    m_mdi->setFrameShape(QFrame::StyledPanel);
    m_mdi->setFrameShadow(QFrame::Sunken);
    // Child windows reaching past the client area are scrolled into view.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    m_dock = new QDockWidget(QStringLiteral("Navigation"), this);
    m_dock->setObjectName(QStringLiteral("Navigation"));
    m_dock->setFeatures(QDockWidget::DockWidgetClosable);
    m_dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_dock->setWindowIcon(ImageList::named(u"navigation-panel"));
    m_tree = new QTreeView(m_dock);
    m_tree->setObjectName(QStringLiteral("tvMain"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_dock->setWidget(m_tree);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);

    buildBars();
    buildStatusBar();
    connectHandlers();
    m_designedLayout = saveState();

    // 1. The session list lives in the navigator; 2. the Refresh View button is the full-refresh
    // item (buildBars).
    m_navigator = new nav::Navigator(*this, m_tree, m_popups, this);
    m_details = new TDetailsPane(*m_navigator, m_mdi);
    connect(action(ui::cmd::actRefresh), &QAction::triggered, this,
            [this] { runCommand([this] { m_navigator->RefreshTree(); }); });
    connect(m_seRefresh, &QSpinBox::valueChanged, this, [this](int value) { m_navigator->seRefreshChange(value); });
    m_connections = new conn::ConnectionCommands(*this, *m_navigator, this);
    m_profiles = new conn::ProfileMenus(
        m_profileMenu,
        [this](const conn::TProfile &p) { runCommand([this, p] { m_connections->actConnExecute(&p); }); }, this);
    m_connections->LoadProfiles = [this] { m_profiles->LoadProfiles(); };
    auto *objects = new files::ObjectCommands(*this, m_navigator, this);
    connect(action(ui::cmd::actNewDir), &QAction::triggered, this,
            [this, objects] { runCommand([objects] { objects->actNewDirExecute(); }); });
    connect(action(ui::cmd::actNewLink), &QAction::triggered, this,
            [this, objects] { runCommand([objects] { objects->actNewLinkExecute(); }); });
    auto *copies = new files::CopyCommands(*this, m_navigator, this);
    connect(action(ui::cmd::actCopyFile), &QAction::triggered, this,
            [this, copies] { runCommand([copies] { copies->actCopyFileExecute(); }); });
    connect(action(ui::cmd::actCopyLocal), &QAction::triggered, this,
            [this, copies] { runCommand([copies] { copies->actCopyLocalExecute(); }); });
    auto *fileCommands = new files::FileCommands(*this, m_navigator, this);
    for (const auto &[id, command] : {std::pair{ui::cmd::actFileInfo, &files::FileCommands::actFileInfoExecute},
                                      std::pair{ui::cmd::actViewFile, &files::FileCommands::actViewFileExecute},
                                      std::pair{ui::cmd::actGetFile, &files::FileCommands::actGetFileExecute},
                                      std::pair{ui::cmd::actPutFile, &files::FileCommands::actPutFileExecute}})
        connect(action(id), &QAction::triggered, this,
                [this, fileCommands, command] { runCommand([fileCommands, command] { (fileCommands->*command)(); }); });
    auto *monitors = new monitor::MonitorCommands(*this, m_navigator, this);
    connect(action(ui::cmd::actOpenJob), &QAction::triggered, this,
            [this, monitors] { runCommand([monitors] { monitors->actOpenJobExecute(); }); });
    connect(action(ui::cmd::actCleanUpJobs), &QAction::triggered, this,
            [this, monitors] { runCommand([monitors] { monitors->actCleanUpJobsExecute(); }); });
    connect(action(ui::cmd::actDelJob), &QAction::triggered, this,
            [this, monitors] { runCommand([monitors] { monitors->actDelJobExecute(); }); });
    auto *exports = new exportwiz::ExportCommands(*this, m_navigator, this);
    connect(action(ui::cmd::actNewExpJob), &QAction::triggered, this,
            [this, exports] { runCommand([exports] { exports->actNewExpJobExecute(); }); });
    connect(action(ui::cmd::actOpenExp), &QAction::triggered, this,
            [this, exports] { runCommand([exports] { exports->actOpenExpExecute(); }); });
    auto *imports = new importwiz::ImportCommands(*this, m_navigator, this);
    connect(action(ui::cmd::actNewImpJob), &QAction::triggered, this,
            [this, imports] { runCommand([imports] { imports->actNewImpJobExecute(); }); });
    connect(action(ui::cmd::actOpenImp), &QAction::triggered, this,
            [this, imports] { runCommand([imports] { imports->actOpenImpExecute(); }); });
    auto *jobHistory = new JobHistoryCommands(*this, m_navigator, exports, imports, this);
    connect(action(ui::cmd::actJobHistory), &QAction::triggered, this,
            [this, jobHistory] { runCommand([jobHistory] { jobHistory->actJobHistoryExecute(); }); });
    auto parFiles = std::make_shared<ParFileCommands>(m_navigator, *exports, *imports);
    connect(action(ui::cmd::actOpenParFile), &QAction::triggered, this,
            [this, parFiles] { runCommand([parFiles] { parFiles->actOpenParFileExecute(); }); });
    m_connections->prepareDialog = [this](conn::TPasswordDlg &d) { m_profiles->prepare(d); };
    connect(action(ui::cmd::actConn), &QAction::triggered, this,
            [this] { runCommand([this] { m_connections->actConnExecute(); }); });
    connect(action(ui::cmd::actDisc), &QAction::triggered, this,
            [this] { runCommand([this] { m_connections->actDiscExecute(); }); });
    // 3. The navigation panel takes the width of the first read of the settings (no wider than
    // the screens).
    const QSize room = screenRoom();
    m_dockWidth = withinRange(settings().DBListWidth, qMax(1, m_dock->minimumSizeHint().width()), room.width());
    resizeDocks({m_dock}, {m_dockWidth}, Qt::Horizontal);
    // 4. The settings are read again.
    try {
        ReadSettings();
    } catch (const SettingsError &e) {
        interaction().errorBox(e.text());
        m_creationIncomplete = true;
        return;
    }
    // 5. The status hint handler is event(); 6. the tree follows DBListVisible.
    m_tree->setVisible(settings().DBListVisible);
    // 7. The bar layout.
    restoreLayout();
    // 8. Refresh rate; the timer stays off until a session exists.
    const int refreshRate = withinRange(settings().refreshRate, 0, refreshRateMax);
    m_seRefresh->setValue(refreshRate);
    tRefresh().setInterval(refreshRate * 1000);
    // 9. A new version brings back the designed bars and drops the old "Root" key.
    if (settings().SoftwareVersion != programVersion) {
        settings().SoftwareVersion = programVersion;
        restoreState(m_designedLayout);
        menuBar()->setVisible(true);
        std::unique_ptr<QSettings> store(openSettingsStore());
        store->remove(QStringLiteral("Root"));
    }
    // 10. The client background.
    prepareBackground();
    // 11. The connection profiles fill the Connect button's drop-down.
    runCommand([this] { m_profiles->LoadProfiles(); });
    // 12. Window state and size.
    if (settings().WindowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        resize(withinRange(settings().winWidth, minimumSizeHint().width(), room.width()),
               withinRange(settings().winHeight, minimumSizeHint().height(), room.height()));
}

TfrmMain::~TfrmMain()
{
    // Children are freed after this body; nothing they signal may reach a half-destroyed frame.
    if (theMainWindow == this)
        theMainWindow = nullptr;
    if (ui::shell() == this)
        ui::setShell(nullptr);
    qApp->removeEventFilter(this);
    m_keyboardTimer.stop();
    delete m_help;
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    for (const QMetaObject::Connection &c : std::as_const(m_editorConnections))
        disconnect(c);
    // The child windows go with the area and say so; the frame no longer looks at the area then.
    QMdiArea *mdi = m_mdi;
    m_mdi = nullptr;
    delete mdi;
}

void TfrmMain::buildBars()
{
    // The same Refresh View item serves the tool bar, the View menu and the pop-up menus; it asks
    // for a full refresh. The command itself (run by the timer) is a partial one.
    QAction *refresh = action(ui::cmd::actRefresh);
    m_refreshButton = new QAction(refresh->icon(), refresh->text(), this);
    m_refreshButton->setObjectName(QStringLiteral("bbRefresh"));
    m_refreshButton->setToolTip(refresh->toolTip());
    m_refreshButton->setStatusTip(refresh->statusTip());
    m_refreshButton->setEnabled(refresh->isEnabled());
    connect(refresh, &QAction::changed, m_refreshButton,
            [this, refresh] { m_refreshButton->setEnabled(refresh->isEnabled()); });
    connect(m_refreshButton, &QAction::triggered, this, [this, refresh] {
        m_navigator->FullRefreshRequested = true;
        refresh->trigger();
    });

    auto itemFor = [this](const char *id) -> QAction * {
        if (qstrcmp(id, ui::cmd::actRefresh) == 0)
            return m_refreshButton;
        return action(QString::fromLatin1(id));
    };

    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("Main Menu"));
    for (const MenuDef &def : mainMenuDefinition()) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(def.title));
        menu->setObjectName(QString::fromUtf8(def.title).remove(QLatin1Char('&')));
        m_menus.insert(QString::fromUtf8(def.title), menu);
        for (const char *item : def.items) {
            if (qstrcmp(item, "-") == 0) {
                menu->addSeparator();
            } else if (qstrcmp(item, windowListEntry) == 0) {
                m_windowMenu = menu;
            } else if (qstrcmp(item, ui::cmd::actOpenJob) == 0) {
                // Present in the Action menu, but hidden there.
                QAction *hidden = menu->addAction(action(ui::cmd::actOpenJob)->text());
                hidden->setObjectName(QStringLiteral("actOpenJobMenuItem"));
                hidden->setVisible(false);
                connect(hidden, &QAction::triggered, action(ui::cmd::actOpenJob), &QAction::trigger);
            } else {
                menu->addAction(itemFor(item));
            }
        }
    }
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TfrmMain::rebuildWindowMenu);
    connect(m_menus.value(QStringLiteral("&Edit")), &QMenu::aboutToShow, this, &TfrmMain::updateStandardActions);

    m_barMain = addToolBar(QStringLiteral("Main"));
    m_barMain->setObjectName(QStringLiteral("Main"));
    // Small pictures, so that the whole bar, up to Refresh View, fits the default window width.
    m_barMain->setIconSize(QSize(16, 16));
    m_profileMenu = new QMenu(this);
    m_profileMenu->setObjectName(QStringLiteral("popConn"));
    for (const char *item : toolBarDefinition()) {
        if (qstrcmp(item, "-") == 0) {
            m_barMain->addSeparator();
        } else if (qstrcmp(item, refreshLabelEntry) == 0) {
            auto *label = new QLabel(QStringLiteral(" Refresh Rate "), m_barMain);
            label->setObjectName(QLatin1String(refreshLabelEntry));
            m_barMain->addWidget(label);
        } else if (qstrcmp(item, refreshFieldEntry) == 0) {
            m_seRefresh = new QSpinBox(m_barMain);
            m_seRefresh->setObjectName(QLatin1String(refreshFieldEntry));
            m_seRefresh->setRange(0, refreshRateMax);
            m_seRefresh->setToolTip(QStringLiteral("Refresh Rate"));
            m_seRefresh->setStatusTip(QStringLiteral("Refresh Rate"));
            m_barMain->addWidget(m_seRefresh);
        } else if (qstrcmp(item, ui::cmd::actConn) == 0) {
            // Connect, with a drop-down arrow for the saved profiles.
            auto *button = new QToolButton(m_barMain);
            button->setObjectName(QStringLiteral("bbConnect"));
            button->setDefaultAction(action(ui::cmd::actConn));
            button->setMenu(m_profileMenu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            m_barMain->addWidget(button);
        } else {
            m_barMain->addAction(itemFor(item));
        }
    }

    for (const MenuDef &def : popupMenuDefinitions()) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(def.title));
        for (const char *item : def.items) {
            if (qstrcmp(item, "-") == 0)
                menu->addSeparator();
            else
                menu->addAction(itemFor(item));
        }
        m_popups.insert(menu->objectName(), menu);
    }
}

void TfrmMain::buildStatusBar()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("sbMain"));
    sb->setSizeGripEnabled(true);

    auto *hintPanel = new QWidget(sb);
    auto *hintLayout = new QHBoxLayout(hintPanel);
    hintLayout->setContentsMargins(2, 0, 2, 0);
    auto *hintIcon = new QLabel(hintPanel);
    hintIcon->setPixmap(ImageList::icon(90).pixmap(16, 16));
    m_panels[0] = new QLabel(pressF1, hintPanel);
    m_panels[0]->setObjectName(QStringLiteral("sbMainPanel0"));
    hintLayout->addWidget(hintIcon);
    hintLayout->addWidget(m_panels[0], 1);
    hintPanel->setFixedWidth(400);
    sb->addWidget(hintPanel);

    m_panels[1] = new QLabel(sb);
    m_panels[1]->setObjectName(QStringLiteral("sbMainPanel1"));
    m_panels[1]->setTextFormat(Qt::RichText);
    sb->addWidget(m_panels[1]);

    m_notice = new QLabel(sb);
    m_notice->setObjectName(QStringLiteral("sbMainNotice"));
    m_notice->setVisible(false);
    sb->addWidget(m_notice);

    m_pbMain = new QProgressBar(sb);
    m_pbMain->setObjectName(QStringLiteral("pbMain"));
    m_pbMain->setRange(0, 100);
    m_pbMain->setValue(0);
    m_pbMain->setTextVisible(true);
    m_pbMain->setFormat(QStringLiteral("%p%"));
    sb->addWidget(m_pbMain, 1);

    updateKeyboardPanel();
    m_keyboardTimer.setInterval(300);
    connect(&m_keyboardTimer, &Timer::timeout, this, [this] { updateKeyboardPanel(); });
    m_keyboardTimer.start();
    qApp->installEventFilter(this);
}

QLabel *TfrmMain::statusPanel(int index) const
{
    return index >= 0 && index < 2 ? m_panels[index] : nullptr;
}

QMenu *TfrmMain::popupMenu(const QString &name) const
{
    return m_popups.value(name, nullptr);
}

QMenu *TfrmMain::menu(const QString &title) const
{
    return m_menus.value(title, nullptr);
}

void TfrmMain::connectHandlers()
{
    auto on = [this](const char *id, auto handler) {
        connect(action(QString::fromLatin1(id)), &QAction::triggered, this,
                [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    };
    on(ui::cmd::actExit, &TfrmMain::actExitExecute);
    on(ui::cmd::actHelpContent, &TfrmMain::actHelpContentExecute);
    on(ui::cmd::actInfo, &TfrmMain::actInfoExecute);
    on(ui::cmd::actAbout, &TfrmMain::actAboutExecute);
    on(ui::cmd::actPrintSetup, &TfrmMain::actPrintSetupExecute);

    connect(action(ui::cmd::WindowClose1), &QAction::triggered, m_mdi, &QMdiArea::closeActiveSubWindow);
    connect(action(ui::cmd::WindowCascade1), &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    connect(action(ui::cmd::WindowTileHorizontal1), &QAction::triggered, this, [this] { tileWindows(Qt::Horizontal); });
    connect(action(ui::cmd::WindowTileVertical1), &QAction::triggered, this, [this] { tileWindows(Qt::Vertical); });
    connect(action(ui::cmd::WindowMinimizeAll1), &QAction::triggered, this, [this] {
        for (QMdiSubWindow *w : m_mdi->subWindowList())
            w->showMinimized();
    });
    connect(action(ui::cmd::WindowArrange1), &QAction::triggered, this, &TfrmMain::arrangeIcons);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TfrmMain::updateStandardActions);

    connect(action(ui::cmd::EditCut1), &QAction::triggered, this, [this] { editCommand("cut"); });
    connect(action(ui::cmd::EditCopy1), &QAction::triggered, this, [this] { editCommand("copy"); });
    connect(action(ui::cmd::EditPaste1), &QAction::triggered, this, [this] { editCommand("paste"); });
    connect(action(ui::cmd::EditUndo1), &QAction::triggered, this, [this] { editCommand("undo"); });
    connect(action(ui::cmd::EditSelectAll1), &QAction::triggered, this, [this] { editCommand("selectAll"); });
    connect(action(ui::cmd::EditDelete1), &QAction::triggered, this, [this] { editCommand("delete"); });
    connect(qApp, &QApplication::focusChanged, this, [this] {
        followFocusedEditor();
        updateStandardActions();
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateStandardActions(); });
    updateStandardActions();
}

void TfrmMain::prepareBackground()
{
    // A vertical gradient in 256 bands from light to dark grey, with the logo at (10, 10); drawn in
    // the screen's device pixels, so that the logo stays sharp on a scaled screen. At least the old
    // default size, so a small screen does not repeat the logo across the area.
    QSize size(1280, 1024);
    qreal ratio = 1.0;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        size = screen->size().expandedTo(size);
        ratio = screen->devicePixelRatio();
    }
    QPixmap background(size * ratio);
    background.setDevicePixelRatio(ratio);
    QPainter p(&background);
    const int h = size.height();
    for (int band = 0; band < 256; ++band) {
        const int top = band * h / 256;
        const int bottom = (band + 1) * h / 256;
        const int r = 200 + (70 - 200) * band / 255;
        p.fillRect(0, top, size.width(), qMax(1, bottom - top), QColor(r, r, r));
    }
    p.drawPixmap(10, 10, ImageList::logo(64, ratio));
    p.end();
    m_mdi->setBackground(QBrush(background));
}

bool TfrmMain::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip) {
        showHint(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

ui::Timer &TfrmMain::tRefresh()
{
    return m_navigator->refreshTimer().timer();
}

void TfrmMain::requestRefresh(bool full)
{
    m_navigator->FullRefreshRequested = full;
    action(ui::cmd::actRefresh)->trigger();
}

void TfrmMain::setStatusText(const QString &text)
{
    m_panels[0]->setText(text);
}

void TfrmMain::setStatusProgress(int position, int maximum)
{
    m_pbMain->setRange(0, qMax(maximum, 0));
    m_pbMain->setValue(qBound(0, position, qMax(maximum, 0)));
}

void TfrmMain::setStatusNotice(const QString &text)
{
    // Stamped with the time it was seen, since it stays until the next one.
    m_notice->setText(text.isEmpty() ? QString()
                                     : QLocale().toString(QTime::currentTime(), QLocale::ShortFormat)
                                           + QStringLiteral("  ") + text);
    m_notice->setToolTip(m_notice->text());
    m_notice->setVisible(!text.isEmpty());
}

void TfrmMain::showHint(const QString &hint)
{
    const QString lower = hint.toLower();
    m_panels[0]->setText(lower.isEmpty() ? pressF1 : lower);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Insert
        && !static_cast<QKeyEvent *>(e)->isAutoRepeat() && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == window()) {
        m_overwrite = !m_overwrite;
        updateKeyboardPanel();
    }
    return QMainWindow::eventFilter(watched, e);
}

void TfrmMain::updateKeyboardPanel()
{
    const auto locks = platform::keyboardLocks();
    auto cell = [&](const QString &caption, bool on, bool known) {
        return known && on ? QStringLiteral("<b>%1</b>").arg(caption)
                           : QStringLiteral("<span style='color:gray'>%1</span>").arg(caption);
    };
    const QString text =
        QStringList{cell(QStringLiteral("CAPS"), locks && locks->caps, locks.has_value()),
                    cell(QStringLiteral("NUM"), locks && locks->num, locks.has_value()),
                    cell(QStringLiteral("SCRL"), locks && locks->scroll, locks.has_value()),
                    QStringLiteral("<b>%1</b>").arg(m_overwrite ? QStringLiteral("OVR") : QStringLiteral("INS"))}
            .join(QStringLiteral("&nbsp;&nbsp;"));
    if (m_panels[1]->text() != text)
        m_panels[1]->setText(text);
}

// Edit commands act on the focused text control, as the standard edit actions do.
void TfrmMain::editCommand(const char *method)
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    if (qstrcmp(method, "delete") == 0) {
        if (auto *le = qobject_cast<QLineEdit *>(w))
            le->del();
        else if (auto *te = qobject_cast<QTextEdit *>(w); te && !te->isReadOnly())
            te->textCursor().removeSelectedText();
        else if (auto *pe = qobject_cast<QPlainTextEdit *>(w); pe && !pe->isReadOnly())
            pe->textCursor().removeSelectedText();
        return;
    }
    if (auto *sb = qobject_cast<QAbstractSpinBox *>(w)) {
        if (qstrcmp(method, "selectAll") == 0)
            sb->selectAll();
        return;
    }
    QMetaObject::invokeMethod(w, method);
    updateStandardActions();
}

// The edit commands' states change with the focused editor's text, selection and undo history, not
// only with the focus: listen to the editor that has the focus, and to no other.
void TfrmMain::followFocusedEditor()
{
    QWidget *w = QApplication::focusWidget();
    if (w == m_followedEditor)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_editorConnections))
        disconnect(c);
    m_editorConnections.clear();
    m_followedEditor = w;
    auto update = [this] { updateStandardActions(); };
    if (auto *le = qobject_cast<QLineEdit *>(w)) {
        m_editorConnections << connect(le, &QLineEdit::selectionChanged, this, update)
                            << connect(le, &QLineEdit::textChanged, this, update);
    } else if (auto *te = qobject_cast<QTextEdit *>(w)) {
        m_editorConnections << connect(te, &QTextEdit::selectionChanged, this, update)
                            << connect(te, &QTextEdit::undoAvailable, this, update)
                            << connect(te, &QTextEdit::textChanged, this, update);
    } else if (auto *pe = qobject_cast<QPlainTextEdit *>(w)) {
        m_editorConnections << connect(pe, &QPlainTextEdit::selectionChanged, this, update)
                            << connect(pe, &QPlainTextEdit::undoAvailable, this, update)
                            << connect(pe, &QPlainTextEdit::textChanged, this, update);
    }
}

void TfrmMain::updateStandardActions()
{
    if (!m_mdi)
        return;
    QWidget *w = QApplication::focusWidget();
    bool editable = false, hasSelection = false, canUndo = false, hasText = false;
    if (auto *le = qobject_cast<QLineEdit *>(w)) {
        editable = !le->isReadOnly();
        hasSelection = le->hasSelectedText();
        canUndo = le->isUndoAvailable();
        hasText = !le->text().isEmpty();
    } else if (auto *te = qobject_cast<QTextEdit *>(w)) {
        editable = !te->isReadOnly();
        hasSelection = te->textCursor().hasSelection();
        canUndo = te->document()->isUndoAvailable();
        hasText = !te->document()->isEmpty();
    } else if (auto *pe = qobject_cast<QPlainTextEdit *>(w)) {
        editable = !pe->isReadOnly();
        hasSelection = pe->textCursor().hasSelection();
        canUndo = pe->document()->isUndoAvailable();
        hasText = !pe->document()->isEmpty();
    }
    const bool isEdit =
        qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
    const bool clipboardText = isEdit && !QGuiApplication::clipboard()->text().isEmpty();
    action(ui::cmd::EditCut1)->setEnabled(editable && hasSelection);
    action(ui::cmd::EditCopy1)->setEnabled(hasSelection);
    action(ui::cmd::EditPaste1)->setEnabled(editable && clipboardText);
    action(ui::cmd::EditUndo1)->setEnabled(editable && canUndo);
    action(ui::cmd::EditDelete1)->setEnabled(editable && hasSelection);
    action(ui::cmd::EditSelectAll1)->setEnabled(isEdit && hasText);

    const bool anyChild = !m_mdi->subWindowList().isEmpty();
    action(ui::cmd::WindowClose1)->setEnabled(m_mdi->activeSubWindow() != nullptr);
    for (const char *id : {ui::cmd::WindowCascade1, ui::cmd::WindowTileHorizontal1, ui::cmd::WindowTileVertical1,
                           ui::cmd::WindowMinimizeAll1, ui::cmd::WindowArrange1})
        action(QString::fromLatin1(id))->setEnabled(anyChild);
}

void TfrmMain::tileWindows(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (!w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

// Lines up the minimized windows along the bottom of the client area.
void TfrmMain::arrangeIcons()
{
    int x = 0;
    const int bottom = m_mdi->viewport()->height();
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize s = w->size();
        w->move(x, bottom - s.height());
        x += s.width();
    }
}

QMdiSubWindow *TfrmMain::addChild(QWidget *child)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(child->windowIcon().isNull() ? windowIcon() : child->windowIcon());
    connect(child, &QObject::destroyed, this, [this] { updateStandardActions(); });
    sub->show();
    updateStandardActions();
    return sub;
}

void TfrmMain::fitChild(QMdiSubWindow *sub, const QSize &size)
{
    if (layout())
        layout()->activate(); // a pending change of the panels' sizes first
    const QSize area = m_mdi->viewport()->size();
    if (!m_mdi->isVisible() || area.isEmpty()) {
        sub->resize(size); // not laid out yet: nothing to fit into
        return;
    }
    // A window that cannot shrink that far is reached through the area's scroll bars.
    sub->resize(size.boundedTo(area).expandedTo(sub->minimumSizeHint()));
    sub->move(withinRange(sub->x(), 0, area.width() - sub->width()),
              withinRange(sub->y(), 0, area.height() - sub->height()));
}

QWidget *TfrmMain::activeChild() const
{
    if (!m_mdi)
        return nullptr;
    QMdiSubWindow *sub = m_mdi->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

QWidget *TfrmMain::OpenJobMonitor(const db::SessionPtr &session, const QString &owner, const QString &captionSuffix,
                                  double jobHandle, const QString &jobName)
{
    return monitor::OpenJobMonitor(*this, session, owner, captionSuffix, jobHandle, jobName);
}

QList<QWidget *> TfrmMain::childWindows() const
{
    QList<QWidget *> out;
    if (!m_mdi)
        return out; // the frame is going
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->widget())
            out << sub->widget();
    return out;
}

void TfrmMain::addWindowEntry(QWidget *window)
{
    m_windowList.push_back({window->windowTitle(), window, false});
}

void TfrmMain::removeWindowEntry(QWidget *window)
{
    std::erase_if(m_windowList, [window](const WindowEntry &e) { return e.window == window || !e.window; });
}

void TfrmMain::dxBarListWindowsGetData()
{
    std::erase_if(m_windowList, [](const WindowEntry &e) { return !e.window; });
    if (m_mdi->subWindowList().isEmpty())
        return;
    QWidget *active = activeChild();
    for (WindowEntry &e : m_windowList) {
        e.checked = e.window == active;
        e.caption = e.window->windowTitle();
    }
}

void TfrmMain::dxBarListWindowsClick(int index)
{
    if (index < 0 || index >= int(m_windowList.size()) || !m_windowList[index].window)
        return;
    QWidget *w = m_windowList[index].window;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    }
    w->show();
    w->activateWindow();
}

void TfrmMain::rebuildWindowMenu()
{
    for (QAction *a : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    dxBarListWindowsGetData();
    for (int i = 0; i < int(m_windowList.size()); ++i) {
        auto *a = new QAction(m_windowList[i].caption, m_windowMenu);
        a->setCheckable(true);
        a->setChecked(m_windowList[i].checked);
        connect(a, &QAction::triggered, this, [this, i] { dxBarListWindowsClick(i); });
        m_windowMenu->addAction(a);
        m_windowListActions << a;
    }
}

bool TfrmMain::ShowProgress(int current, int total, const QString &title, bool cancelEnabled)
{
    if (m_progress && (m_progress->cancelRequested() || current >= total)) {
        TfrmProgress *w = m_progress;
        m_progress = nullptr;
        w->close();
        return false;
    }
    if (current >= total) {
        m_progress = nullptr;
        return false;
    }
    if (!m_progress) {
        m_progress = new TfrmProgress(this);
        m_progress->setPercent(0);
        m_progress->show();
    }
    m_progress->setCancelEnabled(cancelEnabled);
    if (!title.isEmpty())
        m_progress->setTitle(title);
    m_progress->setPercent(int(double(current) / double(total) * 100.0));
    m_progress->repaint();
    QCoreApplication::processEvents();
    if (m_progress && cancelEnabled && interaction().progressCancelRequested())
        m_progress->requestCancel();
    return true;
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    // The first layout gives the panel the width its content asks for; it takes the stored one.
    resizeDocks({m_dock}, {m_dockWidth}, Qt::Horizontal);
    QTimer::singleShot(0, this, [this] { runCommand([this] { FormShow(); }); });
}

void TfrmMain::FormShow()
{
    if (settings().bit64Warn && platform::isRunningOnWow64()) {
        const QString text =
            QStringList{
                QStringLiteral("You run Tessaro on 64 bit Windows operating system. It is recommended to use the "
                               "following Oracle database connection string syntax:"),
                QStringLiteral("<database host name or database IP address>:<port(by default,1521)>:<Oracle SID>"),
                QStringLiteral("For example, dbhost:1521:DBORA"),
                QStringLiteral("You can also use 32 bit version of Oracle client software if it is installed on your "
                               "64 bit Windows workstation. In this case, simply use TNSNAMES.ORA alias for your "
                               "Oracle database connection."),
                QStringLiteral("Would you like to show this warning message again?")}
                .join(QLatin1Char('\r'));
        if (!interaction().askYesNo(MessageIcon::Warning, text))
            settings().bit64Warn = false;
    }
    if (settings().showHint)
        action(ui::cmd::actInfo)->trigger();
}

void TfrmMain::closeEvent(QCloseEvent *e)
{
    if (transferRunning(nullptr)) {
        // The transfer's command is still on the stack: the window closes once it has returned.
        e->ignore();
        if (confirmEndOfTransfers(nullptr, QStringLiteral("A file transfer is running. Cancel the transfer and close "
                                                          "the application?")))
            afterTransfers([this] { close(); });
        return;
    }
    if (!interaction().askYesNo(MessageIcon::Question, QStringLiteral("Are you sure to close application?"))) {
        e->ignore();
        return;
    }
    Settings &s = settings();
    s.WindowMaximized = isMaximized();
    const QSize size = isMaximized() ? normalGeometry().size() : this->size();
    s.winWidth = size.width();
    s.winHeight = size.height();
    s.DBListWidth = m_dock->width();
    s.refreshRate = m_seRefresh->value();
    runCommand([] { WriteSettings(); });
    saveLayout();
    tRefresh().stop();
    if (m_help)
        m_help->close(); // the help goes with the program
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        w->close();
    // 4. The session list is released: every session disconnects.
    while (!m_navigator->SessionNodes().empty()) {
        nav::NavNode *node = m_navigator->SessionNodes().back();
        if (db::SessionPtr s = nav::Navigator::SessionOfNode(node))
            s->disconnect();
        m_navigator->RemoveSessionNode(node);
    }
    e->accept();
}

bool TfrmMain::saveLayout()
{
    std::unique_ptr<QSettings> store(openSettingsStore());
    store->beginGroup(layoutGroup);
    store->setValue(layoutKey, saveState());
    store->setValue(QStringLiteral("MenuBarVisible"), menuBar()->isVisible());
    store->endGroup();
    store->sync();
    return store->status() == QSettings::NoError;
}

void TfrmMain::restoreLayout()
{
    std::unique_ptr<QSettings> store(openSettingsStore());
    store->beginGroup(layoutGroup);
    const QByteArray state = store->value(layoutKey).toByteArray();
    if (!state.isEmpty())
        restoreState(state);
    menuBar()->setVisible(store->value(QStringLiteral("MenuBarVisible"), true).toBool());
    store->endGroup();
}

void TfrmMain::actExitExecute()
{
    close();
}

void TfrmMain::actHelpContentExecute()
{
    const QString helpFolder = resourceFolder(QStringLiteral("Help"));
    const QString index = QDir(helpFolder).filePath(QStringLiteral("index.html"));
    if (helpFolder.isEmpty() || !QFileInfo::exists(index)) {
        interaction().message(MessageIcon::Information, QStringLiteral("Help not found."));
        return;
    }
    // The pages are shown by the program itself, in one help window of its own beside the frame,
    // so that help needs no browser on the machine.
    if (!m_help)
        m_help = new TfrmHelp;
    m_help->showContents(index);
}

TfrmHelp *TfrmMain::helpWindow() const
{
    return m_help;
}

void TfrmMain::actInfoExecute()
{
    for (QWidget *w : childWindows())
        if (qobject_cast<TfrmInfo *>(w))
            return;
    auto *info = new TfrmInfo(this);
    fitChild(addChild(info), QSize(620, 450));
    info->setInitialFocus();
}

void TfrmMain::actAboutExecute()
{
    TfrmAbout about(this);
    interaction().exec(about);
}

void TfrmMain::actPrintSetupExecute()
{
    interaction().printerSetup(sharedPrinter());
}

} // namespace app
