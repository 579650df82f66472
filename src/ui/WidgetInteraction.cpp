// Real dialogs for the interaction seam.
#include "ui/WidgetInteraction.h"

#include "ui/Version.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>

namespace ui {

namespace {

QWidget *parentWindow()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMainWindow"))
            return w;
    return nullptr;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString normalizedExt(const QString &ext)
{
    QString e = ext;
    e.remove(QLatin1Char('*'));
    if (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    return e;
}

// True when the printer can take a job: a printer of the system, or a file chosen for it in the print
// dialog. Without any printer Qt falls back to writing a PDF file, but no file has been named then.
bool canPrint(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid();
}

// A file dialog for opening (an existing file) or saving; empty when cancelled.
QString askFileName(const FileDialogSpec &spec, QFileDialog::AcceptMode mode)
{
    hideSplashWindow();
    QFileDialog dialog(parentWindow(), spec.title, spec.folder, qtFilter(spec.filter));
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(normalizedExt(spec.defaultExt));
    if (!spec.fileName.isEmpty())
        dialog.selectFile(spec.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// Messages break their lines with carriage returns as well as line feeds; a box shows both as breaks.
QString shownText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

} // namespace

void WidgetInteraction::message(MessageIcon icon, const QString &text)
{
    hideSplashWindow();
    QMessageBox box(boxIcon(icon), applicationTitle, shownText(text), QMessageBox::Ok, parentWindow());
    box.exec();
}

bool WidgetInteraction::askYesNo(MessageIcon icon, const QString &text)
{
    hideSplashWindow();
    QMessageBox box(boxIcon(icon), applicationTitle, shownText(text), QMessageBox::Yes | QMessageBox::No,
                    parentWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void WidgetInteraction::errorBox(const QString &text)
{
    hideSplashWindow();
    QMessageBox box(QMessageBox::Critical, applicationTitle, shownText(text), QMessageBox::Ok, parentWindow());
    box.exec();
}

QString WidgetInteraction::openFileName(const FileDialogSpec &spec)
{
    return askFileName(spec, QFileDialog::AcceptOpen);
}

QString WidgetInteraction::saveFileName(const FileDialogSpec &spec)
{
    return askFileName(spec, QFileDialog::AcceptSave);
}

int WidgetInteraction::exec(QDialog &dialog)
{
    hideSplashWindow();
    return dialog.exec();
}

bool WidgetInteraction::printerSetup(QPrinter &printer)
{
    hideSplashWindow();
    // First the printer: the print dialog, which offers every printer (and a file); it prints
    // nothing here, so its button reads OK where the dialog is Qt's own.
    QPrintDialog choice(&printer, parentWindow());
    choice.setWindowTitle(QStringLiteral("Printer Setup"));
    choice.setOption(QAbstractPrintDialog::PrintPageRange, false);
    choice.setOption(QAbstractPrintDialog::PrintSelection, false);
    choice.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (auto *buttons = choice.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    if (choice.exec() != QDialog::Accepted)
        return false;
    // Then the pages of the chosen printer. Cancelling it keeps the printer chosen above.
    QPageSetupDialog pages(&printer, parentWindow());
    pages.exec();
    return true;
}

bool WidgetInteraction::print(const QTextDocument &document, const QString &title)
{
    QPrinter &printer = sharedPrinter();
    printer.setDocName(title);
    if (!canPrint(printer))
        return false;
    document.print(&printer);
    return true;
}

bool WidgetInteraction::openDocument(const QString &path, const QString &)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool WidgetInteraction::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace ui
