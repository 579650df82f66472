// The privileges window, the about box and the program information window.
#include "AppFixture.h"

#include "app/TfrmAbout.h"
#include "app/TfrmInfo.h"
#include "app/TfrmMain.h"
#include "app/TfrmSoftInfo.h"
#include "app/TfrmSplash.h"
#include "ui/Paths.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

using namespace app;
using namespace ui;

namespace {

// The date of the test program's file in the form the locale's short date takes, spelled out here.
QString fileDate(const QString &format)
{
    // Formats the modification date of the test program's own file with an explicit pattern, so
    // the expected text does not depend on the default locale.
    return QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date().toString(format);
}

} // namespace

class tst_InfoWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void buildDate_data();
    void buildDate();
    void privilegesWindow();
    void displayAtStartupCleared();
    void aboutBox();
    void programInformation();
    void programInformationSaveCopyPrint();
    void splash();
    void printWithoutPrinter_data();
    void printWithoutPrinter();
};

// The windows below show dates in the US short form.
void tst_InfoWindows::initTestCase()
{
    // The dates expected below, such as the "M/d/yy" ones, depend on this default.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each row pairs a locale with its short date pattern, spelled out so the test does not ask the
// locale for it.
void tst_InfoWindows::buildDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("format");
    QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates) << "M/d/yy";
    QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << "dd.MM.yy";
    QTest::newRow("Japan") << QLocale(QLocale::Japanese, QLocale::Japan) << "yyyy/MM/dd";
}

// The program file's modification date in the user's short date format.
void tst_InfoWindows::buildDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, format);
    QLocale::setDefault(locale);
    // The default locale is restored before the comparison, because a failing QCOMPARE returns at
    // once and would otherwise leave the locale changed for the later tests.
    const QString shown = programBuildDate();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(shown, fileDate(format));
}

void tst_InfoWindows::privilegesWindow()
{
    AppFixture f;
    TfrmMain w;
    w.show();
    // The privileges window opens as the main window's first child window, with "Display At
    // Startup?" checked.
    w.actInfoExecute();
    auto *info = qobject_cast<TfrmInfo *>(w.childWindows().value(0));
    QVERIFY(info);
    QCOMPARE(info->windowTitle(), QString("Tessaro Privileges Information"));
    QVERIFY(info->cbStartup()->isChecked());
    QVERIFY(info->document()->isReadOnly());
    const QString text = info->document()->toPlainText();
    QVERIFY(text.startsWith("Database Privileges Setup"));
    for (const char *statement :
         {"grant create session, create table, create procedure to scott;", "grant unlimited tablespace to scott;",
          "grant read, write on directory my_dump_dir to scott;", "grant javauserpriv to scott;",
          "grant create session, create table, create procedure, unlimited tablespace, "
          "exp_full_database, imp_full_database to scott;",
          "Grant.sql"})
        QVERIFY2(text.contains(QString::fromLatin1(statement)), statement);
    // The grants for working in one's own schema come before the full export and import grants.
    QVERIFY(text.indexOf("own schema") < text.indexOf("exp_full_database"));

    // Printing goes through the fixture. It records the print title and the printed text, which
    // must equal the whole document.
    info->bPrint()->click();
    QCOMPARE(f.ui.texts(), QStringList{"Tessaro Privileges Information"});
    QCOMPARE(f.ui.lastPrinted, text);

    // The window list holds the open window. Closing it removes it, and QTRY waits because the
    // child window goes away only after events are processed.
    QCOMPARE(w.windowList().size(), size_t(1));
    info->bClose()->click();
    QTRY_VERIFY(w.childWindows().isEmpty());
    QCOMPARE(w.windowList().size(), size_t(0));
}

// Clearing "Display At Startup?" and closing: the next start does not open the window.
void tst_InfoWindows::displayAtStartupCleared()
{
    AppFixture f;
    {
        TfrmMain w;
        w.show();
        // The privileges window opens by itself on the first show. QTRY waits for it because the
        // first-show steps run from posted events.
        QTRY_COMPARE(w.childWindows().size(), qsizetype(1));
        auto *info = qobject_cast<TfrmInfo *>(w.childWindows().first());
        info->cbStartup()->click();
        QCOMPARE(settings().showHint, false);
        // Closing asks a yes or no question, and the yes answer lets the close go through.
        f.ui.yesNoAnswers = {true};
        QVERIFY(w.close());
    }
    // Resets the settings in memory and reads them back, so the stored setting, not the old value
    // in memory, decides the second start.
    ApplyDefaultSettings();
    ReadSettings();
    TfrmMain w;
    w.show();
    QVERIFY(runPostedEvents()); // the first-show steps have run
    QVERIFY(w.childWindows().isEmpty());
}

