// The server file commands on the practice server: file information messages and windows, the
// viewer, downloads and uploads in 32,700-byte rounds (progress, status bar, cancel, empty files,
// the existence test), partial files kept and told after a cancel or a fault, one transfer per
// session.
#include "FakeShell.h"
#include "FaultLoop.h"
#include "SandboxTestSupport.h"

#include "files/FileCommands.h"
#include "files/FileTransfer.h"
#include "files/TfrmFileInfo.h"
#include "navigator/NavNode.h"
#include "navigator/NavPayloads.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/CommandRunner.h"
#include "ui/RecordingInteraction.h"
#include "ui/Transfers.h"

#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using namespace sandboxtest;
using files::FileTarget;

namespace {

// A shell whose progress window can be cancelled from the test.
struct ProgressShell : testsupport::FakeShell {
    // Records the call through the base class first, then lets onProgress decide, passing the
    // number of calls recorded so far, so the first round passes 1. The closing call, such as
    // 101/100, has current above total and never reaches onProgress. Going on needs the base
    // answer and the callback to agree.
    bool ShowProgress(int current, int total, const QString &title, bool cancelEnabled) override
    {
        const bool goOn = FakeShell::ShowProgress(current, total, title, cancelEnabled);
        if (onProgress && current <= total)
            return onProgress(int(progress.size())) && goOn;
        return goOn;
    }
    // Keeps each position/maximum pair as text, e.g. 31/97 for the first of four rounds of 100000
    // bytes.
    void setStatusProgress(int position, int maximum) override
    {
        statusBar << QString("%1/%2").arg(position).arg(maximum);
    }
    std::function<bool(int call)> onProgress; // false: the user pressed Cancel
    QStringList statusBar;                    // the status bar's progress bar: position/maximum
};

// The host file behind a name in the directory that DATA_PUMP_DIR points at on SANDBOX, so tests
// can write and read server files directly.
QString serverPath(const QString &name)
{
    return sandbox::SandboxPaths::hostPath("SANDBOX", "/u01/app/oracle/admin/orcl/dpdump/" + name, false);
}

// Byte i is (i*131+seed) mod 256; seed 7 gives 7, 138, 13. A different seed per test keeps one
// test's file from matching another's.
QByteArray pattern(qint64 size, int seed = 7)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed) % 256);
    return bytes;
}

// Truncates, so shorter content fully replaces longer content. A failed QVERIFY here returns only
// from this helper, and the caller goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// "<missing>" stands apart from an empty file, which reads as an empty array; tests compare
// against it to tell absent from empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class tst_FileCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void fileInformation();
    void viewFile_data();
    void viewFile();
    void download_data();
    void download();
    void downloadCancelKeepsThePart();
    void upload_data();
    void upload();
    void uploadCancelTellsWhatRemains();
    void unsafeNamesAndBusySessions();
    void dumpFileRoundTrip();
    void downloadFaults();
    void uploadFaults();

private:
    // Every plain target is SCOTT's and lies in DATA_PUMP_DIR.
    FileTarget file(const QString &name) const { return {m_scott, "DATA_PUMP_DIR", name}; }

    // Installed as the global shell and interaction in initTestCase, so the commands report
    // through them.
    ProgressShell m_shell;
    ui::RecordingInteraction m_ui;
    db::SessionPtr m_scott;
    // The local side of the transfers, removed along with the test object.
    QTemporaryDir m_local;
    // Built with no navigator and reset in cleanupTestCase before the globals are cleared.
    std::unique_ptr<files::FileCommands> m_commands;
};

void tst_FileCommands::initTestCase()
{
    // Set first, before any logon or job setting.
    useTemporaryRoot();
    sandbox::DataPumpJobs::setJobSeconds("SANDBOX", 0); // a job runs whole inside START_JOB
    ui::setShell(&m_shell);
    ui::setInteraction(&m_ui);
    m_scott = logon("SCOTT", "tiger");
    m_commands = std::make_unique<files::FileCommands>(m_shell, nullptr);
    m_commands->progressInterval = 0; // every round shows
}

