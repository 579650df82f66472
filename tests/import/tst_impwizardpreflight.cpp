// The pre-flight checks of the import wizard's Finish on the practice server: a failed check (a
// schema remapped to another user's by SCOTT, who has no full role; a dump file that is not there)
// shows the list with Close only, asks nothing and creates no job; a warning (a quota nearly used)
// lets the user continue and the job runs; when every check passes only the usual question comes.
#include "ImpWizardFixture.h"

#include "connect/JobCatalog.h"
#include "db/PlSqlBlock.h"
#include "sandbox/datapump/DataPump.h"
#include "wizard/TfrmPreflight.h"

#include <QPlainTextEdit>
#include <QtTest>

using namespace imptest;

namespace {

const QString database = QStringLiteral("SANDBOX-11.2");

void run(const db::SessionPtr &s, const QString &sql)
{
    db::ParamList none;
    s->connection().execute(sql, none);
}

db::SessionPtr system()
{
    return sandboxtest::logon("SYSTEM", "manager", database);
}

QStringList scottJobs()
{
    return sandboxtest::rows(sandboxtest::logon("SCOTT", "tiger", database),
                             "select job_name, state from user_datapump_jobs order by job_name");
}

} // namespace

class tst_ImpWizardPreflight : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void finish_data();
    void finish();
};

void tst_ImpWizardPreflight::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    system()->disconnect();
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    // SCOTT's DEPT in a dump file of SCOTT's.
    db::PlSqlBlock b(sandboxtest::logon("SCOTT", "tiger", database),
                     "declare hd number; begin\n"
                     "  hd := dbms_datapump.open('EXPORT', 'SCHEMA');\n"
                     "  dbms_datapump.add_file(hd, 'pf_scott.dmp', 'DATA_PUMP_DIR', NULL, 1, 1);\n"
                     "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;");
    b.execute();
}

void tst_ImpWizardPreflight::cleanup()
{
    run(system(), "alter user scott quota unlimited on users");
}

void tst_ImpWizardPreflight::finish_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("dumpFile");
    QTest::addColumn<QString>("remapTo");   // REMAP_SCHEMA of SCOTT; "" for none
    QTest::addColumn<bool>("smallQuota");   // SCOTT's quota on USERS set to 512 KB first
    QTest::addColumn<QString>("notPassed"); // the line that did not pass: "what|outcome|reason"; "" for none

    QTest::newRow("into another schema without the role")
        << "PF_REMAP"
        << "pf_scott.dmp"
        << "hr" << false
        << "Schema HR|Failed|Only a user with IMP_FULL_DATABASE may import into another schema (ORA-31631).";
    QTest::newRow("dump file missing")
        << "PF_MISSING"
        << "pf_missing.dmp"
        << "" << false << "Dump file DATA_PUMP_DIR:pf_missing.dmp|Failed|Not found: the job would stop with ORA-31640.";
    QTest::newRow("quota nearly used, continued")
        << "PF_QUOTA"
        << "pf_scott.dmp"
        << "" << true << "Space for the master table|Warning|Only 512 KB of quota left in USERS.";
    QTest::newRow("every check passes") << "PF_ALL_PASS"
                                        << "pf_scott.dmp"
                                        << "" << false << "";
}

void tst_ImpWizardPreflight::finish()
{
    QFETCH(QString, job);
    QFETCH(QString, dumpFile);
    QFETCH(QString, remapTo);
    QFETCH(bool, smallQuota);
    QFETCH(QString, notPassed);
    if (smallQuota)
        run(system(), "alter user scott quota 512k on users");

    Wizard f("SCOTT", database);
    f.onDirPage = [&] { f.w->dirPage()->cbImpFile()->setEditText(dumpFile); };
    f.setMode(ImportMode::Schema);
    for (int guard = 0; guard < importwiz::pageCount && f.page() != importwiz::tsFinish; ++guard) {
        f.fillActivePage(job);
        if (f.page() == importwiz::tsImpParams && !remapTo.isEmpty()) {
            f.combo("cbRemapType")->setCurrentText("REMAP_SCHEMA");
            f.edit("eOldRemap")->setText("scott");
            f.edit("eNewRemap")->setText(remapTo);
            f.c<QPushButton>("addRemap")->click();
        }
        QCOMPARE(f.next(), QStringList());
    }
    QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
    const QString summary = f.c<QPlainTextEdit>("mSummary")->toPlainText();

    const bool failed = notPassed.contains("|Failed|");
    QStringList shownNotPassed, buttons;
    if (!notPassed.isEmpty())
        f.ui.answerNext<wizard::TfrmPreflight>([&](wizard::TfrmPreflight &d) {
            for (const wizard::CheckLine &l : d.lines())
                if (l.outcome != wizard::Outcome::Pass)
                    shownNotPassed << l.what + '|' + wizard::TfrmPreflight::outcomeText(l.outcome) + '|' + l.reason;
            if (d.bContinue())
                buttons << d.bContinue()->text();
            buttons << d.bClose()->text();
            (failed ? d.bClose() : d.bContinue())->click();
            return d.result();
        });
    f.ui.clear();
    f.ui.yesNoAnswers = {true};
    f.w->bFinish()->click();
    QCOMPARE(f.ui.pendingAnswers(), 0);
    QCOMPARE(shownNotPassed, notPassed.isEmpty() ? QStringList() : QStringList{notPassed});
    if (!notPassed.isEmpty())
        QCOMPARE(buttons, failed ? QStringList{"Close"} : QStringList({"Continue", "Cancel"}));
    QCOMPARE(f.ui.count("dialog"), notPassed.isEmpty() ? 0 : 1);

    if (!failed) {
        QCOMPARE(f.ui.messageTexts(), QStringList{importwiz::submitQuestion});
        QCOMPARE(f.w->resultMarker(), QStringLiteral("mrOK"));
        QVERIFY(f.w->jobHandle() > 0);
        QCOMPARE(conn::JobState(f.session, "SCOTT", job), QStringLiteral("UNDEFINED")); // ran to its end
    } else {
        QCOMPARE(f.ui.messageTexts(), QStringList());
        QCOMPARE(f.w->jobHandle(), -1.0);
        QVERIFY(!conn::JobExists(f.session, "SCOTT", job));
        QCOMPARE(scottJobs(), QStringList());
        QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
        QCOMPARE(f.c<QPlainTextEdit>("mSummary")->toPlainText(), summary);
        QVERIFY(f.w->bFinish()->isEnabled());
    }
}

QTEST_MAIN(tst_ImpWizardPreflight)
#include "tst_impwizardpreflight.moc"
