// The summary page of the export wizard: the report and script a schema job shows, saving the
// summary and the script (the dialogs asked for, the files written), printing it, and the empty
// summary that opens no dialog.
#include "ExpWizardFixture.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QtTest>

using namespace exptest;

namespace {

// A recording interaction that also keeps what each save dialog was asked with.
struct SaveRecorder : ui::RecordingInteraction {
    QList<ui::FileDialogSpec> specs;
    QString saveFileName(const ui::FileDialogSpec &spec) override
    {
        specs << spec;
        return RecordingInteraction::saveFileName(spec);
    }
};

// The Schema job NIGHTLY of SYSTEM for HR and SCOTT, into hr.dmp of DATA_PUMP_DIR without a log,
// everything else as the wizard offers it, the re-create option unticked.
void defineNightly(Wizard &f)
{
    f.c<QLineEdit>("eJobName")->setText("nightly");
    f.c<QCheckBox>("cbSchemaRecreate")->setChecked(false);
    f.next();
    f.w->dirPage()->cbDirList()->setEditText("DATA_PUMP_DIR");
    f.w->dirPage()->eExpFile()->setText("hr.dmp");
    f.w->dirPage()->cbLogFile()->setChecked(false);
    f.next();
    f.move("lbSchema", {"HR", "SCOTT"}, "bAddSchema");
    while (f.pageName() != "tsFinish")
        QCOMPARE(f.next(), QStringList{});
}

const QStringList nightlyScript = {
    "DECLARE",
    "  hd  NUMBER;",
    "BEGIN",
    "  hd := DBMS_DATAPUMP.OPEN(operation => 'EXPORT',job_mode => 'SCHEMA',remote_link => NULL,job_name => "
    "'NIGHTLY',version => 'COMPATIBLE' );",
    "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'hr.dmp', directory => 'DATA_PUMP_DIR', filesize => NULL, "
    "filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ",
    "  DBMS_DATAPUMP.SET_PARAMETER( handle => hd, name => 'COMPRESSION', value => 'METADATA_ONLY' );",
    "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, name => 'SCHEMA_LIST', value => '''HR'',''SCOTT''' );",
    "  DBMS_DATAPUMP.START_JOB(handle => hd);",
    "END;",
    "/",
};

QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(missing)");
}

} // namespace

class tst_ExpWizardSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void report();
    void saveSummaryAndScript();
    void print();
    void emptySummaryOpensNoDialog();
};

void tst_ExpWizardSummary::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_ExpWizardSummary::report()
{
    Wizard f("SYSTEM", "SANDBOX-11.2");
    defineNightly(f);
    const QStringList expected = QStringList{"Summary for Export Job SYSTEM.NIGHTLY",
                                             "",
                                             "",
                                             "Schema List To Export: ",
                                             "----------",
                                             "HR, SCOTT",
                                             "Job Mode - SCHEMA",
                                             "Flashback Export - No",
                                             "Version Of Objects To Export - COMPATIBLE",
                                             "Default Directory - DATA_PUMP_DIR",
                                             "File Type - Dump File",
                                             "Dump Files  - hr.dmp",
                                             "File Size - Unlimited",
                                             "Compression Mode  - METADATA_ONLY",
                                             "Content Type - ALL",
                                             "",
                                             "",
                                             "Export PL/SQL code to execute",
                                             "-----------------------------",
                                             ""}
                                 + nightlyScript;
    QCOMPARE(f.c<QPlainTextEdit>("mSummary")->toPlainText().split('\n'), expected);
    QCOMPARE(f.w->script().script, nightlyScript);

    // Each entry rebuilds it: back to the directory page, a size, and the summary again.
    while (f.pageName() != "tsDir")
        f.back();
    f.w->dirPage()->seFileSize()->setText("500");
    while (f.pageName() != "tsFinish")
        f.next();
    const QStringList lines = f.c<QPlainTextEdit>("mSummary")->toPlainText().split('\n');
    QVERIFY(lines.contains("File Size - 500 M"));
    QVERIFY(lines.filter("filesize => '500M'").size() == 1);
}

void tst_ExpWizardSummary::saveSummaryAndScript()
{
    Wizard f("SYSTEM", "SANDBOX-11.2");
    SaveRecorder recorder;
    ui::setInteraction(&recorder);
    defineNightly(f);
    const QString summaryFile = f.dir.filePath("summary.txt"), scriptFile = f.dir.filePath("script.sql");
    recorder.fileNames = {summaryFile, scriptFile};
    f.c<QPushButton>("bSave")->click();
    f.c<QPushButton>("bPLSQL")->click();
    f.c<QPushButton>("bPLSQL")->click(); // cancelled: nothing written
    QCOMPARE(recorder.specs.size(), 3);
    const ui::FileDialogSpec &s = recorder.specs.at(0), &p = recorder.specs.at(1);
    QCOMPARE(QStringList({s.title, s.fileName, s.filter, s.defaultExt}),
             QStringList({"Save Summary", "summary.txt", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "txt"}));
    QCOMPARE(QStringList({p.title, p.fileName, p.filter, p.defaultExt}),
             QStringList({"Save SQL Script", "script.sql", "SQL Files (*.sql)|*.sql|All Files (*.*)|*.*", "txt"}));
    QCOMPARE(fileText(summaryFile), f.c<QPlainTextEdit>("mSummary")->toPlainText() + "\n");
    QCOMPARE(fileText(scriptFile), nightlyScript.join('\n') + "\n");
    QCOMPARE(recorder.messageTexts(), QStringList{});
}

// Printing goes to the shared printer under the report's title: recorded, and for real into a PDF.
void tst_ExpWizardSummary::print()
{
    Wizard f("SYSTEM", "SANDBOX-11.2");
    defineNightly(f);
    f.c<QPushButton>("bPrint")->click();
    QCOMPARE(f.ui.count("print"), 1);
    QCOMPARE(f.ui.shown().back().text, QStringLiteral("Data Pump Export Job Summary Report"));
    QCOMPARE(f.ui.lastPrinted, f.c<QPlainTextEdit>("mSummary")->toPlainText());

    ui::setInteraction(nullptr);
    const QString pdf = f.dir.filePath("summary.pdf");
    QPrinter &printer = ui::sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const auto reset = qScopeGuard([&printer] { printer.setOutputFileName(QString()); });
    f.c<QPushButton>("bPrint")->click();
    QVERIFY(fileText(pdf).startsWith("%PDF"));
    QCOMPARE(printer.docName(), QStringLiteral("Data Pump Export Job Summary Report"));
}

void tst_ExpWizardSummary::emptySummaryOpensNoDialog()
{
    Wizard f("SCOTT", "SANDBOX-11.2");
    f.ui.fileNames = {f.dir.filePath("summary.txt")};
    f.c<QPushButton>("bSave")->click();
    QCOMPARE(f.ui.shown().size(), size_t(0));
    QVERIFY(!QFile::exists(f.dir.filePath("summary.txt")));
}

QTEST_MAIN(tst_ExpWizardSummary)
#include "tst_expwizardsummary.moc"
