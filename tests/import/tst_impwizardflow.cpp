// The import wizard window on the practice server: the pages each mode and source passes, Back
// along the path taken, what the directory page offers and keeps, the version rules of the content
// page, the list pages (typed names, one schema per table job, lists read over the link), the mode
// change, the remap and transform lists, and the refusal of a tablespace that is not read only.
#include "ImpWizardFixture.h"

#include "import/ImportPages.h"
#include "navigator/DirListHelper.h"
#include "wizard/TDataFilterPage.h"
#include "wizard/TMetaFilterPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace imptest;
using importwiz::ImportMode;

Q_DECLARE_METATYPE(ImportMode)

class tst_ImpWizardFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pagePaths_data();
    void pagePaths();
    void backRetracesPath();
    void directoryPageKeepsPreset();
    void versionRules_data();
    void versionRules();
    void modeChangeClearsAndLocks();
    void tablePageTypedNames();
    void remapAndTransformLists();
    void transportableNeedsReadOnly();
    void partitionFilterRefused();
};

void tst_ImpWizardFlow::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_ImpWizardFlow::pagePaths_data()
{
    QTest::addColumn<ImportMode>("mode");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QStringList>("path");
    const QString mode = "tsMode", dir = "tsDir", content = "tsContent", params = "tsImpParams", net = "tsNetworkLink",
                  meta = "tsMetaFilter", data = "tsDataFilter", fin = "tsFinish";
    QTest::newRow("full, dump files") << ImportMode::Full << false << QStringList{mode, dir, content, params, fin};
    QTest::newRow("schema, dump files") << ImportMode::Schema << false
                                        << QStringList{mode, dir, "tsSchema", content, params, fin};
    QTest::newRow("table, dump files") << ImportMode::Table << false
                                       << QStringList{mode, dir, "tsTable", content, params, fin};
    QTest::newRow("tablespace, dump files")
        << ImportMode::Tablespace << false << QStringList{mode, dir, "tsTablespace", content, params, fin};
    QTest::newRow("transportable, dump files")
        << ImportMode::Transportable << false << QStringList{mode, dir, "tsTranspDatafile", fin};
    QTest::newRow("full, network") << ImportMode::Full << true
                                   << QStringList{mode, dir, content, params, net, meta, fin};
    QTest::newRow("schema, network") << ImportMode::Schema << true
                                     << QStringList{mode, dir, "tsSchema", content, params, net, meta, data, fin};
    QTest::newRow("table, network") << ImportMode::Table << true
                                    << QStringList{mode, dir, "tsTable", content, params, net, meta, data, fin};
    QTest::newRow("tablespace, network") << ImportMode::Tablespace << true
                                         << QStringList{mode, dir,  "tsTablespace", content, params,
                                                        net,  meta, data,           fin};
    QTest::newRow("transportable, network")
        << ImportMode::Transportable << true << QStringList{mode, dir, net, "tsTranspDatafile", fin};
}

// Every page filled as a user would: the pages passed on the way to the summary.
void tst_ImpWizardFlow::pagePaths()
{
    QFETCH(ImportMode, mode);
    QFETCH(bool, network);
    QFETCH(QStringList, path);
    Wizard f("SYSTEM", "SANDBOX");
    if (network)
        f.onDirPage = [&f] { f.useNetwork("REMOTE_SANDBOX"); };
    QCOMPARE(f.walkToSummary(mode), path);
    QVERIFY(f.w->bFinish()->isEnabled());
    QVERIFY(!f.w->script().create.isEmpty());
}

void tst_ImpWizardFlow::backRetracesPath()
{
    Wizard f("SYSTEM", "SANDBOX");
    QCOMPARE(f.walkToSummary(ImportMode::Transportable).constLast(), QStringLiteral("tsFinish"));
    QStringList back;
    while (f.w->bBack()->isEnabled()) {
        f.back();
        back << f.pageName();
    }
    QCOMPARE(back, (QStringList{"tsTranspDatafile", "tsDir", "tsMode"}));
}

