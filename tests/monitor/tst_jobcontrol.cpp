// The job monitor's control blocks and decisions, to the character.
#include "monitor/JobControl.h"

#include <QtTest>

using namespace monitor;

class tst_JobControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startStop_data();
    void startStop();
    void newDumpFiles_data();
    void newDumpFiles();
    void fileSize_data();
    void fileSize();
    void addFileBlock();
    void blocks();
    void changes();
};

// Each row maps a job state text to the offer expected from startStopOffer, written as
// "caption/icon". An empty offer means no offer at all. COMPLETING and STOPPING get none, and the
// lower-case row shows that state matching is case-sensitive.
void tst_JobControl::startStop_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("offer"); // caption/icon, or empty for a disabled button
    QTest::newRow("defining") << "DEFINING"
                              << "Start Job/100";
    QTest::newRow("idling") << "IDLING"
                            << "Start Job/100";
    QTest::newRow("not running") << "NOT RUNNING"
                                 << "Start Job/100";
    QTest::newRow("executing") << "EXECUTING"
                               << "Stop Job/98";
    QTest::newRow("stop pending") << "STOP PENDING"
                                  << "Stop Job/98";
    QTest::newRow("completing") << "COMPLETING"
                                << "";
    QTest::newRow("stopping") << "STOPPING"
                              << "";
    QTest::newRow("lower case is not a state") << "executing"
                                               << "";
}

void tst_JobControl::startStop()
{
    QFETCH(QString, state);
    QFETCH(QString, offer);
    // Folding the optional into a "caption/icon" string, or an empty QString when there is no
    // offer, lets one comparison cover both the offered and the missing case.
    const std::optional<StartStopOffer> o = startStopOffer(state);
    QCOMPARE(o ? QStringLiteral("%1/%2").arg(o->caption).arg(o->icon) : QString(), offer);
    // The start flag is only checked when an offer exists. It must be true exactly when the
    // caption begins with "Start", so IDLING gives true and STOP PENDING gives false.
    if (o)
        QCOMPARE(o->start, offer.startsWith("Start"));
}

void tst_JobControl::newDumpFiles_data()
{
    // A row is a comma-separated list of "directory:file" entries, and each expected entry is
    // written "directory|file".
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("files"); // directory|file
    QTest::newRow("two") << "dpdir:exp02.dmp,dpdir:exp03.dmp" << QStringList{"dpdir|exp02.dmp", "dpdir|exp03.dmp"};
    // Only the whole row is trimmed, so the blank after the comma survives as a leading blank of
    // the second directory, giving " DP|b.dmp".
    QTest::newRow("row trimmed, entries not") << "  DP:a.dmp, DP:b.dmp " << QStringList{"DP|a.dmp", " DP|b.dmp"};
    QTest::newRow("no directory") << "a.dmp" << QStringList{"|a.dmp"};
    // Only the first colon splits, so "DP:c:x.dmp" keeps "c:x.dmp" as the file name.
    QTest::newRow("first colon splits") << "DP:c:x.dmp" << QStringList{"DP|c:x.dmp"};
    // "DP:" has an empty file name and the empty entries between commas are dropped, so only
    // "x.dmp" is left, with no directory.
    QTest::newRow("empty names skipped") << "DP:,,x.dmp," << QStringList{"|x.dmp"};
    QTest::newRow("empty row") << "" << QStringList{};
}

void tst_JobControl::newDumpFiles()
{
    QFETCH(QString, row);
    QFETCH(QStringList, files);
    QStringList got;
    // Joining each entry with '|' keeps the parse order, so a swapped or lost entry shows up in
    // the list comparison.
    for (const NewDumpFile &f : parseNewDumpFiles(row))
        got << f.directory + '|' + f.fileName;
    QCOMPARE(got, files);
}

void tst_JobControl::fileSize_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("value");
    // NewDumpFileSize appends the unit to the number, except for Bytes, where the bare number is
    // kept. A size of 0 gives an empty text for any unit.
    QTest::newRow("MB") << "100"
                        << "MB"
                        << "100MB";
    QTest::newRow("bytes") << "4096"
                           << "Bytes"
                           << "4096";
    QTest::newRow("GB") << "2"
                        << "GB"
                        << "2GB";
    QTest::newRow("zero is no limit") << "0"
                                      << "KB"
                                      << "";
}