// Runs before each test function and is called again by each fault run. It clears recorded
// messages, queued file-name answers, progress and status, and drops any Cancel callback so it
// cannot carry into the next test.
void tst_FileCommands::init()
{
    m_ui.clear();
    m_ui.fileNames.clear();
    m_shell.progress.clear();
    m_shell.statusText.clear();
    m_shell.statusBar.clear();
    m_shell.onProgress = nullptr;
}

void tst_FileCommands::cleanupTestCase()
{
    // The commands are released while the shell and interaction they were used with are still
    // installed.
    m_commands.reset();
    ui::setInteraction(nullptr);
    ui::setShell(nullptr);
}

void tst_FileCommands::fileInformation()
{
    // Files that are not Data Pump dump files are told by a message and open no window.
    m_commands->fileInfo(file("classic.dmp"));
    m_commands->fileInfo(file("sample.txt"));
    QCOMPARE(m_ui.messageTexts(), (QStringList{"Classic Export dumpfile.", "Unknown file type."}));
    QVERIFY(m_shell.childWindows().isEmpty());
    // A missing file fails with the server's error and opens nothing.
    QVERIFY(!ui::runCommand([&] { m_commands->fileInfo(file("none.dmp")); }));
    QVERIFY(m_ui.messageTexts().last().startsWith("ORA-39211"));
    QVERIFY(m_shell.childWindows().isEmpty());
}

void tst_FileCommands::viewFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("shown"); // the pane's lines after opening; empty: no window
    QTest::addColumn<QStringList>("messages");
    QByteArray lines;
    QStringList first{""};
    for (int i = 1; i <= 150; ++i) {
        lines += "viewed line " + QByteArray::number(i) + '\n';
        if (i <= 100)
            first << QString("viewed line %1").arg(i);
    }
    QTest::newRow("text file") << lines << first << QStringList();
    // An empty file still opens the window, holding just the leading empty line.
    QTest::newRow("empty file") << QByteArray() << QStringList{""} << QStringList();
    // A single line of 4001 bytes makes the view fail with its message and opens no window.
    QTest::newRow("line over 4000 bytes")
        << QByteArray(4001, 'x') + '\n'
        << QStringList()
        << QStringList{"Unable to view this file. Please, ensure that this file is NOT binary file or NOT removed."};
}

void tst_FileCommands::viewFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, messages);
    // The same server file is rewritten for each row.
    writeFile(serverPath("viewed.txt"), content);
    m_commands->viewFile(file("viewed.txt"));
    QCOMPARE(m_ui.messageTexts(), messages);
    if (shown.isEmpty()) {
        QVERIFY(m_shell.childWindows().isEmpty());
        return;
    }
    QCOMPARE(m_shell.childWindows().size(), 1);
    auto *viewer = qobject_cast<files::TfrmFileInfo *>(m_shell.childWindows().first());
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QString("View File - DATA_PUMP_DIR/viewed.txt :: SCOTT@SANDBOX"));
    QVERIFY(!viewer->bGetLines()->isHidden());
    QCOMPARE(viewer->mInfo()->toPlainText().split('\n'), shown);
    // Deleting the window takes it off childWindows, so the next row starts with none.
    delete viewer;
}

void tst_FileCommands::download_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QStringList>("progress"); // the progress calls, rounds then the closing call
    const QString title = "Downloading file ";
    // Progress is in whole kilobytes of 32700-byte rounds. 100000 bytes arrive at 32700, 65400,
    // 98100 and 100000, which gives 31, 63, 95 and 97 of 97 (100000/1024 truncated). Then 101/100
    // with an empty title closes the window.
    QTest::newRow("100000 bytes in four rounds")
        << qint64(100000) << QStringList{"31/97 T", "63/97 T", "95/97 T", "97/97 T", "101/100 "};
    // 32700 and then 32701 bytes both truncate to 31 KB, so the two rounds show alike.
    QTest::newRow("32701 bytes in two rounds") << qint64(32701) << QStringList{"31/31 T", "31/31 T", "101/100 "};
    QTest::newRow("one byte") << qint64(1) << QStringList{"0/0 T", "101/100 "};
    // An empty file still makes one round, 0/0, before the closing call.
    QTest::newRow("empty file") << qint64(0) << QStringList{"0/0 T", "101/100 "};
}

