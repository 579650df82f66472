// Open Parameter File: a parameter file opens the export or import wizard on the focused node's
// session with the choices it stands for. The file's own parameters tell which wizard, else the user
// is asked; what the wizard has no counterpart for is told in one message before the wizard opens;
// a malformed file is refused with the line at fault and opens nothing.
#include "AppFixture.h"
#include "FakeShell.h"
#include "TreeFixture.h"
#include "SandboxTestSupport.h"

#include "app/ParFileCommands.h"
#include "export/ExportCommands.h"
#include "export/ExportParFile.h"
#include "export/TfrmExpWizard.h"
#include "import/ImportCommands.h"
#include "import/ImportParFile.h"
#include "import/TfrmImpWizard.h"
#include "navigator/Navigator.h"
#include "ui/Shell.h"

#include <QFile>
#include <QTreeView>
#include <QtTest>

namespace {

struct Commands : testsupport::TreeFixture {
    exportwiz::ExportCommands exports{shell, &navigator};
    importwiz::ImportCommands imports{shell, &navigator};
    app::ParFileCommands parFiles{&navigator, exports, imports};
};

const char *exportFile = "# SCOTT's departments 10 and 20\n"
                         "TABLES=EMP, DEPT\n"
                         "DIRECTORY=DATA_PUMP_DIR\n"
                         "DUMPFILE=par_%U.dmp\n"
                         "LOGFILE=par.log\n"
                         "COMPRESSION=ALL\n"
                         "CONTENT=DATA_ONLY\n"
                         "QUERY=EMP:\"WHERE deptno IN (10, 20)\"\n"
                         "JOB_NAME=par_job\n"
                         "STATUS=60\n";

const char *importFile = "SCHEMAS=SCOTT\n"
                         "DIRECTORY=DATA_PUMP_DIR\n"
                         "DUMPFILE=scott.dmp\n"
                         "REMAP_SCHEMA=SCOTT:BLAKE\n"
                         "TABLE_EXISTS_ACTION=APPEND\n";

const char *eitherFile = "SCHEMAS=SCOTT\nDIRECTORY=DATA_PUMP_DIR\nDUMPFILE=scott.dmp\nJOB_NAME=EITHER\n";

} // namespace

class tst_ParFileOpen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { sandboxtest::useTemporaryRoot(); }
    void opensTheWizard_data();
    void opensTheWizard();
    void nothingWithoutSessionOrFile();
};

void tst_ParFileOpen::opensTheWizard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<bool>>("answers");  // to the question export or import
    QTest::addColumn<QString>("wizard");       // "export", "import" or "" for none
    QTest::addColumn<QStringList>("messages"); // the start of each message, question and error box
    QTest::newRow("an export file, with a parameter left out")
        << exportFile << QList<bool>{} << "export" << QStringList{"These parameters and values", "Line 10: STATUS"};
    QTest::newRow("an import file") << importFile << QList<bool>{} << "import" << QStringList{};
    QTest::newRow("a file for either, opened as an export")
        << eitherFile << QList<bool>{true} << "export" << QStringList{app::parFileKindQuestion};
    QTest::newRow("a file for either, opened as an import")
        << eitherFile << QList<bool>{false} << "import" << QStringList{app::parFileKindQuestion};
    QTest::newRow("a quote left open") << "SCHEMAS=SCOTT\nQUERY=\"WHERE x = 1\n"
                                       << QList<bool>{} << ""
                                       << QStringList{app::parFileUnreadableMessage + "\n\nLine 2: the quotation mark"};
    QTest::newRow("export and import parameters together")
        << "COMPRESSION=ALL\nSQLFILE=x.sql" << QList<bool>{} << ""
        << QStringList{app::parFileUnreadableMessage + "\n\nLine 2: SQLFILE is an import parameter"};
    QTest::newRow("a bad number") << "SCHEMAS=SCOTT\nCOMPRESSION=ALL\nPARALLEL=lots" << QList<bool>{} << ""
                                  << QStringList{app::parFileUnreadableMessage + "\n\nLine 3: PARALLEL"};
}