void tst_JobControl::fileSize()
{
    QFETCH(QString, size);
    QFETCH(QString, unit);
    QFETCH(QString, value);
    QCOMPARE(NewDumpFileSize(size, unit), value);
    // Every size used in the rows must count as a whole number. The loop then checks that an empty
    // text, a unit suffix, an exponent, a sign, a trailing blank and a digit separator are each
    // rejected.
    QVERIFY(isWholeNumber(size));
    for (const char *notANumber : {"", "12MB", "1e3", "-5", "5 ", "1'0"})
        QVERIFY2(!isWholeNumber(notANumber), notANumber);
}

void tst_JobControl::addFileBlock()
{
    const QList<NewDumpFile> files = parseNewDumpFiles("dpdir:exp02.dmp,dpdir:exp03.dmp");
    // The block has a fixed header of four lines, then one ADD_FILE call per file in order, then
    // "end;". Each directory is upper-cased ('dpdir' becomes 'DPDIR'), while file names keep their
    // case and the size is quoted.
    QCOMPARE(addFileBlockLines(files, "100MB"),
             (QStringList{"Declare", "  hd number;", "Begin", "  hd := :hndl;",
                          "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'exp02.dmp', directory => 'DPDIR', "
                          "filesize => '100MB', filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ",
                          "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'exp03.dmp', directory => 'DPDIR', "
                          "filesize => '100MB', filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ",
                          "end;"}));
    // No size: the bare NULL. A name that holds a quote, or reads "null", stays a literal of its own.
    const QStringList lines = addFileBlockLines({{"dp", "o'hara.dmp"}, {"null", "NULL"}}, NewDumpFileSize("0", "MB"));
    QCOMPARE(lines.at(4), QString("  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'o''hara.dmp', directory => "
                                  "'DP', filesize => NULL, filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); "));
    // The directory "null" is upper-cased and quoted like any other directory, and the file name
    // NULL stays the quoted literal 'NULL' rather than becoming SQL NULL.
    QCOMPARE(lines.at(5), QString("  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'NULL', directory => "
                                  "'NULL', filesize => NULL, filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); "));
}

void tst_JobControl::blocks()
{
    // The stop block keeps the master table (keep_master => 1). The remove block differs only in
    // keep_master => 0.
    QCOMPARE(stopBlockLines(),
             (QStringList{"Begin",
                          "  dbms_datapump.stop_job ( handle => :hd, immediate => 1, keep_master => 1, delay => 0);",
                          "End;"}));
    QCOMPARE(removeBlockLines().at(1),
             QString("  dbms_datapump.stop_job ( handle => :hd, immediate => 1, keep_master => 0, delay => 0);"));
    // With true, the start block binds skip_current to :skip; with false, it passes only the
    // handle.
    QCOMPARE(startBlockLines(true).at(1),
             QString("  dbms_datapump.start_job ( handle => :hd, skip_current => :skip );"));
    QCOMPARE(startBlockLines(false).at(1), QString("  dbms_datapump.start_job ( handle => :hd );"));
    QCOMPARE(setParallelBlockLines(),
             (QStringList{"Begin", "  dbms_datapump.set_parallel (handle => :hd, degree => :dg);", "end;"}));
    QCOMPARE(logEntryBlockLines(),
             (QStringList{"Begin", "  dbms_datapump.log_entry (handle => :hd, message => :msg );", "end;"}));
    // A 5000-character message comes back as its first 4000 characters (3000 'a' and 1000 'b'),
    // while a short one is returned unchanged.
    const QString memo = QString(3000, 'a') + QString(2000, 'b');
    QCOMPARE(logEntryMessage(memo), QString(3000, 'a') + QString(1000, 'b'));
    QCOMPARE(logEntryMessage("short"), QString("short"));
}

void tst_JobControl::changes()
{
    // noJobChanges holds only when the first and last arguments are empty and the second equals
    // the third. A differing second value, a dump file row or a note each make it false.
    QVERIFY(noJobChanges("", "1", "1", ""));
    QVERIFY(!noJobChanges("", "2", "1", ""));
    QVERIFY(!noJobChanges("DP:x.dmp", "1", "1", ""));
    QVERIFY(!noJobChanges("", "1", "1", "note"));
}

// No QApplication is created, since every function tested here is pure and needs no event loop or
// database.
QTEST_APPLESS_MAIN(tst_JobControl)
#include "tst_jobcontrol.moc"