void tst_FileCommands::download()
{
    QFETCH(qint64, size);
    QFETCH(QStringList, progress);
    const QByteArray content = pattern(size);
    writeFile(serverPath("down.dat"), content);
    const QString local = m_local.filePath("down.dmp");
    // An existing local file stands for one the user agreed to replace. The download ends with the
    // content under this name and no .part file left beside it.
    writeFile(local, "an older file the user agreed to replace");
    // The queued name answers the save dialog.
    m_ui.fileNames.push_back(local);
    m_commands->getFile(file("down.dat"));
    QCOMPARE(readFile(local), content);
    QVERIFY(!QFile::exists(local + ".part"));
    QCOMPARE(m_ui.messageTexts(), QStringList{"The file has been successfully downloaded."});
    QCOMPARE(m_shell.statusText, QString("Bytes downloaded %1").arg(size));
    // Titles name the temporary local path, so they are folded to T to keep the rows independent
    // of it.
    QCOMPARE(m_shell.progress.join('|').replace("Downloading file " + local, "T"), progress.join('|'));
    // The status bar's bar follows the window in kilobytes and returns to 0 at the end.
    QCOMPARE(m_shell.statusBar.join('|'), progress.join('|').remove(" T").replace("101/100 ", "0/100"));
}

void tst_FileCommands::downloadCancelKeepsThePart()
{
    const QByteArray content = pattern(100000);
    writeFile(serverPath("down.dat"), content);
    const QString local = m_local.filePath("kept.dmp");
    writeFile(local, "the user's own file");
    m_ui.fileNames.push_back(local);
    m_shell.onProgress = [](int call) { return call < 2; }; // Cancel at the second round
    m_commands->getFile(file("down.dat"));
    // Cancel leaves the user's file as it was. The two rounds already read, 2 × 32700 = 65400
    // bytes, stay in the .part file, and the window is still closed with 101/100.
    QCOMPARE(readFile(local), QByteArray("the user's own file"));
    QCOMPARE(readFile(local + ".part"), content.left(65400));
    QCOMPARE(m_ui.messageTexts(),
             QStringList{QString("The download was cancelled: 65400 of 100000 bytes arrived; they are kept in \"%1\".")
                             .arg(local + ".part")});
    QCOMPARE(m_shell.progress.last(), QString("101/100 "));
}

void tst_FileCommands::upload_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("ontoDirectory");
    QTest::addColumn<QStringList>("progress");
    // 70000 bytes arrive at 32700, 65400 and 70000, which gives 31, 63 and 68 KB of 68.
    const QStringList threeRounds{"31/68 T", "63/68 T", "68/68 T", "101/100 "};
    QTest::newRow("70000 bytes onto the directory") << qint64(70000) << true << threeRounds;
    QTest::newRow("70000 bytes onto a file") << qint64(70000) << false << threeRounds;
    QTest::newRow("one byte") << qint64(1) << true << QStringList{"0/0 T", "101/100 "};
    QTest::newRow("empty file") << qint64(0) << false << QStringList{"0/0 T", "101/100 "};
}

