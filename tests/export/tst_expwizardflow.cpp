// The export wizard window on the practice server: its frame (headings, notes, buttons, keys), the
// page paths of each mode on 11.2 and 10.1 with Back retracing them, the checks of every page as
// the user meets them, and the states that follow the user's role, the server's version and the
// mode: candidate lists, the one-schema rule, compression and encryption choices, the degree.
#include "ExpWizardFixture.h"
#include "FaultLoop.h"

#include "db/FaultInjection.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace exptest;
using exportwiz::ExportMode;

Q_DECLARE_METATYPE(ExportMode)

class tst_ExpWizardFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup() { db::FaultInjection::uninstall(); }
    void frame();
    void cancelAndEscape();
    void paths_data();
    void paths();
    void backAfterModeChange();
    void checks_data();
    void checks();
    void userWithoutRole();
    void roleWithSchemas();
    void oneSchemaInTableMode();
    void modeChangeClears();
    void versionStates_data();
    void versionStates();
    void transportableDegree();
    void flashbackControls();
    void directoryPreset();
    void catalogueErrors_data();
    void catalogueErrors();
};

void tst_ExpWizardFlow::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_ExpWizardFlow::frame()
{
    Wizard f(QStringLiteral("SCOTT"), QStringLiteral("SANDBOX-11.2"));
    TfrmExpWizard &w = *f.w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Data Pump Export Wizard"));
    QCOMPARE(w.pcPages()->count(), 12);
    QStringList names, headings;
    for (int i = 0; i < w.pcPages()->count(); ++i) {
        names << w.page(i)->objectName();
        headings << w.heading(i)->text();
    }
    QCOMPARE(names, (QStringList{"tsMode", "tsDir", "tsMetaCompr", "tsContent", "tsEstimate", "tsMetaFilter",
                                 "tsDataFilter", "tsSchema", "tsTable", "tsTablespace", "tsTranspTbs", "tsFinish"}));
    // "&&" in the page table shows as one ampersand.
    QCOMPARE(headings, (QStringList{"Choose Export Mode", "Directory & Files Specification", "Data Compression",
                                    "Export Data Content & Data Encryption", "Estimate Dump Files Size Mode",
                                    "Setup Metadata Filters", "Setup Table Data Filters", "Schemas To Export Setup",
                                    "Tables To Export Setup", "Tablespaces To Export Setup",
                                    "Transportable Tablespaces To Export Setup", "Data Pump Export Job Summary"}));
    for (int i = exportwiz::tsMode; i < exportwiz::tsFinish; ++i)
        QVERIFY2(!w.note(i)->text().isEmpty() && !w.note(i)->isHidden(), qPrintable(names.at(i)));
    QCOMPARE(w.bCancel()->text(), QStringLiteral("Cancel"));
    QCOMPARE(w.bBack()->text(), QStringLiteral("&Back"));
    QCOMPARE(w.bNext()->text(), QStringLiteral("&Next"));
    QCOMPARE(w.bFinish()->text(), QStringLiteral("&Finish"));
    QVERIFY(w.bNext()->isDefault());
    QVERIFY(!w.bBack()->isEnabled() && w.bNext()->isEnabled() && !w.bFinish()->isEnabled());
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(w.width() >= 594 && w.height() >= 439);
    QCOMPARE(w.jobHandle(), -1.0);

    // Summary page: the viewer and its four buttons; templates come later, so that one is disabled.
    auto *summary = f.c<QPlainTextEdit>("mSummary");
    QVERIFY(summary->isReadOnly());
    QCOMPARE(summary->lineWrapMode(), QPlainTextEdit::NoWrap);
    QStringList buttons;
    for (const char *name : {"bTemplate", "bPLSQL", "bPrint", "bSave"})
        buttons << f.c<QPushButton>(name)->text();
    QCOMPARE(buttons, (QStringList{"Save Job as Template", "Save Export PL/SQL Code", "&Print", "&Save"}));
    QVERIFY(f.c<QPushButton>("bTemplate")->isEnabled());

    // Enter is Next: the mode page's check speaks.
    w.show();
    QTest::keyClick(&w, Qt::Key_Return);
    QCOMPARE(f.ui.messageTexts(), QStringList{"Export job name is not specified."});
    QCOMPARE(f.pageName(), QStringLiteral("tsMode"));
}

