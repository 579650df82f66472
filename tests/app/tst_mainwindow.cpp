// The main window: bars in their designed order, command states, status hint, close confirmation,
// version-change reset, first show, help, the window list, the progress protocol and the command
// runner.
#include "AppFixture.h"

#include "app/Startup.h"
#include "app/TfrmHelp.h"
#include "app/TfrmInfo.h"
#include "app/TfrmMain.h"
#include "db/DbError.h"
#include "navigator/Navigator.h"
#include "ui/CommandRunner.h"
#include "ui/Platform.h"
#include "ui/TfrmProgress.h"
#include "ui/TfrmRootForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QWindow>
#include <QtTest>

using namespace app;
using namespace ui;

namespace {

// Captions of a menu's items, "-" for separators, hidden items marked with "(hidden)".
QStringList captions(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions) {
        if (a->isSeparator())
            out << "-";
        else if (auto *wa = qobject_cast<QWidgetAction *>(a)) {
            QWidget *w = wa->defaultWidget();
            if (auto *tb = qobject_cast<QToolButton *>(w))
                out << tb->defaultAction()->text() + (tb->menu() ? " (drop-down)" : "");
            else
                out << w->objectName();
        } else
            out << a->text() + (a->isVisible() ? "" : " (hidden)");
    }
    return out;
}

class ChildForm : public TfrmRootForm {
public:
    explicit ChildForm(const QString &caption)
    {
        setWindowTitle(caption);
        registerInWindowList();
    }
};

} // namespace

class tst_MainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuBar_data();
    void menuBar();
    void toolBar();
    void popupMenus_data();
    void popupMenus();
    void commandStates();
    void statusHint_data();
    void statusHint();
    void closeAnsweredNoKeepsEverything();
    void closeAnsweredYesSavesSettings();
    void versionChangeResetsBars_data();
    void versionChangeResetsBars();
    void refreshRateZero();
    void firstShow_data();
    void firstShow();
    void sixtyFourBitAdvice_data();
    void sixtyFourBitAdvice();
    void privilegeWindowOpensOnce();
    void helpContent();
    void showProgress();
    void windowList();
    void unreadableSettingDuringCreation();
    void commandRunner();
    void captionsAsGiven();
    void toolBarFitsDefaultWidth();
    void privilegesWindowFitsClientArea_data();
    void privilegesWindowFitsClientArea();
    void privilegesWindowClosesOnEscape_data();
    void privilegesWindowClosesOnEscape();
    void editCommandsFollowTheEditor_data();
    void editCommandsFollowTheEditor();
    void storedNumbersHeldToTheirRange_data();
    void storedNumbersHeldToTheirRange();
    void navigationPanelTakesStoredWidth_data();
    void navigationPanelTakesStoredWidth();
};

void tst_MainWindow::menuBar_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << "&File"
                          << QStringList{
                                 "Open Export Template", "Open Import Template", "-", "Printer &Setup", "-", "&Exit"};
    QTest::newRow("Connection") << "&Connection" << QStringList{"&Connect", "Disconnect"};
    QTest::newRow("Edit") << "&Edit" << QStringList{"Cu&t", "&Copy", "&Paste", "&Undo", "&Delete", "-", "Select &All"};
    QTest::newRow("View") << "&View"
                          << QStringList{"Refresh View", "-", "View Privilege Information", "-", "Job History"};
    QTest::newRow("Action") << "&Action"
                            << QStringList{"Create New Export Job",
                                           "Create New Import Job",
                                           "-",
                                           "Open Oracle Pump Job (hidden)",
                                           "Remove Oracle Pump Job",
                                           "-",
                                           "View File",
                                           "Get File Information",
                                           "-",
                                           "Copy File To Remote Database Directory",
                                           "Copy File To Local Database Directory",
                                           "-",
                                           "Download File To Client Disk",
                                           "Upload File From Client To Database Server",
                                           "-",
                                           "Create New Directory",
                                           "Create New Database Link"};
    QTest::newRow("Window") << "&Window"
                            << QStringList{
                                   "C&lose",   "&Cascade", "Tile &Horizontally", "&Tile Vertically", "&Minimize All",
                                   "&Arrange", "-"};
    QTest::newRow("Help") << "&Help" << QStringList{"Help Content", "View Privilege Information", "-", "About..."};
    QTest::newRow("Tools") << "&Tools" << QStringList{"Clean Up Jobs...", "Open Parameter File..."};
}