void tst_FileCommands::upload()
{
    QFETCH(qint64, size);
    QFETCH(bool, ontoDirectory);
    QFETCH(QStringList, progress);
    // A distinct name per row keeps the refusal of an existing name below from meeting an earlier
    // row's file; any file left by an earlier run is removed first.
    const QString name = QString("up%1%2.dmp").arg(size).arg(ontoDirectory);
    QFile::remove(serverPath(name));
    const QByteArray content = pattern(size, 3);
    const QString local = m_local.filePath(name);
    writeFile(local, content);

    // The tree's nodes give the same target, a directory node or a file node of that directory.
    nav::NavNode dirNode("DATA_PUMP_DIR", "DIR", 0, std::make_unique<nav::TDirNode>());
    dirNode.as<nav::TDirNode>()->Session = m_scott;
    dirNode.as<nav::TDirNode>()->DirName = "DATA_PUMP_DIR";
    nav::NavNode fileNode("sample.txt", "FILE", 0, std::make_unique<nav::TFileNode>());
    fileNode.as<nav::TFileNode>()->Session = m_scott;
    fileNode.as<nav::TFileNode>()->DirName = "DATA_PUMP_DIR";
    fileNode.as<nav::TFileNode>()->FileName = "sample.txt";
    // With false, a directory node gives no target; with true, either node kind gives one. The
    // upload still lands under the local file's name in the node's directory, which
    // readFile(serverPath(name)) checks.
    QVERIFY(!files::FileCommands::targetOf(&dirNode, false));
    const auto target = files::FileCommands::targetOf(ontoDirectory ? &dirNode : &fileNode, true);
    QVERIFY(target);

    m_ui.fileNames.push_back(local);
    m_commands->putFile(*target);
    QCOMPARE(readFile(serverPath(name)), content);
    QCOMPARE(m_ui.messageTexts(), QStringList{"The file has been successfully uploaded."});
    QCOMPARE(m_shell.statusText, QString("Bytes uploaded %1").arg(size));
    QCOMPARE(m_shell.progress.join('|').replace("Uploading file " + local, "T"), progress.join('|'));
    // A successful upload asks the shell for a refresh with true.
    QCOMPARE(m_shell.refreshRequests.last(), true);

    // Again: refused, the server file unchanged.
    m_ui.clear();
    m_ui.fileNames.push_back(local);
    m_commands->putFile(*target);
    QCOMPARE(
        m_ui.messageTexts(),
        QStringList{QString("The directory \"DATA_PUMP_DIR\" already contains a file with the name \"%1\"").arg(name)});
    QCOMPARE(readFile(serverPath(name)), content);
}

void tst_FileCommands::uploadCancelTellsWhatRemains()
{
    QFile::remove(serverPath("cancelled.dmp"));
    const QByteArray content = pattern(100000, 5);
    const QString local = m_local.filePath("cancelled.dmp");
    writeFile(local, content);
    m_ui.fileNames.push_back(local);
    m_shell.onProgress = [](int call) { return call < 1; }; // Cancel at the first round
    m_commands->putFile(file("sample.txt"));
    // The first round, 32700 bytes, was sent before Cancel. The server keeps that prefix, and the
    // message gives its size and says to remove the file before retrying.
    QCOMPARE(readFile(serverPath("cancelled.dmp")), content.left(32700));
    QCOMPARE(m_ui.messageTexts(),
             QStringList{"The upload was cancelled. The server file \"DATA_PUMP_DIR/cancelled.dmp\" remains with "
                         "32700 of 100000 bytes; remove it before uploading the file again."});
}