void tst_InfoWindows::aboutBox()
{
    AppFixture f;
    TfrmAbout about;
    QCOMPARE(about.size(), QSize(347, 273));
    QCOMPARE(about.versionText(), QString("1.0.53"));
    QCOMPARE(about.buildText(), "Built: " + fileDate("M/d/yy"));
    QVERIFY(about.bOK()->isDefault());
    about.bInfo()->click();
    QCOMPARE(f.ui.texts(), QStringList{"Information..."});
}

void tst_InfoWindows::programInformation()
{
    AppFixture f;
    qunsetenv("TESSARO_OCI_LIB");
    qunsetenv("ORACLE_HOME");
    qputenv("LD_LIBRARY_PATH", f.dir.path().toUtf8());
    TfrmSoftInfo info;
    const QStringList lines = info.text()->toPlainText().split('\n');
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines.mid(0, 4),
             (QStringList{"Tessaro Information", "", "Version 1.0.53", "Built " + fileDate("M/d/yy")}));
    QCOMPARE(lines[5], QString("Default Oracle Home: Not found"));
    QCOMPARE(lines[7], QString("Web Site"));
    QCOMPARE(lines[10], QString("Technical Support Contacts"));
    QVERIFY(lines[12].startsWith("Web: "));
    QVERIFY(lines[13].startsWith("E-Mail: "));
    QCOMPARE(info.windowTitle(), QString("Information..."));
}

void tst_InfoWindows::programInformationSaveCopyPrint()
{
    AppFixture f;
    TfrmSoftInfo info;
    const QString path = f.dir.filePath("Info.txt");

    // With no file name queued the save dialog counts as cancelled. Only its title is recorded.
    info.bSaveClick(); // cancelled: nothing written
    QVERIFY(!QFile::exists(path));
    QCOMPARE(f.ui.texts(), QStringList{"Save Information To Text File"});

    f.ui.fileNames = {path};
    info.bSaveClick();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The saved file holds the text with one trailing newline added.
    QCOMPARE(QString::fromUtf8(saved.readAll()), info.text()->toPlainText() + "\n");

    info.bCopyClick();
    QCOMPARE(QGuiApplication::clipboard()->text(), info.text()->toPlainText());
    // Copy puts the whole text on the clipboard and leaves no selection behind in the view.
    QVERIFY(!info.text()->textCursor().hasSelection());

    f.ui.clear();
    info.bPrintClick();
    QCOMPARE(f.ui.texts(), QStringList{"Tessaro Information"});
    QCOMPARE(f.ui.lastPrinted, info.text()->toPlainText());
}

void tst_InfoWindows::splash()
{
    // The splash needs no fixture. It is only built and read, never shown.
    TfrmSplash splash;
    QCOMPARE(splash.size(), QSize(348, 273));
    QCOMPARE(splash.status(), QString("Loading..."));
    QCOMPARE(splash.versionText(), QString("1.0.53"));
    QCOMPARE(splash.buildText(), "Built: " + fileDate("M/d/yy"));
}

void tst_InfoWindows::printWithoutPrinter_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("printTitle");
    QTest::newRow("privileges window") << "TfrmInfo"
                                       << "Tessaro Privileges Information";
    QTest::newRow("program information") << "TfrmSoftInfo"
                                         << "Tessaro Information";
}

// With no printer to print on, Print says so instead of doing nothing.
void tst_InfoWindows::printWithoutPrinter()
{
    QFETCH(QString, window);
    QFETCH(QString, printTitle);
    AppFixture f;
    f.ui.printerAvailable = false;
    TfrmMain w;
    // The privileges window is reached through the main window. The program information window is
    // built on its own, and its Print is triggered through the action named bPrint.
    if (window == "TfrmInfo") {
        w.show();
        w.actInfoExecute();
        auto *info = qobject_cast<TfrmInfo *>(w.childWindows().value(0));
        QVERIFY(info);
        info->bPrint()->click();
    } else {
        TfrmSoftInfo info;
        info.findChild<QAction *>("bPrint")->trigger();
    }
    // The print title is recorded first, then the warning. Nothing reaches the printed text.
    QCOMPARE(f.ui.texts(), (QStringList{printTitle, "No printer is available, so the document was not printed."}));
    QCOMPARE(f.ui.shown().back().kind, QString("message"));
    QCOMPARE(f.ui.shown().back().icon, MessageIcon::Warning);
    QVERIFY(f.ui.lastPrinted.isEmpty());
}

QTEST_MAIN(tst_InfoWindows)
#include "tst_infowindows.moc"
