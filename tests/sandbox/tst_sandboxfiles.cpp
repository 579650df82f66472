// The client's file blocks on the sandbox: viewing a text file 100 lines per call with UTL_FILE,
// downloading with DBMS_LOB.READ in 32700-byte rounds, the existence test and the upload in
// binary append rounds; DBMS_FILE_TRANSFER copies; and the UTL_FILE and DBMS_LOB errors for missing directories, missing
// privileges, missing files and bad arguments.
#include "SandboxTestSupport.h"

#include "db/PlSqlBlock.h"
#include "sandbox/storage/SandboxPaths.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sandboxtest;

namespace {

// Opens the file with UTL_FILE, seeks to byte offset :bmove when it is positive, and reads up to
// 100 lines. Each line is prefixed with chr(13). :lastPos gets the byte position after the last
// line read. Reaching the end raises no_data_found, and the handler still returns the position and
// the partial text and closes the file, so a short final round is not an error.
const QString readNextLines = QStringLiteral(
    "declare\n  log utl_file.file_type;\n  bytesmove number;\n  currline number;\n  msg clob;\n  line varchar2(4000);\n"
    "begin\n  log := utl_file.fopen(location => :loc, filename => :fname, open_mode => 'r' );\n  bytesmove := :bmove;\n"
    "  msg := null;\n  if bytesmove > 0 then\n     utl_file.fseek(file => log, absolute_offset => bytesmove);\n  end "
    "if;\n"
    "  for currline in 1..100 loop\n"
    "      line := ''; utl_file.get_line( file => log, buffer => line ); msg := msg || chr(13) || line; \n"
    "  end loop;\n  currline := utl_file.fgetpos(log);\n  :lastPos := currline;\n  :outMsg := msg;\n"
    "  utl_file.fclose(log);\n    exception\n      when no_data_found then\n        currline := "
    "utl_file.fgetpos(log);\n"
    "        :lastPos := currline;\n        :outMsg := msg;\n        utl_file.fclose(log);\nend;");

// Reads :bytes bytes from a BFILE starting at the 1-based :currPosition and returns the chunk, the
// file length and currPos plus :bytes as the next start. When currPos is past the length, nothing
// is read and the out binds are left unassigned. The file is opened before the read and closed
// afterwards in every call.
const QString downloadBlock = QStringLiteral(
    "declare\n      l_bfile   bfile;\n      fSize  number;\n      buf blob;\n      currPos number;\n"
    "--      bytes number := 20480; \n begin\n     l_bfile := bfilename( :dir , :fname );\n"
    "     fSize := dbms_lob.getlength( l_bfile );\n     dbms_lob.fileopen( l_bfile ,dbms_lob.file_readonly);\n\n"
    "     currPos := :currPosition;\n\n     if currPos <= fsize then\n"
    "        dbms_lob.read( l_bfile, :bytes , currPos , buf );\n\n       :outPos := currPos + :bytes;\n"
    "       :outBuf := buf;\n       :fileSize := fsize;\n \n     end if; \n\n     dbms_lob.fileclose( l_bfile );\n   "
    "end;");

// :out receives DBMS_LOB.FILEEXISTS for the directory and name, 1 when the file is there and 0
// when it is not.
const QString existenceBlock =
    QStringLiteral("declare\n  l_bfile bfile;\nbegin\n  l_bfile := bfilename( :dir , :fname );\n"
                   "  :out := dbms_lob.fileexists(l_bfile); end;");

// Appends one chunk in binary append mode ('ab'), opening and closing the file on each call so
// that successive calls extend it in order. A chunk shorter than :bufLenMax is cut to :bufLen
// bytes with DBMS_LOB.SUBSTR. A full-size chunk is written whole.
const QString uploadBlock = QStringLiteral(
    "declare\n    buf blob;\n    file utl_file.file_type;\n    flush_mode boolean := false;\nbegin\n"
    "     buf := empty_blob();\n     buf := :inBuffer;\n\n"
    "     file := utl_file.fopen( location => :dir , filename => :fname, open_mode => 'ab' );\n\n"
    "     if :bufLen < :bufLenMax then\n         utl_file.put_raw(file, dbms_lob.substr(buf, :bufLen ) , flush_mode);\n"
    "     else\n        utl_file.put_raw(file, buf , flush_mode);\n     end if;\n\n     utl_file.fclose(file);\nend;");

// The host folder holding the files the SANDBOX database sees under its data pump path. The tests
// read it directly to get the bytes the server should return.
QString dumpFolder()
{
    return sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"),
                                           QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false);
}

} // namespace

