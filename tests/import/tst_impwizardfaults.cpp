// The import wizard's Finish under injected faults: call 1, 2, 3 ... of the submission fails in turn (a server error,
// then a session that dies) until a run reaches no fault. Every run either submits the job or shows
// the one message that belongs to the failed step, keeps the wizard open with its input and leaves
// no job defined on the server; a clean Finish afterwards submits the job. A fault met by the
// pre-flight checks that come first leaves the user a warning to continue past.
#include "ImpWizardFixture.h"
#include "FaultLoop.h"

#include "db/FaultInjection.h"
#include "db/PlSqlBlock.h"
#include "sandbox/datapump/DataPump.h"
#include "wizard/TfrmPreflight.h"

#include <QPlainTextEdit>
#include <QtTest>

using namespace imptest;

namespace {

const QString database = QStringLiteral("SANDBOX-11.2");

// The jobs of SCOTT in the job view, read on a session of its own.
QStringList scottJobs()
{
    return sandboxtest::rows(sandboxtest::logon("SCOTT", "tiger", database),
                             "select job_name, state from user_datapump_jobs order by job_name");
}

// The privilege message of a failed creation block, for SCOTT and the injected error.
QString privilegeMessage(const QString &error)
{
    const QChar cr(13);
    return QStringLiteral("Unable to create Oracle Data Pump job. The possible cause could be that the user \"SCOTT\" "
                          "has no required privileges granted DIRECTLY. Please, grant the following privileges "
                          "directly (not through a role):")
           + cr
           + "CREATE SESSION, CREATE TABLE , CREATE PROCEDURE, UNLIMITED TABLESPACE or tablespace quotas for "
             "appropriate tablespaces. You must also ensure that you granted READ and WRITE privileges on any "
             "directory object."
           + cr + "You can review GRANT.SQL script in the SQL subfolder to see how to perform grants." + cr
           + "Additional information:" + cr + error;
}

} // namespace

class tst_ImpWizardFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void finishUnderFaults_data();
    void finishUnderFaults();
};

void tst_ImpWizardFaults::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    sandboxtest::logon("SYSTEM", "manager", database)->disconnect();
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    // The dump file the imports read: SCOTT's DEPT.
    db::PlSqlBlock b(sandboxtest::logon("SCOTT", "tiger", database),
                     "declare hd number; begin\n"
                     "  hd := dbms_datapump.open('EXPORT', 'TABLE');\n"
                     "  dbms_datapump.add_file(hd, 'fault_dept.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                     "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT''');\n"
                     "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
    b.execute();
}

void tst_ImpWizardFaults::cleanup()
{
    db::FaultInjection::uninstall();
}

void tst_ImpWizardFaults::finishUnderFaults_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("server error") << int(db::FaultPlan::Kind::Error);
    QTest::newRow("dead session") << int(db::FaultPlan::Kind::DeadSession);
}

void tst_ImpWizardFaults::finishUnderFaults()
{
    QFETCH(int, kind);
    const bool dead = kind == int(db::FaultPlan::Kind::DeadSession);
    int failedRuns = 0;
    const int runs = testsupport::faultLoop([&](testsupport::FaultRun &run) {
        db::FaultInjection::install(testsupport::idlePlan());
        Wizard f("SCOTT", database);
        const QString job = QStringLiteral("FAULT_%1_%2").arg(dead ? "DEAD" : "ERR").arg(run.call);
        f.onDirPage = [&f] { f.w->dirPage()->cbImpFile()->setEditText("fault_dept.dmp"); };
        QCOMPARE(f.walkToSummary(ImportMode::Table, job).constLast(), QStringLiteral("tsFinish"));
        const QString summary = f.c<QPlainTextEdit>("mSummary")->toPlainText();
        // A check the fault kept from answering is a warning; the user goes on to the submission.
        f.ui.answerEvery<wizard::TfrmPreflight>([](wizard::TfrmPreflight &d) {
            if (!d.bContinue())
                return int(QDialog::Rejected);
            d.bContinue()->click();
            return d.result();
        });
        f.ui.clear();
        f.ui.yesNoAnswers = {true};
        run.install(db::FaultPlan::Kind(kind));
        f.w->bFinish()->click();
        run.noteFault();
        db::FaultInjection::uninstall();
        const QString context = run.context();
        const QStringList shown = f.ui.messageTexts();
        QVERIFY2(!shown.isEmpty() && shown.constFirst() == importwiz::submitQuestion, qPrintable(context));
        const QStringList told = shown.mid(1);

        if (f.w->resultMarker() == QLatin1String("mrOK")) {
            // A fault the submission passes over (the existence check's, the detach after the start),
            // or one a pre-flight check met: the job ran to its end (SKIP: the table is there) and is gone from the view.
            QVERIFY2(told.isEmpty(), qPrintable(context + ": " + told.join(" | ")));
            QCOMPARE(scottJobs(), QStringList{});
            return;
        }
        ++failedRuns;
        QVERIFY2(run.faulted, qPrintable(context));
        // One message, and the one of the failed step: the privilege message when the job could not
        // be created, else the explained Data Pump error; both carry the server's text.
        QVERIFY2(told.size() == 1, qPrintable(context + ": " + told.join(" | ")));
        const QString fault = dead ? QStringLiteral("ORA-0311") : QStringLiteral("ORA-00600");
        QVERIFY2(told.constFirst().contains(fault), qPrintable(context + ": " + told.constFirst()));
        if (told.constFirst().startsWith("Unable to create Oracle Data Pump job.")) {
            // Line by line: the break between the parts is the message box's.
            static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
            const QStringList expected = privilegeMessage(QString()).split(lineBreak);
            QCOMPARE(told.constFirst().split(lineBreak).mid(0, expected.size() - 1),
                     expected.mid(0, expected.size() - 1));
        }
        // The wizard stays on its summary with everything entered.
        QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
        QCOMPARE(f.c<QLineEdit>("eJobName")->text(), job);
        QCOMPARE(f.c<QPlainTextEdit>("mSummary")->toPlainText(), summary);
        QVERIFY(f.w->bFinish()->isEnabled());
        // Nothing is left defined on the server: a job created on a session that then died went with
        // the session.
        QVERIFY2(scottJobs().filter(job).isEmpty(), qPrintable(context + ": " + scottJobs().join(" ")));

        // Finish again without a fault: the job goes. A dead session is connected again first, as
        // the user reconnects.
        if (dead) {
            f.session->disconnect();
            f.session->connect();
        }
        f.ui.clear();
        f.ui.yesNoAnswers = {true};
        f.w->bFinish()->click();
        QVERIFY2(f.ui.messageTexts() == QStringList{importwiz::submitQuestion},
                 qPrintable(context + ": " + f.ui.messageTexts().join(" | ")));
        QCOMPARE(f.w->resultMarker(), QStringLiteral("mrOK"));
        QCOMPARE(scottJobs(), QStringList{});
    });
    QVERIFY(runs > 1);
    QVERIFY(failedRuns > 0);
}

QTEST_MAIN(tst_ImpWizardFaults)
#include "tst_impwizardfaults.moc"