void tst_ExpWizardFlow::cancelAndEscape()
{
    {
        Wizard f(QStringLiteral("SCOTT"), QStringLiteral("SANDBOX-11.2"));
        f.w->bCancel()->click();
        QCOMPARE(f.w->resultMarker(), QStringLiteral("mrCancel"));
        QCOMPARE(f.w->result(), int(QDialog::Rejected));
    }
    {
        Wizard f(QStringLiteral("SCOTT"), QStringLiteral("SANDBOX-11.2"));
        f.w->show();
        QTest::keyClick(f.w.get(), Qt::Key_Escape);
        QCOMPARE(f.w->resultMarker(), QStringLiteral("mrCancel"));
    }
    {
        // Closing by the frame leaves the marker empty.
        Wizard f(QStringLiteral("SCOTT"), QStringLiteral("SANDBOX-11.2"));
        f.w->show();
        f.w->close();
        QCOMPARE(f.w->resultMarker(), QString());
    }
}

void tst_ExpWizardFlow::paths_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<ExportMode>("mode");
    QTest::addColumn<QStringList>("path");
    const QString mode = "tsMode", dir = "tsDir", compr = "tsMetaCompr", content = "tsContent", est = "tsEstimate",
                  meta = "tsMetaFilter", data = "tsDataFilter", fin = "tsFinish";
    for (const QString db : {"SANDBOX-11.2", "SANDBOX-10.1"}) {
        const bool v101 = db.endsWith("10.1");
        const QStringList tail = v101 ? QStringList{content, est, meta} : QStringList{compr, content, est, meta};
        const QByteArray tag = db.toLatin1() + ": ";
        QTest::newRow(tag + "full") << db << ExportMode::Full << QStringList{mode, dir} + tail + QStringList{fin};
        QTest::newRow(tag + "schema") << db << ExportMode::Schema
                                      << QStringList{mode, dir, "tsSchema"} + tail + QStringList{data, fin};
        QTest::newRow(tag + "table") << db << ExportMode::Table
                                     << QStringList{mode, dir, "tsTable"} + tail + QStringList{data, fin};
        QTest::newRow(tag + "tablespace")
            << db << ExportMode::Tablespace << QStringList{mode, dir, "tsTablespace"} + tail + QStringList{data, fin};
        QTest::newRow(tag + "transportable")
            << db << ExportMode::Transportable << QStringList{mode, dir, "tsTranspTbs", fin};
    }
}

// Next walks the mode's path; on the summary page Next changes nothing; Back retraces the path.
void tst_ExpWizardFlow::paths()
{
    QFETCH(QString, database);
    QFETCH(ExportMode, mode);
    QFETCH(QStringList, path);
    Wizard f(userFor(mode), database);
    QCOMPARE(f.walkToSummary(mode), path);
    QVERIFY(f.w->bBack()->isEnabled() && !f.w->bNext()->isEnabled() && f.w->bFinish()->isEnabled());

    f.w->bNextClick(); // the button is disabled there; the handler itself still changes nothing
    QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
    QVERIFY(f.w->bBack()->isEnabled() && !f.w->bNext()->isEnabled() && f.w->bFinish()->isEnabled());

    QStringList backwards{f.pageName()};
    while (f.w->bBack()->isEnabled()) {
        f.back();
        backwards.prepend(f.pageName());
    }
    QCOMPARE(backwards, path);
    QVERIFY(!f.w->bBack()->isEnabled() && f.w->bNext()->isEnabled() && !f.w->bFinish()->isEnabled());
    QCOMPARE(f.ui.messageTexts(), QStringList{});
}

