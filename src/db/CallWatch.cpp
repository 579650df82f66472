#include "db/CallWatch.h"

#include <atomic>

namespace db {

namespace {
std::atomic<CallWatcher> watcher{nullptr};
}

void setCallWatcher(CallWatcher w)
{
    watcher.store(w, std::memory_order_release);
}

void noteServerCall()
{
    if (CallWatcher w = watcher.load(std::memory_order_acquire))
        w();
}

} // namespace db
