// The grant script shipped in the SQL folder holds the grants the job-creation message asks for:
// section A, run for a new account on the practice server, lets that account export its schema.
#include "SandboxTestSupport.h"
#include "db/Script.h"
#include "export/ExportSubmit.h"
#include "sandbox/datapump/DataPump.h"
#include "ui/Paths.h"
#include "ui/RecordingInteraction.h"

#include <QtTest>

using namespace exportwiz;

class tst_GrantScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void messageNamesTheGrants();
    void sectionALetsAnAccountExport();

private:
    static QString script()
    {
        QFile f(ui::programFolder() + QStringLiteral("/SQL/Grant.sql"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The statements of section A, for the account and directory given.
    static QStringList sectionA(const QString &user, const QString &directory)
    {
        QString text = script();
        text = text.mid(text.indexOf("\n", text.indexOf("-- Section A")));
        text = text.left(text.indexOf("-- Section B"));
        text.replace(QRegularExpression("\\bscott\\b"), user).replace("my_dump_dir", directory);
        // Comment lines dropped, the statements are what is left, each ended by ";".
        QStringList code;
        for (const QString &line : text.split('\n'))
            if (!line.trimmed().startsWith("--"))
                code << line;
        QStringList statements;
        for (const QString &statement : code.join('\n').split(';', Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                statements << statement.simplified();
        return statements;
    }
    ui::RecordingInteraction m_ui;
};

void tst_GrantScript::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    ui::setInteraction(&m_ui);
}

void tst_GrantScript::messageNamesTheGrants()
{
    QVERIFY2(!script().isEmpty(), qPrintable(ui::programFolder()));
    const QString message = createFailedMessage("PUMPER", "ORA-01031: insufficient privileges");
    QVERIFY(message.contains("CREATE SESSION, CREATE TABLE , CREATE PROCEDURE, UNLIMITED TABLESPACE"));
    QVERIFY(message.contains("GRANT.SQL script in the SQL subfolder"));
    const QStringList statements = sectionA("pumper", "pump_dir");
    QVERIFY(statements.contains("grant create session, create table, create procedure to pumper"));
    QVERIFY(statements.contains("grant unlimited tablespace to pumper"));
    QVERIFY(statements.contains("grant read, write on directory pump_dir to pumper"));
}

void tst_GrantScript::sectionALetsAnAccountExport()
{
    const QString database = "SANDBOX-11.2";
    sandbox::DataPumpJobs::setJobSeconds(database, 0);
    const db::SessionPtr system = sandboxtest::logon("system", "manager", database);
    db::Script(system, "create user pumper identified by pumper;\n"
                       "create or replace directory pump_dir as '/u01/app/oracle/admin/orcl/dpdump';")
        .execute();

    ExportChoices c;
    c.jobName = "PUMPER_SELF";
    c.schemas.selected = {"PUMPER"};
    c.files.directory = "PUMP_DIR";
    c.files.fileNames = "self.dmp";
    c.files.logFile = "self.log";
    c.content = "ALL";
    const ExportScript job = BuildJobScript(c, SessionFacts{"pumper", "11.2.", false});

    // Without the grants the account cannot even log on; with only a logon the job cannot be created.
    db::Script(system, "grant create session to pumper;").execute();
    db::SessionPtr pumper = sandboxtest::logon("pumper", "pumper", database);
    QVERIFY(!SubmitJob(pumper, job, c.jobName, nullptr, QString()).ok);
    QVERIFY(m_ui.messageTexts().last().startsWith("Unable to create Oracle Data Pump job."));
    pumper->disconnect();

    for (const QString &statement : sectionA("pumper", "pump_dir")) {
        // The optional Java role exists only where the database has Java.
        if (statement.contains("javauserpriv"))
            continue;
        db::Script(system, statement + ";").execute();
    }
    // The practice databases have revoked EXECUTE on DBMS_DATAPUMP from PUBLIC, the case the
    // script's optional grant is for.
    const QString optional = "-- grant execute on sys.dbms_datapump to scott;";
    QVERIFY(script().contains(optional));
    db::Script(system, QString(optional).remove("-- ").replace("scott", "pumper")).execute();
    pumper = sandboxtest::logon("pumper", "pumper", database);
    const int told = m_ui.messageTexts().size();
    const SubmitOutcome outcome = SubmitJob(pumper, job, c.jobName, nullptr, QString());
    QVERIFY2(outcome.ok, qPrintable(m_ui.messageTexts().join("\n---\n")));
    QCOMPARE(m_ui.messageTexts().size(), told);
    QCOMPARE(sandboxtest::rows(system, "select count(*) from dba_datapump_jobs where owner_name = 'PUMPER'"),
             QStringList{"0"});
}

QTEST_MAIN(tst_GrantScript)
#include "tst_grantscript.moc"