void tst_ParFileOpen::opensTheWizard()
{
    QFETCH(QString, text);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, wizard);
    QFETCH(QStringList, messages);
    AppFixture app;
    const QString path = app.dir.filePath("job.par");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    Commands c;
    db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger", "SANDBOX-11.2");
    c.navigator.focus(c.navigator.AddSessionNode(scott));
    app.ui.fileNames = {path};
    app.ui.yesNoAnswers = std::deque<bool>(answers.begin(), answers.end());

    QString opened;
    QString caption;
    QStringList messagesBefore;
    exportwiz::ExportChoices exportShown;
    importwiz::ImportChoices importShown;
    app.ui.answerEvery<exportwiz::TfrmExpWizard>([&](exportwiz::TfrmExpWizard &w) {
        opened = "export";
        caption = w.windowTitle();
        messagesBefore = app.ui.messageTexts();
        exportShown = w.choices();
        return int(QDialog::Rejected);
    });
    app.ui.answerEvery<importwiz::TfrmImpWizard>([&](importwiz::TfrmImpWizard &w) {
        opened = "import";
        caption = w.windowTitle();
        messagesBefore = app.ui.messageTexts();
        importShown = w.choices();
        return int(QDialog::Rejected);
    });
    c.parFiles.actOpenParFileExecute();

    QCOMPARE(app.ui.shown().front().kind, QStringLiteral("open"));
    QCOMPARE(app.ui.shown().front().text, QStringLiteral("Open Parameter File"));
    QCOMPARE(opened, wizard);
    const QStringList shown = app.ui.messageTexts();
    QCOMPARE(shown.size(), messages.size() ? 1 : 0);
    if (!messages.isEmpty()) {
        QVERIFY2(shown.first().startsWith(messages.first()), qPrintable(shown.first()));
        for (const QString &part : messages.mid(1))
            QVERIFY2(shown.first().contains(part), qPrintable(shown.first()));
    }
    if (wizard.isEmpty())
        return;
    // Everything is told before the wizard opens.
    QCOMPARE(messagesBefore, shown);
    if (wizard == QLatin1String("export")) {
        QCOMPARE(caption, QStringLiteral("Oracle Data Pump Export Wizard :: SCOTT@SANDBOX-11.2"));
        const exportwiz::ExportChoices read = exportwiz::FromParFile(text, "SCOTT").choices;
        QCOMPARE(exportShown.mode, read.mode);
        QCOMPARE(exportShown.jobName, read.jobName);
        QCOMPARE(exportShown.schemas.selected, read.schemas.selected);
        // The table page lists its tables in order.
        QStringList tables = read.tables.selected;
        tables.sort();
        QCOMPARE(exportShown.tables.selected, tables);
        QCOMPARE(exportShown.files.directory, read.files.directory);
        QCOMPARE(exportShown.files.fileNames, read.files.fileNames);
        QCOMPARE(exportShown.files.logFile, read.files.logFile);
        QCOMPARE(exportShown.compression, read.compression);
        QCOMPARE(exportShown.content, read.content);
        QCOMPARE(exportShown.dataFilters.selected, read.dataFilters.selected);
        if (text == QLatin1String(exportFile)) {
            QCOMPARE(tables, (QStringList{"SCOTT.DEPT", "SCOTT.EMP"}));
            QCOMPARE(read.jobName, QStringLiteral("PAR_JOB"));
        }
    } else {
        QCOMPARE(caption, QStringLiteral("Oracle Data Pump Import Wizard :: SCOTT@SANDBOX-11.2"));
        const importwiz::ImportChoices read = importwiz::FromParFile(text, "SCOTT").choices;
        QCOMPARE(importShown.mode, read.mode);
        QCOMPARE(importShown.jobName, read.jobName);
        QCOMPARE(importShown.schemas.selected, read.schemas.selected);
        QCOMPARE(importShown.files.fileNames, read.files.fileNames);
        QCOMPARE(importShown.remaps, read.remaps);
        QCOMPARE(importShown.content, read.content);
        QCOMPARE(importShown.tableExists, read.tableExists);
        if (text == QLatin1String(importFile))
            QCOMPARE(read.tableExists, QStringLiteral("APPEND"));
    }
}

// Without a focused session node, or with the file dialog cancelled, nothing is asked or opened.
void tst_ParFileOpen::nothingWithoutSessionOrFile()
{
    AppFixture app;
    Commands c;
    c.parFiles.actOpenParFileExecute();
    QCOMPARE(app.ui.shown().size(), size_t(0));
    db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger", "SANDBOX-11.2");
    c.navigator.focus(c.navigator.AddSessionNode(scott));
    c.parFiles.actOpenParFileExecute();
    QCOMPARE(app.ui.texts(), QStringList{"Open Parameter File"});
}

QTEST_MAIN(tst_ParFileOpen)
#include "tst_parfileopen.moc"
