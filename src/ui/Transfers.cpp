// The running file transfers.
#include "ui/Transfers.h"

#include "ui/Interaction.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <utility>

namespace ui {

namespace {

QList<TransferGuard *> &running()
{
    static QList<TransferGuard *> guards;
    return guards;
}

QList<std::function<void()>> &pendingActions()
{
    static QList<std::function<void()>> actions;
    return actions;
}

} // namespace

TransferGuard::TransferGuard(const db::Session *session) : m_session(session)
{
    running().append(this);
}

TransferGuard::~TransferGuard()
{
    running().removeAll(this);
    if (!running().isEmpty() || pendingActions().isEmpty())
        return;
    // The action may end the program; it runs after the transfer's command has returned.
    const QList<std::function<void()>> actions = std::exchange(pendingActions(), {});
    for (const auto &action : actions)
        QMetaObject::invokeMethod(QCoreApplication::instance(), action, Qt::QueuedConnection);
}

bool transferRunning(const db::Session *session)
{
    for (const TransferGuard *guard : running())
        if (!session || guard->session() == session)
            return true;
    return false;
}

bool confirmEndOfTransfers(const db::Session *session, const QString &question)
{
    if (!transferRunning(session))
        return true;
    if (!interaction().askYesNo(MessageIcon::Warning, question))
        return false;
    for (TransferGuard *guard : running())
        if (!session || guard->session() == session)
            guard->requestCancel();
    return true;
}

void afterTransfers(const std::function<void()> &action)
{
    if (running().isEmpty())
        action();
    else
        pendingActions().append(action);
}

} // namespace ui
