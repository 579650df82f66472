// The monitor's automatic refresh: a switch and a rate. While the switch is on the poller ticks
// every rate seconds; a tick's work runs with the timer stopped, so refreshes never overlap, and
// commands pause it around their own work. Time comes from the program's clock, so tests step it.
#pragma once

#include "ui/Clock.h"

#include <QObject>

namespace monitor {

class JobPoller : public QObject {
    Q_OBJECT
public:
    explicit JobPoller(QObject *parent = nullptr);

    // The rate in seconds (at least 2); it takes effect the next time the switch goes on.
    void setRate(int seconds) { m_rate = seconds; }
    int rate() const { return m_rate; }
    bool isOn() const { return m_on; }
    bool isTicking() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }

    // On: the timer runs with the rate's interval; off: it stops.
    void setOn(bool on);
    // Stops the timer without touching the switch.
    void pause() { m_timer.stop(); }
    // Runs the timer again exactly while the switch is on.
    void resume();

Q_SIGNALS:
    // The interval has passed; the timer is stopped until resume().
    void tick();

private:
    ui::Timer m_timer;
    bool m_on = false;
    int m_rate = 2;
};

} // namespace monitor
