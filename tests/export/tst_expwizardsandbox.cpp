// Export jobs end to end on the practice server, defined and submitted through the wizard window:
// one job per mode on each Data Pump release the sandbox plays, run to completion, with its dump
// file and log in the directory; an estimate-only job writes no dump; and Create New Export Job
// from the navigation tree, which presets the directory, captions the wizard and leads to the job.
#include "ExpWizardFixture.h"
#include "FakeShell.h"

#include "connect/JobCatalog.h"
#include "export/ExportCommands.h"
#include "navigator/Navigator.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/Shell.h"

#include <QFile>
#include <QTreeView>
#include <QtTest>

using namespace exptest;
using exportwiz::ExportMode;

Q_DECLARE_METATYPE(ExportMode)

namespace {

// The real file behind a file of DATA_PUMP_DIR on a database of the practice server.
QString dumpDirFile(const db::SessionPtr &s, const QString &database, const QString &file)
{
    const QString path = db::Query::scalar(
        s, QStringLiteral("select directory_path from all_directories where directory_name = 'DATA_PUMP_DIR'"));
    return sandbox::SandboxPaths::hostPath(database, path + file, path.contains(QLatin1Char('\\')));
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class tst_ExpWizardSandbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void exportPerMode_data();
    void exportPerMode();
    void estimateOnly();
    void openFromTree_data();
    void openFromTree();
    void nothingToOpen();
};

void tst_ExpWizardSandbox::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    // Jobs end inside START_JOB; the setting lives in the database folder, made by the first logon.
    for (const QString db : {"SANDBOX", "SANDBOX-10.1", "SANDBOX-10.2", "SANDBOX-11.2", "SANDBOX-12.1"}) {
        sandboxtest::logon("SYSTEM", "manager", db)->disconnect();
        sandbox::DataPumpJobs::setJobSeconds(db, 0);
    }
}

void tst_ExpWizardSandbox::exportPerMode_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<ExportMode>("mode");
    for (const QString db : {"SANDBOX-10.1", "SANDBOX-10.2", "SANDBOX-11.2", "SANDBOX-12.1"})
        for (ExportMode m : {ExportMode::Full, ExportMode::Schema, ExportMode::Table, ExportMode::Tablespace,
                             ExportMode::Transportable})
            QTest::newRow(qPrintable(db + ": " + exportwiz::JobModeWord(m))) << db << m;
}

// Every page filled as a user would, Finish confirmed: the job is created, runs to its end and
// leaves the views; its dump file and its log are in DATA_PUMP_DIR and the log says it completed.
void tst_ExpWizardSandbox::exportPerMode()
{
    QFETCH(QString, database);
    QFETCH(ExportMode, mode);
    Wizard f(userFor(mode), database);
    const QString job =
        QStringLiteral("WIZ_%1_%2").arg(exportwiz::JobModeWord(mode).left(6), database.right(4).remove('.'));
    QCOMPARE(f.walkToSummary(mode, job).constLast(), QStringLiteral("tsFinish"));
    f.ui.clear();
    f.ui.yesNoAnswers = {true};
    f.w->bFinish()->click();
    QCOMPARE(f.ui.messageTexts().join(" | "), exportwiz::submitQuestion);
    QCOMPARE(f.w->resultMarker(), QStringLiteral("mrOK"));
    QCOMPARE(f.w->result(), int(QDialog::Accepted));
    QVERIFY(f.w->jobHandle() > 0);
    QCOMPARE(f.w->jobName(), job);

    QCOMPARE(conn::JobState(f.session, f.session->userName(), job), QStringLiteral("UNDEFINED"));
    const QString log = readAll(dumpDirFile(f.session, database, job.toLower() + ".log"));
    QVERIFY2(log.contains(QStringLiteral("Job \"%1\".\"%2\" successfully completed").arg(userFor(mode), job)),
             qPrintable(log));
    QVERIFY(QFileInfo(dumpDirFile(f.session, database, job.toLower() + ".dmp")).size() > 0);
}

void tst_ExpWizardSandbox::estimateOnly()
{
    Wizard f(QStringLiteral("SCOTT"), QStringLiteral("SANDBOX-11.2"));
    f.combo("cbEstimateMode")->setCurrentText("Yes");
    f.combo("cbEstType")->setCurrentText("STATISTICS");
    QCOMPARE(f.walkToSummary(ExportMode::Schema, "WIZ_ESTIMATE").constLast(), QStringLiteral("tsFinish"));
    f.ui.yesNoAnswers = {true};
    f.w->bFinish()->click();
    QCOMPARE(f.w->resultMarker(), QStringLiteral("mrOK"));
    const QString log = readAll(dumpDirFile(f.session, "SANDBOX-11.2", "wiz_estimate.log"));
    QVERIFY2(log.contains("successfully completed"), qPrintable(log));
    QVERIFY(!QFileInfo::exists(dumpDirFile(f.session, "SANDBOX-11.2", "wiz_estimate.dmp")));
}

