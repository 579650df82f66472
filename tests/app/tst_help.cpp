// The help pages installed beside the program: the start page exists, Help Content shows it in the
// help window (also from the installed data folder), links lead from page to page there, and every
// link between pages leads somewhere; --help and --version name the folders and the version.
#include "AppFixture.h"

#include "app/Startup.h"
#include "app/TfrmHelp.h"
#include "app/TfrmMain.h"
#include "ui/Paths.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

using namespace app;
using namespace ui;

namespace {

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Clicks the middle of a link's text in the browser, as the user would.
void clickLink(QTextBrowser *browser, const QString &text)
{
    const QTextCursor found = browser->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor middle(browser->document());
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    QVERIFY(middle.charFormat().isAnchor());
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(middle).center());
}

void clickTool(TfrmHelp *help, QAction *action)
{
    QWidget *button = help->toolBar()->widgetForAction(action);
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class tst_Help : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpContentOpensTheStartPage();
    void helpWindowFollowsLinks();
    void helpContentFromTheInstalledFolder();
    void linksResolve();
    void commandLine_data();
    void commandLine();
};

void tst_Help::helpContentOpensTheStartPage()
{
    AppFixture f;
    const QString index = QDir(programFolder()).filePath("Help/index.html");
    QVERIFY2(QFileInfo::exists(index), qPrintable(index));
    TfrmMain w;
    w.actHelpContentExecute();
    TfrmHelp *help = w.helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(help->isWindow()); // a window of its own, not a child of the frame
    QCOMPARE(help->windowTitle(), QString("Tessaro Help"));
    QCOMPARE(help->browser()->source(), QUrl::fromLocalFile(index));
    QCOMPARE(help->browser()->documentTitle(), QString("Tessaro Help"));
    QVERIFY(f.ui.shown().empty()); // nothing handed to the desktop
}

// Pages link to each other inside the window; Back and Forward walk the history; web addresses go
// to the desktop; Help Content again reuses the open window and shows the contents.
void tst_Help::helpWindowFollowsLinks()
{
    AppFixture f;
    QTemporaryDir program;
    const auto restore =
        qScopeGuard([saved = qgetenv("TESSARO_PROGRAM_DIR")] { qputenv("TESSARO_PROGRAM_DIR", saved); });
    qputenv("TESSARO_PROGRAM_DIR", program.path().toUtf8());
    QDir(program.path()).mkpath("Help");
    const QString index = program.path() + "/Help/index.html";
    const QString second = program.path() + "/Help/second.html";
    writeFile(index, "<html><head><title>Contents</title></head><body><h1>Contents</h1>"
                     "<p><a href=\"second.html\">Second page</a></p>"
                     "<p><a href=\"https://www.example.com/pump\">Web page</a></p></body></html>");
    writeFile(second, "<html><head><title>Second</title></head><body><h1>Second</h1>"
                      "<p><a href=\"index.html\">Home</a></p></body></html>");
    TfrmMain w;
    w.actHelpContentExecute();
    TfrmHelp *help = w.helpWindow();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(help->browser()->source(), QUrl::fromLocalFile(index));
    QVERIFY(!help->backAction()->isEnabled());

    clickLink(help->browser(), "Second page");
    QTRY_COMPARE(help->browser()->source(), QUrl::fromLocalFile(second));
    QCOMPARE(help->browser()->documentTitle(), QString("Second"));
    QVERIFY(help->backAction()->isEnabled());

    clickTool(help, help->backAction());
    QCOMPARE(help->browser()->source(), QUrl::fromLocalFile(index));
    QVERIFY(help->forwardAction()->isEnabled());
    clickTool(help, help->forwardAction());
    QCOMPARE(help->browser()->source(), QUrl::fromLocalFile(second));
    clickTool(help, help->backAction());

    clickLink(help->browser(), "Web page");
    QTRY_COMPARE(f.ui.count("url"), 1);
    QCOMPARE(f.ui.texts(), QStringList{"https://www.example.com/pump"});
    QCOMPARE(help->browser()->source(), QUrl::fromLocalFile(index)); // the help stays where it was

    clickLink(help->browser(), "Second page");
    QTRY_COMPARE(help->browser()->source(), QUrl::fromLocalFile(second));
    w.action("actHelpContent")->trigger();
    QCOMPARE(w.helpWindow(), help); // the open window, not a second one
    QCOMPARE(help->browser()->source(), QUrl::fromLocalFile(index));
}

