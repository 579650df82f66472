// Timers on a clock stepped by hand: when they fire, in which order, and what stopping or
// restarting them inside a timeout does; without such a clock they run on the system's.
#include "ui/Clock.h"

#include <QtTest>

using ui::ManualClock;
using ui::Timer;

class tst_Clock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firesAtEachInterval();
    void ordersTimersByTheirMoments();
    void stopAndRestartInsideTimeout();
    void systemClockWithoutManualOne();
};

void tst_Clock::firesAtEachInterval()
{
    ManualClock clock;
    Timer periodic;
    Timer once;
    once.setSingleShot(true);
    QList<qint64> periodicAt, onceAt;
    connect(&periodic, &Timer::timeout, [&] { periodicAt << clock.now(); });
    connect(&once, &Timer::timeout, [&] { onceAt << clock.now(); });
    periodic.start(300);
    once.start(500);
    clock.advance(299);
    QVERIFY(periodicAt.isEmpty());
    clock.advance(1001); // to 1300
    QCOMPARE(periodicAt, (QList<qint64>{300, 600, 900, 1200}));
    QCOMPARE(onceAt, QList<qint64>{500});
    QVERIFY(periodic.isActive());
    QVERIFY(!once.isActive());
    QCOMPARE(clock.dueTime(&periodic), 1500);
    QCOMPARE(clock.now(), 1300);
}

void tst_Clock::ordersTimersByTheirMoments()
{
    ManualClock clock;
    Timer a, b;
    QStringList order;
    connect(&a, &Timer::timeout, [&] { order << QString("a@%1").arg(clock.now()); });
    connect(&b, &Timer::timeout, [&] { order << QString("b@%1").arg(clock.now()); });
    a.start(250);
    clock.advance(100);
    b.start(100); // due at 200
    clock.advance(400);
    QCOMPARE(order, (QStringList{"b@200", "a@250", "b@300", "b@400", "a@500", "b@500"}));
}

void tst_Clock::stopAndRestartInsideTimeout()
{
    ManualClock clock;
    Timer t;
    int fired = 0;
    connect(&t, &Timer::timeout, [&] {
        ++fired;
        if (fired == 1)
            t.start(1000); // restarted: the next one is a full new interval away
        else
            t.stop();
    });
    t.start(100);
    clock.advance(100);
    QCOMPARE(clock.dueTime(&t), 1100);
    clock.advance(5000);
    QCOMPARE(fired, 2);
    QVERIFY(!t.isActive());
    // A timer freed while running on the clock leaves nothing behind.
    auto *gone = new Timer;
    gone->start(10);
    delete gone;
    clock.advance(100);
}

void tst_Clock::systemClockWithoutManualOne()
{
    QVERIFY(!ManualClock::installed());
    Timer t;
    t.setSingleShot(true);
    int fired = 0;
    connect(&t, &Timer::timeout, [&] { ++fired; });
    t.start(1);
    QVERIFY(t.isActive());
    QTRY_COMPARE(fired, 1);
    QVERIFY(!t.isActive());
}

QTEST_GUILESS_MAIN(tst_Clock)
#include "tst_clock.moc"
