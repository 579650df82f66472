// The installed interaction and the shared printer.
#include "ui/Interaction.h"

#include "ui/WidgetInteraction.h"

#include <QPointer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QStringList>
#include <QWidget>

namespace ui {

namespace {
// The interaction set by setInteraction, not owned; while it is null, interaction() answers with
// the built-in widget interaction instead.
Interaction *installed = nullptr;
// QPointer clears itself when the splash widget is destroyed, so splashWindow() then returns
// nullptr rather than a dangling pointer.
QPointer<QWidget> splash;
} // namespace

Interaction &interaction()
{
    // Built on the first call and kept for the whole process, so setInteraction(nullptr) brings
    // back this same instance.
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

void setInchMargins(QTextDocument &document, const QPrinter &printer)
{
    const QPageLayout page = printer.pageLayout();
    const QRectF printable = page.paintRectPoints();
    const QMarginsF printerMargins = page.marginsPoints();
    // Without a printable area there is nothing to lay out, and the document keeps its current
    // page size and margins.
    if (printable.isEmpty())
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0; // the document's own units
    // Page points are 1/72 inch and the document works in screen pixels; at 96 dpi the factor is
    // 4/3, so a printable width of 540 points becomes 720 document units.
    const double toPixels = dpi / 72.0;
    document.setPageSize(printable.size() * toPixels);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    // Each margin tops up the printer's own margin to 72 points (one inch). A printer margin of 18
    // points gives 54 points here, which is 72 units at 96 dpi; a printer margin wider than an
    // inch gives zero, never a negative margin.
    frame.setLeftMargin(qMax(0.0, 72.0 - printerMargins.left()) * toPixels);
    frame.setRightMargin(qMax(0.0, 72.0 - printerMargins.right()) * toPixels);
    frame.setTopMargin(qMax(0.0, 72.0 - printerMargins.top()) * toPixels);
    frame.setBottomMargin(qMax(0.0, 72.0 - printerMargins.bottom()) * toPixels);
    document.rootFrame()->setFrameFormat(frame);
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
    // Parts are taken in pairs of description and patterns, and an odd last part with no patterns
    // is dropped. For example, "Text|*.txt;*.log" gives "Text (*.txt *.log)": ';' becomes Qt's
    // space separator, and a description without '(' gets the patterns appended.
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
