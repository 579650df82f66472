// Copying server files on the practice server through the copy dialog and its commands: within a
// database (never to the source directory), across a link made in the dialog (SANDBOX to
// SANDBOX-12.1), the bytes compared; the checks' messages; the lists and the Create button by the
// user's rights; a link whose database is not there; the commands on file nodes only.
#include "AppFixture.h"
#include "FakeShell.h"
#include "SandboxTestSupport.h"

#include "files/CopyCommands.h"
#include "files/TfrmCopyFile.h"
#include "files/TfrmNewLink.h"
#include "navigator/Navigator.h"
#include "sandbox/storage/SandboxPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using files::TfrmCopyFile;

namespace {

QByteArray serverFile(const QString &database, const QString &path)
{
    QFile f(sandbox::SandboxPaths::hostPath(database, path, false));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

const QString dumpDir = QStringLiteral("/u01/app/oracle/admin/orcl/dpdump/");

} // namespace

class tst_CopyFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void localCopy();
    void checksInOrder_data();
    void checksInOrder();
    void noOtherDirectory();
    void remoteCopyOverNewLink();
    void unreachableLink();
    void commandsOnFileNodesOnly();
};

void tst_CopyFile::initTestCase()
{
    sandboxtest::useTemporaryRoot();
    // The file transfer package copies whole blocks of 512 bytes: a file of eight blocks, and its
    // database made first.
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager", "SANDBOX");
    // A directory of SYSTEM's own, which it may write into, with its folder on the server.
    db::ParamList none;
    system->connection().execute("create directory copy_dest as '/u01/app/oracle/copy_dest/'", none);
    QVERIFY(QDir().mkpath(sandbox::SandboxPaths::hostPath("SANDBOX", "/u01/app/oracle/copy_dest/", false)));
    QFile f(sandbox::SandboxPaths::hostPath("SANDBOX", dumpDir + "blocks.bin", false));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray bytes(4096, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    f.write(bytes);
}

// SYSTEM copies blocks.bin from DATA_PUMP_DIR into its COPY_DEST: the list offers the other directories
// only, the name is preset, the file arrives whole, the tree is refreshed with its directories.
void tst_CopyFile::localCopy()
{
    AppFixture f;
    testsupport::FakeShell shell;
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager", "SANDBOX");
    TfrmCopyFile d(system, "DATA_PUMP_DIR", "blocks.bin", TfrmCopyFile::Variant::Local);
    d.setShell(&shell);
    d.prepare();
    QVERIFY(d.cbLink()->isHidden());
    QVERIFY(d.bCreate()->isHidden());
    QVERIFY(!d.lCopyDir()->isHidden());
    QCOMPARE(items(d.cbDestDir()), (QStringList{"DP_OUT", "COPY_DEST"}));
    QCOMPARE(d.eFile()->text(), QStringLiteral("blocks.bin"));
    d.cbDestDir()->setCurrentText("COPY_DEST");
    d.eFile()->setText("blocks copy.bin");
    QVERIFY(d.bCopyClick());
    QCOMPARE(f.ui.messageTexts(), QStringList{"The file has been successfully copied."});
    QCOMPARE(shell.refreshRequests, QList<bool>{true});
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(serverFile("SANDBOX", "/u01/app/oracle/copy_dest/blocks copy.bin"),
             serverFile("SANDBOX", dumpDir + "blocks.bin"));
    // The same name again: the server refuses, the dialog stays.
    TfrmCopyFile again(system, "DATA_PUMP_DIR", "blocks.bin", TfrmCopyFile::Variant::Local);
    again.prepare();
    again.cbDestDir()->setCurrentText("COPY_DEST");
    again.eFile()->setText("blocks copy.bin");
    QVERIFY(sandboxtest::oraCodeOf([&] { again.bCopyClick(); }) > 0);
    QCOMPARE(again.result(), int(QDialog::Rejected));
}

void tst_CopyFile::checksInOrder_data()
{
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("no link") << true << ""
                             << ""
                             << ""
                             << "Destination Database Link is not specified.";
    QTest::newRow("no directory") << true << "REMOTE_SANDBOX"
                                  << ""
                                  << "x"
                                  << "Destination Directory is not specified.";
    QTest::newRow("no file") << true << "REMOTE_SANDBOX"
                             << "DATA_PUMP_DIR"
                             << ""
                             << "Destination File Name is not specified.";
    QTest::newRow("local, no directory") << false << ""
                                         << ""
                                         << ""
                                         << "Destination Directory is not specified.";
    QTest::newRow("local, no file") << false << ""
                                    << "DP_OUT"
                                    << ""
                                    << "Destination File Name is not specified.";
    QTest::newRow("a path, not a name")
        << false << ""
        << "DP_OUT"
        << "../escape.dmp"
        << "The file name \"../escape.dmp\" cannot be used in a server directory: it holds a path separator or \"..\".";
}

// Each missing field stops Copy with its message; the dialog keeps what was entered.
void tst_CopyFile::checksInOrder()
{
    QFETCH(bool, remote);
    QFETCH(QString, link);
    QFETCH(QString, directory);
    QFETCH(QString, file);
    QFETCH(QString, message);
    AppFixture f;
    TfrmCopyFile d(sandboxtest::logon("SYSTEM", "manager", "SANDBOX"), "DATA_PUMP_DIR", "sample.txt",
                   remote ? TfrmCopyFile::Variant::Remote : TfrmCopyFile::Variant::Local);
    d.prepare();
    f.ui.clear();
    if (!link.isEmpty()) {
        d.cbLink()->setCurrentIndex(d.cbLink()->findText(link));
        d.cbLinkChange();
    }
    if (!directory.isEmpty())
        d.cbDestDir()->setCurrentIndex(d.cbDestDir()->findText(directory));
    d.eFile()->setText(file);
    QVERIFY(!d.bCopyClick());
    QCOMPARE(f.ui.messageTexts(), QStringList{message});
    QCOMPARE(d.eFile()->text(), file);
    QCOMPARE(d.cbDestDir()->currentText(), directory);
}

// SCOTT reaches no directory but the source: the message, an empty list; no link rights: no Create.
void tst_CopyFile::noOtherDirectory()
{
    AppFixture f;
    const db::SessionPtr scott = sandboxtest::logon("SCOTT", "tiger", "SANDBOX");
    TfrmCopyFile local(scott, "DATA_PUMP_DIR", "sample.txt", TfrmCopyFile::Variant::Local);
    local.prepare();
    QCOMPARE(f.ui.messageTexts(), QStringList{files::copyfile::noDirectoryMessage});
    QCOMPARE(local.cbDestDir()->count(), 0);
    TfrmCopyFile remote(scott, "DATA_PUMP_DIR", "sample.txt", TfrmCopyFile::Variant::Remote);
    remote.prepare();
    QVERIFY(!remote.bCreate()->isEnabled());
    QCOMPARE(items(remote.cbLink()), (QStringList{"REMOTE_SANDBOX", "SCOTT_REMOTE"}));
}

// SYSTEM makes a link to SANDBOX-12.1 in the dialog, picks it and a directory there, and copies
// blocks.bin across under another name: the bytes arrive as they were.
void tst_CopyFile::remoteCopyOverNewLink()
{
    AppFixture f;
    testsupport::FakeShell shell;
    TfrmCopyFile d(sandboxtest::logon("SYSTEM", "manager", "SANDBOX"), "data_pump_dir", "blocks.bin",
                   TfrmCopyFile::Variant::Remote);
    d.setShell(&shell);
    d.prepare();
    QVERIFY(d.bCreate()->isEnabled());
    QVERIFY(d.lCopyDir()->isHidden());
    f.ui.answerNext<files::TfrmNewLink>([](files::TfrmNewLink &link) {
        link.cbLinkType()->setCurrentText("PRIVATE");
        link.eName()->setText("to_twelve");
        link.cbConnectTo()->setEditText("system");
        link.ePwd()->setText("manager");
        link.eConnStr()->setText("SANDBOX-12.1");
        return int(QDialog::Accepted);
    });
    d.bCreateClick();
    QCOMPARE(d.cbLink()->currentText(), QStringLiteral("TO_TWELVE"));
    d.cbLinkChange();
    QVERIFY(items(d.cbDestDir()).contains("DATA_PUMP_DIR"));
    d.cbDestDir()->setCurrentText("DATA_PUMP_DIR");
    d.eFile()->setText("arrived.dat");
    QVERIFY(d.bCopyClick());
    QCOMPARE(serverFile("SANDBOX-12.1", dumpDir + "arrived.dat"), serverFile("SANDBOX", dumpDir + "blocks.bin"));
    QCOMPARE(serverFile("SANDBOX", dumpDir + "blocks.bin").size(), 4096);
    QCOMPARE(shell.refreshRequests, QList<bool>{true});
}

// A link to a database that is not there: choosing it fails with the server's error and leaves the
// directory list empty.
void tst_CopyFile::unreachableLink()
{
    AppFixture f;
    const db::SessionPtr system = sandboxtest::logon("SYSTEM", "manager", "SANDBOX");
    db::ParamList none;
    system->connection().execute("create database link nowhere connect to system identified by manager using "
                                 "'NO_SUCH_DB'",
                                 none);
    TfrmCopyFile d(system, "DATA_PUMP_DIR", "sample.txt", TfrmCopyFile::Variant::Remote);
    d.prepare();
    d.cbLink()->setCurrentIndex(d.cbLink()->findText("NOWHERE"));
    QVERIFY(d.cbLink()->currentIndex() >= 0);
    QVERIFY(sandboxtest::oraCodeOf([&] { d.cbLinkChange(); }) > 0);
    QCOMPARE(d.cbDestDir()->count(), 0);
}

// The commands act on a focused file node; on a directory node nothing opens.
void tst_CopyFile::commandsOnFileNodesOnly()
{
    AppFixture f;
    testsupport::FakeShell shell;
    QTreeView tree;
    nav::Navigator navigator(shell, &tree, {});
    files::CopyCommands commands(shell, &navigator);
    nav::NavNode *session = navigator.AddSessionNode(sandboxtest::logon("SYSTEM", "manager", "SANDBOX"));
    nav::NavNode *dirs = nav::Navigator::childByCaption(session, "Accessible Directories");
    nav::NavNode *dir = nullptr;
    for (int i = 0; dirs && i < dirs->childCount(); ++i)
        if (dirs->child(i)->as<nav::TDirNode>() && dirs->child(i)->as<nav::TDirNode>()->DirName == "DATA_PUMP_DIR")
            dir = dirs->child(i);
    QVERIFY(dir);
    navigator.focus(dir);
    commands.actCopyLocalExecute();
    commands.actCopyFileExecute();
    QCOMPARE(f.ui.shown().size(), size_t(0));

    navigator.tvMainExpanded(dir);
    nav::NavNode *file = nullptr;
    for (int k = 0; k < dir->childCount(); ++k)
        if (const auto *fn = dir->child(k)->as<nav::TFileNode>(); fn && fn->FileName == "empty.txt")
            file = dir->child(k);
    QVERIFY(file);
    navigator.focus(file);
    QString caption, preset;
    QStringList destinations;
    f.ui.answerNext<TfrmCopyFile>([&](TfrmCopyFile &d) {
        caption = d.windowTitle();
        preset = d.eFile()->text();
        destinations = items(d.cbDestDir());
        return int(QDialog::Rejected);
    });
    commands.actCopyLocalExecute();
    QCOMPARE(caption, QStringLiteral("Copy File To Remote Database"));
    QCOMPARE(preset, QStringLiteral("empty.txt"));
    QCOMPARE(destinations, (QStringList{"DP_OUT", "COPY_DEST"}));
}

QTEST_MAIN(tst_CopyFile)
#include "tst_copyfile.moc"
