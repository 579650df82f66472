// Export job templates: the summary page saves the wizard's choices, Open Export Template brings them
// back in a wizard on another database (job name, files, lists and filters kept, the directory only
// where that database has it), the restored wizard starts afresh on its first page, a job name in use
// is refused at Finish, and files that are not export templates are refused with one message.
#include "ExpWizardFixture.h"
#include "FakeShell.h"
#include "TreeFixture.h"

#include "connect/JobCatalog.h"
#include "db/PlSqlBlock.h"
#include "export/ExportCommands.h"
#include "navigator/Navigator.h"
#include "ui/Shell.h"
#include "wizard/JobTemplate.h"
#include "wizard/TDataFilterPage.h"
#include "wizard/TMetaFilterPage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTreeView>
#include <QtTest>

using namespace exptest;

namespace {

void runSql(const db::SessionPtr &session, const QString &sql)
{
    db::ParamList none;
    session->connection().execute(sql, none);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Commands : testsupport::TreeFixture {
    exportwiz::ExportCommands commands{shell, &navigator};
};

// What a restored wizard showed before the user touched it.
struct FirstLook {
    QString caption;
    QString page;
    bool back = true, next = false, finish = true;
    exportwiz::ExportChoices choices;
    QStringList compressionModes;
};

FirstLook look(TfrmExpWizard &w)
{
    FirstLook l;
    l.caption = w.windowTitle();
    l.page = w.pcPages()->currentWidget()->objectName();
    l.back = w.bBack()->isEnabled();
    l.next = w.bNext()->isEnabled();
    l.finish = w.bFinish()->isEnabled();
    l.choices = w.choices();
    l.compressionModes = items(w.control<QComboBox>("cbMetaCompression"));
    return l;
}

} // namespace

class tst_ExpTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void savedOnOneDatabaseOpensOnAnother_data();
    void savedOnOneDatabaseOpensOnAnother();
    void jobNameInUseIsRefused();
    void passwordsAreAskedAgain();
    void refusedFiles_data();
    void refusedFiles();

private:
    QTemporaryDir m_files;
};

void tst_ExpTemplates::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager", "SANDBOX-11.2");
    runSql(system, "create or replace directory TPL_ONLY_112 as '/u01/tpl/'");
    runSql(system, "grant read, write on directory TPL_ONLY_112 to scott");
}

void tst_ExpTemplates::savedOnOneDatabaseOpensOnAnother_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("directoryOnSecond");
    QTest::newRow("directory on both databases") << "DATA_PUMP_DIR"
                                                 << "DATA_PUMP_DIR";
    QTest::newRow("directory on the first only") << "TPL_ONLY_112"
                                                 << "";
}

