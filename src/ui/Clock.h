// Time for the program's timers. A Timer runs on the system's clock, unless a test has installed a
// ManualClock: then it runs on that clock, and the test steps time instead of waiting for it.
#pragma once

#include <QObject>
#include <QTimer>
#include <map>

namespace ui {

class ManualClock;

// A timer with the part of QTimer's interface the program uses.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void setInterval(int ms);
    int interval() const { return m_interval; }
    void setSingleShot(bool singleShot);
    bool isSingleShot() const { return m_singleShot; }
    // Starts (or restarts) the timer: the first timeout comes one interval from now.
    void start();
    void start(int ms);
    void stop();
    bool isActive() const;

Q_SIGNALS:
    void timeout();

private:
    friend class ManualClock;
    QTimer m_system;
    ManualClock *m_manual = nullptr; // the clock the timer was started on, when stepped by hand
    int m_interval = 0;
    bool m_singleShot = false;
};

// A clock that moves only when told. While one exists, timers started go by it. One at a time.
class ManualClock {
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    // Milliseconds since the clock was made.
    qint64 now() const { return m_now; }
    // Moves time forward, firing every timer that falls due on the way, each at its moment and in
    // the order of those moments (timers due at the same moment in the order they were scheduled);
    // a repeating timer fires once for each of its intervals.
    void advance(qint64 ms);
    // When the timer fires next, or -1 when it is not running on this clock.
    qint64 dueTime(const Timer *timer) const;

    // The installed clock, or nullptr for the system's.
    static ManualClock *installed();

private:
    friend class Timer;
    void schedule(Timer *timer, qint64 due);
    void cancel(const Timer *timer);

    struct Due {
        qint64 at;     // the moment the timer fires
        quint64 order; // when it was scheduled, for timers due at the same moment
    };
    qint64 m_now = 0;
    quint64 m_scheduled = 0;
    std::map<Timer *, Due> m_due;
};

} // namespace ui