// Pages keep the back link of the path they were entered on: after Back to the mode page and a
// new mode, the new path's pages lead back along it.
void tst_ExpWizardFlow::backAfterModeChange()
{
    Wizard f(QStringLiteral("SYSTEM"), QStringLiteral("SANDBOX-11.2"));
    f.walkToSummary(ExportMode::Transportable);
    f.back();
    f.back();
    f.back();
    QCOMPARE(f.pageName(), QStringLiteral("tsMode"));
    QCOMPARE(f.walkToSummary(ExportMode::Full),
             (QStringList{"tsMode", "tsDir", "tsMetaCompr", "tsContent", "tsEstimate", "tsMetaFilter", "tsFinish"}));
    f.back();
    QCOMPARE(f.pageName(), QStringLiteral("tsMetaFilter"));
    for (int i = 0; i < 4; ++i)
        f.back();
    QCOMPARE(f.pageName(), QStringLiteral("tsDir"));
}

void tst_ExpWizardFlow::checks_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<ExportMode>("mode");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    const QString v112 = "SANDBOX-11.2";
    QTest::newRow("mode: no job name") << v112 << ExportMode::Schema << "tsMode"
                                       << "job=  "
                                       << "Export job name is not specified.";
    QTest::newRow("mode: name of a table") << v112 << ExportMode::Schema << "tsMode"
                                           << "job=emp"
                                           << "Export job name is already used by another schema object.";
    QTest::newRow("dir: unknown directory") << v112 << ExportMode::Schema << "tsDir"
                                            << "dir=no_such_dir"
                                            << "Database directory specified does not exist.";
    QTest::newRow("dir: unknown link") << v112 << ExportMode::Schema << "tsDir"
                                       << "link=nowhere"
                                       << "Database link specified does not exist.";
    QTest::newRow("dir: no dump file") << v112 << ExportMode::Schema << "tsDir"
                                       << "files= "
                                       << "Dump file name is not specified.";
    QTest::newRow("dir: no log file") << v112 << ExportMode::Schema << "tsDir"
                                      << "log= "
                                      << "Log file name is not specified.";
    QTest::newRow("dir: device list") << v112 << ExportMode::Schema << "tsDir"
                                      << "device=/dev/nst0,/dev/nst1"
                                      << "You can specify only one device name and cannot specify directory name for "
                                         "the sequential device.";
    QTest::newRow("dir: two logs, none written") << v112 << ExportMode::Schema << "tsDir"
                                                 << "nolog=a.log,b.log"
                                                 << "You can specify only one log file.";
    QTest::newRow("schema: none selected") << v112 << ExportMode::Schema << "tsSchema"
                                           << "unselect"
                                           << "No schemas selected to export.";
    QTest::newRow("table: none selected") << v112 << ExportMode::Table << "tsTable"
                                          << "unselect"
                                          << "No tables selected to export.";
    QTest::newRow("tablespace: none selected") << v112 << ExportMode::Tablespace << "tsTablespace"
                                               << "unselect"
                                               << "No tablespaces selected to export.";
    QTest::newRow("transportable: none selected") << v112 << ExportMode::Transportable << "tsTranspTbs"
                                                  << "unselect"
                                                  << "No tablespaces selected to export.";
    QTest::newRow("transportable: read write")
        << v112 << ExportMode::Transportable << "tsTranspTbs"
        << "select=ARCHIVE,USERS"
        << "Unable to proceed because the tablespace \"USERS\" does not have the status \"READ ONLY\"";
    QTest::newRow("compression: no algorithm on 12.1") << "SANDBOX-12.1" << ExportMode::Schema << "tsMetaCompr"
                                                       << "algorithm="
                                                       << "Compression algorithm is not specified.";
    QTest::newRow("compression: no mode") << v112 << ExportMode::Schema << "tsMetaCompr"
                                          << "compression="
                                          << "Compression mode is not specified.";
    QTest::newRow("content: passwords differ") << v112 << ExportMode::Schema << "tsContent"
                                               << "passwords=abc,abd"
                                               << "Empty or not matching passwords are specified.";
    QTest::newRow("content: password missing") << v112 << ExportMode::Schema << "tsContent"
                                               << "passwords=,"
                                               << "Empty or not matching passwords are specified.";
    QTest::newRow("content: transparent needs none") << v112 << ExportMode::Schema << "tsContent"
                                                     << "transparent"
                                                     << "";
}

