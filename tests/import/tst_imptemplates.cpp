// Import job templates: an import job with remaps, a transform and a decryption password saved on
// 11.2 and opened on 12.1 keeps everything but the password, which the content page asks for before
// the job runs and the rows arrive; templates of the other wizard and damaged files are refused.
#include "FakeShell.h"
#include "TreeFixture.h"
#include "ImpWizardFixture.h"

#include "db/PlSqlBlock.h"
#include "import/ImportCommands.h"
#include "import/ImportPages.h"
#include "navigator/Navigator.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/Shell.h"
#include "wizard/JobTemplate.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTreeView>
#include <QtTest>

using namespace imptest;

namespace {

// An encrypted export of SCOTT.DEPT into DATA_PUMP_DIR, run to its end (jobs end inside START_JOB here).
void exportDept(const db::SessionPtr &s, const QString &file, const QString &password)
{
    db::PlSqlBlock b(s, QStringLiteral("declare hd number;\nbegin\n"
                                       "  hd := dbms_datapump.open('EXPORT', 'TABLE');\n"
                                       "  dbms_datapump.add_file(hd, '%1', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                                       "  dbms_datapump.metadata_filter(hd, 'SCHEMA_EXPR', 'IN (''SCOTT'')');\n"
                                       "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT''');\n"
                                       "  dbms_datapump.set_parameter(hd, 'ENCRYPTION', 'ALL');\n"
                                       "  dbms_datapump.set_parameter(hd, 'ENCRYPTION_PASSWORD', '%2');\n"
                                       "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;")
                            .arg(file, password));
    b.execute();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Commands : testsupport::TreeFixture {
    importwiz::ImportCommands commands{shell, &navigator};
};

} // namespace

class tst_ImpTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void savedOnOneDatabaseRunsOnAnother();
    void refusedFiles_data();
    void refusedFiles();

private:
    QTemporaryDir m_files;
};

void tst_ImpTemplates::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    for (const QString db : {"SANDBOX-11.2", "SANDBOX-12.1"}) {
        sandboxtest::logon("SYSTEM", "manager", db)->disconnect();
        sandbox::DataPumpJobs::setJobSeconds(db, 0);
    }
}