void tst_FileCommands::unsafeNamesAndBusySessions()
{
    // A name that would leave the directory is refused before anything is asked or sent.
    m_commands->getFile(file("../outside.dat"));
    QCOMPARE(m_ui.messageTexts(),
             QStringList{"The file name \"../outside.dat\" cannot be used in a server directory: it holds a path "
                         "separator or \"..\"."});
    QCOMPARE(m_ui.count("save"), 0);

    // While a download runs on the session, a second transfer on it is refused; the first goes on.
    m_ui.clear();
    const QByteArray content = pattern(70000);
    writeFile(serverPath("busy.dat"), content);
    const QString local = m_local.filePath("busy.dat");
    m_ui.fileNames.push_back(local);
    bool runningSeen = false;
    // During the first round of the outer download, the session is seen as busy and a nested
    // getFile on it is refused with its message. The outer download then completes, so the two
    // messages come in that order.
    m_shell.onProgress = [&](int call) {
        if (call == 1) {
            runningSeen = files::FileCommands::transferRunning(m_scott.get());
            m_commands->getFile(file("sample.txt"));
        }
        return true;
    };
    m_commands->getFile(file("busy.dat"));
    QCOMPARE(m_ui.messageTexts(),
             (QStringList{"A file transfer is already running on this session. Please wait until it ends.",
                          "The file has been successfully downloaded."}));
    QCOMPARE(readFile(local), content);
    QVERIFY(runningSeen);
    // The busy mark is gone once the download ends.
    QVERIFY(!files::FileCommands::transferRunning(m_scott.get()));

    // A command that would end the session asks first: No leaves the transfer running, Yes cancels
    // it after the round; what waits for the end of the transfers runs once the command returned.
    m_ui.clear();
    const QString ended = m_local.filePath("ended.dat");
    m_ui.fileNames.push_back(ended);
    // One answer per round: the first round gets No and carries on, the second gets Yes, so the
    // download stops after 2 × 32700 = 65400 of 70000 bytes.
    m_ui.yesNoAnswers = {false, true};
    QList<bool> answers;
    bool closed = false;
    m_shell.onProgress = [&](int) {
        answers << ui::confirmEndOfTransfers(m_scott.get(), "End the session?");
        // A callback is registered on every round; QTRY_VERIFY below spins the event loop until
        // one has run.
        ui::afterTransfers([&] { closed = true; });
        return true;
    };
    m_commands->getFile(file("busy.dat"));
    QCOMPARE(answers, (QList<bool>{false, true}));
    QVERIFY(!closed);
    QTRY_VERIFY(closed);
    // As with a user's cancel, the chosen name is never written, and the .part file keeps what
    // arrived.
    QVERIFY(!QFile::exists(ended));
    QCOMPARE(readFile(ended + ".part"), content.left(65400));
    QCOMPARE(m_ui.messageTexts(),
             (QStringList{"End the session?", "End the session?",
                          QString("The download was cancelled: 65400 of 70000 bytes arrived; they are kept in \"%1\".")
                              .arg(ended + ".part")}));
    // With no transfer on the session, it returns true at once.
    QVERIFY(ui::confirmEndOfTransfers(m_scott.get(), "not asked when nothing runs"));
}

