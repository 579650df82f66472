// The job history in the main window: a job submitted from the export wizard is kept with its script
// and job file, its monitor adds what it saw of the end, View > Job History lists it with search, shows
// its script and messages, writes the list as CSV and opens the job again in its wizard on the open
// session of its user and database.
#include "../connect/ConnectFixture.h"
#include "SandboxTestSupport.h"

#include "app/JobHistoryCommands.h"
#include "app/TfrmJobHistory.h"
#include "app/TfrmMain.h"
#include "export/TfrmExpWizard.h"
#include "history/JobHistory.h"
#include "monitor/TfrmOraJob.h"
#include "navigator/Navigator.h"
#include "sandbox/Clock.h"
#include "sandbox/datapump/DataPump.h"
#include "wizard/TDirPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace app;

class tst_JobHistoryApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void submittedFollowedListedAndReopened();
};

void tst_JobHistoryApp::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    sandbox::Clock::set(QDateTime::currentDateTimeUtc());
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 30);
}

void tst_JobHistoryApp::submittedFollowedListedAndReopened()
{
    ConnectFixture f;
    TfrmMain w;
    f.answerDialog("scott", "tiger", "SANDBOX");
    w.action("actConn")->trigger();
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));
    w.navigator()->focus(w.navigator()->SessionNodes().front());

    QStringList script;
    QByteArray choices;
    f.ui.answerNext<exportwiz::TfrmExpWizard>([&](exportwiz::TfrmExpWizard &wizard) {
        wizard.control<QLineEdit>("eJobName")->setText("hist_job");
        wizard.bNext()->click();
        wizard.dirPage()->cbDirList()->setEditText("DATA_PUMP_DIR");
        wizard.dirPage()->eExpFile()->setText("hist_job.dmp");
        wizard.dirPage()->cbLogFile()->setChecked(false);
        for (int guard = 0; guard < 12 && !wizard.bFinish()->isEnabled(); ++guard)
            wizard.bNext()->click();
        f.ui.yesNoAnswers = {true};
        wizard.bFinish()->click();
        script = wizard.script().script;
        choices = exportwiz::toJson(wizard.choices());
        return wizard.result();
    });
    w.action("actNewExpJob")->trigger();
    QCOMPARE(f.ui.pendingAnswers(), 0);

    // Kept at once, with the script as saved (no password) and the job file.
    QList<history::HistoryEntry> kept = history::JobHistory().entries();
    QCOMPARE(kept.size(), qsizetype(1));
    QCOMPARE(kept.constFirst().jobName, QString("HIST_JOB"));
    QCOMPARE(kept.constFirst().user + '@' + kept.constFirst().database, QString("scott@SANDBOX"));
    QCOMPARE(kept.constFirst().operation + ' ' + kept.constFirst().mode, QString("EXPORT SCHEMA"));
    QCOMPARE(kept.constFirst().script, script.join('\n'));
    QCOMPARE(kept.constFirst().choices.toUtf8(), choices);
    QCOMPARE(kept.constFirst().source, QString("wizard"));
    QVERIFY(kept.constFirst().finalState.isEmpty());

    // The monitor follows the job to its end and adds what it saw.
    QList<monitor::TfrmOraJob *> monitors;
    for (QWidget *child : w.childWindows())
        if (auto *m = qobject_cast<monitor::TfrmOraJob *>(child))
            monitors << m;
    QCOMPARE(monitors.size(), 1);
    sandbox::Clock::advance(10'000);
    monitors.first()->bbRefreshClick();
    sandbox::Clock::advance(60'000);
    f.ui.clear();
    monitors.first()->bbRefreshClick();
    QCOMPARE(f.ui.messageTexts().size(), 1); // the job has left the job views
    kept = history::JobHistory().entries();
    QCOMPARE(kept.constFirst().finalState, QString("ENDED"));
    QVERIFY(kept.constFirst().runSeconds() >= 0);
    QVERIFY2(kept.constFirst().messages.contains("\nProcessing object type SCHEMA_EXPORT/TABLE/TABLE_DATA\n"),
             qPrintable(kept.constFirst().messages));
    monitors.first()->close();

    // View > Job History: search, the script, CSV, and Open in Wizard.
    QTemporaryDir files;
    const QString csv = files.filePath("history.csv");
    QStringList shownAll, shownNone, shownByName;
    QString scriptShown, messagesShown;
    f.ui.answerNext<TfrmJobHistory>([&](TfrmJobHistory &h) {
        for (const history::HistoryEntry &e : h.shownEntries())
            shownAll << e.jobName;
        h.eSearch()->setText("no such job");
        for (const history::HistoryEntry &e : h.shownEntries())
            shownNone << e.jobName;
        h.eSearch()->setText("hist_");
        for (const history::HistoryEntry &e : h.shownEntries())
            shownByName << e.jobName;
        h.selectRow(0);
        scriptShown = h.mScript()->toPlainText();
        messagesShown = h.mMessages()->toPlainText();
        f.ui.fileNames = {csv};
        h.bExportClick();
        h.bOpenClick();
        return h.result();
    });
    QString reopenedName;
    bool reopenedBack = true;
    f.ui.answerNext<exportwiz::TfrmExpWizard>([&](exportwiz::TfrmExpWizard &wizard) {
        reopenedName = wizard.control<QLineEdit>("eJobName")->text();
        reopenedBack = wizard.bBack()->isEnabled();
        return int(QDialog::Rejected);
    });
    f.ui.clear();
    w.action("actJobHistory")->trigger();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QCOMPARE(shownAll, QStringList{"HIST_JOB"});
    QCOMPARE(shownNone, QStringList());
    QCOMPARE(shownByName, QStringList{"HIST_JOB"});
    QCOMPARE(scriptShown, script.join('\n'));
    QCOMPARE(messagesShown, kept.constFirst().messages);
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), history::toCsv(kept));
    QCOMPARE(reopenedName, QString("hist_job"));
    QVERIFY(!reopenedBack);
    QVERIFY(f.ui.messageTexts().isEmpty());
}

QTEST_MAIN(tst_JobHistoryApp)
#include "tst_jobhistoryapp.moc"
