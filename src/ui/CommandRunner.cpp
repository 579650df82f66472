// The one place where handler exceptions stop.
#include "ui/CommandRunner.h"

#include "db/DbError.h"
#include "ui/Interaction.h"
#include "ui/Settings.h"

namespace ui {

namespace {

void report(HandlerKind kind, const QString &text)
{
    if (kind == HandlerKind::Command)
        interaction().errorBox(text);
}

} // namespace

QString exceptionText(const std::exception &e)
{
    if (const auto *dbe = dynamic_cast<const db::DbError *>(&e))
        return dbe->message();
    if (const auto *se = dynamic_cast<const SettingsError *>(&e))
        return se->text();
    return QString::fromUtf8(e.what());
}

bool runHandler(HandlerKind kind, const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        report(kind, exceptionText(e));
    } catch (...) {
        report(kind, QStringLiteral("Unexpected error"));
    }
    return false;
}

} // namespace ui

#include "db/CallWatch.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace {

bool feedbackShown = false; // touched by the user-interface thread only

void onServerCall()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || feedbackShown || QThread::currentThread() != app->thread())
        return;
    feedbackShown = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs when the event loop is back: the work that made the calls is over or waits for the user.
    QMetaObject::invokeMethod(
        app,
        [] {
            feedbackShown = false;
            QGuiApplication::restoreOverrideCursor();
        },
        Qt::QueuedConnection);
}

} // namespace

void ui::installServerCallFeedback()
{
    db::setCallWatcher(&onServerCall);
}

bool ui::serverCallFeedbackShown()
{
    return feedbackShown;
}

ui::BusyCursor::BusyCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

ui::BusyCursor::~BusyCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}
