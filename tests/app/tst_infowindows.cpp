// The privileges window, the about box and the program information window.
#include "AppFixture.h"

#include "app/Paths.h"
#include "app/TfrmAbout.h"
#include "app/TfrmInfo.h"
#include "app/TfrmMain.h"
#include "app/TfrmSoftInfo.h"
#include "app/TfrmSplash.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

using namespace app;

class tst_InfoWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void privilegesWindow();
    void displayAtStartupCleared();
    void aboutBox();
    void programInformation();
    void programInformationSaveCopyPrint();
    void splash();
};

void tst_InfoWindows::privilegesWindow()
{
    AppFixture f;
    TfrmMain w;
    w.show();
    w.actInfoExecute();
    auto *info = qobject_cast<TfrmInfo *>(w.children().value(0));
    QVERIFY(info);
    QCOMPARE(info->windowTitle(), QString("Tessaro Privileges Information"));
    QVERIFY(info->cbStartup()->isChecked());
    QVERIFY(info->document()->isReadOnly());
    const QString text = info->document()->toPlainText();
    QVERIFY(text.startsWith("Database Privileges Setup"));
    for (const char *statement : {"grant create session, create table, create procedure to scott;",
                                  "grant unlimited tablespace to scott;",
                                  "grant read, write on directory my_dump_dir to scott;", "grant javauserpriv to scott;",
                                  "grant create session, create table, create procedure, unlimited tablespace, "
                                  "exp_full_database, imp_full_database to scott;",
                                  "Grant.sql"})
        QVERIFY2(text.contains(QString::fromLatin1(statement)), statement);
    QVERIFY(text.indexOf("own schema") < text.indexOf("exp_full_database"));

    info->bPrint()->click();
    QCOMPARE(f.ui.texts(), QStringList{"Tessaro Privileges Information"});
    QCOMPARE(f.ui.lastPrinted, text);

    QCOMPARE(w.windowList().size(), size_t(1));
    info->bClose()->click();
    QTRY_VERIFY(w.children().isEmpty());
    QCOMPARE(w.windowList().size(), size_t(0));
}

// Clearing "Display At Startup?" and closing: the next start does not open the window.
void tst_InfoWindows::displayAtStartupCleared()
{
    AppFixture f;
    {
        TfrmMain w;
        w.show();
        QTRY_COMPARE(w.children().size(), qsizetype(1));
        auto *info = qobject_cast<TfrmInfo *>(w.children().first());
        info->cbStartup()->click();
        QCOMPARE(settings().showHint, false);
        f.ui.yesNoAnswers = {true};
        QVERIFY(w.close());
    }
    ApplyDefaultSettings();
    ReadSettings();
    TfrmMain w;
    w.show();
    QTest::qWait(100);
    QVERIFY(w.children().isEmpty());
}

void tst_InfoWindows::aboutBox()
{
    AppFixture f;
    TfrmAbout about;
    QCOMPARE(about.size(), QSize(347, 273));
    QCOMPARE(about.versionText(), QString("1.0.53"));
    QCOMPARE(about.buildText(), "Built: " + programBuildDate());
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
    QCOMPARE(lines.mid(0, 4), (QStringList{"Tessaro Information", "", "Version 1.0.53", "Built " + programBuildDate()}));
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

    info.bSaveClick(); // cancelled: nothing written
    QVERIFY(!QFile::exists(path));
    QCOMPARE(f.ui.texts(), QStringList{"Save Information To Text File"});

    f.ui.fileNames = {path};
    info.bSaveClick();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), info.text()->toPlainText() + "\n");

    info.bCopyClick();
    QCOMPARE(QGuiApplication::clipboard()->text(), info.text()->toPlainText());
    QVERIFY(!info.text()->textCursor().hasSelection());

    f.ui.clear();
    info.bPrintClick();
    QCOMPARE(f.ui.texts(), QStringList{"Tessaro Information"});
    QCOMPARE(f.ui.lastPrinted, info.text()->toPlainText());
}

void tst_InfoWindows::splash()
{
    TfrmSplash splash;
    QCOMPARE(splash.size(), QSize(348, 273));
    QCOMPARE(splash.status(), QString("Loading..."));
    QCOMPARE(splash.versionText(), QString("1.0.53"));
    QCOMPARE(splash.buildText(), "Built: " + programBuildDate());
}

QTEST_MAIN(tst_InfoWindows)
#include "tst_infowindows.moc"
