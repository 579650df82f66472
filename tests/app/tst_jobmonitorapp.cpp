// Job monitors in the main window on the practice server: opened from a job node (command and
// double click) once per job, opened by the export wizard after a submission, a job removed from the
// main window through its monitor and gone from the tree after a refresh, and disconnecting closing
// the session's monitors.
#include "../connect/ConnectFixture.h"
#include "SandboxTestSupport.h"

#include "connect/JobCatalog.h"
#include "db/PlSqlBlock.h"
#include "export/ExportSubmit.h"
#include "export/TfrmExpWizard.h"
#include "monitor/JobServices.h"
#include "monitor/TfrmOraJob.h"
#include "navigator/Navigator.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "wizard/TDirPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace app;
using monitor::TfrmOraJob;
using nav::NavNode;

namespace {

QList<TfrmOraJob *> monitors(const TfrmMain &w)
{
    QList<TfrmOraJob *> out;
    for (QWidget *child : w.childWindows())
        if (auto *m = qobject_cast<TfrmOraJob *>(child))
            out << m;
    return out;
}

void startExport(const QString &job)
{
    const db::SessionPtr s = sandboxtest::logon("SCOTT", "tiger");
    db::PlSqlBlock b(s, "declare hd number; begin\n"
                        "  hd := dbms_datapump.open('EXPORT', 'SCHEMA', NULL, :job);\n"
                        "  dbms_datapump.add_file(hd, :job || '.dmp', 'DATA_PUMP_DIR');\n"
                        "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
    b.param("job").setString(job);
    b.execute();
}

NavNode *jobNode(NavNode *session, const QString &job)
{
    NavNode *group = session->child(0);
    for (int i = 0; i < group->childCount(); ++i)
        if (group->child(i)->as<nav::TPumpNode>() && group->child(i)->as<nav::TPumpNode>()->JobName == job)
            return group->child(i);
    return nullptr;
}

} // namespace

class tst_JobMonitorApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fromTheTree();
    void fromTheWizard();
    void fromATemplate();
    void disconnectClosesMonitors();
};

void tst_JobMonitorApp::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    sandbox::Clock::set(QDateTime::currentDateTimeUtc());
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 600);
}

