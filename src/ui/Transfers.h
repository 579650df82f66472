// The file transfers that are running, by session, so that commands which would end a session or
// the program ask first, and a second transfer on a session is refused.
#pragma once

#include <QString>
#include <functional>

namespace db {
class Session;
}

namespace ui {

// Registers a transfer on the session for the guard's life.
class TransferGuard {
public:
    explicit TransferGuard(const db::Session *session);
    ~TransferGuard();
    TransferGuard(const TransferGuard &) = delete;
    TransferGuard &operator=(const TransferGuard &) = delete;

    // True once a command that ends the session or the program was allowed to cancel it.
    bool cancelRequested() const { return m_cancel; }
    void requestCancel() { m_cancel = true; }
    const db::Session *session() const { return m_session; }

private:
    const db::Session *m_session;
    bool m_cancel = false;
};

// True when a transfer runs on the session (on any session for nullptr).
bool transferRunning(const db::Session *session);
// Before a command ends the session (every session for nullptr): when transfers run there, asks
// the question; Yes cancels them (each stops after its current round) and answers true, No answers
// false. True when none runs.
bool confirmEndOfTransfers(const db::Session *session, const QString &question);
// Runs the action once no transfer runs any more: at once, or queued after the last one ended.
void afterTransfers(const std::function<void()> &action);

} // namespace ui