// A table job of SYSTEM with both kinds of filter, saved on 11.2 and opened on 12.1: everything but the
// directory comes back as it was; the directory stays only when 12.1 lists it. The restored wizard
// starts on the mode page with Back and Finish off and runs to a submitted job and its monitor.
void tst_ExpTemplates::savedOnOneDatabaseOpensOnAnother()
{
    QFETCH(QString, directory);
    QFETCH(QString, directoryOnSecond);
    const QString path = m_files.filePath("table job.ejt");
    QFile::remove(path);

    exportwiz::ExportChoices saved;
    {
        Wizard f("SYSTEM", "SANDBOX-11.2");
        QCOMPARE(f.walkToSummary(ExportMode::Table, "tpl_job").constLast(), QStringLiteral("tsFinish"));
        f.w->dirPage()->cbDirList()->setEditText(directory);
        f.w->dirPage()->eExpFile()->setText("tpl_%U.dmp, tpl_extra.dmp");
        f.w->dirPage()->seFileSize()->setText("20");
        f.w->dirPage()->cbFileSize()->setCurrentText("M");
        wizard::MetadataFilters meta = f.w->metaFilterPage()->filters();
        meta.mode = "EXCLUDE";
        meta.selected = {{"INDEX", wizard::nameListKind, "PK_EMP, PK_DEPT", "Y"}};
        f.w->metaFilterPage()->setFilters(meta);
        wizard::DataFilters data = f.w->dataFilterPage()->filters();
        data.selected = {{"SUBQUERY", "Yes", "", 30, "WHERE deptno = 10", "SCOTT", "EMP"}};
        f.w->dataFilterPage()->setFilters(data);
        f.ui.fileNames = {path};
        f.c<QPushButton>("bTemplate")->click();
        QCOMPARE(f.ui.shown().size(), size_t(1));
        QCOMPARE(f.ui.shown().front().kind, QStringLiteral("save"));
        QCOMPARE(f.ui.shown().front().text, QStringLiteral("Save As Export Job Template"));
        saved = f.w->choices();
    }
    const QByteArray file = readFile(path);
    QCOMPARE(QJsonDocument::fromJson(file).object().value("kind").toString(), QStringLiteral("export"));
    QCOMPARE(exportwiz::fromJson(file), saved);

    // Opened from a directory node of a 12.1 session: the session of its top-level node is used.
    AppFixture app;
    Commands c;
    db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager", "SANDBOX-12.1");
    nav::NavNode *sessionNode = c.navigator.AddSessionNode(system);
    c.navigator.focus(nav::Navigator::childByCaption(sessionNode, "Accessible Directories"));
    app.ui.fileNames = {path};
    FirstLook first;
    QString directoryShown;
    QStringList tablesShown;
    app.ui.answerNext<TfrmExpWizard>([&](TfrmExpWizard &w) {
        first = look(w);
        for (int guard = 0; guard < 12 && !w.bFinish()->isEnabled(); ++guard) {
            w.bNext()->click();
            if (w.activePage() == exportwiz::tsDir)
                directoryShown = w.dirPage()->cbDirList()->currentText();
            if (w.activePage() == exportwiz::tsTable)
                tablesShown = items(w.control<QListWidget>("lbSelTables"));
            if (w.activePage() == exportwiz::tsDir && directoryShown.isEmpty())
                w.dirPage()->cbDirList()->setEditText("DATA_PUMP_DIR");
        }
        app.ui.yesNoAnswers = {true};
        w.bFinish()->click();
        return w.result();
    });
    c.commands.actOpenExpExecute();
    QCOMPARE(app.ui.pendingAnswers(), 0);
    QCOMPARE(app.ui.shown().front().kind, QStringLiteral("open"));
    QCOMPARE(app.ui.shown().front().text, QStringLiteral("Open Export Job Template File"));

    QCOMPARE(first.caption, QStringLiteral("Oracle Data Pump Export Wizard :: SYSTEM@SANDBOX-12.1"));
    QCOMPARE(first.page, QStringLiteral("tsMode"));
    QVERIFY(!first.back);
    QVERIFY(first.next);
    QVERIFY(!first.finish);
    QCOMPARE(first.choices.mode, ExportMode::Table);
    QCOMPARE(first.choices.jobName, QStringLiteral("tpl_job"));
    QCOMPARE(first.choices.files.fileNames, saved.files.fileNames);
    QCOMPARE(first.choices.files.size, qint64(20));
    QCOMPARE(first.choices.files.sizeUnit, QStringLiteral("M"));
    QCOMPARE(first.choices.files.logFile, saved.files.logFile);
    QCOMPARE(first.choices.tables, saved.tables);
    QCOMPARE(first.choices.metadataFilters.selected, saved.metadataFilters.selected);
    QCOMPARE(first.choices.metadataFilters.mode, QStringLiteral("EXCLUDE"));
    QCOMPARE(first.choices.dataFilters, saved.dataFilters);
    // 11g and later list each compression mode once.
    QCOMPARE(first.compressionModes, exportwiz::compressionModes());
    QCOMPARE(directoryShown, directoryOnSecond);
    QCOMPARE(tablesShown, saved.tables.selected);

    QCOMPARE(c.shell.monitorRequests.size(), 1);
    QCOMPARE(c.shell.monitorRequests.constFirst().captionSuffix, QStringLiteral(" (EXPORT)"));
    QCOMPARE(c.shell.monitorRequests.constFirst().jobName, QStringLiteral("TPL_JOB"));
    QCOMPARE(conn::JobState(system, "SYSTEM", "TPL_JOB"), QStringLiteral("EXECUTING"));
    // The template file stays as it was.
    QCOMPARE(readFile(path), file);
    db::PlSqlBlock stop(system, "declare h number; begin h := dbms_datapump.attach('TPL_JOB', 'SYSTEM'); "
                                "dbms_datapump.stop_job(h, 1, 0); end;");
    stop.execute();
}