// Each check as the user meets it: the page is reached with valid input, one field is spoilt, Next
// shows the message and the page stays with its input. An empty message: Next leaves the page.
void tst_ExpWizardFlow::checks()
{
    QFETCH(QString, database);
    QFETCH(ExportMode, mode);
    QFETCH(QString, page);
    QFETCH(QString, input);
    QFETCH(QString, message);
    Wizard f(userFor(mode), database);
    f.setMode(mode);
    for (int guard = 0; f.pageName() != page && guard < 12; ++guard) {
        f.fillActivePage();
        QCOMPARE(f.next(), QStringList{});
    }
    QCOMPARE(f.pageName(), page);
    f.fillActivePage();

    const QString key = input.section('=', 0, 0);
    const QString value = input.section('=', 1);
    wizard::TDirPage *dir = f.w->dirPage();
    if (key == "job")
        f.c<QLineEdit>("eJobName")->setText(value);
    else if (key == "dir")
        dir->cbDirList()->setEditText(value);
    else if (key == "link")
        dir->cbNetworkLink()->setEditText(value);
    else if (key == "files")
        dir->eExpFile()->setText(value);
    else if (key == "log")
        dir->eLogFile()->setText(value);
    else if (key == "device") {
        dir->cbFileType()->setCurrentText("Sequential Device");
        dir->eExpFile()->setText(value);
    } else if (key == "nolog") {
        dir->cbLogFile()->setChecked(false);
        dir->eLogFile()->setText(value);
    } else if (key == "unselect") {
        for (const char *name : {"lbSelSchema", "lbSelTables", "lbSelTbs", "lbSelTransTbs"}) {
            f.list(name)->selectAll();
        }
        for (const char *name : {"bDelSchema", "bDelTable", "bDelTbs", "bDelTransTbs"})
            f.c<QPushButton>(name)->click();
    } else if (key == "select") {
        f.move("lbTransTbs", value.split(','), "bAddTransTbs");
    } else if (key == "algorithm") {
        f.combo("cbCompressionAlgorithm")->setCurrentIndex(-1);
    } else if (key == "compression") {
        f.combo("cbMetaCompression")->setCurrentIndex(-1);
    } else if (key == "passwords" || key == "transparent") {
        f.c<QCheckBox>("cbEncrypt")->setChecked(true);
        f.c<QLineEdit>("eEncPwd1")->setText(value.section(',', 0, 0));
        f.c<QLineEdit>("eEncPwd2")->setText(value.section(',', 1));
        if (key == "transparent")
            f.combo("cbEncMode")->setCurrentText("TRANSPARENT");
    }
    const QStringList shown = f.next();
    if (message.isEmpty()) {
        QCOMPARE(shown, QStringList{});
        QVERIFY(f.pageName() != page);
        return;
    }
    QCOMPARE(shown, QStringList{message});
    QCOMPARE(f.pageName(), page);
    if (key == "job")
        QCOMPARE(f.c<QLineEdit>("eJobName")->text(), value);
    if (key == "select")
        QCOMPARE(items(f.list("lbSelTransTbs")), (QStringList{"ARCHIVE", "USERS"}));
}

// SCOTT has not the role: no Full or Transportable mode, his own schema chosen with nothing else
// offered, and his own tables only.
void tst_ExpWizardFlow::userWithoutRole()
{
    Wizard f(QStringLiteral("scott"), QStringLiteral("SANDBOX-11.2"));
    QVERIFY(!f.c<QRadioButton>("rbFull")->isEnabled());
    QVERIFY(!f.c<QRadioButton>("rbTransp")->isEnabled());
    QVERIFY(f.c<QRadioButton>("rbSchema")->isChecked());
    QVERIFY(f.c<QCheckBox>("cbSchemaRecreate")->isEnabled());
    QVERIFY(!f.c<QCheckBox>("cbSchemaRecreate")->isChecked());
    QCOMPARE(f.walkToSummary(ExportMode::Schema).mid(0, 3), (QStringList{"tsMode", "tsDir", "tsSchema"}));
    while (f.pageName() != "tsSchema")
        f.back();
    QCOMPARE(items(f.list("lbSchema")), QStringList{});
    QCOMPARE(items(f.list("lbSelSchema")), QStringList{"SCOTT"});

    while (f.pageName() != "tsMode")
        f.back();
    f.setMode(ExportMode::Table);
    f.fillActivePage();
    f.next();
    f.fillActivePage();
    f.next();
    QCOMPARE(f.pageName(), QStringLiteral("tsTable"));
    QCOMPARE(items(f.combo("cbSchema")), QStringList{"SCOTT"});
    QCOMPARE(items(f.list("lbTables")),
             (QStringList{"SCOTT.BONUS", "SCOTT.DEPT", "SCOTT.EMP", "SCOTT.SALES_HIST", "SCOTT.SALGRADE"}));
    QCOMPARE(items(f.list("lbSelSchema")), QStringList{"SCOTT"});
}

