// The job history file: entries kept and completed by value, the newest open entry of a job completed,
// files that are not a history (or one of a newer version) set aside with a message and a new history
// started, and the CSV form with its quoting.
#include "AppFixture.h"

#include "history/JobHistory.h"
#include "sandbox/storage/SqliteDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using history::HistoryEntry;
using history::JobHistory;
using history::JobOutcome;

namespace {

HistoryEntry submitted(const QString &job, const QString &database = "SANDBOX")
{
    HistoryEntry e;
    e.submitted = QDateTime(QDate(2026, 12, 13), QTime(8, 15, 30));
    e.user = "scott";
    e.database = database;
    e.operation = "EXPORT";
    e.mode = "SCHEMA";
    e.jobName = job;
    e.script = "DECLARE\n  h1 NUMBER;\nBEGIN\n  NULL;\nEND;\n/";
    e.templatePath = "/home/dba/nightly.ejt";
    e.choices = "{\"kind\": \"export\", \"format\": 1}";
    e.source = "wizard";
    return e;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_JobHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keptAndCompleted();
    void unreadableFilesSetAside_data();
    void unreadableFilesSetAside();
    void csv_data();
    void csv();
    void recordingTellsProblems();
};

// Entries come back as they were written, newest first, also to another instance of the file; an end
// completes the newest open entry of that job on that database (names compared in capitals) and only it.
void tst_JobHistory::keptAndCompleted()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("h.sqlite");
    JobHistory h(path);
    QVERIFY(h.setAside().isEmpty());
    HistoryEntry first = submitted("NIGHTLY");
    HistoryEntry second = submitted("NIGHTLY");
    second.submitted = first.submitted.addDays(1);
    HistoryEntry elsewhere = submitted("NIGHTLY", "SANDBOX-11.2");
    first.id = h.add(first);
    second.id = h.add(second);
    elsewhere.id = h.add(elsewhere);
    QCOMPARE(h.entries(), (QList<HistoryEntry>{elsewhere, second, first}));

    JobOutcome end;
    end.state = "COMPLETED";
    end.finished = second.submitted.addSecs(95);
    end.rows = 14;
    end.bytes = 8192;
    end.messages = ". . exported \"SCOTT\".\"EMP\"  8.0 KB  14 rows\nJob \"SCOTT\".\"NIGHTLY\" successfully completed";
    QVERIFY(h.complete("sandbox", "SCOTT", "nightly", end));
    JobHistory other(path);
    const std::optional<HistoryEntry> done = other.entry(second.id);
    QVERIFY(done);
    QCOMPARE(done->finalState, QString("COMPLETED"));
    QCOMPARE(done->runSeconds(), qint64(95));
    QCOMPARE(done->rows, qint64(14));
    QCOMPARE(done->bytes, qint64(8192));
    QCOMPARE(done->messages, end.messages);
    QCOMPARE(*other.entry(first.id), first);         // the older run stays open
    QCOMPARE(*other.entry(elsewhere.id), elsewhere); // another database's job is another job
    QCOMPARE(first.runSeconds(), qint64(-1));
    // The next end of that job completes the older open entry; after it there is none.
    QVERIFY(h.complete("SANDBOX", "scott", "NIGHTLY", end));
    QCOMPARE(h.entry(first.id)->finalState, QString("COMPLETED"));
    QVERIFY(!h.complete("SANDBOX", "scott", "NIGHTLY", end));
    QVERIFY(!h.complete("SANDBOX", "hr", "OTHER", end));
}

void tst_JobHistory::unreadableFilesSetAside_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: a history of a newer version
    QTest::newRow("not a database") << QByteArray("this is not a history\n");
    QTest::newRow("binary noise") << QByteArray(4096, '\xA5');
    QTest::newRow("newer version") << QByteArray();
}

// A file that is not a history is kept aside (".damaged", then ".damaged2"), untouched, and a new
// history works in its place; the message names both files.
void tst_JobHistory::unreadableFilesSetAside()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("h.sqlite");
    if (content.isEmpty()) {
        JobHistory h(path);
        h.add(submitted("OLD"));
    }
    for (const QString expected : {path + ".damaged", path + ".damaged2"}) {
        if (content.isEmpty()) {
            // Mark the file as written by a newer version.
            sandbox::SqliteDb raw(path);
            raw.exec("PRAGMA user_version = 99");
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        const QByteArray before = readFile(path);
        JobHistory h(path);
        QVERIFY2(h.setAside().contains(QDir::toNativeSeparators(expected)), qPrintable(h.setAside()));
        QCOMPARE(readFile(expected), before);
        QCOMPARE(h.entries(), QList<HistoryEntry>{});
        HistoryEntry e = submitted("NEW");
        e.id = h.add(e);
        QCOMPARE(h.entries(), QList<HistoryEntry>{e});
        if (content.isEmpty())
            break; // the new history is of this version: nothing more to set aside
    }
}

void tst_JobHistory::csv_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "ORA-39002"
                           << "ORA-39002";
    QTest::newRow("comma") << "ORA-39001: invalid argument value, bad"
                           << "\"ORA-39001: invalid argument value, bad\"";
    QTest::newRow("quotes") << "directory \"DP\" is invalid"
                            << "\"directory \"\"DP\"\" is invalid\"";
    QTest::newRow("line break") << "ORA-39002\nORA-39070"
                                << "\"ORA-39002\nORA-39070\"";
}

// One header line and one line per entry; a field with a comma, quote or line break is quoted with its
// quotes doubled; the script and the choices stay out.
void tst_JobHistory::csv()
{
    QFETCH(QString, error);
    QFETCH(QString, field);
    HistoryEntry e = submitted("NIGHTLY");
    e.finalState = "STOPPED";
    e.finished = e.submitted.addSecs(60);
    e.bytes = 4096;
    e.error = error;
    const QString text = history::toCsv({e});
    QCOMPARE(text, "Submitted,User,Database,Operation,Mode,Job Name,Source,Template,Final State,Finished,Run "
                   "Seconds,Rows,Bytes,Error\r\n"
                   "2026-12-13T08:15:30,scott,SANDBOX,EXPORT,SCHEMA,NIGHTLY,wizard,/home/dba/nightly.ejt,STOPPED,"
                   "2026-12-13T08:16:30,60,,4096,"
                       + field + "\r\n");
}

// Recording goes to the data folder's history; a damaged one is set aside with a message and the job
// is still recorded.
void tst_JobHistory::recordingTellsProblems()
{
    AppFixture app;
    QFile f(JobHistory::defaultPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("damaged");
    f.close();
    const qint64 id = history::RecordSubmission(submitted("RECORDED"));
    QVERIFY(id > 0);
    QCOMPARE(app.ui.messageTexts().size(), 1);
    QVERIFY(app.ui.messageTexts().constFirst().startsWith("The job history file"));
    app.ui.clear();
    JobOutcome end;
    end.state = "STOPPED";
    end.finished = QDateTime::currentDateTime();
    history::RecordOutcome("SANDBOX", "SCOTT", "RECORDED", end);
    QCOMPARE(app.ui.messageTexts(), QStringList());
    QCOMPARE(JobHistory().entry(id)->finalState, QString("STOPPED"));
}

QTEST_MAIN(tst_JobHistory)
#include "tst_jobhistory.moc"