// A file node's directory and dump file: the directory stays when it names one the user may use
// (in any letter case) and the file name until a directory is picked from the list, which offers
// that directory's files.
void tst_ImpWizardFlow::directoryPageKeepsPreset()
{
    Wizard f("SCOTT", "SANDBOX");
    f.w->presetFile("data_pump_dir", "sample.txt");
    f.fillActivePage("IMP_PRESET");
    QCOMPARE(f.next(), QStringList());
    wizard::TDirPage *page = f.w->dirPage();
    QCOMPARE(page->cbDirList()->currentText(), QStringLiteral("data_pump_dir"));
    QVERIFY(nav::InstallDirListHelper(f.session)); // as the tree does for its sessions
    QCOMPARE(page->cbImpFile()->currentText(), QStringLiteral("sample.txt"));
    QCOMPARE(page->cbImpFile()->count(), 0);
    QVERIFY(!page->cbNetworkLink()->isEnabled());

    const int index = page->cbDirList()->findText("DATA_PUMP_DIR");
    QVERIFY(index >= 0);
    page->cbDirList()->setCurrentIndex(index);
    Q_EMIT page->cbDirList()->activated(index);
    QCOMPARE(page->stDirPath()->text(), QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"));
    QCOMPARE(page->cbImpFile()->currentText(), QString());
    const QStringList files = items(page->cbImpFile());
    for (const char *name : {"sample.txt", "empty.txt", "binary.bin", "classic.dmp", "data100k.dat"})
        QVERIFY2(files.contains(name), qPrintable(files.join(',')));

    // A directory that is not there is not kept.
    Wizard g("SCOTT", "SANDBOX");
    g.w->presetFile("NO_SUCH_DIR", "x.dmp");
    g.fillActivePage("IMP_PRESET");
    g.next();
    QCOMPARE(g.w->dirPage()->cbDirList()->currentText(), QString());
    QCOMPARE(g.w->dirPage()->cbImpFile()->currentText(), QStringLiteral("x.dmp"));
}

void tst_ImpWizardFlow::versionRules_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("device");
    QTest::addColumn<bool>("later");
    QTest::newRow("10.1") << "SANDBOX-10.1" << false << false;
    QTest::newRow("10.2") << "SANDBOX-10.2" << true << false;
    QTest::newRow("11.2") << "SANDBOX-11.2" << true << true;
    QTest::newRow("12.1") << "SANDBOX-12.1" << true << true;
}

// The file types of the directory page and the 11g fields of the content page by release; the
// content page offers its lists once and keeps the user's choices.
void tst_ImpWizardFlow::versionRules()
{
    QFETCH(QString, database);
    QFETCH(bool, device);
    QFETCH(bool, later);
    Wizard f("SCOTT", database);
    f.c<QCheckBox>("cbSkipConstrErr")->setChecked(true);
    f.edit("eEncPwd")->setText("secret");
    f.fillActivePage("IMP_VERSION");
    f.next();
    QCOMPARE(items(f.combo("cbFileType")).contains("Sequential Device"), device);
    f.fillActivePage("IMP_VERSION");
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsContent"));
    QCOMPARE(items(f.combo("cbImpContent")), (QStringList{"ALL", "DATA_ONLY", "METADATA_ONLY"}));
    QCOMPARE(items(f.combo("cbTabExists")), (QStringList{"APPEND", "TRUNCATE", "SKIP", "REPLACE"}));
    QCOMPARE(f.combo("cbTabExists")->currentText(), QStringLiteral("SKIP"));
    QCOMPARE(f.c<QCheckBox>("cbSkipConstrErr")->isEnabled(), later);
    QCOMPARE(f.c<QCheckBox>("cbSkipConstrErr")->isChecked(), later);
    QCOMPARE(f.edit("eEncPwd")->isEnabled(), later);
    QCOMPARE(f.edit("eEncPwd")->text(), later ? QStringLiteral("secret") : QString());
    QCOMPARE(f.combo("cbPartOpt")->isEnabled(), later);

    f.combo("cbImpContent")->setCurrentText("DATA_ONLY");
    QCOMPARE(items(f.combo("cbTabExists")), (QStringList{"APPEND", "TRUNCATE"}));
    QCOMPARE(f.combo("cbTabExists")->currentText(), QStringLiteral("APPEND"));
    f.combo("cbTabExists")->setCurrentText("TRUNCATE");
    QCOMPARE(f.next(), QStringList());
    f.back();
    QCOMPARE(f.combo("cbImpContent")->currentText(), QStringLiteral("DATA_ONLY"));
    QCOMPARE(f.combo("cbTabExists")->currentText(), QStringLiteral("TRUNCATE"));
    // The transform types of 12.1.
    f.next();
    const QStringList transforms = items(f.combo("cbTransType"));
    QCOMPARE(transforms.size(), database == "SANDBOX-12.1" ? 9 : 4);
}