void tst_FileCommands::dumpFileRoundTrip()
{
    // A dump file of SCOTT.DEPT, its information in two windows at once, downloaded, uploaded
    // under another name: the copy reads the same and imports the same rows.
    const auto runJob = [&](const QString &open, const QString &definition) {
        // Opens a Data Pump job from the given open arguments, applies the definition lines, then
        // starts and detaches it. With the job seconds set to 0, the job has finished when execute
        // returns.
        db::PlSqlBlock job(m_scott, QString("declare hd number;\nbegin\n  hd := dbms_datapump.open(%1);\n%2\n"
                                            "  dbms_datapump.start_job(hd);\n  dbms_datapump.detach(hd);\nend;")
                                        .arg(open, definition));
        job.execute();
    };
    // Files left by earlier runs are removed so the export and the upload do not meet existing
    // names.
    QFile::remove(serverPath("trip.dmp"));
    QFile::remove(serverPath("trip_copy.dmp"));
    runJob("'EXPORT', 'TABLE', NULL, 'TRIP_EXPORT'", "  dbms_datapump.add_file(hd, 'trip.dmp', 'DATA_PUMP_DIR');\n"
                                                     "  dbms_datapump.metadata_filter(hd, 'NAME_LIST', '''DEPT''');");

    // Two calls open two separate windows for the same dump file and record no message.
    m_commands->fileInfo(file("trip.dmp"));
    m_commands->fileInfo(file("trip.dmp"));
    QCOMPARE(m_ui.messageTexts(), QStringList());
    QCOMPARE(m_shell.childWindows().size(), 2);
    auto *first = qobject_cast<files::TfrmFileInfo *>(m_shell.childWindows().at(0));
    auto *second = qobject_cast<files::TfrmFileInfo *>(m_shell.childWindows().at(1));
    QVERIFY(first && second && first != second);
    QCOMPARE(first->windowTitle(), QString("Dump File Information - DATA_PUMP_DIR/trip.dmp :: SCOTT@SANDBOX"));
    const QStringList lines = first->mInfo()->toPlainText().split('\n');
    // The text begins with an empty line and then the file version; the whole text is printed on
    // failure.
    QCOMPARE(lines.value(0), QString());
    QVERIFY2(lines.value(1).startsWith("File Version "), qPrintable(lines.join('|')));
    QVERIFY2(lines.contains("Job Name \"SCOTT\".\"TRIP_EXPORT\""), qPrintable(lines.join('|')));
    QCOMPARE(second->mInfo()->toPlainText(), first->mInfo()->toPlainText());
    delete first; // the other stays
    QCOMPARE(m_shell.childWindows(), QList<QWidget *>{second});
    delete second;

    const QString local = m_local.filePath("trip_copy.dmp");
    QFile::remove(local);
    m_ui.fileNames.push_back(local);
    m_commands->getFile(file("trip.dmp"));
    m_ui.fileNames.push_back(local);
    // An empty file name makes the upload take the local file's name, trip_copy.dmp.
    m_commands->putFile({m_scott, "DATA_PUMP_DIR", QString()});
    QCOMPARE(m_ui.messageTexts(),
             (QStringList{"The file has been successfully downloaded.", "The file has been successfully uploaded."}));
    // The round trip keeps every byte, and the dump information read from both files gives the
    // same text.
    QCOMPARE(readFile(serverPath("trip_copy.dmp")), readFile(serverPath("trip.dmp")));
    const files::FileInfo original = files::dumpFileInfo(m_scott, "DATA_PUMP_DIR", "trip.dmp");
    const files::FileInfo copy = files::dumpFileInfo(m_scott, "DATA_PUMP_DIR", "trip_copy.dmp");
    QCOMPARE(copy.fileType, 1.0);
    QCOMPARE(copy.text, original.text);

    // The copy is imported with DEPT remapped to DEPT_TRIP. Both MINUS queries being empty, plus a
    // non-empty DEPT_TRIP, means the same set of rows came back.
    runJob("'IMPORT', 'TABLE', NULL, 'TRIP_IMPORT'",
           "  dbms_datapump.add_file(hd, 'trip_copy.dmp', 'DATA_PUMP_DIR');\n"
           "  dbms_datapump.metadata_remap(hd, 'REMAP_TABLE', 'DEPT', 'DEPT_TRIP');");
    QCOMPARE(rows(m_scott, "select * from dept minus select * from dept_trip"), QStringList());
    QCOMPARE(rows(m_scott, "select * from dept_trip minus select * from dept"), QStringList());
    QVERIFY(!rows(m_scott, "select * from dept_trip").isEmpty());
}

