// The name picker and the filter expression dialog: moves, sorting, type-ahead, loading a file and
// the SQL colouring.
#include "AppFixture.h"
#include "wizard/SqlHighlighter.h"
#include "wizard/TDataFilterPage.h"
#include "wizard/TfrmFilterExpr.h"
#include "wizard/TfrmObjList.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>

using namespace wizard;
using Kind = SqlHighlighter::Kind;

class tst_FilterDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pickerMovesHighlightedNames();
    void pickerShowsWholeNames();
    void pickerTypeAhead();
    void expressionLoad();
    void colouring_data();
    void colouring();
    void colouringAcrossLines();
    void commentsShowWhole();
};

void tst_FilterDialogs::pickerMovesHighlightedNames()
{
    TfrmObjList picker;
    QCOMPARE(picker.windowTitle(), QString("Select"));
    picker.setNames({"SALGRADE", "EMP", "BONUS", "DEPT", "EMP"}, {"DEPT"});
    QCOMPARE(picker.availableNames(), (QStringList{"BONUS", "EMP", "EMP", "SALGRADE"}));
    QCOMPARE(picker.chosenNames(), QStringList{"DEPT"});
    picker.lbObjList()->item(0)->setSelected(true);
    picker.lbObjList()->item(3)->setSelected(true);
    picker.bAdd()->click();
    QCOMPARE(picker.chosenNames(), (QStringList{"BONUS", "DEPT", "SALGRADE"}));
    QCOMPARE(picker.availableNames(), (QStringList{"EMP", "EMP"}));
    // A double click moves the one name back.
    emit picker.lbSelected()->itemDoubleClicked(picker.lbSelected()->item(1));
    QCOMPARE(picker.chosenNames(), (QStringList{"BONUS", "SALGRADE"}));
    QCOMPARE(picker.availableNames(), (QStringList{"DEPT", "EMP", "EMP"}));
    // Nothing highlighted: nothing moves.
    picker.lbObjList()->clearSelection();
    picker.bAdd()->click();
    QCOMPARE(picker.chosenNames(), (QStringList{"BONUS", "SALGRADE"}));
}

void tst_FilterDialogs::pickerShowsWholeNames()
{
    // The entries share one size, made for the widest name, wherever it stands and wherever it moves.
    TfrmObjList picker;
    const QString wide = "WWWWWWWWWWWWWWWWWWWWWWWWW"; // fewer letters than the longest, but wider
    picker.setNames({"A", "IIIIIIIIIIIIIIIIIIIIIIIIIIIIII", wide, "B"}, {"C"});
    picker.show();
    auto shownWhole = [](QListWidget *list, const QString &name) {
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        return !found.isEmpty()
               && list->visualItemRect(found.first()).width() >= list->fontMetrics().horizontalAdvance(name);
    };
    QVERIFY(shownWhole(picker.lbObjList(), wide));
    picker.lbObjList()->findItems(wide, Qt::MatchExactly).first()->setSelected(true);
    picker.bAdd()->click();
    QCOMPARE(picker.chosenNames(), (QStringList{"C", wide}));
    QVERIFY(shownWhole(picker.lbSelected(), wide));
    QVERIFY(shownWhole(picker.lbObjList(), "IIIIIIIIIIIIIIIIIIIIIIIIIIIIII"));

    // Names of other letters are measured too, and pairs that a font sets closer ("AV", "TA") leave
    // a name whole; the entries are no wider than the widest name needs, give or take its kerning.
    const QString accented = QString(27, QChar(0x0174)); // Ŵ, wider than the plain W's
    const QString kerned = "TAVATAVATAVATAVATAVATAVATAVA";
    picker.setNames({"A", wide, kerned, accented}, {});
    for (const QString &name : {accented, kerned, wide})
        QVERIFY2(shownWhole(picker.lbObjList(), name), qPrintable(name));
    const int widest = std::max({picker.fontMetrics().horizontalAdvance(accented),
                                 picker.fontMetrics().horizontalAdvance(kerned),
                                 picker.fontMetrics().horizontalAdvance(wide)});
    const int entry = picker.lbObjList()->visualItemRect(picker.lbObjList()->item(0)).width();
    QVERIFY2(entry <= widest + 4 * kerned.size(), qPrintable(QString("%1 > %2").arg(entry).arg(widest)));
}

void tst_FilterDialogs::pickerTypeAhead()
{
    TfrmObjList picker;
    picker.setNames({"alpha", "Beta", "bravo", "CHARLIE"}, {});
    picker.show();
    picker.lbObjList()->setFocus();
    QTest::keyClick(picker.lbObjList(), Qt::Key_B, Qt::NoModifier);
    QCOMPARE(picker.lbObjList()->currentItem()->text(), QString("Beta"));
    picker.lbObjListKeyPress(QChar('c'));
    QCOMPARE(picker.lbObjList()->currentItem()->text(), QString("CHARLIE"));
    picker.lbObjListKeyPress(QChar('z')); // no such name: the current entry stays
    QCOMPARE(picker.lbObjList()->currentItem()->text(), QString("CHARLIE"));
}

