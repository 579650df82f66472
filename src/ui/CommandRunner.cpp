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

#include <QCursor>
#include <QGuiApplication>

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
