// The interaction with real windows: boxes and dialogs never open under the start-up splash, printing
// needs a printer and says so when there is none, and Printer Setup lets the user choose the printer
// before its pages. Every dialog here is answered as soon as it shows.
#include "AppFixture.h"

#include "app/TfrmMain.h"
#include "app/TfrmSplash.h"
#include "ui/Settings.h"
#include "ui/WidgetInteraction.h"

#include <QDialog>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QtTest>
#include <functional>

using namespace app;
using namespace ui;

namespace {

// Answers every dialog the moment it is shown, with the code its answer function gives, and notes
// the dialog's class and whether the splash window was in view at that moment.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(std::function<int(QDialog &)> answer = {}) : m_answer(std::move(answer))
    {
        qApp->installEventFilter(this);
    }
    ~DialogAnswerer() override { qApp->removeEventFilter(this); }

    QStringList dialogs;
    QList<bool> splashInView;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (e->type() == QEvent::Show && dialog && dialog->isWindow()) {
            dialogs << QString::fromLatin1(dialog->metaObject()->className());
            splashInView << (splashWindow() && splashWindow()->isVisible());
            const int code = m_answer ? m_answer(*dialog) : int(QDialog::Rejected);
            QPointer<QDialog> answered(dialog);
            QMetaObject::invokeMethod(
                dialog,
                [answered, code] {
                    if (answered)
                        answered->done(code);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<int(QDialog &)> m_answer;
};

} // namespace

class tst_Interaction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boxesPutTheSplashAway_data();
    void boxesPutTheSplashAway();
    void errorWhileMainWindowIsCreated();
    void printNeedsAPrinter_data();
    void printNeedsAPrinter();
    void printerSetupChoosesThePrinterFirst_data();
    void printerSetupChoosesThePrinterFirst();
};

void tst_Interaction::boxesPutTheSplashAway_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("dialogClass");
    QTest::newRow("message") << "message"
                             << "QMessageBox";
    QTest::newRow("question") << "question"
                              << "QMessageBox";
    QTest::newRow("error box") << "error"
                               << "QMessageBox";
    QTest::newRow("file dialog") << "save"
                                 << "QFileDialog";
    QTest::newRow("modal dialog") << "dialog"
                                  << "QDialog";
}

// A box opened while the stay-on-top splash is shown would be hidden under it: the splash goes first.
void tst_Interaction::boxesPutTheSplashAway()
{
    QFETCH(QString, box);
    QFETCH(QString, dialogClass);
    AppFixture f;
    TfrmSplash splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    setSplashWindow(&splash);
    const auto forget = qScopeGuard([] { setSplashWindow(nullptr); });
    DialogAnswerer answerer;
    WidgetInteraction real;
    if (box == "message") {
        real.message(MessageIcon::Warning, "Careful");
    } else if (box == "question") {
        QVERIFY(!real.askYesNo(MessageIcon::Question, "Sure?"));
    } else if (box == "error") {
        real.errorBox("ORA-00942: table or view does not exist");
    } else if (box == "save") {
        FileDialogSpec saving;
        saving.title = "Save";
        saving.folder = f.dir.path();
        QVERIFY(real.saveFileName(saving).isEmpty());
    } else {
        QDialog dialog;
        QCOMPARE(real.exec(dialog), int(QDialog::Rejected));
    }
    QCOMPARE(answerer.dialogs, QStringList{dialogClass});
    QCOMPARE(answerer.splashInView, QList<bool>{false});
}

// The case seen at start-up: a setting of the wrong type read while the main window is created.
void tst_Interaction::errorWhileMainWindowIsCreated()
{
    AppFixture f;
    setInteraction(nullptr); // the real boxes
    f.store()->setValue("winWidth", "wide");
    TfrmSplash splash;
    splash.show();
    setSplashWindow(&splash);
    const auto forget = qScopeGuard([] { setSplashWindow(nullptr); });
    DialogAnswerer answerer;
    TfrmMain w;
    QVERIFY(w.creationIncomplete());
    QCOMPARE(answerer.dialogs, QStringList{"QMessageBox"});
    QCOMPARE(answerer.splashInView, QList<bool>{false});
}

void tst_Interaction::printNeedsAPrinter_data()
{
    QTest::addColumn<bool>("fileNamed");
    QTest::newRow("no printer, no file") << false;
    QTest::newRow("print to a file") << true;
}

// Without a printer Qt offers only a PDF file, and none is named until the user picks one in the
// print dialog: then nothing can be printed and the user is told.
void tst_Interaction::printNeedsAPrinter()
{
    QFETCH(bool, fileNamed);
    AppFixture f;
    setInteraction(nullptr);
    const QString pdf = f.dir.filePath("printed.pdf");
    QPrinter &printer = sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileNamed ? pdf : QString());
    const auto reset = qScopeGuard([&printer] { printer.setOutputFileName(QString()); });
    QTextDocument document("Database Privileges Setup");
    DialogAnswerer answerer([](QDialog &) { return int(QDialog::Accepted); });
    QCOMPARE(printDocument(document, "Tessaro Privileges Information"), fileNamed);
    QCOMPARE(QFileInfo(pdf).size() > 0, fileNamed);
    QCOMPARE(answerer.dialogs, fileNamed ? QStringList() : QStringList{"QMessageBox"});
}

void tst_Interaction::printerSetupChoosesThePrinterFirst_data()
{
    QTest::addColumn<int>("printerChoice");
    QTest::addColumn<int>("pageSetup");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("chosen");
    const QStringList both{"QPrintDialog", "QPageSetupDialog"};
    QTest::newRow("both accepted") << int(QDialog::Accepted) << int(QDialog::Accepted) << both << true;
    QTest::newRow("pages left as they were") << int(QDialog::Accepted) << int(QDialog::Rejected) << both << true;
    QTest::newRow("printer choice cancelled")
        << int(QDialog::Rejected) << int(QDialog::Accepted) << QStringList{"QPrintDialog"} << false;
}

// Printer Setup offers every printer first (the print dialog), then the page set-up of the printer
// chosen; both work on the printer every print command uses.
void tst_Interaction::printerSetupChoosesThePrinterFirst()
{
    QFETCH(int, printerChoice);
    QFETCH(int, pageSetup);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, chosen);
    AppFixture f;
    QPrinter printer;
    QList<QPrinter *> printers;
    DialogAnswerer answerer([&](QDialog &dialog) {
        if (auto *choice = qobject_cast<QPrintDialog *>(&dialog)) {
            printers << choice->printer();
            return printerChoice;
        }
        if (auto *pages = qobject_cast<QPageSetupDialog *>(&dialog))
            printers << pages->printer();
        return pageSetup;
    });
    WidgetInteraction real;
    QCOMPARE(real.printerSetup(printer), chosen);
    QCOMPARE(answerer.dialogs, dialogs);
    QCOMPARE(printers, QList<QPrinter *>(dialogs.size(), &printer));
}

QTEST_MAIN(tst_Interaction)
#include "tst_interaction.moc"
