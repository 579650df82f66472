// Every command and timer handler runs through here, so that no exception crosses the event loop:
// a command's failure reaches the standard error box; a timer-driven refresh swallows it.
#pragma once

#include <QString>
#include <functional>

namespace ui {

enum class HandlerKind { Command, Timer };

// Runs the handler; returns false when it failed (after reporting or swallowing the failure).
bool runHandler(HandlerKind kind, const std::function<void()> &handler);

inline bool runCommand(const std::function<void()> &handler)
{
    return runHandler(HandlerKind::Command, handler);
}
inline bool runTimer(const std::function<void()> &handler)
{
    return runHandler(HandlerKind::Timer, handler);
}

// Shows the hourglass cursor while database work runs; restored also on failure.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// From the first database call the user-interface thread makes, the hourglass shows until that
// thread's event loop runs again: no wait for the server goes without feedback, however the call
// was reached (a command, a timer, a window filling a list). Calls of other threads show nothing.
void installServerCallFeedback();
// True while that hourglass shows.
bool serverCallFeedbackShown();

// The text an exception shows: the server's ORA- text for database errors, what() otherwise.
QString exceptionText(const std::exception &e);

} // namespace ui
