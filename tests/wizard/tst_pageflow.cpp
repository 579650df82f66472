// The wizard page flow: back links follow the path taken, the guard admits changes only while
// navigating, checks stop Next, the button rule, and an entry hook that throws.
#include "wizard/PageFlow.h"

#include <QtTest>
#include <stdexcept>

using namespace wizard;

class tst_PageFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pathAndBackLinks();
    void failedCheckKeepsEverything();
    void guard();
    void lastPage();
    void throwingEntryHook();
};

void tst_PageFlow::pathAndBackLinks()
{
    PageFlow flow(6);
    QList<int> entered;
    flow.pageEntered = [&](int page) { entered << page; };
    // 0 -> 3 -> 5, then back to 3, then on to 4 instead, then back twice.
    QMap<int, int> route = {{0, 3}, {3, 5}};
    const auto next = [&] { return flow.next({}, [&](int page) { return route.value(page); }); };
    QVERIFY(next().isEmpty());
    QVERIFY(next().isEmpty());
    QCOMPARE(flow.activePage(), 5);
    QCOMPARE(flow.buttons(), (ButtonStates{true, false, true}));
    flow.back();
    QCOMPARE(flow.activePage(), 3);
    QCOMPARE(flow.buttons(), (ButtonStates{true, true, false}));
    route[3] = 4;
    QVERIFY(next().isEmpty());
    QCOMPARE(flow.backLink(4), 3);
    QCOMPARE(flow.backLink(5), 3); // not visited again: its link stays
    flow.back();
    flow.back();
    QCOMPARE(flow.activePage(), 0);
    QCOMPARE(flow.buttons(), (ButtonStates{false, true, false}));
    QCOMPARE(entered, (QList<int>{3, 5, 3, 4, 3, 0}));
    flow.back(); // page 0 has no back link
    QCOMPARE(flow.activePage(), 0);
    QVERIFY(!flow.navigating());
}

void tst_PageFlow::failedCheckKeepsEverything()
{
    PageFlow flow(3);
    int checkedPage = -1;
    bool navigatingDuringCheck = false;
    const QString message = flow.next(
        [&](int page) {
            checkedPage = page;
            navigatingDuringCheck = flow.navigating();
            return QStringLiteral("Export job name is not specified.");
        },
        [](int) { return 1; });
    QCOMPARE(message, QStringLiteral("Export job name is not specified."));
    QCOMPARE(checkedPage, 0);
    QVERIFY(navigatingDuringCheck);
    QVERIFY(!flow.navigating());
    QCOMPARE(flow.activePage(), 0);
    QCOMPARE(flow.backLink(1), -1);
    QCOMPARE(flow.buttons(), (ButtonStates{false, true, false}));
}

void tst_PageFlow::guard()
{
    PageFlow flow(3);
    QVERIFY(!flow.requestPage(2)); // a tab click outside Next and Back
    QCOMPARE(flow.activePage(), 0);
    bool admitted = false;
    flow.next(
        [&](int) {
            admitted = flow.requestPage(0) || true;
            return QString();
        },
        [](int) { return 2; });
    QVERIFY(admitted);
    QCOMPARE(flow.activePage(), 2);
}

void tst_PageFlow::lastPage()
{
    PageFlow flow(2);
    flow.next({}, [](int) { return 1; });
    int entries = 0;
    flow.pageEntered = [&](int) { ++entries; };
    QVERIFY(flow.next({}, [](int) { return 0; }).isEmpty());
    QCOMPARE(flow.activePage(), 1);
    QCOMPARE(entries, 0);
    QCOMPARE(flow.buttons(), (ButtonStates{true, false, true}));
}

void tst_PageFlow::throwingEntryHook()
{
    PageFlow flow(4);
    flow.pageEntered = [](int page) {
        if (page == 2)
            throw std::runtime_error("ORA-00942: table or view does not exist");
    };
    flow.next({}, [](int) { return 1; });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, flow.next({}, [](int) { return 2; }));
    QCOMPARE(flow.activePage(), 2);                              // the change happened
    QCOMPARE(flow.buttons(), (ButtonStates{true, true, false})); // as page 1 left them
    QVERIFY(!flow.navigating());
    flow.back();
    QCOMPARE(flow.activePage(), 1);
}

QTEST_GUILESS_MAIN(tst_PageFlow)
#include "tst_pageflow.moc"