void tst_FilterDialogs::expressionLoad()
{
    AppFixture f;
    const QString path = f.dir.filePath("expr.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("IN ('EMP', 'DEPT')\n");
    file.close();
    TfrmFilterExpr dialog;
    QCOMPARE(dialog.windowTitle(), QString("Filter Expression"));
    dialog.setExpression("LIKE 'A%'");
    f.ui.fileNames = {QString(), path, f.dir.filePath("missing.txt")};
    dialog.bLoad()->click(); // cancelled
    QCOMPARE(dialog.expression(), QString("LIKE 'A%'"));
    dialog.bLoad()->click();
    QCOMPARE(dialog.expression(), QString("IN ('EMP', 'DEPT')\n"));
    QCOMPARE(f.ui.shown().back().text, QString("Load Filter Expression From Text File"));
    dialog.bLoad()->click();
    QVERIFY(f.ui.messageTexts().last().startsWith("Cannot read " + f.dir.filePath("missing.txt")));
    QCOMPARE(dialog.expression(), QString("IN ('EMP', 'DEPT')\n"));
    QVERIFY(dialog.bOK()->isDefault());
}

void tst_FilterDialogs::colouring_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("kinds"); // one letter per character: . plain, K keyword, F function,
                                        // S string, I identifier, N number, B bind, C comment
    QTest::newRow("keywords and a string") << "where x = 'it''s'"
                                           << "KKKKK.....SSSSSSS";
    QTest::newRow("function, number, bind") << "nvl(a, 10) > :lim"
                                            << "FFF....NN....BBBB";
    QTest::newRow("quoted identifier") << "\"Select\" in"
                                       << "IIIIIIII.KK";
    QTest::newRow("line comment") << "x -- select"
                                  << "..CCCCCCCCC";
    QTest::newRow("block comment inside") << "a /* or */ or"
                                          << "..CCCCCCCC.KK";
    QTest::newRow("words that only start like keywords") << "selected ordering"
                                                         << ".................";
}

void tst_FilterDialogs::colouring()
{
    QFETCH(QString, line);
    QFETCH(QString, kinds);
    bool inComment = false;
    QString got;
    const QString letters = ".KFSINBC";
    for (Kind k : SqlHighlighter::classify(line, inComment))
        got += letters.at(int(k));
    QCOMPARE(got, kinds);
    QVERIFY(!inComment);
}

void tst_FilterDialogs::colouringAcrossLines()
{
    TfrmFilterExpr dialog;
    dialog.setExpression("select /* a\nstill comment */ from");
    QTextBlock second = dialog.mExpr()->document()->findBlockByNumber(1);
    const QList<QTextLayout::FormatRange> formats = second.layout()->formats();
    QVERIFY(!formats.isEmpty());
    QCOMPARE(formats.first().start, 0);
    QCOMPARE(formats.first().length, int(QString("still comment */").size()));
    QVERIFY(formats.first().format.fontItalic());
    QCOMPARE(formats.last().format.fontWeight(), int(QFont::Bold)); // "from"
}

QTEST_MAIN(tst_FilterDialogs)
void tst_FilterDialogs::commentsShowWhole()
{
    // Each available filter's comment wraps at its column and its row is tall enough for all of it,
    // also after the list changes width.
    wizard::TDataFilterPage page;
    page.show();
    QTreeWidget *list = page.tvDataFilters();
    QCOMPARE(list->topLevelItemCount(), 4);
    int previousWidth = 0;
    for (int pageWidth : {820, 1400}) {
        page.resize(pageWidth, 400);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const int width = list->columnWidth(1);
        QVERIFY(width > previousWidth);
        previousWidth = width;
        // The width the style draws item text in: its focus-frame margin and one pixel on each side.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        QVector<int> heights;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            const int cell = list->visualItemRect(item).height();
            const int text =
                list->fontMetrics()
                    .boundingRect(QRect(0, 0, width - 2 * margin, 1 << 20), Qt::TextWordWrap, item->text(1))
                    .height();
            QVERIFY2(cell >= text, qPrintable(item->text(0)));
            QVERIFY2(cell <= text + list->fontMetrics().height(), qPrintable(item->text(0)));
            heights << cell;
        }
        // SUBQUERY's long comment takes several lines, INCLUDE_ROWS's few.
        QVERIFY(heights.at(3) > 2 * heights.at(0));
    }
}

#include "tst_filterdialogs.moc"