// Installed, the pages are not beside the program but in <prefix>/share/tessaro/Help.
void tst_Help::helpContentFromTheInstalledFolder()
{
    AppFixture f;
    QTemporaryDir root;
    const auto restore =
        qScopeGuard([saved = qgetenv("TESSARO_PROGRAM_DIR")] { qputenv("TESSARO_PROGRAM_DIR", saved); });
    qputenv("TESSARO_PROGRAM_DIR", (root.path() + "/usr/bin").toUtf8());
    QVERIFY(QDir(root.path()).mkpath("usr/bin"));
    QVERIFY(QDir(root.path()).mkpath("usr/share/tessaro/Help"));
    const QString index = root.path() + "/usr/share/tessaro/Help/index.html";
    writeFile(index, "<html><head><title>Installed</title></head><body><h1>Installed</h1></body></html>");
    TfrmMain w;
    w.actHelpContentExecute();
    QCOMPARE(f.ui.messageTexts(), QStringList{}); // no "Help not found."
    QVERIFY(w.helpWindow());
    QCOMPARE(w.helpWindow()->browser()->source(), QUrl::fromLocalFile(index));
    QCOMPARE(w.helpWindow()->browser()->documentTitle(), QString("Installed"));
}

void tst_Help::linksResolve()
{
    const QDir help(QDir(programFolder()).filePath("Help"));
    const QStringList pages = help.entryList({"*.html"}, QDir::Files);
    QVERIFY(pages.size() > 1);
    const QRegularExpression href(R"(href="([^"#:]+)(#([^"]*))?")");
    for (const QString &page : pages) {
        QFile file(help.filePath(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            const QString target = help.filePath(m.captured(1));
            QVERIFY2(QFileInfo::exists(target), qPrintable(page + " links to missing " + m.captured(1)));
            if (!m.captured(3).isEmpty() && target.endsWith(".html")) {
                QFile linked(target);
                QVERIFY(linked.open(QIODevice::ReadOnly));
                QVERIFY2(linked.readAll().contains(("id=\"" + m.captured(3) + "\"").toUtf8()),
                         qPrintable(page + " links to missing anchor " + m.captured(0)));
            }
        }
    }
}

void tst_Help::commandLine_data()
{
    // "<bin>" stands for the program's folder (the build folder's bin/, where Help/ and SQL/ lie).
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QStringList>("expected"); // the version line, or the folder lines of --help
    const QStringList folders{"Help pages:  <bin>/Help", "SQL scripts: <bin>/SQL"};
    QTest::newRow("no argument") << QStringList{} << false << QStringList{};
    QTest::newRow("trace file") << QStringList{"nightly.sql"} << false << QStringList{};
    QTest::newRow("trace file like an option") << QStringList{"--trace.sql"} << false << QStringList{};
    QTest::newRow("version") << QStringList{"--version"} << true << QStringList{"tessaro " TESSARO_VERSION};
    QTest::newRow("version after a trace file")
        << QStringList{"nightly.sql", "--version"} << true << QStringList{"tessaro " TESSARO_VERSION};
    QTest::newRow("help") << QStringList{"--help"} << true << folders;
    QTest::newRow("help before version") << QStringList{"--version", "--help"} << true << folders;
}

void tst_Help::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, answered);
    QFETCH(QStringList, expected);
    const std::optional<QString> answer = commandLineAnswer(arguments);
    QCOMPARE(answer.has_value(), answered);
    if (!answer)
        return;
    QVERIFY(answer->endsWith('\n'));
    QStringList lines = answer->split('\n', Qt::SkipEmptyParts);
    if (expected.size() == 2) { // --help: the usage first, the folders last
        QCOMPARE(lines.first(), QString("Usage: tessaro [TRACEFILE]"));
        lines = lines.mid(lines.size() - 2);
    }
    expected.replaceInStrings("<bin>", QDir::cleanPath(programFolder()));
    QCOMPARE(lines, expected);
}

QTEST_MAIN(tst_Help)
#include "tst_help.moc"