// With the role every schema but Oracle's own is offered and none is chosen; double clicks move
// entries like the buttons; the lists stay sorted.
void tst_ExpWizardFlow::roleWithSchemas()
{
    Wizard f(QStringLiteral("SYSTEM"), QStringLiteral("SANDBOX-11.2"));
    QVERIFY(f.c<QRadioButton>("rbFull")->isEnabled() && f.c<QRadioButton>("rbTransp")->isEnabled());
    QVERIFY(f.c<QCheckBox>("cbSchemaRecreate")->isChecked());
    f.fillActivePage();
    f.next();
    f.fillActivePage();
    f.next();
    QCOMPARE(f.pageName(), QStringLiteral("tsSchema"));
    const QStringList available = items(f.list("lbSchema"));
    for (const char *schema : {"SCOTT", "HR", "SYSTEM", "PUMP_ADMIN"})
        QVERIFY2(available.contains(schema), schema);
    for (const char *schema : {"SYS", "XDB", "DIP", "DBSNMP", "WMSYS", "CTXSYS", "MDSYS", "EXFSYS", "ORDSYS"})
        QVERIFY2(!available.contains(schema), schema);
    QCOMPARE(items(f.list("lbSelSchema")), QStringList{});

    f.move("lbSchema", {"SCOTT", "HR"}, "bAddSchema");
    QCOMPARE(items(f.list("lbSelSchema")), (QStringList{"HR", "SCOTT"}));
    QListWidgetItem *hr = f.list("lbSelSchema")->item(0);
    highlight(f.list("lbSelSchema"), {"HR"});
    Q_EMIT f.list("lbSelSchema")->itemDoubleClicked(hr);
    QCOMPARE(items(f.list("lbSelSchema")), QStringList{"SCOTT"});
    QVERIFY(items(f.list("lbSchema")).contains("HR"));
    QCOMPARE(f.next(), QStringList{});
    QCOMPARE(f.pageName(), QStringLiteral("tsMetaCompr"));
    // Back to the page: the selection stays, the candidates are not read again.
    f.back();
    QCOMPARE(items(f.list("lbSelSchema")), QStringList{"SCOTT"});
}

