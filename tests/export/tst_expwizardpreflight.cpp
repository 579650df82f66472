// The pre-flight checks of the export wizard's Finish on the practice server: a failed check (a
// dump file that is there already, a directory SCOTT may only read) shows the list with Close only,
// asks nothing and creates no job, the wizard staying on its summary; a warning (a quota nearly
// used) lets the user continue to the usual question and the job runs, or cancel; when every check
// passes only the usual question comes.
#include "ExpWizardFixture.h"

#include "connect/JobCatalog.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "wizard/TfrmPreflight.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QtTest>

using namespace exptest;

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

// The real file behind a server file of a directory object.
QString hostFile(const QString &directory, const QString &file)
{
    const QString path = db::Query::scalar(system(),
                                           "select directory_path from dba_directories where "
                                           "directory_name = :d",
                                           {{"d", directory}});
    return sandbox::SandboxPaths::hostPath(database, path + file, path.contains(QLatin1Char('\\')));
}

QStringList scottJobs()
{
    return sandboxtest::rows(sandboxtest::logon("SCOTT", "tiger", database),
                             "select job_name, state from user_datapump_jobs order by job_name");
}

QString outcomeOf(const wizard::CheckLine &line)
{
    return wizard::TfrmPreflight::outcomeText(line.outcome);
}

} // namespace

class tst_ExpWizardPreflight : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void finish_data();
    void finish();
};

void tst_ExpWizardPreflight::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    const db::SessionPtr s = system();
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    // A directory SCOTT may read but not write.
    run(s, "create directory ro_dir as '/u01/app/oracle/ro_dir/'");
    run(s, "grant read on directory ro_dir to scott");
}

void tst_ExpWizardPreflight::cleanup()
{
    run(system(), "alter user scott quota unlimited on users");
}

void tst_ExpWizardPreflight::finish_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("setup");     // what the test arranges first
    QTest::addColumn<QString>("directory"); // of the dump and log files
    QTest::addColumn<QString>("answer");    // to the list: "close", "continue", "cancel"; "" when none comes
    QTest::addColumn<QString>("notPassed"); // the line that did not pass: "what|outcome|reason"
    QTest::addColumn<bool>("submitted");

    QTest::newRow("dump file already there")
        << "PF_THERE"
        << "dump there"
        << "DATA_PUMP_DIR"
        << "close"
        << "Dump file DATA_PUMP_DIR:pf_there.dmp|Failed|Already exists: the job would stop with ORA-31641 and "
           "ORA-27038, as the wizard does not overwrite dump files."
        << false;
    QTest::newRow("directory without WRITE")
        << "PF_RO_DIR"
        << ""
        << "RO_DIR"
        << "close"
        << "Directory RO_DIR|Failed|No WRITE privilege: the job writes dump files and the log file there." << false;
    QTest::newRow("quota nearly used, continued")
        << "PF_QUOTA_GO"
        << "small quota"
        << "DATA_PUMP_DIR"
        << "continue"
        << "Space for the master table|Warning|Only 512 KB of quota left in USERS." << true;
    QTest::newRow("quota nearly used, cancelled")
        << "PF_QUOTA_CANCEL"
        << "small quota"
        << "DATA_PUMP_DIR"
        << "cancel"
        << "Space for the master table|Warning|Only 512 KB of quota left in USERS." << false;
    QTest::newRow("every check passes") << "PF_ALL_PASS"
                                        << ""
                                        << "DATA_PUMP_DIR"
                                        << ""
                                        << "" << true;
}

void tst_ExpWizardPreflight::finish()
{
    QFETCH(QString, job);
    QFETCH(QString, setup);
    QFETCH(QString, directory);
    QFETCH(QString, answer);
    QFETCH(QString, notPassed);
    QFETCH(bool, submitted);
    const QString dumpFile = job.toLower() + ".dmp";
    if (setup == "dump there") {
        QFile there(hostFile("DATA_PUMP_DIR", dumpFile));
        QVERIFY(QDir().mkpath(QFileInfo(there).absolutePath()));
        QVERIFY(there.open(QIODevice::WriteOnly));
        there.write(QByteArray(4096, '\0'));
    }
    if (setup == "small quota")
        run(system(), "alter user scott quota 512k on users");

    Wizard f("SCOTT", database);
    f.setMode(ExportMode::Schema);
    for (int guard = 0; guard < exportwiz::pageCount && f.page() != exportwiz::tsFinish; ++guard) {
        f.fillActivePage(job);
        if (f.page() == exportwiz::tsDir)
            f.w->dirPage()->cbDirList()->setEditText(directory);
        QCOMPARE(f.next(), QStringList());
    }
    QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
    const QString summary = f.c<QPlainTextEdit>("mSummary")->toPlainText();

    QList<wizard::CheckLine> lines;
    QStringList buttons;
    if (!answer.isEmpty())
        f.ui.answerNext<wizard::TfrmPreflight>([&](wizard::TfrmPreflight &d) {
            lines = d.lines();
            if (d.bContinue())
                buttons << d.bContinue()->text();
            buttons << d.bClose()->text();
            (answer == "continue" ? d.bContinue() : d.bClose())->click();
            return d.result();
        });
    f.ui.clear();
    f.ui.yesNoAnswers = {true};
    f.w->bFinish()->click();
    QCOMPARE(f.ui.pendingAnswers(), 0);

    // The list shows every check; the one that did not pass with its reason, the others passed.
    QStringList shownNotPassed;
    for (const wizard::CheckLine &l : lines)
        if (l.outcome != wizard::Outcome::Pass)
            shownNotPassed << l.what + '|' + outcomeOf(l) + '|' + l.reason;
    QCOMPARE(shownNotPassed, notPassed.isEmpty() ? QStringList() : QStringList{notPassed});
    if (!answer.isEmpty()) {
        QVERIFY(lines.size() >= 4); // directory, dump file, job name, space at least
        QCOMPARE(buttons, notPassed.contains("|Failed|") ? QStringList{"Close"} : QStringList({"Continue", "Cancel"}));
    }
    QCOMPARE(f.ui.count("dialog"), answer.isEmpty() ? 0 : 1);

    if (submitted) {
        QCOMPARE(f.ui.messageTexts(), QStringList{exportwiz::submitQuestion});
        QCOMPARE(f.w->resultMarker(), QStringLiteral("mrOK"));
        QVERIFY(f.w->jobHandle() > 0);
        QFile log(hostFile(directory, job.toLower() + ".log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("successfully completed"));
    } else {
        // Nothing asked, nothing created; the wizard keeps its summary and everything entered.
        QCOMPARE(f.ui.messageTexts(), QStringList());
        QCOMPARE(f.w->jobHandle(), -1.0);
        QVERIFY(!conn::JobExists(f.session, "SCOTT", job));
        QCOMPARE(scottJobs(), QStringList());
        QCOMPARE(f.pageName(), QStringLiteral("tsFinish"));
        QVERIFY(f.w->result() != QDialog::Accepted);
        QCOMPARE(f.c<QPlainTextEdit>("mSummary")->toPlainText(), summary);
        QCOMPARE(f.c<QLineEdit>("eJobName")->text(), job);
        QVERIFY(f.w->bFinish()->isEnabled());
    }
}

QTEST_MAIN(tst_ExpWizardPreflight)
#include "tst_expwizardpreflight.moc"
