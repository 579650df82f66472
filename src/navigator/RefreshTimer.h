// The timer of the navigation tree's automatic refresh and its rules. Its period is the refresh-rate
// field in seconds (0: no automatic refresh); it runs only while a session exists.
#pragma once

#include "ui/Clock.h"

namespace nav {

class RefreshTimer {
public:
    ui::Timer &timer() { return m_timer; }
    const ui::Timer &timer() const { return m_timer; }
    // The refresh-rate field's value in seconds.
    int rate() const { return m_rate; }

    // The field changed. Only a stopped timer without a period starts at once (when a session
    // exists); otherwise a running timer takes the new rate at its next tick, a stopped one when it
    // is next started.
    void rateChanged(int seconds, bool sessionsExist);
    // Runs the timer exactly when the rate is above 0 and a session exists.
    void applyRule(bool sessionsExist);
    // The start of a tick: the timer stops and takes the current rate as its period.
    void beginTick();

private:
    ui::Timer m_timer;
    int m_rate = 0;
};

} // namespace nav