// Tables come from one schema: a second schema's table is refused while the first stays chosen;
// removing a table while another schema is shown drops it instead of listing it there.
void tst_ExpWizardFlow::oneSchemaInTableMode()
{
    Wizard f(QStringLiteral("SYSTEM"), QStringLiteral("SANDBOX-11.2"));
    f.setMode(ExportMode::Table);
    f.fillActivePage();
    f.next();
    f.fillActivePage();
    f.next();
    QCOMPARE(f.pageName(), QStringLiteral("tsTable"));
    QCOMPARE(f.combo("cbSchema")->currentText(), QStringLiteral("SYSTEM"));
    QVERIFY(items(f.combo("cbSchema")).contains("SCOTT") && items(f.combo("cbSchema")).contains("HR"));

    auto choose = [&f](const QString &schema) { f.chooseSchema(schema); };
    choose("SCOTT");
    QCOMPARE(items(f.list("lbTables")),
             (QStringList{"SCOTT.BONUS", "SCOTT.DEPT", "SCOTT.EMP", "SCOTT.SALES_HIST", "SCOTT.SALGRADE"}));
    f.move("lbTables", {"SCOTT.EMP"}, "bAddTable");
    choose("HR");
    QCOMPARE(items(f.list("lbTables")), (QStringList{"HR.DEPARTMENTS", "HR.EMPLOYEES", "HR.REGIONS"}));
    f.ui.clear();
    f.move("lbTables", {"HR.REGIONS", "HR.EMPLOYEES"}, "bAddTable");
    QCOMPARE(f.ui.messageTexts(), QStringList{"You can export tables from only one schema in TABLE mode."});
    QCOMPARE(items(f.list("lbSelTables")), QStringList{"SCOTT.EMP"});
    QCOMPARE(items(f.list("lbTables")), (QStringList{"HR.DEPARTMENTS", "HR.EMPLOYEES", "HR.REGIONS"}));

    f.move("lbSelTables", {"SCOTT.EMP"}, "bDelTable");
    QCOMPARE(items(f.list("lbSelTables")), QStringList{});
    QCOMPARE(items(f.list("lbTables")), (QStringList{"HR.DEPARTMENTS", "HR.EMPLOYEES", "HR.REGIONS"}));

    // A table of the shown schema goes back to the available list; a selected table is not offered.
    f.move("lbTables", {"HR.REGIONS"}, "bAddTable");
    choose("HR");
    QCOMPARE(items(f.list("lbTables")), (QStringList{"HR.DEPARTMENTS", "HR.EMPLOYEES"}));
    f.move("lbSelTables", {"HR.REGIONS"}, "bDelTable");
    QCOMPARE(items(f.list("lbTables")), (QStringList{"HR.DEPARTMENTS", "HR.EMPLOYEES", "HR.REGIONS"}));

    // On success the tables' schema joins the schemas the data filters may address.
    f.move("lbTables", {"HR.REGIONS"}, "bAddTable");
    QCOMPARE(f.next(), QStringList{});
    QCOMPARE(items(f.list("lbSelSchema")), (QStringList{"HR", "SYSTEM"}));
}

// A mode change empties the schema and table lists and the chosen tablespaces; the transportable
// set stays.
void tst_ExpWizardFlow::modeChangeClears()
{
    Wizard f(QStringLiteral("SYSTEM"), QStringLiteral("SANDBOX-11.2"));
    f.walkToSummary(ExportMode::Tablespace);
    QCOMPARE(items(f.list("lbSelTbs")), QStringList{"USERS"});
    while (f.pageName() != "tsMode")
        f.back();
    f.walkToSummary(ExportMode::Transportable);
    QCOMPARE(items(f.list("lbSelTbs")), QStringList{});
    QCOMPARE(items(f.list("lbSelTransTbs")), QStringList{"ARCHIVE"});
    while (f.pageName() != "tsMode")
        f.back();
    f.walkToSummary(ExportMode::Table);
    QCOMPARE(items(f.list("lbSelTables")), (QStringList{"SCOTT.DEPT", "SCOTT.EMP"}));
    while (f.pageName() != "tsMode")
        f.back();
    f.setMode(ExportMode::Schema);
    for (const char *name : {"lbSchema", "lbSelSchema", "lbTables", "lbSelTables", "lbSelTbs"})
        QVERIFY2(f.list(name)->count() == 0, name);
    QCOMPARE(items(f.list("lbSelTransTbs")), QStringList{"ARCHIVE"});
    QCOMPARE(f.w->choices().transportable.selected, QStringList{"ARCHIVE"});
}

void tst_ExpWizardFlow::versionStates_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("compressions");
    QTest::addColumn<bool>("algorithm");
    QTest::addColumn<bool>("encryption"); // encryption and XML as CLOB
    QTest::addColumn<QStringList>("fileTypes");
    const QStringList two{"METADATA_ONLY", "NONE"}, four{"METADATA_ONLY", "NONE", "ALL", "DATA_ONLY"};
    const QStringList both{"Dump File", "Sequential Device"};
    QTest::newRow("10.1") << "SANDBOX-10.1" << two << false << false << QStringList{"Dump File"};
    QTest::newRow("10.2") << "SANDBOX-10.2" << two << false << false << both;
    QTest::newRow("11.2") << "SANDBOX-11.2" << four << false << true << both;
    QTest::newRow("12.1") << "SANDBOX-12.1" << four << true << true << both;
}