// A template of a job that still runs opens; its name is refused (the running job's master table
// carries it) until it is changed on the first page, and then the job is submitted.
void tst_ExpTemplates::jobNameInUseIsRefused()
{
    const QString path = m_files.filePath("in_use.ejt");
    Wizard f("SCOTT", "SANDBOX-11.2");
    QCOMPARE(f.walkToSummary(ExportMode::Schema, "busy_job").constLast(), QStringLiteral("tsFinish"));
    f.ui.fileNames = {path};
    f.c<QPushButton>("bTemplate")->click();
    f.ui.yesNoAnswers = {true};
    f.w->bFinish()->click();
    QCOMPARE(f.w->resultMarker(), QStringLiteral("mrOK"));

    Commands c;
    nav::NavNode *sessionNode = c.navigator.AddSessionNode(f.session);
    c.navigator.focus(sessionNode);
    f.ui.clear();
    f.ui.fileNames = {path};
    QStringList refused, afterRename;
    f.ui.answerNext<TfrmExpWizard>([&](TfrmExpWizard &w) {
        f.ui.clear();
        w.bNext()->click();
        refused = f.ui.messageTexts();
        f.ui.clear();
        w.control<QLineEdit>("eJobName")->setText("busy_job_2");
        for (int guard = 0; guard < 12 && !w.bFinish()->isEnabled(); ++guard) {
            w.bNext()->click();
            if (w.activePage() == exportwiz::tsDir) { // the files of the running job are taken too
                w.dirPage()->eExpFile()->setText("busy_job_2.dmp");
                w.dirPage()->eLogFile()->setText("busy_job_2.log");
            }
        }
        f.ui.yesNoAnswers = {true};
        w.bFinish()->click();
        afterRename = f.ui.messageTexts();
        return w.result();
    });
    c.commands.actOpenExpExecute();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QCOMPARE(refused, QStringList{"Export job name is already used by another schema object."});
    QCOMPARE(afterRename, QStringList{exportwiz::submitQuestion});
    QCOMPARE(c.shell.monitorRequests.constLast().jobName, QStringLiteral("BUSY_JOB_2"));
    QCOMPARE(conn::JobState(f.session, "SCOTT", "BUSY_JOB_2"), QStringLiteral("EXECUTING"));
}

// Passwords never go into a template; a restored encrypted export asks for them on its content page.
void tst_ExpTemplates::passwordsAreAskedAgain()
{
    const QString path = m_files.filePath("encrypted.ejt");
    Wizard f("SCOTT", "SANDBOX-11.2");
    QCOMPARE(f.walkToSummary(ExportMode::Schema, "enc_job").constLast(), QStringLiteral("tsFinish"));
    f.c<QCheckBox>("cbEncrypt")->setChecked(true);
    f.c<QLineEdit>("eEncPwd1")->setText("Secret#1");
    f.c<QLineEdit>("eEncPwd2")->setText("Secret#1");
    f.ui.fileNames = {path};
    f.c<QPushButton>("bTemplate")->click();
    QVERIFY(!readFile(path).contains("Secret#1"));

    Commands c;
    c.navigator.focus(c.navigator.AddSessionNode(f.session));
    f.ui.clear();
    f.ui.fileNames = {path};
    QStringList onContentPage;
    bool encrypted = false;
    QString password = "?";
    f.ui.answerNext<TfrmExpWizard>([&](TfrmExpWizard &w) {
        for (int guard = 0; guard < 12 && w.activePage() != exportwiz::tsContent; ++guard)
            w.bNext()->click();
        encrypted = w.control<QCheckBox>("cbEncrypt")->isChecked();
        password = w.control<QLineEdit>("eEncPwd1")->text();
        f.ui.clear();
        w.bNext()->click();
        onContentPage = f.ui.messageTexts();
        return int(QDialog::Rejected);
    });
    c.commands.actOpenExpExecute();
    QVERIFY(encrypted);
    QCOMPARE(password, QString());
    QCOMPARE(onContentPage, QStringList{"Empty or not matching passwords are specified."});
}

void tst_ExpTemplates::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    const QByteArray valid = exportwiz::toJson(exportwiz::ExportChoices{});
    QByteArray newer = valid;
    newer.replace("\"format\": 1", "\"format\": 2");
    QByteArray older = valid;
    older.replace("\"format\": 1", "\"format\": 0");
    QTest::newRow("no such file") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("\x01\x02 binary \xff\xfe");
    QTest::newRow("cut short") << valid.left(valid.size() / 2);
    QTest::newRow("import template") << QByteArray("{\"kind\": \"import\", \"format\": 1}");
    QTest::newRow("newer format") << newer;
    QTest::newRow("format before the first") << older;
    QTest::newRow("value of the wrong type") << QByteArray("{\"kind\": \"export\", \"format\": 1, \"degree\": \"x\"}");
}

// Files that are not export templates give "Unable to read template file." and open no wizard.
void tst_ExpTemplates::refusedFiles()
{
    QFETCH(QByteArray, content);
    const QString path = m_files.filePath("refused.ejt");
    QFile::remove(path);
    if (!content.isEmpty())
        writeFile(path, content);
    AppFixture app;
    Commands c;
    c.navigator.focus(c.navigator.AddSessionNode(sandboxtest::logon("SCOTT", "tiger", "SANDBOX-11.2")));
    app.ui.fileNames = {path};
    c.commands.actOpenExpExecute();
    QCOMPARE(app.ui.count("dialog"), 0);
    QCOMPARE(app.ui.messageTexts(), QStringList{wizard::templateUnreadableMessage});
    // Without a focused node the command does nothing, not even ask for a file.
    app.ui.clear();
    c.tree.setCurrentIndex(QModelIndex());
    c.commands.actOpenExpExecute();
    QVERIFY(app.ui.shown().empty());
}

QTEST_MAIN(tst_ExpTemplates)
#include "tst_exptemplates.moc"