void tst_FileCommands::downloadFaults()
{
    // The server fails at each call in turn, or the session dies: the bytes that arrived are kept
    // in the .part file and told; nothing is kept when nothing arrived; the chosen name is never a
    // partial file.
    const QByteArray content = pattern(70000, 9);
    writeFile(serverPath("faulty.dat"), content);
    // Each fault kind runs through faultLoop, and run.call tells the runs apart.
    for (auto kind : {db::FaultPlan::Kind::Error, db::FaultPlan::Kind::DeadSession}) {
        testsupport::faultLoop([&](testsupport::FaultRun &run) {
            // init() is called by hand because the loop body repeats inside one test function.
            init();
            // Each run gets a fresh session. The run's fault plan is installed only after the
            // logon, so the fault lands in the command's calls.
            db::FaultInjection::install(testsupport::idlePlan());
            db::SessionPtr s = logon("SCOTT", "tiger");
            // A file name per run keeps the .part files of earlier runs apart.
            const QString local = m_local.filePath(QString("faulty%1.dmp").arg(run.call));
            m_ui.fileNames.push_back(local);
            run.install(kind);
            const bool ok = ui::runCommand([&] { m_commands->getFile({s, "DATA_PUMP_DIR", "faulty.dat"}); });
            run.noteFault();
            db::FaultInjection::uninstall();
            // If the planned fault never fired, the command must have succeeded with the whole
            // file.
            if (!run.faulted) {
                QVERIFY2(ok, qPrintable(run.context()));
                QCOMPARE(readFile(local), content);
                return;
            }
            QVERIFY2(!ok, qPrintable(run.context()));
            // After a fault, the chosen name never exists.
            QVERIFY2(!QFile::exists(local), qPrintable(run.context()));
            const QByteArray part = readFile(local + ".part");
            const QString error = m_ui.messageTexts().last();
            // With no .part file, the message may not speak of an incomplete file. With one, it is
            // a non-empty prefix of the content and the message gives its size, e.g. 32700 of
            // 70000.
            if (part == "<missing>") {
                QVERIFY2(!error.contains("incomplete"), qPrintable(error));
            } else {
                QVERIFY2(!part.isEmpty() && content.startsWith(part), qPrintable(run.context()));
                QVERIFY2(error.contains(QString("%1 of 70000 bytes arrived").arg(part.size())), qPrintable(error));
            }
            // A failed transfer still releases the session for the next one.
            QVERIFY(!files::FileCommands::transferRunning(s.get()));
        });
    }
}

void tst_FileCommands::uploadFaults()
{
    // Each fault: the message names the partial server file and its size when chunks were sent.
    const QByteArray content = pattern(70000, 11);
    for (auto kind : {db::FaultPlan::Kind::Error, db::FaultPlan::Kind::DeadSession}) {
        testsupport::faultLoop([&](testsupport::FaultRun &run) {
            init();
            // The fault kind and call number give each run a new server file name, and any
            // leftover file is removed first.
            const QString name = QString("upfault%1_%2.dmp").arg(int(kind)).arg(run.call);
            QFile::remove(serverPath(name));
            const QString local = m_local.filePath(name);
            writeFile(local, content);
            db::FaultInjection::install(testsupport::idlePlan());
            db::SessionPtr s = logon("SCOTT", "tiger");
            m_ui.fileNames.push_back(local);
            run.install(kind);
            const bool ok = ui::runCommand([&] { m_commands->putFile({s, "DATA_PUMP_DIR", QString()}); });
            run.noteFault();
            db::FaultInjection::uninstall();
            // The bytes left on the server after the run, read once the fault plan is gone.
            const QByteArray server = readFile(serverPath(name));
            if (!run.faulted) {
                QVERIFY2(ok, qPrintable(run.context()));
                QCOMPARE(server, content);
                return;
            }
            QVERIFY2(!ok, qPrintable(run.context()));
            const QString error = m_ui.messageTexts().last();
            // A missing or empty server file needs no message check. Otherwise it is a prefix of
            // the content, and the message names it with its size.
            if (server != "<missing>" && !server.isEmpty()) {
                QVERIFY2(content.startsWith(server), qPrintable(run.context()));
                QVERIFY2(
                    error.contains(
                        QString("\"DATA_PUMP_DIR/%1\" remains with %2 of 70000 bytes").arg(name).arg(server.size())),
                    qPrintable(error));
            }
            // Even after a fault, the session is no longer marked as running a transfer.
            QVERIFY(!files::FileCommands::transferRunning(s.get()));
        });
    }
}

QTEST_MAIN(tst_FileCommands)
#include "tst_filecommands.moc"
