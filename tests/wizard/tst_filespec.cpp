// The directory page's file notation, its checks and the file calls made from it.
#include "wizard/FileSpec.h"

#include <QtTest>

using namespace wizard;

class tst_FileSpec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void calls_data();
    void calls();
    void notation();
    void checks_data();
    void checks();
};

namespace {

// Expected dump-file call; file, directory and size arrive as finished SQL text, a quoted literal
// or NULL, so rows spell out exactly what must be emitted.
QString dump(const QString &file, const QString &dir, const QString &size)
{
    return QStringLiteral("  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => %1, directory => %2, filesize => %3, "
                          "filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ")
        .arg(file, dir, size);
}

QString log(const QString &file, const QString &dir)
{
    return QStringLiteral("  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => %1, directory => %2, "
                          "filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_LOG_FILE  ); ")
        .arg(file, dir);
}

// Leaves fileType, writeLog and networkLink at their FileChoices defaults; the rows rely on the
// default type giving dump-file calls and, in checks, on writeLog starting true.
FileChoices files(const QString &dir, const QString &names, qint64 size, const QString &unit, const QString &logFile)
{
    FileChoices f;
    f.directory = dir;
    f.fileNames = names;
    f.size = size;
    f.sizeUnit = unit;
    f.logFile = logFile;
    return f;
}

} // namespace

void tst_FileSpec::calls_data()
{
    QTest::addColumn<FileChoices>("files");
    QTest::addColumn<QStringList>("expected"); // dump calls, then the log call

    // Names are split on commas and trimmed; exp02.dmp's LOGS part becomes its directory, the
    // others take the page directory upper-cased, and 2 with unit G prints as '2G'.
    QTest::newRow("two files, one in its own directory")
        << files("dpump_dir", "exp01.dmp, LOGS:exp02.dmp", 2, "G", "exp.log")
        << QStringList{"  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'exp01.dmp', directory => 'DPUMP_DIR', "
                       "filesize => '2G', filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ",
                       "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'exp02.dmp', directory => 'LOGS', filesize "
                       "=> '2G', filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_DUMP_FILE  ); ",
                       "  DBMS_DATAPUMP.ADD_FILE( handle => hd, filename => 'exp.log', directory => 'DPUMP_DIR', "
                       "filetype => DBMS_DATAPUMP.KU$_FILE_TYPE_LOG_FILE  ); "};
    // Empty items between commas are dropped, a size of 0 means no limit, and a blank directory
    // becomes NULL rather than an empty literal.
    QTest::newRow("doubled comma, no limit, blank directory")
        << files("", " a.dmp,,b.dmp ", 0, "K", "x.log")
        << QStringList{dump("'a.dmp'", "NULL", "NULL"), dump("'b.dmp'", "NULL", "NULL"), log("'x.log'", "NULL")};
    // Directory parts are trimmed and upper-cased while the file part keeps its case; the Bytes
    // unit adds no suffix, so 500 prints as '500'.
    QTest::newRow("bytes, lower-case directory parts, log in its own directory")
        << files(" data ", "logs : A.DMP", 500, "Bytes", "logs:run.log")
        << QStringList{dump("'A.DMP'", "'LOGS'", "'500'"), log("'run.log'", "'LOGS'")};
    // E: names no file, so it yields no call and its directory is used by nothing.
    QTest::newRow("directory part without a file")
        << files("D", "E:, f.dmp", 1, "M", "l.log")
        << QStringList{dump("'f.dmp'", "'D'", "'1M'"), log("'l.log'", "'D'")};
    QTest::newRow("quotes in names stay inside their literals")
        << files("D", "o'neil.dmp", 0, "M", "it's.log")
        << QStringList{dump("'o''neil.dmp'", "'D'", "NULL"), log("'it''s.log'", "'D'")};
    QTest::newRow("a typed null is a name, not the absent value")
        << files("D", "null", 0, "M", "NULL") << QStringList{dump("'null'", "'D'", "NULL"), log("'NULL'", "'D'")};

    // A sequential device takes the trimmed field as one device name and emits ADD_DEVICE with a
    // volume size instead of ADD_FILE calls; the log call is unchanged.
    FileChoices device = files("D", " /dev/nst0 ", 300, "M", "d.log");
    device.fileType = sequentialDeviceType;
    QTest::newRow("sequential device: the whole field")
        << device
        << QStringList{"  DBMS_DATAPUMP.ADD_DEVICE( handle => hd, devicename => '/dev/nst0', volumesize => '300M' ); ",
                       log("'d.log'", "'D'")};
}