void tst_MainWindow::menuBar()
{
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    AppFixture f;
    TfrmMain w;
    QStringList titles;
    for (QAction *a : w.menuBar()->actions())
        titles << a->text();
    QCOMPARE(titles, (QStringList{"&File", "&Connection", "&Edit", "&View", "&Action", "&Window", "&Help", "&Tools"}));
    QVERIFY(w.menu(title));
    QCOMPARE(captions(w.menu(title)->actions()), items);
}

void tst_MainWindow::toolBar()
{
    AppFixture f;
    TfrmMain w;
    QCOMPARE(w.barMain()->windowTitle(), QString("Main"));
    QCOMPARE(captions(w.barMain()->actions()), (QStringList{"&Connect (drop-down)",
                                                            "-",
                                                            "Open Export Template",
                                                            "Open Import Template",
                                                            "-",
                                                            "Cu&t",
                                                            "&Copy",
                                                            "&Paste",
                                                            "&Undo",
                                                            "-",
                                                            "Create New Export Job",
                                                            "Create New Import Job",
                                                            "Remove Oracle Pump Job",
                                                            "-",
                                                            "Open Oracle Pump Job",
                                                            "-",
                                                            "Get File Information",
                                                            "Copy File To Remote Database Directory",
                                                            "Copy File To Local Database Directory",
                                                            "-",
                                                            "View File",
                                                            "Download File To Client Disk",
                                                            "Upload File From Client To Database Server",
                                                            "-",
                                                            "Create New Directory",
                                                            "Create New Database Link",
                                                            "-",
                                                            "lblRefresh",
                                                            "seRefresh",
                                                            "Refresh View"}));
    QCOMPARE(w.seRefresh()->minimum(), 0);
    QCOMPARE(w.seRefresh()->maximum(), 999999);
    QCOMPARE(w.seRefresh()->toolTip(), QString("Refresh Rate"));
}

void tst_MainWindow::popupMenus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("session") << "popConnect"
                             << QStringList{"&Connect",
                                            "Disconnect",
                                            "-",
                                            "Create New Export Job",
                                            "Create New Import Job",
                                            "-",
                                            "Create New Directory",
                                            "Create New Database Link",
                                            "-",
                                            "Refresh View",
                                            "-",
                                            "Clean Up Jobs..."};
    QTest::newRow("job") << "popJob" << QStringList{"Create New Export Job", "Create New Import Job",    "-",
                                                    "Open Oracle Pump Job",  "Remove Oracle Pump Job",   "-",
                                                    "Create New Directory",  "Create New Database Link", "-",
                                                    "Refresh View"};
    QTest::newRow("file") << "popFile"
                          << QStringList{"Create New Export Job",
                                         "Create New Import Job",
                                         "-",
                                         "View File",
                                         "-",
                                         "Copy File To Remote Database Directory",
                                         "Copy File To Local Database Directory",
                                         "-",
                                         "Download File To Client Disk",
                                         "Upload File From Client To Database Server",
                                         "-",
                                         "Get File Information",
                                         "-",
                                         "Create New Directory",
                                         "Create New Database Link",
                                         "-",
                                         "Refresh View"};
}

void tst_MainWindow::popupMenus()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    AppFixture f;
    TfrmMain w;
    QVERIFY(w.popupMenu(name));
    QCOMPARE(captions(w.popupMenu(name)->actions()), items);
}

