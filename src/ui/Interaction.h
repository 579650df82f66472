// The one seam through which the program asks and tells the user: message boxes, confirmations,
// the standard error box, file dialogs, every modal dialog, printing, opening documents and the
// progress window's Cancel. Tests install a RecordingInteraction that answers and records.
#pragma once

#include <QString>

class QDialog;
class QPrinter;
class QTextDocument;
class QUrl;
class QWidget;

namespace ui {

enum class MessageIcon { Information, Warning, Error, Question };

struct FileDialogSpec {
    QString title;
    QString fileName;   // proposed file name
    QString filter;     // "Text Files (*.txt)|*.txt" pairs of description and pattern
    QString defaultExt; // "*.txt" or "txt"
    QString folder;     // initial folder; empty for the current one
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // A message with an OK button.
    virtual void message(MessageIcon icon, const QString &text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(MessageIcon icon, const QString &text) = 0;
    // The application's standard error box: the exception text with the application title.
    virtual void errorBox(const QString &text) = 0;

    // The chosen file's path, or empty when the dialog was cancelled.
    virtual QString openFileName(const FileDialogSpec &spec) = 0;
    virtual QString saveFileName(const FileDialogSpec &spec) = 0;

    // Runs a modal dialog; returns its result code (QDialog::Accepted or Rejected, or the
    // dialog's own done() code).
    virtual int exec(QDialog &dialog) = 0;

    // The printer set-up on the given printer: the choice of printer, then its page set-up; true
    // when a printer was chosen.
    virtual bool printerSetup(QPrinter &printer) = 0;
    // Prints a document on the shared printer under the given job title; false when there is no
    // printer to print on (nothing was printed). Commands print through printDocument.
    virtual bool print(const QTextDocument &document, const QString &title) = 0;
    // Opens a document in the system's viewer.
    virtual bool openDocument(const QString &path, const QString &workingFolder) = 0;
    // Opens a web address (or mail address) through the desktop: the browser or mail program.
    virtual bool openUrl(const QUrl &url) = 0;

    // Polled by the progress window between chunks; true when the user asked to cancel.
    virtual bool progressCancelRequested() { return false; }
};

// The installed interaction; a WidgetInteraction unless a test or a scripted run set another.
Interaction &interaction();
// Installs an interaction (not owned); nullptr restores the default.
void setInteraction(Interaction *i);
// The printer shared by Printer Setup and every print command.
QPrinter &sharedPrinter();

// What every print command does: prints the document under the job title and, when that is not
// possible, tells the user so. True when the document went to the printer.
bool printDocument(const QTextDocument &document, const QString &title);
// Lays the document out in pages of the printer's printable area with margins that leave one inch
// between the text and each edge of the paper (the printer's own margins included).
void setInchMargins(QTextDocument &document, const QPrinter &printer);

// The splash window while start-up shows it (nullptr when there is none). The real interaction puts
// it away before any box or dialog opens, so that nothing opens hidden under the stay-on-top splash.
void setSplashWindow(QWidget *splash);
QWidget *splashWindow();
// Hides the splash window, if one is shown.
void hideSplashWindow();

// Turns "Text Files (*.txt)|*.txt|All (*.*)|*.*" into Qt's "Text Files (*.txt);;All (*.*)".
QString qtFilter(const QString &pairs);

} // namespace ui
