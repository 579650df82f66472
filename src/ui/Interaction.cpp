// The installed interaction and the shared printer.
#include "ui/Interaction.h"

#include "ui/WidgetInteraction.h"

#include <QPointer>
#include <QPrinter>
#include <QStringList>
#include <QWidget>

namespace ui {

namespace {
Interaction *installed = nullptr;
QPointer<QWidget> splash;
} // namespace

Interaction &interaction()
{
    static WidgetInteraction widgets;
    return installed ? *installed : widgets;
}

void setInteraction(Interaction *i)
{
    installed = i;
}

QPrinter &sharedPrinter()
{
    static QPrinter printer;
    return printer;
}

bool printDocument(const QTextDocument &document, const QString &title)
{
    if (interaction().print(document, title))
        return true;
    interaction().message(MessageIcon::Warning,
                          QStringLiteral("No printer is available, so the document was not printed."));
    return false;
}

void setSplashWindow(QWidget *window)
{
    splash = window;
}

QWidget *splashWindow()
{
    return splash;
}

void hideSplashWindow()
{
    if (splash && splash->isVisible())
        splash->hide();
}

QString qtFilter(const QString &pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i);
        const QString patterns = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (description.contains(QLatin1Char('('))
                        ? description
                        : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace ui