void tst_MainWindow::commandStates()
{
    AppFixture f;
    TfrmMain w;
    QCOMPARE(w.commands().actions().size(), qsizetype(37));
    QStringList disabled;
    for (QAction *a : w.commands().actions())
        if (!a->isEnabled() && a->property("category").toString() != "Edit"
            && a->property("category").toString() != "Window")
            disabled << a->objectName();
    QCOMPARE(disabled,
             (QStringList{"actDisc", "actRefresh", "actNewExpJob", "actNewImpJob", "actOpenJob", "actFileInfo",
                          "actCopyFile", "actViewFile", "actGetFile", "actPutFile", "actCopyLocal", "actNewDir",
                          "actNewLink", "actDelJob", "actOpenExp", "actOpenImp", "actCleanUpJobs", "actOpenParFile"}));
    // A two-part hint: the short part is the tool tip, the long part goes to the status bar.
    QCOMPARE(w.action("EditCut1")->toolTip(), QString("Cut"));
    QCOMPARE(w.action("EditCut1")->statusTip(), QString("Cuts the selection and puts it on the Clipboard"));
    QCOMPARE(w.action("actConn")->toolTip(), QString("Connect to database"));
    QCOMPARE(w.action("actConn")->shortcut(), QKeySequence("Ctrl+N"));
    QCOMPARE(w.action("actHelpContent")->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(w.action("EditDelete1")->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(w.action("actOpenImp")->property("category").toString(), QString("File"));
    QCOMPARE(w.action("actOpenParFile")->property("category").toString(), QString("Tools"));
    QCOMPARE(w.action("actNewLink")->property("imageIndex").toInt(), 37);
    QVERIFY(!w.action("actNewLink")->icon().isNull());
    // The Refresh View item of bars and menus follows the command's state.
    QVERIFY(!w.refreshViewButton()->isEnabled());
    w.action("actRefresh")->setEnabled(true);
    QVERIFY(w.refreshViewButton()->isEnabled());
    // It runs the command as a full refresh, which clears the request when done.
    int runs = 0;
    connect(w.action("actRefresh"), &QAction::triggered, this, [&] { ++runs; });
    w.refreshViewButton()->trigger();
    QCOMPARE(runs, 1);
    QVERIFY(!w.navigator()->FullRefreshRequested);
    QVERIFY(w.navigationPanel()->windowTitle() == "Navigation");
    QCOMPARE(w.statusPanel(0)->text(), QString("Press F1 for Help"));
    QVERIFY(w.statusPanel(1)->text().contains("CAPS") && w.statusPanel(1)->text().contains("INS"));
}

void tst_MainWindow::statusHint_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shown");
    QTest::newRow("mixed case") << "Cuts the selection and puts it on the Clipboard"
                                << "cuts the selection and puts it on the clipboard";
    QTest::newRow("empty") << ""
                           << "Press F1 for Help";
}

void tst_MainWindow::statusHint()
{
    QFETCH(QString, hint);
    QFETCH(QString, shown);
    AppFixture f;
    TfrmMain w;
    QStatusTipEvent e(hint);
    QApplication::sendEvent(&w, &e);
    QCOMPARE(w.statusPanel(0)->text(), shown);
}

void tst_MainWindow::closeAnsweredNoKeepsEverything()
{
    AppFixture f;
    TfrmMain w;
    w.show();
    settings().showHint = false;
    w.resize(700, 500);
    f.ui.yesNoAnswers = {false};
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(f.ui.texts().last(), QString("Are you sure to close application?"));
    QCOMPARE(f.ui.shown().back().icon, MessageIcon::Question);
    auto s = f.store();
    QCOMPARE(s->value("showHint").toInt(), 1); // the change in memory was not written
    QCOMPARE(s->value("winWidth").toInt(), 850);
    QVERIFY(!s->childGroups().contains("Main"));
}

void tst_MainWindow::closeAnsweredYesSavesSettings()
{
    AppFixture f;
    {
        TfrmMain w;
        settings().showHint = false;
        w.show();
        w.resize(700, 480);
        w.seRefresh()->setValue(12);
        f.ui.yesNoAnswers = {true};
        QVERIFY(w.close());
    }
    auto s = f.store();
    QCOMPARE(s->value("showHint").toInt(), 0);
    QCOMPARE(s->value("winWidth").toInt(), 700);
    QCOMPARE(s->value("winHeight").toInt(), 480);
    QCOMPARE(s->value("refreshRate").toInt(), 12);
    QCOMPARE(s->value("SoftwareVersion").toString(), QString("1.0.53"));
    QVERIFY(!s->value("Main/Layout").toByteArray().isEmpty());
}

void tst_MainWindow::versionChangeResetsBars_data()
{
    QTest::addColumn<QString>("storedVersion");
    QTest::addColumn<bool>("toolBarVisible");
    QTest::newRow("first run") << "" << true;
    QTest::newRow("older version") << "1.0.40" << true;
    QTest::newRow("same version") << "1.0.53" << false;
}

// A layout saved with the tool bar hidden survives only when the version is unchanged.
void tst_MainWindow::versionChangeResetsBars()
{
    QFETCH(QString, storedVersion);
    QFETCH(bool, toolBarVisible);
    AppFixture f;
    {
        TfrmMain w;
        w.show();
        w.barMain()->hide();
        f.ui.yesNoAnswers = {true};
        QVERIFY(w.close());
    }
    {
        auto s = f.store();
        s->setValue("SoftwareVersion", storedVersion);
        s->setValue("Root/Something", 1);
    }
    ApplyDefaultSettings();
    ReadSettings();
    TfrmMain w;
    w.show();
    QCOMPARE(w.barMain()->isVisible(), toolBarVisible);
    QCOMPARE(settings().SoftwareVersion, QString("1.0.53"));
    QCOMPARE(f.store()->childGroups().contains("Root"), storedVersion == "1.0.53");
}

void tst_MainWindow::refreshRateZero()
{
    AppFixture f;
    f.store()->setValue("refreshRate", 0);
    TfrmMain w;
    QCOMPARE(w.seRefresh()->value(), 0);
    QCOMPARE(w.tRefresh().interval(), 0);
    QVERIFY(!w.tRefresh().isActive());

    AppFixture g;
    g.store()->setValue("refreshRate", 45);
    TfrmMain v;
    QCOMPARE(v.tRefresh().interval(), 45000);
    QVERIFY(!v.tRefresh().isActive()); // off until a session exists
}

void tst_MainWindow::firstShow_data()
{
    QTest::addColumn<int>("showHint");
    QTest::addColumn<int>("infoWindows");
    QTest::newRow("display at startup") << 1 << 1;
    QTest::newRow("not at startup") << 0 << 0;
}

void tst_MainWindow::firstShow()
{
    QFETCH(int, showHint);
    QFETCH(int, infoWindows);
    AppFixture f;
    f.store()->setValue("showHint", showHint);
    TfrmMain w;
    w.resize(1100, 800); // room for the privileges window's designed size
    w.show();
    QVERIFY(runPostedEvents()); // the first-show steps have run
    QCOMPARE(int(w.childWindows().size()), infoWindows);
    QCOMPARE(f.ui.count("question"), 0); // no 64-bit advice off Windows
    if (infoWindows) {
        auto *info = qobject_cast<TfrmInfo *>(w.childWindows().first());
        QVERIFY(info);
        QCOMPARE(info->windowTitle(), QString("Tessaro Privileges Information"));
        QCOMPARE(info->parentWidget()->size(), QSize(620, 450));
        QCOMPARE(w.windowList().size(), size_t(1));
    }
}

void tst_MainWindow::sixtyFourBitAdvice_data()
{
    QTest::addColumn<bool>("wow64");
    QTest::addColumn<bool>("bit64Warn");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("keptForNextStart");
    QTest::newRow("answered yes") << true << true << true << true << true;
    QTest::newRow("answered no") << true << true << false << true << false;
    QTest::newRow("switched off") << true << false << true << false << false;
    QTest::newRow("not 64-bit") << false << true << false << false << true;
}

// The advice comes before the privileges window; No clears the setting for the next start.
void tst_MainWindow::sixtyFourBitAdvice()
{
    QFETCH(bool, wow64);
    QFETCH(bool, bit64Warn);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, keptForNextStart);
    AppFixture f;
    platform::setWow64Override(wow64);
    f.store()->setValue("bit64Warn", bit64Warn ? 1 : 0);
    TfrmMain w;
    qsizetype windowsWhenAsked = -1;
    f.ui.questionHandler = [&](const QString &) {
        windowsWhenAsked = w.childWindows().size();
        return answer;
    };
    w.FormShow();
    platform::setWow64Override(std::nullopt);
    QCOMPARE(f.ui.count("question"), asked ? 1 : 0);
    if (asked) {
        const QStringList lines = f.ui.texts().first().split('\r');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[1], QString("<database host name or database IP address>:<port(by default,1521)>:<Oracle SID>"));
        QCOMPARE(lines[2], QString("For example, dbhost:1521:DBORA"));
        QCOMPARE(lines[4], QString("Would you like to show this warning message again?"));
        QCOMPARE(f.ui.shown().front().icon, MessageIcon::Warning);
        QCOMPARE(windowsWhenAsked, qsizetype(0));
    }
    QCOMPARE(w.childWindows().size(), qsizetype(1)); // the privileges window follows
    QCOMPARE(settings().bit64Warn, keptForNextStart);
}

