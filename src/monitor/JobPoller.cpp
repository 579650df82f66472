// The monitor's automatic refresh.
#include "monitor/JobPoller.h"

namespace monitor {

JobPoller::JobPoller(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &ui::Timer::timeout, this, [this] {
        m_timer.stop();
        Q_EMIT tick();
    });
}

void JobPoller::setOn(bool on)
{
    m_on = on;
    if (on) {
        m_timer.setInterval(m_rate * 1000);
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void JobPoller::resume()
{
    if (m_on && !m_timer.isActive())
        m_timer.start();
}

} // namespace monitor
