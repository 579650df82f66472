// The sandbox's clock: the wall clock, or a time a test has set and moves by hand.
#include "sandbox/Clock.h"

#include <atomic>
#include <limits>

namespace sandbox::Clock {

namespace {

constexpr qint64 wall = std::numeric_limits<qint64>::min();
std::atomic<qint64> setMs{wall}; // the time a test set, or wall

} // namespace

qint64 nowMs()
{
    const qint64 ms = setMs.load();
    return ms == wall ? QDateTime::currentMSecsSinceEpoch() : ms;
}

QDateTime now()
{
    const qint64 ms = setMs.load();
    return ms == wall ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(ms);
}

void set(const QDateTime &time)
{
    setMs.store(time.toMSecsSinceEpoch());
}

void advance(qint64 ms)
{
    qint64 current = setMs.load();
    qint64 next;
    do
        next = (current == wall ? QDateTime::currentMSecsSinceEpoch() : current) + ms;
    while (!setMs.compare_exchange_weak(current, next));
}

void reset()
{
    setMs.store(wall);
}

} // namespace sandbox::Clock