void tst_MainWindow::privilegeWindowOpensOnce()
{
    AppFixture f;
    TfrmMain w;
    w.show();
    w.action("actInfo")->trigger();
    QCOMPARE(w.childWindows().size(), qsizetype(1));
    auto *other = new ChildForm("Other");
    w.addChild(other);
    w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(other->parentWidget()));
    QCOMPARE(w.activeChild(), other);
    w.action("actInfo")->trigger();
    QCOMPARE(w.childWindows().size(), qsizetype(2));
    QCOMPARE(w.activeChild(), other); // the open one is not brought to the front
}

void tst_MainWindow::helpContent()
{
    AppFixture f;
    QTemporaryDir program;
    const auto restore =
        qScopeGuard([saved = qgetenv("TESSARO_PROGRAM_DIR")] { qputenv("TESSARO_PROGRAM_DIR", saved); });
    qputenv("TESSARO_PROGRAM_DIR", program.path().toUtf8());
    TfrmMain w;
    w.action("actHelpContent")->trigger();
    QCOMPARE(f.ui.texts(), QStringList{"Help not found."});

    QDir(program.path()).mkpath("Help");
    QFile index(program.path() + "/Help/index.html");
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.close();
    f.ui.clear();
    QVERIFY(!w.helpWindow());
    w.action("actHelpContent")->trigger();
    QVERIFY(f.ui.shown().empty());
    QVERIFY(w.helpWindow() && w.helpWindow()->isVisible());
    QCOMPARE(w.helpWindow()->browser()->source(),
             QUrl::fromLocalFile(QDir(program.path()).filePath("Help/index.html")));
}

