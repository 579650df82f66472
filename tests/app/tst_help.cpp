// The help pages installed beside the program: the start page exists, Help Content opens it, and
// every link between pages leads somewhere.
#include "AppFixture.h"

#include "app/Paths.h"
#include "app/TfrmMain.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QtTest>

using namespace app;

class tst_Help : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpContentOpensTheStartPage();
    void linksResolve();
};

void tst_Help::helpContentOpensTheStartPage()
{
    AppFixture f;
    const QString index = QDir(programFolder()).filePath("Help/index.html");
    QVERIFY2(QFileInfo::exists(index), qPrintable(index));
    TfrmMain w;
    w.actHelpContentExecute();
    QCOMPARE(f.ui.texts(), QStringList{index});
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

QTEST_MAIN(tst_Help)
#include "tst_help.moc"