// QtTest runs the private slots in declaration order, with initTestCase first. Each *_data slot
// supplies rows to the test of the same name.
class tst_SandboxFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void viewFileInRounds();
    void downloadInRounds();
    void uploadInRoundsAndExistence();
    void roundsFollowCatalogueChanges();
    void errors_data();
    void errors();
    void fileTransfer_data();
    void fileTransfer();

private:
    // Logged on once in initTestCase and shared by every test. Only the errors rows marked HR open
    // a separate session.
    db::SessionPtr m_scott;
};

// The temporary root is set up before the logon, and the session then serves all the tests that
// follow.
void tst_SandboxFiles::initTestCase()
{
    useTemporaryRoot();
    m_scott = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
}

void tst_SandboxFiles::viewFileInRounds()
{
    db::PlSqlBlock block(m_scott, readNextLines);
    // bmove is bound as a float because the block compares it with 0 and passes it to FSEEK as a
    // byte offset.
    block.param(QStringLiteral("bmove")).type = db::ParamType::Float;
    block.param(QStringLiteral("loc")).setString(QStringLiteral("DATA_PUMP_DIR"));
    // Both outputs are out binds that are read back after each execute: lastPos is the FGETPOS
    // result and outMsg is the accumulated CLOB text.
    db::Param &lastPos = block.param(QStringLiteral("lastPos"));
    lastPos.type = db::ParamType::Float;
    lastPos.direction = db::ParamDirection::Out;
    db::Param &outMsg = block.param(QStringLiteral("outMsg"));
    outMsg.type = db::ParamType::Clob;
    outMsg.direction = db::ParamDirection::Out;

    // Each call: the read position, then the end position and the lines read.
    auto view = [&](const QString &file, double from) {
        block.param(QStringLiteral("fname")).setString(file);
        block.param(QStringLiteral("bmove")).setFloat(from);
        block.execute();
        const QString msg = block.param(QStringLiteral("outMsg")).asString();
        return std::make_pair(block.param(QStringLiteral("lastPos")).asFloat(), msg);
    };
    // Reference lines come straight from the host file. Empty lines are skipped, so the count is
    // of non-empty lines only.
    const QStringList lines = QString::fromUtf8([] {
                                  QFile f(dumpFolder() + QStringLiteral("/sample.txt"));
                                  f.open(QIODevice::ReadOnly);
                                  return f.readAll();
                              }())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 250);
    double position = 0;
    // 250 lines are read in rounds of 100, 100 and 50. The third round hits the end after 50 lines
    // and returns them through the exception handler.
    const int expectedLines[] = {100, 100, 50};
    int first = 0;
    for (int count : expectedLines) {
        const auto [end, msg] = view(QStringLiteral("sample.txt"), position);
        // The expected text puts '\r' before every line, for example "\rL1\rL2" for two lines,
        // matching msg || chr(13) || line.
        QCOMPARE(msg, QLatin1Char('\r') + lines.mid(first, count).join(QLatin1Char('\r')));
        first += count;
        QVERIFY(end > position);
        position = end;
    }
    // After all 250 lines, the position is the file's full byte length. The catalogue test also
    // expects 8500 for this file.
    QCOMPARE(position, 8500.0);
    // A round starting at the end fails on its first GET_LINE. The position stays at 8500 and msg
    // is still null, so it arrives as an empty string.
    const auto [end, msg] = view(QStringLiteral("sample.txt"), position);
    QCOMPARE(end, 8500.0);
    QVERIFY(msg.isEmpty());

    // An empty file yields position 0 and no text, again through the no_data_found handler.
    const auto [emptyEnd, emptyMsg] = view(QStringLiteral("empty.txt"), 0);
    QCOMPARE(emptyEnd, 0.0);
    QVERIFY(emptyMsg.isEmpty());
}