void tst_MainWindow::showProgress()
{
    AppFixture f;
    TfrmMain w;
    // Total 0: finished at once, nothing shown.
    QVERIFY(!w.ShowProgress(0, 0, "Nothing", true));
    QVERIFY(!w.progressWindow());

    // A normal run: the window appears, follows the percentage and closes at the end.
    QVERIFY(w.ShowProgress(0, 400, "Downloading", true));
    QPointer<TfrmProgress> window = w.progressWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->title(), QString("Downloading"));
    QVERIFY(w.ShowProgress(150, 400, QString(), false));
    QCOMPARE(window->percent(), 37);                   // truncated
    QCOMPARE(window->title(), QString("Downloading")); // an empty title keeps the old one
    QVERIFY(!window->cancelButton()->isEnabled());
    QVERIFY(!w.ShowProgress(400, 400, QString(), true));
    QVERIFY(!w.progressWindow());
    QTRY_VERIFY(window.isNull());

    // Cancel: the next call returns false and closes the window, whatever the amounts.
    QVERIFY(w.ShowProgress(1, 10, "Uploading", true));
    window = w.progressWindow();
    window->cancelButton()->click();
    QVERIFY(!w.ShowProgress(2, 10, QString(), true));
    QVERIFY(!w.progressWindow());
    QTRY_VERIFY(window.isNull());

    // Cancel through the interaction seam, as a test or a scripted run presses it.
    f.ui.clear();
    f.ui.cancelAtPoll = 2;
    int calls = 0;
    for (int c = 0; c < 100 && w.ShowProgress(c, 100, "Copy", true); ++c)
        ++calls;
    QCOMPARE(calls, 2);
    QVERIFY(!w.progressWindow());
}