// A mode, source or link change empties the selections and filters; the transportable mode locks
// the degree at 1; Reuse Datafiles follows the full mode.
void tst_ImpWizardFlow::modeChangeClearsAndLocks()
{
    Wizard f("SYSTEM", "SANDBOX");
    f.onDirPage = [&f] { f.useNetwork("REMOTE_SANDBOX"); };
    QCOMPARE(f.walkToSummary(ImportMode::Schema).constLast(), QStringLiteral("tsFinish"));
    QCOMPARE(items(f.list("lbSelSchema")), QStringList{"SCOTT"});
    f.c<QSpinBox>("seDegree")->setValue(4);
    QVERIFY(!f.c<QCheckBox>("cbReuseDatafiles")->isEnabled());

    f.setMode(ImportMode::Transportable);
    QCOMPARE(f.list("lbSelSchema")->count(), 0);
    QCOMPARE(f.c<QSpinBox>("seDegree")->value(), 1);
    QVERIFY(!f.c<QSpinBox>("seDegree")->isEnabled());
    f.setMode(ImportMode::Full);
    QVERIFY(f.c<QSpinBox>("seDegree")->isEnabled());
    QCOMPARE(f.c<QSpinBox>("seDegree")->value(), 1);
    QVERIFY(f.c<QCheckBox>("cbReuseDatafiles")->isEnabled());

    f.setMode(ImportMode::Table);
    f.list("lbSelTables")->addItem("SCOTT.EMP");
    f.useNetwork("MAIN_SANDBOX");
    QCOMPARE(f.list("lbSelTables")->count(), 0);
    f.list("lbSelTables")->addItem("SCOTT.EMP");
    f.combo("cbSourceType")->setCurrentText(importwiz::dumpFilesSource);
    QCOMPARE(f.list("lbSelTables")->count(), 0);
    QCOMPARE(f.w->dirPage()->cbNetworkLink()->currentText(), QString());
    QVERIFY(!f.w->dirPage()->cbNetworkLink()->isEnabled());
    QVERIFY(f.w->dirPage()->cbImpFile()->isEnabled());
}

// Without a link the table page takes typed names: a name without schema is the user's, a table of
// a second schema is refused.
void tst_ImpWizardFlow::tablePageTypedNames()
{
    Wizard f("SCOTT", "SANDBOX");
    f.setMode(ImportMode::Table);
    f.fillActivePage("IMP_TYPED");
    f.next();
    f.fillActivePage("IMP_TYPED");
    f.next();
    QCOMPARE(f.pageName(), QStringLiteral("tsTable"));
    QVERIFY(!f.list("lbTables")->isVisibleTo(f.w.get()));
    QCOMPARE(f.next(), QStringList{"No tables selected to import."});
    f.type("eAddTable", "  emp ", "bAddTable");
    f.type("eAddTable", "scott.dept", "bAddTable");
    f.ui.clear();
    f.type("eAddTable", "hr.jobs", "bAddTable");
    QCOMPARE(f.ui.messageTexts(), QStringList{"You can import tables from only one schema in TABLE mode."});
    QCOMPARE(f.edit("eAddTable")->text(), QStringLiteral("hr.jobs"));
    QCOMPARE(items(f.list("lbSelTables")), (QStringList{"SCOTT.DEPT", "SCOTT.EMP"}));
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(items(f.list("lbSelSchema")), QStringList{"SCOTT"});
}