void tst_ExpWizardSandbox::openFromTree_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("directory");
    QTest::newRow("session") << "session"
                             << "";
    QTest::newRow("job group") << "group"
                               << "";
    QTest::newRow("directory") << "directory"
                               << "DATA_PUMP_DIR";
    QTest::newRow("file") << "file"
                          << "DATA_PUMP_DIR";
}

// The command on a tree node: the wizard on the node's session with its caption (and a directory
// node's directory), then, once the job is submitted, the monitor asked for and the job's node
// focused. The job runs long enough here to be seen in the tree.
void tst_ExpWizardSandbox::openFromTree()
{
    QFETCH(QString, node);
    QFETCH(QString, directory);
    AppFixture f;
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 600);
    const auto fast = qScopeGuard([] { sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 0); });
    testsupport::FakeShell shell;
    QTreeView tree;
    nav::Navigator navigator(shell, &tree, {});
    ui::setShell(&shell);
    const auto noShell = qScopeGuard([] { ui::setShell(nullptr); });
    shell.onRefresh = [&navigator](bool) { navigator.RefreshTree(); };
    exportwiz::ExportCommands commands(shell, &navigator);
    db::SessionPtr scott = sandboxtest::logon("scott", "tiger", "sandbox");
    nav::NavNode *sessionNode = navigator.AddSessionNode(scott);
    nav::NavNode *target = sessionNode;
    if (node == "group")
        target = nav::Navigator::childByCaption(sessionNode, "scott datapump jobs");
    else if (node == "directory" || node == "file") {
        nav::NavNode *dirs = nav::Navigator::childByCaption(sessionNode, "Accessible Directories");
        for (int i = 0; dirs && i < dirs->childCount(); ++i)
            if (dirs->child(i)->as<nav::TDirNode>() && dirs->child(i)->as<nav::TDirNode>()->DirName == directory)
                target = dirs->child(i);
        if (node == "file") {
            navigator.tvMainExpanded(target); // lists the directory's files
            target = target->childCount() > 0 && target->child(0)->as<nav::TFileNode>() ? target->child(0) : nullptr;
        }
    }
    QVERIFY(target && target != (node == "session" ? nullptr : sessionNode));
    navigator.focus(target);

    const QString job = QStringLiteral("TREE_") + node.toUpper();
    QString caption, presetDirectory;
    f.ui.answerNext<TfrmExpWizard>([&](TfrmExpWizard &w) {
        caption = w.windowTitle();
        presetDirectory = w.dirPage()->cbDirList()->currentText();
        w.control<QLineEdit>("eJobName")->setText(job.toLower());
        w.bNext()->click();
        w.dirPage()->cbDirList()->setEditText("DATA_PUMP_DIR");
        w.dirPage()->eExpFile()->setText(job + ".dmp");
        w.dirPage()->cbLogFile()->setChecked(false);
        for (int guard = 0; guard < 12 && !w.bFinish()->isEnabled(); ++guard)
            w.bNext()->click();
        f.ui.yesNoAnswers = {true};
        w.bFinish()->click();
        return w.result();
    });
    commands.actNewExpJobExecute();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QCOMPARE(caption, QStringLiteral("Oracle Data Pump Export Wizard :: SCOTT@SANDBOX"));
    QCOMPARE(presetDirectory, directory);
    QCOMPARE(f.ui.messageTexts(), QStringList{exportwiz::submitQuestion});

    QCOMPARE(shell.monitorRequests.size(), 1);
    const testsupport::FakeShell::MonitorRequest &m = shell.monitorRequests.constFirst();
    QCOMPARE(m.session, scott);
    QCOMPARE(m.owner, QStringLiteral("SCOTT"));
    QCOMPARE(m.captionSuffix, QStringLiteral(" (EXPORT)"));
    QCOMPARE(m.jobName, job);
    QVERIFY(m.jobHandle > 0);
    QVERIFY(shell.refreshRequests.contains(true));
    nav::NavNode *focused = navigator.focusedNode();
    QVERIFY(focused && focused->as<nav::TPumpNode>());
    QCOMPARE(focused->as<nav::TPumpNode>()->JobName, job);
    QCOMPARE(conn::JobState(scott, "SCOTT", job), QStringLiteral("EXECUTING"));
}

// Nodes that give the wizard no session open nothing: no focus, the directories group.
void tst_ExpWizardSandbox::nothingToOpen()
{
    AppFixture f;
    testsupport::FakeShell shell;
    QTreeView tree;
    nav::Navigator navigator(shell, &tree, {});
    exportwiz::ExportCommands commands(shell, &navigator);
    nav::NavNode *sessionNode = navigator.AddSessionNode(sandboxtest::logon("scott", "tiger", "sandbox"));
    tree.setCurrentIndex(QModelIndex());
    QCOMPARE(navigator.focusedNode(), nullptr);
    commands.actNewExpJobExecute();
    navigator.focus(nav::Navigator::childByCaption(sessionNode, "Accessible Directories"));
    QVERIFY(navigator.focusedNode());
    commands.actNewExpJobExecute();
    QCOMPARE(f.ui.shown().size(), size_t(0));
    QVERIFY(shell.monitorRequests.isEmpty());
}

QTEST_MAIN(tst_ExpWizardSandbox)
#include "tst_expwizardsandbox.moc"