void tst_MainWindow::windowList()
{
    AppFixture f;
    TfrmMain w;
    w.show();
    auto *a = new ChildForm("Job A");
    auto *b = new ChildForm("Job B");
    w.addChild(a);
    w.addChild(b);
    QCOMPARE(w.windowList().size(), size_t(2));
    a->setWindowTitle("Job A - running");
    w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(b->parentWidget()));
    w.dxBarListWindowsGetData();
    QCOMPARE(w.windowList()[0].caption, QString("Job A - running"));
    QVERIFY(!w.windowList()[0].checked);
    QVERIFY(w.windowList()[1].checked);
    w.dxBarListWindowsClick(0);
    QCOMPARE(w.activeChild(), a);
    QVERIFY(w.action("WindowClose1")->isEnabled());
    w.action("WindowClose1")->trigger();
    QTRY_COMPARE(w.windowList().size(), size_t(1));
    QCOMPARE(w.windowList()[0].caption, QString("Job B"));
}

void tst_MainWindow::unreadableSettingDuringCreation()
{
    AppFixture f;
    f.store()->setValue("refreshRate", "soon");
    f.store()->setValue("winWidth", 640);
    TfrmMain w;
    QVERIFY(w.creationIncomplete());
    QCOMPARE(f.ui.count("error"), 1);
    QCOMPARE(f.ui.texts().first(), QString("Invalid data type for 'refreshRate'"));
    QCOMPARE(w.seRefresh()->value(), 0); // the later creation steps were skipped
    QVERIFY(w.width() != 640);
}

void tst_MainWindow::commandRunner()
{
    AppFixture f;
    QVERIFY(!runCommand([] { throw db::DbError("ORA-00942: table or view does not exist"); }));
    QCOMPARE(f.ui.texts(), QStringList{"ORA-00942: table or view does not exist"});
    QCOMPARE(f.ui.shown().front().kind, QString("error"));
    QVERIFY(!runTimer([] { throw std::runtime_error("lost"); }));
    QCOMPARE(f.ui.shown().size(), size_t(1)); // timer failures are swallowed
    QVERIFY(runCommand([] {}));
}

// The application's title is "Tessaro", and window captions reach the desktop as they are given. Qt
// appends the application's display name to every caption it hands to the window system when one
// was set explicitly; without one, the display name is whatever the application name is.
void tst_MainWindow::captionsAsGiven()
{
    AppFixture f;
    configureApplication();
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Tessaro"));
    QCoreApplication::setApplicationName("Renamed");
    const QString displayNameAfterRenaming = QGuiApplication::applicationDisplayName();
    configureApplication();
    QCOMPARE(displayNameAfterRenaming, QString("Renamed")); // nothing pins a display name

    settings().showHint = false;
    TfrmMain w;
    w.show();
    QVERIFY(w.windowHandle());
    QCOMPARE(w.windowHandle()->title(), QString("Tessaro for Oracle"));
}

// At the default window width every item of the tool bar "Main" is on the bar, none behind its
// overflow arrow.
void tst_MainWindow::toolBarFitsDefaultWidth()
{
    AppFixture f;
    settings().showHint = false;
    TfrmMain w;
    w.resize(850, 550);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.width(), 850);
    QToolBar *bar = w.barMain();
    QVERIFY(bar->isVisible());
    if (auto *overflow = bar->findChild<QToolButton *>("qt_toolbar_ext_button"))
        QVERIFY(!overflow->isVisible());
    for (QAction *a : bar->actions()) {
        QWidget *item = bar->widgetForAction(a);
        const QString name = a->isSeparator() ? "separator" : item ? item->objectName() + " " + a->text() : a->text();
        QVERIFY2(item && item->isVisible(), qPrintable(name + " is hidden"));
        QVERIFY2(bar->rect().contains(item->geometry()), qPrintable(name + " reaches past the bar"));
    }
    QVERIFY(w.seRefresh()->isVisible());
}

void tst_MainWindow::privilegesWindowFitsClientArea_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<bool>("roomy"); // the area has room for 620 x 450 whatever the fonts and style
    QTest::newRow("default window") << QSize(850, 550) << 185 << false;
    QTest::newRow("wide navigation panel") << QSize(850, 550) << 400 << false;
    QTest::newRow("small window") << QSize(640, 430) << 185 << false;
    QTest::newRow("large window") << QSize(1100, 800) << 185 << true;
}