// The parameters page's lists: messages for missing fields, lines as typed in capitals, duplicates
// ignored, removal; the object types of the mode offered.
void tst_ImpWizardFlow::remapAndTransformLists()
{
    Wizard f("SYSTEM", "SANDBOX");
    QCOMPARE(f.walkToSummary(ImportMode::Schema).constLast(), QStringLiteral("tsFinish"));
    f.back();
    QCOMPARE(f.pageName(), QStringLiteral("tsImpParams"));
    QVERIFY(items(f.combo("cbRemapObjType")).contains("TABLE"));
    f.ui.clear();
    f.c<QPushButton>("addRemap")->click();
    QCOMPARE(f.ui.messageTexts(), QStringList{"Old value is not specified."});
    f.edit("eOldRemap")->setText("hr");
    f.ui.clear();
    f.c<QPushButton>("addRemap")->click();
    QCOMPARE(f.ui.messageTexts(), QStringList{"New value is not specified."});
    // Added: the fields are emptied; the same remap again: nothing changes, the fields keep it.
    for (const QString &kept : {QString(), QStringLiteral("hr")}) {
        f.edit("eOldRemap")->setText("hr");
        f.edit("eNewRemap")->setText("hr_test");
        f.combo("cbRemapObjType")->setEditText("table");
        f.c<QPushButton>("addRemap")->click();
        QCOMPARE(items(f.list("lbRemap")), QStringList{"REMAP_SCHEMA:HR->HR_TEST(TABLE)"});
        QCOMPARE(f.edit("eOldRemap")->text(), kept);
    }

    f.combo("cbTransType")->setCurrentText("PCTSPACE");
    QVERIFY(f.c<QSpinBox>("seTransVal")->isVisibleTo(f.w.get()));
    f.c<QSpinBox>("seTransVal")->setValue(70);
    f.c<QPushButton>("bAddTrans")->click();
    f.combo("cbTransType")->setCurrentText("SEGMENT_ATTRIBUTES");
    f.combo("cbTransSetting")->setCurrentText("No");
    f.c<QPushButton>("bAddTrans")->click();
    f.c<QPushButton>("bAddTrans")->click();
    QCOMPARE(items(f.list("lbTransList")), (QStringList{"PCTSPACE:70", "SEGMENT_ATTRIBUTES:No"}));
    highlight(f.list("lbTransList"), {"PCTSPACE:70"});
    f.c<QPushButton>("bDelTrans")->click();
    QCOMPARE(items(f.list("lbTransList")), QStringList{"SEGMENT_ATTRIBUTES:No"});

    f.next();
    const QStringList summary = f.c<QPlainTextEdit>("mSummary")->toPlainText().split('\n');
    QVERIFY(summary.contains("REMAP_SCHEMA:HR->HR_TEST(TABLE)"));
    QVERIFY(f.w->script().define.join('\n').contains(
        "name => 'REMAP_SCHEMA', old_value => 'HR', value => 'HR_TEST', object_type => 'TABLE'"));
    QVERIFY(f.w->script().define.join('\n').contains("name => 'SEGMENT_ATTRIBUTES', value => 0 );"));
}

// Over the link, a tablespace that is not read only (or not there) keeps the network page.
void tst_ImpWizardFlow::transportableNeedsReadOnly()
{
    Wizard f("SYSTEM", "SANDBOX");
    f.setMode(ImportMode::Transportable);
    f.fillActivePage("IMP_TTS");
    f.next();
    f.fillActivePage("IMP_TTS");
    f.useNetwork("REMOTE_SANDBOX");
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsNetworkLink"));
    QVERIFY(f.c<QGroupBox>("gbTraanspTbs")->isVisibleTo(f.w.get()));
    QCOMPARE(items(f.list("lbTransTbs")), (QStringList{"APPDATA", "ARCHIVE", "SYSAUX", "TEMP", "UNDOTBS1", "USERS"}));
    QCOMPARE(f.next(), QStringList{"No transportable tablespaces selected."});
    f.move("lbTransTbs", {"USERS", "ARCHIVE"}, "bAddTransTbs");
    QCOMPARE(f.next(),
             QStringList{"Unable to proceed because the tablespace \"USERS\" does not have the status \"READ ONLY\""});
    f.move("lbSelTransTbs", {"USERS"}, "bDelTransTbs");
    QCOMPARE(f.next(), QStringList());
    QCOMPARE(f.pageName(), QStringLiteral("tsTranspDatafile"));
    QCOMPARE(f.next(), QStringList{"No datafiles for transporable tablespaces selected."});
}

// A network import never holds a partition filter; the data filter page reads the source's users.
void tst_ImpWizardFlow::partitionFilterRefused()
{
    Wizard f("SYSTEM", "SANDBOX");
    f.onDirPage = [&f] { f.useNetwork("REMOTE_SANDBOX"); };
    QCOMPARE(f.walkToSummary(ImportMode::Schema).constLast(), QStringLiteral("tsFinish"));
    f.back();
    QCOMPARE(f.pageName(), QStringLiteral("tsDataFilter"));
    wizard::TDataFilterPage *page = f.w->dataFilterPage();
    QTreeWidget *available = page->tvDataFilters();
    available->clearSelection();
    for (QTreeWidgetItem *item : available->findItems("PARTITION_EXPR", Qt::MatchExactly))
        item->setSelected(true);
    f.ui.clear();
    page->bAddDataFilterClick();
    QCOMPARE(
        f.ui.messageTexts(),
        QStringList{"The import of table partitions is not supported when the \"Network Link\" parameter is used."});
    QVERIFY(page->filters().selected.isEmpty());
    QCOMPARE(page->filters().schemaChoices, QStringList{"SCOTT"});
}

QTEST_MAIN(tst_ImpWizardFlow)
#include "tst_impwizardflow.moc"