// What the server's version offers: compression modes and algorithm, encryption and XML as CLOB,
// the sequential device, the re-create option.
void tst_ExpWizardFlow::versionStates()
{
    QFETCH(QString, database);
    QFETCH(QStringList, compressions);
    QFETCH(bool, algorithm);
    QFETCH(bool, encryption);
    QFETCH(QStringList, fileTypes);
    Wizard f(QStringLiteral("SYSTEM"), database);
    QCOMPARE(items(f.combo("cbMetaCompression")), compressions);
    QCOMPARE(f.combo("cbMetaCompression")->currentText(), QStringLiteral("METADATA_ONLY"));
    QCOMPARE(f.combo("cbCompressionAlgorithm")->isEnabled(), algorithm);
    QCOMPARE(f.c<QCheckBox>("cbSchemaRecreate")->isEnabled(), encryption);
    QVERIFY(!f.c<QCheckBox>("cbEncrypt")->isEnabled());

    f.setMode(ExportMode::Full);
    f.c<QCheckBox>("cbEncrypt")->setChecked(true); // as a template might; the page entry decides
    while (f.pageName() != "tsContent") {
        f.fillActivePage();
        QCOMPARE(f.next(), QStringList{});
    }
    QCOMPARE(items(f.w->dirPage()->cbFileType()), fileTypes);
    QCOMPARE(items(f.combo("cbExpContent")), (QStringList{"ALL", "DATA_ONLY", "METADATA_ONLY"}));
    QCOMPARE(f.combo("cbExpContent")->currentText(), QStringLiteral("ALL"));
    QCOMPARE(f.c<QCheckBox>("cbEncrypt")->isEnabled(), encryption);
    QCOMPARE(f.c<QCheckBox>("cbXMLClob")->isEnabled(), encryption);
    QCOMPARE(f.c<QCheckBox>("cbEncrypt")->isChecked(), encryption);
    QCOMPARE(f.c<QGroupBox>("gbEncrypt")->isEnabled(), encryption);
    if (!encryption) // no password check either
        QCOMPARE(f.next(), QStringList{});
}

// Transportable mode runs with one worker: the degree goes to 1 and is locked until another mode.
void tst_ExpWizardFlow::transportableDegree()
{
    Wizard f(QStringLiteral("SYSTEM"), QStringLiteral("SANDBOX-11.2"));
    auto *degree = f.c<QSpinBox>("seDegree");
    QCOMPARE(degree->minimum(), 1);
    QCOMPARE(degree->maximum(), 128);
    degree->setValue(8);
    f.setMode(ExportMode::Transportable);
    QCOMPARE(degree->value(), 1);
    QVERIFY(!degree->isEnabled());
    QVERIFY(!f.c<QCheckBox>("cbSchemaRecreate")->isEnabled());
    f.setMode(ExportMode::Schema);
    QCOMPARE(degree->value(), 1);
    QVERIFY(degree->isEnabled());
    QVERIFY(f.c<QCheckBox>("cbSchemaRecreate")->isEnabled());
}

void tst_ExpWizardFlow::flashbackControls()
{
    Wizard f(QStringLiteral("SCOTT"), QStringLiteral("SANDBOX-11.2"));
    auto *group = f.c<QGroupBox>("gbFlashBack");
    auto *scn = f.c<QLineEdit>("seFlashScn");
    auto *time = f.c<QDateTimeEdit>("dtFlashTime");
    QVERIFY(!group->isEnabled());
    QCOMPARE(f.combo("cbFlashType")->currentText(), QStringLiteral("FLASHBACK_SCN"));
    QCOMPARE(scn->text(), QStringLiteral("1"));
    QVERIFY(!scn->isHidden() && time->isHidden());
    QCOMPARE(time->displayFormat(), exportwiz::flashbackTimeFormat);
    QVERIFY(qAbs(time->dateTime().secsTo(QDateTime::currentDateTime())) < 120);
    f.c<QCheckBox>("cbFlashBack")->click();
    QVERIFY(group->isEnabled());
    f.combo("cbFlashType")->setCurrentText("FLASHBACK_TIME");
    QVERIFY(scn->isHidden() && !time->isHidden());
    f.c<QCheckBox>("cbFlashBack")->click();
    QVERIFY(!group->isEnabled());
    // The SCN field takes whole numbers from 1 to 10^27 only.
    int pos = 0;
    QString text = "0";
    QCOMPARE(scn->validator()->validate(text, pos), QValidator::Invalid);
    text = "1" + QString(27, '0');
    QCOMPARE(scn->validator()->validate(text, pos), QValidator::Acceptable);
    text = "2" + QString(27, '0');
    QCOMPARE(scn->validator()->validate(text, pos), QValidator::Invalid);
    text = QString(27, '9');
    QCOMPARE(scn->validator()->validate(text, pos), QValidator::Acceptable);
}