// The privileges window that opens at start keeps its designed size where it fits, and otherwise
// fits the client area; either way its buttons are in view.
void tst_MainWindow::privilegesWindowFitsClientArea()
{
    QFETCH(QSize, window);
    QFETCH(int, panelWidth);
    QFETCH(bool, roomy);
    AppFixture f;
    f.store()->setValue("DBListWidth", panelWidth);
    ApplyDefaultSettings();
    ReadSettings(); // the first read of start-up
    TfrmMain w;
    w.resize(window);
    w.show();
    QTRY_COMPARE(w.childWindows().size(), qsizetype(1));
    auto *info = qobject_cast<TfrmInfo *>(w.childWindows().first());
    QVERIFY(info);
    auto *sub = qobject_cast<QMdiSubWindow *>(info->parentWidget());
    QVERIFY(sub);
    QCOMPARE(w.navigationPanel()->width(), panelWidth);
    const QRect area = w.mdiArea()->viewport()->rect();
    const bool room = area.width() >= 620 && area.height() >= 450;
    QVERIFY(room || !roomy);
    if (room)
        QCOMPARE(sub->size(), QSize(620, 450)); // the designed size where it fits
    QVERIFY2(area.contains(sub->geometry()), qPrintable(QString("%1,%2 %3x%4 in %5x%6")
                                                            .arg(sub->x())
                                                            .arg(sub->y())
                                                            .arg(sub->width())
                                                            .arg(sub->height())
                                                            .arg(area.width())
                                                            .arg(area.height())));
    for (QWidget *button : {static_cast<QWidget *>(info->bClose()), static_cast<QWidget *>(info->bPrint()),
                            static_cast<QWidget *>(info->cbStartup())}) {
        QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
        const QRect onArea(button->mapTo(w.mdiArea()->viewport(), QPoint(0, 0)), button->size());
        QVERIFY2(area.contains(onArea), qPrintable(button->objectName() + " is out of view"));
    }
}

void tst_MainWindow::privilegesWindowClosesOnEscape_data()
{
    QTest::addColumn<QString>("focused");
    QTest::newRow("Close") << "bClose";
    QTest::newRow("document") << "mInfo";
    QTest::newRow("Display At Startup?") << "cbStartup";
}

void tst_MainWindow::privilegesWindowClosesOnEscape()
{
    QFETCH(QString, focused);
    AppFixture f;
    TfrmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_COMPARE(w.childWindows().size(), qsizetype(1));
    auto *info = qobject_cast<TfrmInfo *>(w.childWindows().first());
    QTRY_COMPARE(QApplication::focusWidget(), info->bClose()); // the initial focus
    auto *target = info->findChild<QWidget *>(focused);
    QVERIFY(target);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Escape);
    QTRY_VERIFY(w.childWindows().isEmpty());
    QVERIFY(w.windowList().empty());
}

void tst_MainWindow::editCommandsFollowTheEditor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("line edit") << "QLineEdit";
    QTest::newRow("plain text edit") << "QPlainTextEdit";
    QTest::newRow("rich text edit") << "QTextEdit";
}

// Typing, selecting and undoing in the focused editor change the states of Cut, Copy, Delete and Undo
// at once, without the focus moving; an editor that lost the focus changes them no more.
void tst_MainWindow::editCommandsFollowTheEditor()
{
    QFETCH(QString, kind);
    AppFixture f;
    settings().showHint = false;
    TfrmMain w;
    auto *form = new ChildForm("Editor");
    QWidget *editor = kind == "QLineEdit"        ? static_cast<QWidget *>(new QLineEdit(form))
                      : kind == "QPlainTextEdit" ? static_cast<QWidget *>(new QPlainTextEdit(form))
                                                 : static_cast<QWidget *>(new QTextEdit(form));
    auto *other = new QLineEdit(form);
    auto *layout = new QVBoxLayout(form);
    layout->addWidget(editor);
    layout->addWidget(other);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.addChild(form);
    editor->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), editor);

    // Cut, Copy, Delete, Undo.
    auto states = [&w] {
        return QList<bool>{w.action("EditCut1")->isEnabled(), w.action("EditCopy1")->isEnabled(),
                           w.action("EditDelete1")->isEnabled(), w.action("EditUndo1")->isEnabled()};
    };
    QCOMPARE(states(), (QList<bool>{false, false, false, false}));
    QTest::keyClicks(editor, "pump");
    QCOMPARE(states(), (QList<bool>{false, false, false, true}));
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(states(), (QList<bool>{true, true, true, true}));
    QTest::keyClick(editor, Qt::Key_End);
    QCOMPARE(states(), (QList<bool>{false, false, false, true}));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(states(), (QList<bool>{false, false, false, false}));
    QCOMPARE(QApplication::focusWidget(), editor);

    other->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), other);
    QTest::keyClicks(editor, "job");
    QMetaObject::invokeMethod(editor, "selectAll");
    QCOMPARE(states(), (QList<bool>{false, false, false, false})); // follows the focused editor only
    QTest::keyClicks(other, "dump");
    QCOMPARE(states(), (QList<bool>{false, false, false, true}));
}

