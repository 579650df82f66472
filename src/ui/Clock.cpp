// Timers on the system's clock or on a clock stepped by hand.
#include "ui/Clock.h"

#include <algorithm>

namespace ui {

namespace {
ManualClock *manual = nullptr;
} // namespace

Timer::Timer(QObject *parent) : QObject(parent)
{
    connect(&m_system, &QTimer::timeout, this, &Timer::timeout);
}

Timer::~Timer()
{
    if (m_manual)
        m_manual->cancel(this);
}

void Timer::setInterval(int ms)
{
    m_interval = qMax(0, ms);
    m_system.setInterval(m_interval);
}

void Timer::setSingleShot(bool singleShot)
{
    m_singleShot = singleShot;
    m_system.setSingleShot(singleShot);
}

void Timer::start()
{
    stop();
    if (ManualClock *clock = ManualClock::installed()) {
        m_manual = clock;
        clock->schedule(this, clock->now() + m_interval);
    } else {
        m_system.start();
    }
}

void Timer::start(int ms)
{
    setInterval(ms);
    start();
}

void Timer::stop()
{
    m_system.stop();
    if (m_manual) {
        m_manual->cancel(this);
        m_manual = nullptr;
    }
}

bool Timer::isActive() const
{
    return m_manual ? m_manual->dueTime(this) >= 0 : m_system.isActive();
}

ManualClock::ManualClock()
{
    Q_ASSERT(!manual);
    manual = this;
}

ManualClock::~ManualClock()
{
    for (auto &[timer, due] : m_due)
        timer->m_manual = nullptr;
    if (manual == this)
        manual = nullptr;
}

ManualClock *ManualClock::installed()
{
    return manual;
}

void ManualClock::schedule(Timer *timer, qint64 due)
{
    m_due[timer] = {due, m_scheduled++};
}

void ManualClock::cancel(const Timer *timer)
{
    m_due.erase(const_cast<Timer *>(timer));
}

qint64 ManualClock::dueTime(const Timer *timer) const
{
    const auto it = m_due.find(const_cast<Timer *>(timer));
    return it == m_due.end() ? -1 : it->second.at;
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_now + qMax<qint64>(0, ms);
    for (;;) {
        auto next = std::min_element(m_due.begin(), m_due.end(), [](const auto &a, const auto &b) {
            return a.second.at != b.second.at ? a.second.at < b.second.at : a.second.order < b.second.order;
        });
        if (next == m_due.end() || next->second.at > target)
            break;
        Timer *timer = next->first;
        m_now = next->second.at;
        // Set up the next round before the timer's handlers run: they may stop or restart it.
        if (timer->isSingleShot()) {
            m_due.erase(next);
            timer->m_manual = nullptr;
        } else {
            next->second = {m_now + qMax(1, timer->interval()), m_scheduled++};
        }
        Q_EMIT timer->timeout();
    }
    m_now = target;
}

} // namespace ui
