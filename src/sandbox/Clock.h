// The time the sandbox's jobs run by: the wall clock, unless a test in the same process has set it.
// A set clock stands still until the test advances it, so a job can be stepped through its run
// without waiting.
#pragma once

#include <QDateTime>

namespace sandbox::Clock {

QDateTime now();
qint64 nowMs(); // milliseconds since the epoch

// For tests: stop the clock at a time, move it on, or give it back to the wall clock.
void set(const QDateTime &time);
void advance(qint64 ms);
void reset();

} // namespace sandbox::Clock
