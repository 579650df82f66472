// Real dialogs for the interaction seam.
#include "app/WidgetInteraction.h"

#include "app/Version.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QUrl>

namespace app {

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

// A file dialog for opening (an existing file) or saving; empty when cancelled.
QString askFileName(const FileDialogSpec &spec, QFileDialog::AcceptMode mode)
{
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

} // namespace

void WidgetInteraction::message(MessageIcon icon, const QString &text)
{
    QMessageBox box(boxIcon(icon), applicationTitle, text, QMessageBox::Ok, parentWindow());
    box.exec();
}

bool WidgetInteraction::askYesNo(MessageIcon icon, const QString &text)
{
    QMessageBox box(boxIcon(icon), applicationTitle, text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void WidgetInteraction::errorBox(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle, text, QMessageBox::Ok, parentWindow());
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
    return dialog.exec();
}

bool WidgetInteraction::printerSetup(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer, parentWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool WidgetInteraction::print(const QTextDocument &document, const QString &title)
{
    QPrinter &printer = sharedPrinter();
    printer.setDocName(title);
    if (!printer.isValid())
        return false;
    document.print(&printer);
    return true;
}

bool WidgetInteraction::openDocument(const QString &path, const QString &)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace app