void tst_SandboxFiles::downloadInRounds()
{
    db::PlSqlBlock block(m_scott, downloadBlock);
    block.param(QStringLiteral("dir")).setString(QStringLiteral("DATA_PUMP_DIR"));
    block.param(QStringLiteral("fname")).setString(QStringLiteral("data100k.dat"));
    db::Param &bytes = block.param(QStringLiteral("bytes"));
    bytes.type = db::ParamType::Float;
    // 32700 is both the amount read per round and the step added to the position.
    bytes.setFloat(32700);
    for (const char *out : {"outPos", "fileSize"}) {
        db::Param &p = block.param(QString::fromLatin1(out));
        p.type = db::ParamType::Float;
        p.direction = db::ParamDirection::Out;
    }
    db::Param &outBuf = block.param(QStringLiteral("outBuf"));
    outBuf.type = db::ParamType::Blob;
    outBuf.direction = db::ParamDirection::Out;
    block.param(QStringLiteral("currPosition")).type = db::ParamType::Float;

    QByteArray received;
    QList<double> positions;
    // DBMS_LOB offsets start at 1, so the first round starts at 1 rather than 0.
    double next = 1;
    double size = 0;
    // The loop stops once the next start passes the file size. The cap of 10 rounds ends it even
    // if outPos stops advancing.
    do {
        positions << next;
        block.param(QStringLiteral("currPosition")).setFloat(next);
        block.execute();
        size = block.param(QStringLiteral("fileSize")).asFloat();
        next = block.param(QStringLiteral("outPos")).asFloat();
        received += block.param(QStringLiteral("outBuf")).asBytes();
    } while (next <= size && positions.size() < 10);
    // Trace: 1, then 1+32700=32701, 65401 and 98101. The fourth round returns the last 1900 bytes
    // (100000−98100), and the next start, 130801, exceeds 100000, which ends the loop.
    QCOMPARE(positions, (QList<double>{1, 32701, 65401, 98101}));
    QCOMPARE(size, 100000.0);
    QFile file(dumpFolder() + QStringLiteral("/data100k.dat"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(received, file.readAll());
}

void tst_SandboxFiles::uploadInRoundsAndExistence()
{
    // Each check builds its own block. The out bind is preset to −1 so that an unassigned result
    // cannot pass as 0.
    auto exists = [&](const QString &name) {
        db::PlSqlBlock test(m_scott, existenceBlock);
        test.param(QStringLiteral("dir")).setString(QStringLiteral("DATA_PUMP_DIR"));
        test.param(QStringLiteral("fname")).setString(name);
        db::Param &out = test.param(QStringLiteral("out"));
        out.type = db::ParamType::Float;
        out.direction = db::ParamDirection::Out;
        out.setFloat(-1);
        test.execute();
        return test.param(QStringLiteral("out")).asFloat();
    };
    QCOMPARE(exists(QStringLiteral("sample.txt")), 1.0);
    // The upload appends, so the target must be absent at the start or old bytes would precede the
    // payload.
    QCOMPARE(exists(QStringLiteral("uploaded.bin")), 0.0);

    QByteArray payload;
    // 70000 bytes of cycling letters, so that a misplaced or repeated chunk changes the content.
    for (int i = 0; i < 70000; ++i)
        payload += char('a' + (i * 7) % 26);
    db::PlSqlBlock block(m_scott, uploadBlock);
    block.param(QStringLiteral("dir")).setString(QStringLiteral("DATA_PUMP_DIR"));
    block.param(QStringLiteral("fname")).setString(QStringLiteral("uploaded.bin"));
    block.param(QStringLiteral("inBuffer")).type = db::ParamType::Blob;
    block.param(QStringLiteral("bufLen")).type = db::ParamType::Float;
    block.param(QStringLiteral("bufLenMax")).type = db::ParamType::Float;
    block.param(QStringLiteral("bufLenMax")).setFloat(32700);
    // The rounds are 32700, 32700 and 4600 bytes (70000−65400). The first two equal bufLenMax and
    // are written whole. The last takes the SUBSTR branch with bufLen 4600.
    for (qsizetype at = 0; at < payload.size(); at += 32700) {
        const QByteArray chunk = payload.mid(at, 32700);
        block.param(QStringLiteral("inBuffer")).setBytes(chunk);
        block.param(QStringLiteral("bufLen")).setFloat(double(chunk.size()));
        block.execute();
    }
    QFile file(dumpFolder() + QStringLiteral("/uploaded.bin"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), payload);
    QCOMPARE(exists(QStringLiteral("uploaded.bin")), 1.0);
}

void tst_SandboxFiles::roundsFollowCatalogueChanges()
{
    // A session keeps reading a directory in rounds while another changes the directory object or
    // the privileges on it: each round answers by the catalogue as it is at that round.
    db::SessionPtr system = logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    // Runs DDL as SYSTEM without binds, on a session separate from SCOTT's.
    const auto sql = [&](const QString &text) {
        db::ParamList none;
        system->connection().execute(text, none);
    };
    // A second host folder whose sample.txt holds "other folder\n", 13 bytes, so a repointed
    // directory gives a different length.
    const QString otherFolder =
        sandbox::SandboxPaths::hostPath(QStringLiteral("SANDBOX"), QStringLiteral("/u01/rounds/"), false);
    QVERIFY(QDir().mkpath(otherFolder));
    QFile other(otherFolder + QStringLiteral("/sample.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("other folder\n");
    other.close();
    // ROUNDS_DIR starts on the dump folder, where sample.txt is 8500 bytes.
    sql(QStringLiteral("create or replace directory ROUNDS_DIR as '/u01/app/oracle/admin/orcl/dpdump/'"));
    sql(QStringLiteral("grant read on directory ROUNDS_DIR to scott"));

    // One block is prepared once and executed in every round, so each result reflects the
    // catalogue at that execute.
    db::PlSqlBlock length(m_scott, QStringLiteral("begin :len := dbms_lob.getlength(bfilename('ROUNDS_DIR', "
                                                  "'sample.txt')); end;"));
    db::Param &len = length.param(QStringLiteral("len"));
    len.type = db::ParamType::Float;
    len.direction = db::ParamDirection::Out;
    // Returns the length as text, or on a database error only the code before the first colon,
    // such as "ORA-22285".
    const auto round = [&]() -> QString {
        try {
            length.execute();
            return QString::number(length.param(QStringLiteral("len")).asFloat());
        } catch (const db::DbError &e) {
            return e.message().section(QLatin1Char(':'), 0, 0);
        }
    };
    QStringList seen;
    seen << round();
    sql(QStringLiteral("revoke read on directory ROUNDS_DIR from scott"));
    seen << round();
    sql(QStringLiteral("grant read on directory ROUNDS_DIR to scott"));
    seen << round();
    sql(QStringLiteral("create or replace directory ROUNDS_DIR as '/u01/rounds/'"));
    seen << round();
    sql(QStringLiteral("drop directory ROUNDS_DIR"));
    seen << round();
    // Trace: 8500 while granted; ORA-22285 after the revoke; 8500 after the grant again; 13 after
    // the directory is repointed to /u01/rounds/ with the grant still in effect; ORA-22285 once it
    // is dropped.
    QCOMPARE(seen, (QStringList{QStringLiteral("8500"), QStringLiteral("ORA-22285"), QStringLiteral("8500"),
                                QStringLiteral("13"), QStringLiteral("ORA-22285")}));
}

// Each row gives the user, the block and the full expected message including its ORA-06512 frames.
// The test compares the whole text, not just the code.
void tst_SandboxFiles::errors_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("expected");

    QTest::newRow("unknown directory")
        << "SCOTT"
        << "declare f utl_file.file_type; begin\n  f := utl_file.fopen('NO_SUCH_DIR', 'x.txt', 'r');\nend;"
        << "ORA-29280: invalid directory path\nORA-06512: at \"SYS.UTL_FILE\", line 41\n"
           "ORA-06512: at \"SYS.UTL_FILE\", line 478\nORA-06512: at line 2";
    // UTL_FILE takes the name as given, so lower case fails here, while the copy_file row below
    // accepts a lower-case name.
    QTest::newRow("directory object names are case-sensitive")
        << "SCOTT"
        << "declare f utl_file.file_type; begin\n  f := utl_file.fopen('data_pump_dir', 'sample.txt', 'r');\nend;"
        << "ORA-29280: invalid directory path\nORA-06512: at \"SYS.UTL_FILE\", line 41\n"
           "ORA-06512: at \"SYS.UTL_FILE\", line 478\nORA-06512: at line 2";
    QTest::newRow("no READ on the directory")
        << "HR"
        << "declare f utl_file.file_type; begin\n  f := utl_file.fopen('DATA_PUMP_DIR', 'sample.txt', 'r');\nend;"
        << "ORA-29289: directory access denied\nORA-06512: at \"SYS.UTL_FILE\", line 41\n"
           "ORA-06512: at \"SYS.UTL_FILE\", line 478\nORA-06512: at line 2";
    QTest::newRow("missing file read")
        << "SCOTT"
        << "declare f utl_file.file_type; begin\n  f := utl_file.fopen('DATA_PUMP_DIR', 'none.txt', 'r');\nend;"
        << "ORA-29283: invalid file operation\nORA-06512: at \"SYS.UTL_FILE\", line 41\n"
           "ORA-06512: at \"SYS.UTL_FILE\", line 478\nORA-06512: at line 2";
    QTest::newRow("bad open mode")
        << "SCOTT"
        << "declare f utl_file.file_type; begin\n  f := utl_file.fopen('DATA_PUMP_DIR', 'sample.txt', 'x');\nend;"
        << "ORA-29281: invalid mode\nORA-06512: at \"SYS.UTL_FILE\", line 41\n"
           "ORA-06512: at \"SYS.UTL_FILE\", line 478\nORA-06512: at line 2";
    // Opening with 'w' succeeds. Only the following GET_LINE fails, so the frames differ from
    // those of the FOPEN rows.
    QTest::newRow("reading a file opened for writing")
        << "SCOTT"
        << "declare f utl_file.file_type; l varchar2(100); begin\n  f := utl_file.fopen('DATA_PUMP_DIR', 'w.txt', "
           "'w');\n"
           "  utl_file.get_line(f, l);\nend;"
        << "ORA-29283: invalid file operation\nORA-06512: at \"SYS.UTL_FILE\", line 106\nORA-06512: at line 3";
    QTest::newRow("missing BFILE")
        << "SCOTT"
        << "declare b bfile := bfilename('DATA_PUMP_DIR', 'none.dat'); begin\n  dbms_lob.fileopen(b, 0);\nend;"
        << "ORA-22288: file or LOB operation FILEOPEN failed\nNo such file or directory\n"
           "ORA-06512: at \"SYS.DBMS_LOB\", line 805\nORA-06512: at line 2";
    // Without READ the FILEOPEN error is ORA-22285, not the ORA-22288 reported for a missing file.
    QTest::newRow("BFILE in a directory without READ")
        << "HR"
        << "declare b bfile := bfilename('DATA_PUMP_DIR', 'sample.txt'); begin\n  dbms_lob.fileopen(b, 0);\nend;"
        << "ORA-22285: non-existent directory or file for FILEOPEN operation\n"
           "ORA-06512: at \"SYS.DBMS_LOB\", line 700\nORA-06512: at line 2";
    QTest::newRow("read of an unopened BFILE")
        << "SCOTT"
        << "declare b bfile := bfilename('DATA_PUMP_DIR', 'sample.txt'); n number := 10; r blob; begin\n"
           "  dbms_lob.read(b, n, 1, r);\nend;"
        << "ORA-22289: cannot perform FILEREAD operation on an unopened file or LOB\n"
           "ORA-06512: at \"SYS.DBMS_LOB\", line 1040\nORA-06512: at line 2";
    // An amount of 0 is rejected as argument 2 out of range, even though the file was opened.
    QTest::newRow("read amount out of range")
        << "SCOTT"
        << "declare b bfile := bfilename('DATA_PUMP_DIR', 'sample.txt'); n number := 0; r blob; begin\n"
           "  dbms_lob.fileopen(b, 0);\n  dbms_lob.read(b, n, 1, r);\nend;"
        << "ORA-21560: argument 2 is null, invalid, or out of range\nORA-06512: at \"SYS.DBMS_LOB\", line 1040\n"
           "ORA-06512: at line 3";
    // Offset 1025 lies beyond the end of binary.bin, so the read raises ORA-01403 instead of
    // returning an empty buffer.
    QTest::newRow("read past the end")
        << "SCOTT"
        << "declare b bfile := bfilename('DATA_PUMP_DIR', 'binary.bin'); n number := 10; r blob; begin\n"
           "  dbms_lob.fileopen(b, 0);\n  dbms_lob.read(b, n, 1025, r);\nend;"
        << "ORA-01403: no data found\nORA-06512: at \"SYS.DBMS_LOB\", line 1056\nORA-06512: at line 3";
}

void tst_SandboxFiles::errors()
{
    QFETCH(QString, user);
    QFETCH(QString, block);
    QFETCH(QString, expected);
    // HR rows log on afresh. All other rows reuse the shared SCOTT session.
    db::SessionPtr s = user == QLatin1String("HR") ? logon(QStringLiteral("HR"), QStringLiteral("hr")) : m_scott;
    QString message;
    // The reported code must equal the one parsed from the expected text, and the captured message
    // must match it exactly.
    QCOMPARE(oraCodeOf([&] { db::PlSqlBlock(s, block).execute(); }, &message), db::DbError::parseOraCode(expected));
    QCOMPARE(message, expected);
}

void tst_SandboxFiles::fileTransfer_data()
{
    QTest::addColumn<QString>("call");
    // For the expected column, a success row has an empty expected text and its copy column names
    // the target database and file.
    QTest::addColumn<QString>("expected"); // the error, or "" with the copied file given as "DATABASE:name"
    QTest::addColumn<QString>("copy");

    // Shared DBMS_FILE_TRANSFER frames appended to every error row.
    const QString frames = QStringLiteral("\nORA-06512: at \"SYS.DBMS_FILE_TRANSFER\", line 37\n"
                                          "ORA-06512: at \"SYS.DBMS_FILE_TRANSFER\", line 102\nORA-06512: at line 1");
    QTest::newRow("copy, directory names upper-cased")
        << "dbms_file_transfer.copy_file('data_pump_dir', 'binary.bin', 'DATA_PUMP_DIR', 'copy.bin')"
        << ""
        << "SANDBOX:copy.bin";
    QTest::newRow("copy onto an existing file")
        << "dbms_file_transfer.copy_file('DATA_PUMP_DIR', 'binary.bin', 'DATA_PUMP_DIR', 'classic.dmp')"
        << "ORA-19504: failed to create file \"/u01/app/oracle/admin/orcl/dpdump/classic.dmp\"\nORA-27038: created "
           "file "
           "already exists\nAdditional information: 1"
               + frames
        << "";
    // sample.txt is 8500 bytes, and 8500/512 is not whole, so the copy fails with ORA-27046.
    QTest::newRow("size not a multiple of 512")
        << "dbms_file_transfer.copy_file('DATA_PUMP_DIR', 'sample.txt', 'DATA_PUMP_DIR', 'sample2.txt')"
        << "ORA-19505: failed to identify file \"/u01/app/oracle/admin/orcl/dpdump/sample.txt\"\nORA-27046: file size "
           "is not a multiple of logical block size\nAdditional information: 1"
               + frames
        << "";
    QTest::newRow("missing source file")
        << "dbms_file_transfer.copy_file('DATA_PUMP_DIR', 'none.bin', 'DATA_PUMP_DIR', 'x.bin')"
        << "ORA-19505: failed to identify file \"/u01/app/oracle/admin/orcl/dpdump/none.bin\"\nORA-27037: unable to "
           "obtain file status\nLinux-x86_64 Error: 2: No such file or directory\nAdditional information: 3"
               + frames
        << "";
    // The put crosses the REMOTE_SANDBOX link, and the result is looked for in the SANDBOX-11.2
    // database's folder.
    QTest::newRow("put over a link, named arguments")
        << "dbms_file_transfer.put_file(source_directory_object => 'DATA_PUMP_DIR', source_file_name => 'classic.dmp', "
           "destination_directory_object => 'DATA_PUMP_DIR', destination_file_name => 'put.dmp', "
           "destination_database => 'REMOTE_SANDBOX')"
        << ""
        << "SANDBOX-11.2:put.dmp";
    QTest::newRow("put over an unknown link")
        << "dbms_file_transfer.put_file('DATA_PUMP_DIR', 'classic.dmp', 'DATA_PUMP_DIR', 'p.dmp', 'NO_SUCH_LINK')"
        << "ORA-02019: connection description for remote database not found" + frames << "";
}

void tst_SandboxFiles::fileTransfer()
{
    QFETCH(QString, call);
    QFETCH(QString, expected);
    QFETCH(QString, copy);
    QString message;
    // Each call is wrapped in an anonymous block. Success rows expect an empty message and the
    // code parsed from "".
    const int code = oraCodeOf([&] { db::PlSqlBlock(m_scott, "begin " + call + "; end;").execute(); }, &message);
    QCOMPARE(message, expected);
    QCOMPARE(code, db::DbError::parseOraCode(expected));
    if (copy.isEmpty())
        return;
    // "SANDBOX:copy.bin" splits into the database "SANDBOX" and the name "copy.bin", and the
    // database selects whose dump folder holds the copy.
    const QString database = copy.section(QLatin1Char(':'), 0, 0);
    QFile copied(sandbox::SandboxPaths::hostPath(database, QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/"), false)
                 + QLatin1Char('/') + copy.section(QLatin1Char(':'), 1));
    // The source is inferred from the call text: classic.dmp if it is named, otherwise binary.bin.
    QFile source(dumpFolder()
                 + (call.contains(QLatin1String("classic.dmp")) ? QStringLiteral("/classic.dmp")
                                                                : QStringLiteral("/binary.bin")));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), source.readAll());
}

// The test class is declared in this .cpp with Q_OBJECT, so the moc output for it is included at
// the end.
QTEST_GUILESS_MAIN(tst_SandboxFiles)
#include "tst_sandboxfiles.moc"
