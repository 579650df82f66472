// The automatic refresh's timer rules.
#include "navigator/RefreshTimer.h"

namespace nav {

void RefreshTimer::rateChanged(int seconds, bool sessionsExist)
{
    m_rate = seconds;
    if (m_timer.isActive() || m_timer.interval() != 0 || seconds <= 0)
        return;
    m_timer.setInterval(seconds * 1000);
    if (sessionsExist)
        m_timer.start();
}

void RefreshTimer::applyRule(bool sessionsExist)
{
    if (m_rate > 0 && sessionsExist)
        m_timer.start();
    else
        m_timer.stop();
}

void RefreshTimer::beginTick()
{
    m_timer.stop();
    m_timer.setInterval(m_rate * 1000);
}

} // namespace nav