void tst_FileSpec::calls()
{
    QFETCH(FileChoices, files);
    QFETCH(QStringList, expected);
    QStringList block;
    // Both emitters append to one block, dump calls first, which is the order of the expected
    // lists.
    EmitDumpFileCalls(block, files);
    EmitLogFileCall(block, files);
    QCOMPARE(block, expected);
}

void tst_FileSpec::notation()
{
    // Only the first colon splits: LOGS:a:b.dmp has directory LOGS and file a:b.dmp; with no colon
    // the directory part is empty.
    QCOMPARE(DirectoryPartOf("LOGS:a:b.dmp"), QString("LOGS"));
    QCOMPARE(FilePartOf("LOGS:a:b.dmp"), QString("a:b.dmp"));
    QCOMPARE(DirectoryPartOf("x.dmp"), QString());
    QCOMPARE(FilePartOf("x.dmp"), QString("x.dmp"));
    QCOMPARE(FileSizeText(0, "G"), QString());
    QCOMPARE(FileSizeText(500, "M"), QString("500M"));
    QCOMPARE(FileSizeText(maxFileSize, "Bytes"), QString("99999999999999"));
    // A blank link gives a single space, a named one gives @name plus a space; both forms appear
    // as the link argument of the catalogue name queries.
    QCOMPARE(LinkSuffix("  "), QString(" "));
    QCOMPARE(LinkSuffix("REMOTE.WORLD"), QString("@REMOTE.WORLD "));
    QCOMPARE(DefaultDirectory(" dpump_dir "), QString("DPUMP_DIR"));
}

void tst_FileSpec::checks_data()
{
    QTest::addColumn<FileChoices>("files");
    QTest::addColumn<QString>("message");
    const FileChoices good = files("dpump_dir", "a.dmp", 0, "M", "a.log");
    QTest::newRow("passes") << good << QString();
    FileChoices f = good;
    // Each row copies good and breaks one field; a blank file type counts as missing.
    f.fileType = " ";
    QTest::newRow("file type") << f << "File type is not specified.";
    f = good;
    f.directory = "nowhere";
    QTest::newRow("directory") << f << "Database directory specified does not exist.";
    f = good;
    f.networkLink = "nolink";
    QTest::newRow("link") << f << "Database link specified does not exist.";
    f = good;
    // The stub compares upper-cased names, so a link typed in mixed case is found.
    f.networkLink = "Remote.World";
    QTest::newRow("link in mixed case") << f << QString();
    f = good;
    f.fileNames = "  ";
    QTest::newRow("file names") << f << "Dump file name is not specified.";
    f = good;
    f.logFile = " ";
    QTest::newRow("log file") << f << "Log file name is not specified.";
    // Builds on the previous row: once no log is written, the blank log name is no longer
    // reported.
    f.writeLog = false;
    QTest::newRow("no log written") << f << QString();
    f = good;
    f.fileType = sequentialDeviceType;
    f.fileNames = "/dev/nst0";
    QTest::newRow("one device") << f << QString();
    const QString device =
        "You can specify only one device name and cannot specify directory name for the sequential device.";
    // Reuses the one-device choices: a directory part or a second name each give the same device
    // message.
    f.fileNames = "TAPES:nst0";
    QTest::newRow("device with a directory") << f << device;
    f.fileNames = "nst0,nst1";
    QTest::newRow("two devices") << f << device;
    f = good;
    f.writeLog = false;
    f.logFile = "a.log,b.log";
    // The single-log rule is checked even when no log is written.
    QTest::newRow("two log files, not even written") << f << "You can specify only one log file.";
}

void tst_FileSpec::checks()
{
    QFETCH(FileChoices, files);
    QFETCH(QString, message);
    DirPageQuestions ask;
    // Server questions are replaced by stubs under which only DPUMP_DIR and REMOTE.WORLD exist, in
    // any letter case.
    ask.directoryExists = [](const QString &name) { return name.toUpper() == "DPUMP_DIR"; };
    ask.linkExists = [](const QString &name) { return name.toUpper() == "REMOTE.WORLD"; };
    QCOMPARE(CheckDirPage(files, ask), message);
}

QTEST_GUILESS_MAIN(tst_FileSpec)
#include "tst_filespec.moc"