void tst_JobMonitorApp::fromTheTree()
{
    startExport("TREE_JOB");
    ConnectFixture f;
    TfrmMain w;
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    NavNode *job = jobNode(s, "TREE_JOB");
    QVERIFY(job);
    w.navigator()->focus(job);
    w.navigator()->tvMainDblClick(job);
    QCOMPARE(monitors(w).size(), 1);
    TfrmOraJob *m = monitors(w).first();
    QCOMPARE(m->windowTitle(), QString("Oracle Data Pump Job Properties :: SCOTT.TREE_JOB (EXPORT) :: SCOTT@SANDBOX"));
    QVERIFY(qobject_cast<QMdiSubWindow *>(m->parentWidget()));
    QVERIFY(m->jobHandle() > 0);
    // The command again: the open monitor comes forward, no second one opens.
    w.action("actOpenJob")->trigger();
    QCOMPARE(monitors(w).size(), 1);
    QCOMPARE(f.ui.messageTexts(), QStringList());

    // Remove from the main window: one question, the job goes through its monitor, which closes.
    f.ui.yesNoAnswers = {true};
    w.navigator()->focus(jobNode(w.navigator()->SessionNodes().back(), "TREE_JOB"));
    w.action("actDelJob")->trigger();
    QCOMPARE(f.ui.messageTexts(),
             (QStringList{"Are you sure?", "The job \"TREE_JOB\" has been successfully removed."}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(monitors(w).isEmpty());
    w.action("actRefresh")->trigger();
    QVERIFY(!jobNode(w.navigator()->SessionNodes().back(), "TREE_JOB"));

    // A job not open yet: Remove opens its monitor, removes the job and closes the monitor.
    startExport("SECOND_JOB");
    w.action("actRefresh")->trigger();
    f.ui.clear();
    f.ui.yesNoAnswers = {true};
    w.navigator()->focus(jobNode(w.navigator()->SessionNodes().back(), "SECOND_JOB"));
    w.action("actDelJob")->trigger();
    QCOMPARE(f.ui.messageTexts(),
             (QStringList{"Are you sure?", "The job \"SECOND_JOB\" has been successfully removed."}));
    QVERIFY(!conn::JobExists(sandboxtest::logon("SCOTT", "tiger"), "SCOTT", "SECOND_JOB"));
    // Declined: nothing opens.
    startExport("KEPT_JOB");
    w.action("actRefresh")->trigger();
    f.ui.clear();
    w.navigator()->focus(jobNode(w.navigator()->SessionNodes().back(), "KEPT_JOB"));
    w.action("actDelJob")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{"Are you sure?"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(monitors(w).isEmpty());
}

void tst_JobMonitorApp::fromTheWizard()
{
    ConnectFixture f;
    TfrmMain w;
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    w.navigator()->focus(s);
    f.ui.answerNext<exportwiz::TfrmExpWizard>([&](exportwiz::TfrmExpWizard &wizard) {
        wizard.control<QLineEdit>("eJobName")->setText("wizard_job");
        wizard.bNext()->click();
        wizard.dirPage()->cbDirList()->setEditText("DATA_PUMP_DIR");
        wizard.dirPage()->eExpFile()->setText("wizard_job.dmp");
        wizard.dirPage()->cbLogFile()->setChecked(false);
        for (int guard = 0; guard < 12 && !wizard.bFinish()->isEnabled(); ++guard)
            wizard.bNext()->click();
        f.ui.yesNoAnswers = {true};
        wizard.bFinish()->click();
        return wizard.result();
    });
    w.action("actNewExpJob")->trigger();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QCOMPARE(monitors(w).size(), 1);
    TfrmOraJob *m = monitors(w).first();
    QCOMPARE(m->jobName(), QString("WIZARD_JOB"));
    QVERIFY(m->jobHandle() > 0);
    // No log file: no log page and no log button.
    QVERIFY(!m->actViewLog()->isVisible());
    QCOMPARE(m->pages()->indexOf(m->logFilePage()), -1);
    m->close();
}

// File > Open Export Template (Ctrl+E) on a template saved by the wizard's summary page: the restored
// wizard submits the job and its monitor opens in the main window.
void tst_JobMonitorApp::fromATemplate()
{
    ConnectFixture f;
    TfrmMain w;
    QCOMPARE(w.action("actOpenExp")->shortcut(), QKeySequence("Ctrl+E"));
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    w.navigator()->focus(s);
    QTemporaryDir files;
    const QString path = files.filePath("nightly.ejt");
    f.ui.answerNext<exportwiz::TfrmExpWizard>([&](exportwiz::TfrmExpWizard &wizard) {
        wizard.control<QLineEdit>("eJobName")->setText("from_template");
        wizard.bNext()->click();
        wizard.dirPage()->cbDirList()->setEditText("DATA_PUMP_DIR");
        wizard.dirPage()->eExpFile()->setText("from_template.dmp");
        wizard.dirPage()->eLogFile()->setText("from_template.log");
        for (int guard = 0; guard < 12 && !wizard.bFinish()->isEnabled(); ++guard)
            wizard.bNext()->click();
        if (wizard.activePage() != exportwiz::tsFinish)
            return int(QDialog::Rejected);
        f.ui.fileNames = {path};
        wizard.control<QPushButton>("bTemplate")->click();
        return int(QDialog::Rejected); // cancelled: only the template is kept
    });
    w.action("actNewExpJob")->trigger();
    QVERIFY(QFile::exists(path));
    QVERIFY(monitors(w).isEmpty());

    f.ui.fileNames = {path};
    f.ui.answerNext<exportwiz::TfrmExpWizard>([&](exportwiz::TfrmExpWizard &wizard) {
        for (int guard = 0; guard < 12 && !wizard.bFinish()->isEnabled(); ++guard)
            wizard.bNext()->click();
        f.ui.yesNoAnswers = {true};
        wizard.bFinish()->click();
        return wizard.result();
    });
    w.action("actOpenExp")->trigger();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QCOMPARE(monitors(w).size(), 1);
    QCOMPARE(monitors(w).first()->jobName(), QString("FROM_TEMPLATE"));
    QVERIFY(monitors(w).first()->windowTitle().contains("SCOTT.FROM_TEMPLATE (EXPORT)"));
    monitors(w).first()->close();
}

void tst_JobMonitorApp::disconnectClosesMonitors()
{
    startExport("WATCHED_JOB");
    ConnectFixture f;
    TfrmMain w;
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    w.navigator()->focus(jobNode(s, "WATCHED_JOB"));
    w.action("actOpenJob")->trigger();
    QCOMPARE(monitors(w).size(), 1);
    w.navigator()->focus(s);
    f.ui.yesNoAnswers = {true, true, true};
    w.action("actDisc")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(monitors(w).isEmpty());
    // Detached on close: another session of the same user may attach.
    const db::SessionPtr other = sandboxtest::logon("SCOTT", "tiger");
    db::PlSqlBlock b(other, "begin dbms_datapump.stop_job(dbms_datapump.attach('WATCHED_JOB'), 1, 0); end;");
    b.execute();
}

QTEST_MAIN(tst_JobMonitorApp)
#include "tst_jobmonitorapp.moc"
