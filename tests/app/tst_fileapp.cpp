// The file commands in the main window on the practice server: a double click on a file node views
// it, the command buttons reach their handlers (upload onto the directory node lists the new file),
// and while a transfer runs, Disconnect and closing the window ask before they cancel it.
#include "../connect/ConnectFixture.h"
#include "SandboxTestSupport.h"

#include "files/TfrmFileInfo.h"
#include "navigator/Navigator.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/Transfers.h"

#include <QFile>
#include <QLabel>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace app;
using nav::NavNode;

namespace {

// The listed DATA_PUMP_DIR node of the session.
NavNode *dataPumpDir(TfrmMain &w, NavNode *session)
{
    NavNode *dirs = session->child(session->childCount() - 1);
    for (int i = 0; i < dirs->childCount(); ++i)
        if (dirs->child(i)->caption.startsWith("DATA_PUMP_DIR(")) {
            w.tvMain()->expand(w.navigator()->model()->indexOf(dirs->child(i)));
            return dirs->child(i);
        }
    return nullptr;
}

NavNode *fileNode(NavNode *dir, const QString &name)
{
    for (int i = 0; dir && i < dir->childCount(); ++i)
        if (dir->child(i)->caption.startsWith(name + "("))
            return dir->child(i);
    return nullptr;
}

QList<files::TfrmFileInfo *> viewers(const TfrmMain &w)
{
    QList<files::TfrmFileInfo *> out;
    for (QWidget *child : w.childWindows())
        if (auto *v = qobject_cast<files::TfrmFileInfo *>(child))
            out << v;
    return out;
}

} // namespace

class tst_FileApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { sandboxtest::useTemporaryRoot(); }
    void commandsFromTheTree();
    void transferAsksBeforeItEnds();
};

void tst_FileApp::commandsFromTheTree()
{
    ConnectFixture f;
    TfrmMain w;
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    NavNode *dir = dataPumpDir(w, s);
    NavNode *sample = fileNode(dir, "sample.txt");
    QVERIFY(sample);
    w.navigator()->focus(sample);
    w.navigator()->tvMainDblClick(sample);
    QCOMPARE(viewers(w).size(), 1);
    QCOMPARE(viewers(w).first()->windowTitle(), QString("View File - DATA_PUMP_DIR/sample.txt :: SCOTT@SANDBOX"));
    QCOMPARE(viewers(w).first()->mInfo()->toPlainText().split('\n').size(), 101);

    w.action("actFileInfo")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{"Unknown file type."});

    // Download, then upload the copy under another name onto the directory node.
    QTemporaryDir local;
    const QString copy = local.filePath("sample_copy.txt");
    f.ui.clear();
    f.ui.fileNames = {copy, copy};
    w.action("actGetFile")->trigger();
    w.navigator()->focus(dir);
    w.action("actPutFile")->trigger();
    QCOMPARE(f.ui.messageTexts(),
             (QStringList{"The file has been successfully downloaded.", "The file has been successfully uploaded."}));
    QCOMPARE(w.statusPanel(0)->text(), QString("Bytes uploaded 8500"));
    const QString folder = sandbox::SandboxPaths::hostPath("SANDBOX", "/u01/app/oracle/admin/orcl/dpdump/", false);
    QFile original(folder + "/sample.txt"), uploaded(folder + "/sample_copy.txt");
    QVERIFY(original.open(QIODevice::ReadOnly) && uploaded.open(QIODevice::ReadOnly));
    QCOMPARE(uploaded.readAll(), original.readAll());
    // The tree was refreshed with its directory lists: the new file is listed.
    QVERIFY(fileNode(dataPumpDir(w, w.navigator()->SessionNodes().back()), "sample_copy.txt"));
}

void tst_FileApp::transferAsksBeforeItEnds()
{
    ConnectFixture f;
    TfrmMain w;
    w.show();
    NavNode *s = f.connectAs(w, "scott", "tiger");
    QVERIFY(s);
    const db::SessionPtr session = nav::Navigator::SessionOfNode(s);
    const QString disconnectQuestion =
        "A file transfer is running on this session. Cancel the transfer and disconnect?";
    const QString closeQuestion = "A file transfer is running. Cancel the transfer and close the application?";
    {
        ui::TransferGuard transfer(session.get());
        // Disconnect: confirmed, then the transfer question declined: the session stays.
        f.ui.clear();
        f.ui.yesNoAnswers = {true, false};
        w.navigator()->focus(s);
        w.action("actDisc")->trigger();
        QCOMPARE(f.ui.messageTexts(), (QStringList{"Are you sure to disconnect?", disconnectQuestion}));
        QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));
        QVERIFY(!transfer.cancelRequested());

        // Closing the window: declined, then agreed; the window waits for the transfer's end.
        f.ui.clear();
        f.ui.yesNoAnswers = {false, true};
        QVERIFY(!w.close());
        QVERIFY(!transfer.cancelRequested());
        QVERIFY(!w.close());
        QVERIFY(transfer.cancelRequested());
        QVERIFY(w.isVisible());
        QCOMPARE(f.ui.messageTexts(), (QStringList{closeQuestion, closeQuestion}));
        f.ui.clear();
        f.ui.yesNoAnswers = {false}; // the close question that follows the transfer
    }
    QTRY_COMPARE(f.ui.messageTexts(), QStringList{"Are you sure to close application?"});
    QVERIFY(w.isVisible());

    // Without a transfer, Disconnect asks only its own question.
    f.ui.clear();
    f.ui.yesNoAnswers = {true};
    w.navigator()->focus(w.navigator()->SessionNodes().back());
    w.action("actDisc")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{"Are you sure to disconnect?"});
    QVERIFY(w.navigator()->SessionNodes().empty());
}

QTEST_MAIN(tst_FileApp)
#include "tst_fileapp.moc"
