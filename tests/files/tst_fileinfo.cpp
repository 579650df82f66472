// The server file viewer: a hundred lines a read, from where the last read ended, nothing more at
// the end; an empty file shows nothing; a file that cannot be read is told and leaves the window's
// position as it was. Save and print of its pane.
#include "FakeShell.h"
#include "SandboxTestSupport.h"

#include "files/TfrmFileInfo.h"
#include "sandbox/storage/SandboxPaths.h"
#include "ui/RecordingInteraction.h"

#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using namespace sandboxtest;

class tst_FileInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void readsAHundredLinesAtATime();
    void emptyAndMissingFiles();
    void saveAndPrint();

private:
    // Writes a file into DATA_PUMP_DIR of SANDBOX.
    void serverFile(const QString &name, const QByteArray &content);

    testsupport::FakeShell m_shell;
    ui::RecordingInteraction m_ui;
    db::SessionPtr m_scott;
    QTemporaryDir m_local;
};

void tst_FileInfo::initTestCase()
{
    useTemporaryRoot();
    ui::setShell(&m_shell);
    ui::setInteraction(&m_ui);
    m_scott = logon("SCOTT", "tiger");
}

void tst_FileInfo::cleanupTestCase()
{
    ui::setInteraction(nullptr);
    ui::setShell(nullptr);
}

void tst_FileInfo::serverFile(const QString &name, const QByteArray &content)
{
    QFile f(sandbox::SandboxPaths::hostPath("SANDBOX", "/u01/app/oracle/admin/orcl/dpdump/" + name, false));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

void tst_FileInfo::readsAHundredLinesAtATime()
{
    QStringList lines;
    QByteArray content;
    for (int i = 1; i <= 250; ++i) {
        lines << QStringLiteral("line %1 of the file").arg(i);
        content += lines.last().toUtf8() + '\n';
    }
    serverFile("viewed.txt", content);
    files::TfrmFileInfo viewer;
    viewer.setFile(m_scott, "DATA_PUMP_DIR", "viewed.txt");
    viewer.showGetNextLines();
    QVERIFY(!viewer.bGetLines()->isHidden());
    // Each read adds a paragraph: a carriage return before every line, so the paragraph opens empty.
    QStringList shown;
    for (int read = 1; read <= 3; ++read) {
        QVERIFY(viewer.ReadNextLines());
        shown << "" << lines.mid((read - 1) * 100, 100);
        QCOMPARE(viewer.mInfo()->toPlainText().split('\n'), shown);
    }
    QCOMPARE(viewer.readPosition(), double(content.size()));
    viewer.bGetLinesClick(); // at the end: nothing more
    QCOMPARE(viewer.mInfo()->toPlainText().split('\n'), shown);
    QCOMPARE(m_ui.count("message"), 0);
}

void tst_FileInfo::emptyAndMissingFiles()
{
    serverFile("empty.txt", QByteArray());
    files::TfrmFileInfo empty;
    empty.setFile(m_scott, "DATA_PUMP_DIR", "empty.txt");
    QVERIFY(empty.ReadNextLines());
    QCOMPARE(empty.readPosition(), -1.0);
    QCOMPARE(empty.mInfo()->toPlainText(), QString());

    m_ui.clear();
    files::TfrmFileInfo missing;
    missing.setFile(m_scott, "DATA_PUMP_DIR", "no_such_file.txt");
    QVERIFY(!missing.ReadNextLines());
    QCOMPARE(missing.readPosition(), -1.0);
    QCOMPARE(m_ui.messageTexts(),
             QStringList{"Unable to view this file. Please, ensure that this file is NOT binary file or NOT removed."});
}

void tst_FileInfo::saveAndPrint()
{
    files::TfrmFileInfo info;
    info.setInfoText("\rFile Version 5.1\rMaster Present 1");
    m_ui.clear();
    const QString path = m_local.filePath("dumpinfo.txt");
    m_ui.fileNames.push_back(path);
    info.bSaveClick();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("\nFile Version 5.1\nMaster Present 1\n"));
    QCOMPARE(m_ui.shown().front().kind, QString("save"));
    QCOMPARE(m_ui.shown().front().text, QString("Save"));
    info.bPrintClick();
    QCOMPARE(m_ui.lastPrinted, QString("\nFile Version 5.1\nMaster Present 1"));
}

QTEST_MAIN(tst_FileInfo)
#include "tst_fileinfo.moc"