void tst_MainWindow::storedNumbersHeldToTheirRange_data()
{
    // Expected values: a number, or screenSize / minimumSize for the window's size.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");
    const int screenSize = -1, minimumSize = -2;
    QTest::newRow("refresh rate whose milliseconds overflow") << "refreshRate" << 2147484 << 999999;
    QTest::newRow("refresh rate far too large") << "refreshRate" << 2000000000 << 999999;
    QTest::newRow("largest refresh rate") << "refreshRate" << 999999 << 999999;
    QTest::newRow("negative refresh rate") << "refreshRate" << -30 << 0;
    QTest::newRow("window wider than the screens") << "winWidth" << 1000000 << screenSize;
    QTest::newRow("window taller than the screens") << "winHeight" << 2147483647 << screenSize;
    QTest::newRow("negative window width") << "winWidth" << -400 << minimumSize;
    QTest::newRow("zero window height") << "winHeight" << 0 << minimumSize;
    QTest::newRow("navigation panel wider than the screens") << "DBListWidth" << 2147483647 << screenSize;
    QTest::newRow("negative navigation panel width") << "DBListWidth" << -185 << minimumSize;
}

// Stored numbers come from a file or the registry that anyone can edit: each is held to the range its
// control takes (the refresh-rate field 0 to 999999 seconds, sizes within the screens).
void tst_MainWindow::storedNumbersHeldToTheirRange()
{
    QFETCH(QString, name);
    QFETCH(int, stored);
    QFETCH(int, expected);
    AppFixture f;
    f.store()->setValue("showHint", 0);
    f.store()->setValue(name, stored);
    ApplyDefaultSettings();
    ReadSettings(); // the first read of start-up
    QTest::failOnWarning(QRegularExpression("resizeDocks"));
    TfrmMain w;
    const QSize room = QGuiApplication::primaryScreen()->availableVirtualGeometry().size();
    if (name == "refreshRate") {
        QCOMPARE(w.seRefresh()->value(), expected);
        QCOMPARE(w.tRefresh().interval(), expected * 1000);
    } else if (name == "winWidth") {
        QCOMPARE(w.width(), expected == -1 ? room.width() : w.minimumSizeHint().width());
    } else if (name == "winHeight") {
        QCOMPARE(w.height(), expected == -1 ? room.height() : w.minimumSizeHint().height());
    } else {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.navigationPanel()->width() > 0);
        QVERIFY(w.navigationPanel()->width() <= room.width());
        QVERIFY(w.mdiArea()->width() > 0);
    }
}

void tst_MainWindow::navigationPanelTakesStoredWidth_data()
{
    QTest::addColumn<int>("stored");
    QTest::newRow("first run") << 185;
    QTest::newRow("widened") << 300;
    QTest::newRow("narrowed") << 120;
}

// The navigation panel opens at the width stored when the program last closed.
void tst_MainWindow::navigationPanelTakesStoredWidth()
{
    QFETCH(int, stored);
    AppFixture f;
    f.store()->setValue("showHint", 0);
    f.store()->setValue("DBListWidth", stored);
    ApplyDefaultSettings();
    ReadSettings(); // the first read of start-up
    TfrmMain w;
    w.resize(850, 550);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(w.navigationPanel()->width(), stored);
    f.ui.yesNoAnswers = {true};
    QVERIFY(w.close());
    QCOMPARE(f.store()->value("DBListWidth").toInt(), stored);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