// A preset directory in lower case survives the page's reload (it names a listed directory), an
// unknown one does not; the path shows once a directory is picked.
void tst_ExpWizardFlow::directoryPreset()
{
    Wizard f(QStringLiteral("SCOTT"), QStringLiteral("SANDBOX-11.2"));
    f.w->setDefaultDirectory("data_pump_dir");
    f.fillActivePage();
    f.next();
    wizard::TDirPage *dir = f.w->dirPage();
    QCOMPARE(dir->cbDirList()->currentText(), QStringLiteral("data_pump_dir"));
    QCOMPARE(dir->stDirPath()->text(), QString());
    dir->cbDirList()->setCurrentIndex(dir->cbDirList()->findText("DATA_PUMP_DIR"));
    Q_EMIT dir->cbDirList()->activated(dir->cbDirList()->currentIndex());
    QCOMPARE(dir->stDirPath()->text(), QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"));
    dir->cbDirList()->setEditText("nowhere");
    f.back();
    f.next();
    QCOMPARE(dir->cbDirList()->currentText(), QString());
}

void tst_ExpWizardFlow::catalogueErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("shownPage");
    QTest::newRow("check of the mode page") << "user_objects"
                                            << "tsMode"
                                            << "tsMode";
    QTest::newRow("entry of the schema page") << "all_users"
                                              << "tsDir"
                                              << "tsSchema";
    QTest::newRow("entry of the metadata-filter page") << "schema_export_objects"
                                                       << "tsEstimate"
                                                       << "tsMetaFilter";
    QTest::newRow("entry of the data-filter page") << "select username from all_users"
                                                   << "tsMetaFilter"
                                                   << "tsDataFilter";
}

// A catalogue error reaches the standard error box. A failing check leaves the page as it was; a
// failing entry step leaves the new page shown with the buttons as they were, and Back still works.
void tst_ExpWizardFlow::catalogueErrors()
{
    QFETCH(QString, sql);
    QFETCH(QString, page);
    QFETCH(QString, shownPage);
    db::FaultInjection::install(testsupport::idlePlan());
    Wizard f(QStringLiteral("SYSTEM"), QStringLiteral("SANDBOX-11.2"));
    while (f.pageName() != page) {
        f.fillActivePage();
        f.next();
    }
    f.fillActivePage();
    const bool back = f.w->bBack()->isEnabled();
    db::FaultPlan plan;
    plan.sqlPattern = QRegularExpression(sql);
    db::FaultInjection::install(plan);
    f.ui.clear();
    f.w->bNext()->click();
    db::FaultInjection::uninstall();
    QCOMPARE(f.ui.count("error"), 1);
    QVERIFY2(f.ui.messageTexts().constFirst().startsWith("ORA-00600"), qPrintable(f.ui.messageTexts().join('|')));
    QCOMPARE(f.pageName(), shownPage);
    QCOMPARE(f.w->bBack()->isEnabled(), back);
    QVERIFY(f.w->bNext()->isEnabled() && !f.w->bFinish()->isEnabled());
    if (shownPage != page) {
        f.back();
        QCOMPARE(f.pageName(), page);
    }
}

QTEST_MAIN(tst_ExpWizardFlow)
#include "tst_expwizardflow.moc"