void tst_ImpTemplates::savedOnOneDatabaseRunsOnAnother()
{
    const QString path = m_files.filePath("dept.ijt");
    importwiz::ImportChoices saved;
    {
        Wizard f("SYSTEM", "SANDBOX-11.2");
        QCOMPARE(f.walkToSummary(ImportMode::Table, "tpl_imp").constLast(), QStringLiteral("tsFinish"));
        f.combo("cbRemapType")->setCurrentText("REMAP_SCHEMA");
        f.edit("eOldRemap")->setText("SCOTT");
        f.edit("eNewRemap")->setText("TPL_COPY");
        f.c<QPushButton>("addRemap")->click();
        f.combo("cbTransType")->setCurrentText("SEGMENT_ATTRIBUTES");
        f.combo("cbTransSetting")->setCurrentText("No");
        f.c<QPushButton>("bAddTrans")->click();
        f.edit("eEncPwd")->setText("Dept#Key");
        f.ui.clear();
        f.ui.fileNames = {path};
        f.c<QPushButton>("bTemplate")->click();
        QCOMPARE(f.ui.texts(), QStringList{"Save As Import Job Template"});
        saved = f.w->choices();
    }
    const QByteArray file = readFile(path);
    QVERIFY(!file.contains("Dept#Key"));
    const QJsonObject json = QJsonDocument::fromJson(file).object();
    QCOMPARE(json.value("kind").toString(), QStringLiteral("import"));
    QVERIFY(json.value("content").toObject().value("passwordNeeded").toBool());

    AppFixture app;
    Commands c;
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager", "SANDBOX-12.1");
    exportDept(system, "tpl_imp.dmp", "Dept#Key");
    db::ParamList none;
    system->connection().execute("create user tpl_copy identified by copy quota unlimited on users", none);
    nav::NavNode *sessionNode = c.navigator.AddSessionNode(system);
    c.navigator.focus(nav::Navigator::childByCaption(sessionNode, "Accessible Directories"));
    app.ui.fileNames = {path};
    QString caption, page;
    bool back = true, finish = true;
    importwiz::ImportChoices restored;
    QStringList remapLines, transformLines, onContentPage;
    app.ui.answerNext<importwiz::TfrmImpWizard>([&](importwiz::TfrmImpWizard &w) {
        caption = w.windowTitle();
        page = w.pcPages()->currentWidget()->objectName();
        back = w.bBack()->isEnabled();
        finish = w.bFinish()->isEnabled();
        restored = w.choices();
        remapLines = items(w.control<QListWidget>("lbRemap"));
        transformLines = items(w.control<QListWidget>("lbTransList"));
        for (int guard = 0; guard < 12 && w.activePage() != importwiz::tsContent; ++guard)
            w.bNext()->click();
        app.ui.clear();
        w.bNext()->click(); // the password is wanted
        onContentPage = app.ui.messageTexts();
        w.control<QLineEdit>("eEncPwd")->setText("Dept#Key");
        for (int guard = 0; guard < 12 && !w.bFinish()->isEnabled(); ++guard)
            w.bNext()->click();
        app.ui.yesNoAnswers = {true};
        w.bFinish()->click();
        return w.result();
    });
    c.commands.actOpenImpExecute();
    QCOMPARE(app.ui.pendingAnswers(), 0);
    QCOMPARE(caption, QStringLiteral("Oracle Data Pump Import Wizard :: SYSTEM@SANDBOX-12.1"));
    QCOMPARE(page, QStringLiteral("tsMode"));
    QVERIFY(!back);
    QVERIFY(!finish);
    QCOMPARE(restored.jobName, QStringLiteral("tpl_imp"));
    QCOMPARE(restored.mode, ImportMode::Table);
    QCOMPARE(restored.files, saved.files);
    QCOMPARE(restored.tables, saved.tables);
    QCOMPARE(remapLines, QStringList{"REMAP_SCHEMA:SCOTT->TPL_COPY"});
    QCOMPARE(transformLines, QStringList{"SEGMENT_ATTRIBUTES:No"});
    QVERIFY(restored.password.isEmpty());
    QCOMPARE(onContentPage, QStringList{importwiz::passwordNeededMessage});

    QCOMPARE(c.shell.monitorRequests.size(), 1);
    QCOMPARE(c.shell.monitorRequests.constFirst().captionSuffix, QStringLiteral(" (IMPORT)"));
    QCOMPARE(c.shell.monitorRequests.constFirst().jobName, QStringLiteral("TPL_IMP"));
    QCOMPARE(sandboxtest::rows(system, "select * from tpl_copy.dept order by deptno"),
             sandboxtest::rows(system, "select * from scott.dept order by deptno"));
    QVERIFY(!sandboxtest::rows(system, "select * from tpl_copy.dept").isEmpty());
}

void tst_ImpTemplates::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("export template") << QByteArray("{\"kind\": \"export\", \"format\": 1}");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("password in the file")
        << QByteArray("{\"kind\": \"import\", \"format\": 1, \"content\": {\"password\": \"x\"}}");
    QTest::newRow("unknown key") << QByteArray("{\"kind\": \"import\", \"format\": 1, \"stuff\": 1}");
}

// Opening an export template (or a damaged file) with the import command gives the one message and
// no wizard.
void tst_ImpTemplates::refusedFiles()
{
    QFETCH(QByteArray, content);
    const QString path = m_files.filePath("refused.ijt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    AppFixture app;
    Commands c;
    c.navigator.focus(c.navigator.AddSessionNode(sandboxtest::logon("SCOTT", "tiger", "SANDBOX-11.2")));
    app.ui.fileNames = {path};
    c.commands.actOpenImpExecute();
    QCOMPARE(app.ui.count("dialog"), 0);
    QCOMPARE(app.ui.texts(), (QStringList{"Open Import Job Template File", wizard::templateUnreadableMessage}));
}

QTEST_MAIN(tst_ImpTemplates)
#include "tst_imptemplates.moc"
