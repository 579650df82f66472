// Get File Information, View File, Download and Upload.
#include "files/FileCommands.h"

#include "db/DbError.h"
#include "files/FileTransfer.h"
#include "files/TfrmFileInfo.h"
#include "navigator/NavNode.h"
#include "navigator/NavPayloads.h"
#include "navigator/Navigator.h"
#include "ui/Clock.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"
#include "ui/Transfers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace files {

namespace {

QString sessionText(const db::SessionPtr &session)
{
    return session->userName().toUpper() + QLatin1Char('@') + session->server().toUpper();
}

QString fileText(const FileTarget &target)
{
    return target.directory + QLatin1Char('/') + target.fileName + QStringLiteral(" :: ") + sessionText(target.session);
}

// Milliseconds on the program's clock (a test's manual clock when one is installed).
qint64 clockNow()
{
    if (ui::ManualClock *manual = ui::ManualClock::installed())
        return manual->now();
    static QElapsedTimer system;
    if (!system.isValid())
        system.start();
    return system.elapsed();
}

// The progress window and the status bar of one transfer, updated at most once an interval.
class TransferProgress {
public:
    TransferProgress(ui::Shell &shell, const ui::TransferGuard &guard, const QString &title,
                     const QString &statusPrefix, int interval)
        : m_shell(shell), m_guard(guard), m_title(title), m_statusPrefix(statusPrefix), m_interval(interval)
    {}
    ~TransferProgress()
    {
        m_shell.ShowProgress(101, 100, QString(), false);
        m_shell.setStatusProgress(0, 100);
    }

    // False when the user pressed Cancel.
    bool operator()(qint64 moved, qint64 total)
    {
        const bool last = total >= 0 && moved >= total;
        if (m_guard.cancelRequested())
            return false;
        const qint64 now = clockNow();
        if (m_updates > 0 && !last && now - m_last < m_interval)
            return true;
        m_last = now;
        ++m_updates;
        m_shell.setStatusText(m_statusPrefix + QString::number(moved));
        const int position = int(moved / 1024);
        const int maximum = int(qMax<qint64>(total, 0) / 1024);
        m_shell.setStatusProgress(position, maximum);
        // A false answer at the maximum only means the window closed.
        const bool goOn = m_shell.ShowProgress(position, maximum, m_title, true) || position >= maximum;
        // The window's events ran: a command may have ended the session meanwhile.
        return goOn && !m_guard.cancelRequested();
    }

private:
    ui::Shell &m_shell;
    const ui::TransferGuard &m_guard;
    QString m_title, m_statusPrefix;
    int m_interval;
    qint64 m_last = 0;
    int m_updates = 0;
};

// Holds the tree's timer and the session for one transfer.
class TransferScope {
public:
    TransferScope(nav::Navigator *nav, const db::Session *session) : guard(session), m_nav(nav)
    {
        if (m_nav)
            m_nav->refreshTimer().timer().stop();
    }
    ~TransferScope()
    {
        if (m_nav)
            m_nav->ApplyRefreshTimerRule();
    }

    ui::TransferGuard guard;

private:
    nav::Navigator *m_nav;
};

QString bytesOf(qint64 moved, qint64 total)
{
    return total >= 0 ? QStringLiteral("%1 of %2 bytes").arg(moved).arg(total) : QStringLiteral("%1 bytes").arg(moved);
}

} // namespace

FileCommands::FileCommands(ui::Shell &shell, nav::Navigator *navigator, QObject *parent)
    : QObject(parent), m_shell(shell), m_nav(navigator)
{}

bool FileCommands::transferRunning(const db::Session *session)
{
    return ui::transferRunning(session);
}

std::optional<FileTarget> FileCommands::targetOf(const nav::NavNode *node, bool directoriesToo)
{
    if (!node)
        return std::nullopt;
    if (const auto *file = node->as<nav::TFileNode>())
        return FileTarget{file->Session, file->DirName, file->FileName};
    if (const auto *dir = node->as<nav::TDirNode>(); dir && directoriesToo)
        return FileTarget{dir->Session, dir->DirName, QString()};
    return std::nullopt;
}

void FileCommands::actFileInfoExecute()
{
    if (auto target = targetOf(m_nav ? m_nav->focusedNode() : nullptr, false))
        fileInfo(*target);
}

void FileCommands::actViewFileExecute()
{
    if (auto target = targetOf(m_nav ? m_nav->focusedNode() : nullptr, false))
        viewFile(*target);
}

void FileCommands::actGetFileExecute()
{
    if (auto target = targetOf(m_nav ? m_nav->focusedNode() : nullptr, false))
        getFile(*target);
}

void FileCommands::actPutFileExecute()
{
    if (auto target = targetOf(m_nav ? m_nav->focusedNode() : nullptr, true))
        putFile(*target);
}

void FileCommands::fileInfo(const FileTarget &target)
{
    FileInfo info;
    {
        ui::BusyCursor busy;
        info = dumpFileInfo(target.session, target.directory, target.fileName);
    }
    if (info.fileType == 0) {
        ui::interaction().message(ui::MessageIcon::Information, QStringLiteral("Unknown file type."));
        return;
    }
    if (info.fileType == 2) {
        ui::interaction().message(ui::MessageIcon::Information, QStringLiteral("Classic Export dumpfile."));
        return;
    }
    auto *window = new TfrmFileInfo;
    window->setWindowTitle(window->windowTitle() + QStringLiteral(" - ") + fileText(target));
    window->setInfoText(info.text);
    if (QWidget *frame = m_shell.addChild(window))
        frame->resize(640, frame->height());
}

void FileCommands::viewFile(const FileTarget &target)
{
    auto *viewer = new TfrmFileInfo;
    viewer->setFile(target.session, target.directory, target.fileName);
    viewer->setWindowTitle(QStringLiteral("View File - ") + fileText(target));
    viewer->showGetNextLines();
    bool read;
    {
        ui::BusyCursor busy;
        read = viewer->ReadNextLines();
    }
    if (!read) {
        viewer->close();
        delete viewer;
        return;
    }
    if (QWidget *frame = m_shell.addChild(viewer))
        frame->resize(640, qMax(frame->height(), 400));
}

bool FileCommands::beginTransfer(const FileTarget &target)
{
    if (const QString problem = serverFileNameProblem(target.fileName); !problem.isEmpty()) {
        ui::interaction().message(ui::MessageIcon::Warning, problem);
        return false;
    }
    if (transferRunning(target.session.get())) {
        ui::interaction().message(ui::MessageIcon::Warning,
                                  QStringLiteral("A file transfer is already running on this session. Please wait "
                                                 "until it ends."));
        return false;
    }
    return true;
}

void FileCommands::getFile(const FileTarget &target)
{
    if (!beginTransfer(target))
        return;
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("Save File");
    spec.fileName = target.fileName;
    spec.filter = QStringLiteral("Dump Files (*.dmp)|*.dmp|All Files (*.*)|*.*");
    spec.defaultExt = QStringLiteral("dmp");
    const QString chosen = ui::interaction().saveFileName(spec); // asks before overwriting
    if (chosen.isEmpty())
        return;
    const QString partName = chosen + QStringLiteral(".part");

    TransferScope scope(m_nav, target.session.get());
    ui::BusyCursor busy;
    QFile part(partName);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::DbError(QStringLiteral("Unable to create the file \"%1\": %2").arg(partName, part.errorString()));
    DownloadRounds rounds(target.session, target.directory, target.fileName, part);
    TransferOutcome outcome;
    {
        TransferProgress progress(m_shell, scope.guard, QStringLiteral("Downloading file ") + chosen,
                                  QStringLiteral("Bytes downloaded "), progressInterval);
        try {
            outcome = runTransfer(rounds, std::ref(progress));
        } catch (const std::exception &e) {
            part.close();
            QString text = ui::exceptionText(e);
            if (rounds.moved() > 0)
                text += QStringLiteral("\n\nThe download is incomplete: %1 arrived; they are kept in \"%2\".")
                            .arg(bytesOf(rounds.moved(), rounds.total()), partName);
            else
                part.remove();
            throw db::DbError(text);
        }
    }
    part.close();
    if (outcome.cancelled) {
        ui::interaction().message(ui::MessageIcon::Information,
                                  QStringLiteral("The download was cancelled: %1 arrived; they are kept in \"%2\".")
                                      .arg(bytesOf(rounds.moved(), rounds.total()), partName));
        return;
    }
    // The user agreed to replace an existing file in the save dialog; it goes only now.
    if (QFile::exists(chosen) && !QFile::remove(chosen))
        throw db::DbError(QStringLiteral("Unable to replace the file \"%1\"; the downloaded file is kept in \"%2\".")
                              .arg(chosen, partName));
    if (!QFile::rename(partName, chosen))
        throw db::DbError(QStringLiteral("Unable to rename \"%1\" to \"%2\".").arg(partName, chosen));
    ui::interaction().message(ui::MessageIcon::Information,
                              QStringLiteral("The file has been successfully downloaded."));
}

void FileCommands::putFile(const FileTarget &target)
{
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("Upload File");
    spec.filter = QStringLiteral("Dump Files (*.dmp)|*.dmp|All Files (*.*)|*.*");
    spec.defaultExt = QStringLiteral("dmp");
    const QString localPath = ui::interaction().openFileName(spec);
    if (localPath.isEmpty())
        return;
    FileTarget server = target;
    server.fileName = QFileInfo(localPath).fileName();
    if (!beginTransfer(server))
        return;
    bool exists;
    {
        ui::BusyCursor busy;
        exists = serverFileExists(server.session, server.directory, server.fileName);
    }
    if (exists) {
        ui::interaction().message(ui::MessageIcon::Warning,
                                  QStringLiteral("The directory \"%1\" already contains a file with the name \"%2\"")
                                      .arg(server.directory, server.fileName));
        return;
    }
    QFile local(localPath);
    if (!local.open(QIODevice::ReadOnly)) {
        ui::interaction().message(ui::MessageIcon::Error, QStringLiteral("Unable to open file for reading."));
        return;
    }
    TransferScope scope(m_nav, server.session.get());
    UploadRounds rounds(server.session, server.directory, server.fileName, local, local.size());
    const QString remains = QStringLiteral("The server file \"%1\" remains with %2; remove it before uploading the "
                                           "file again.");
    TransferOutcome outcome;
    {
        ui::BusyCursor busy;
        TransferProgress progress(m_shell, scope.guard, QStringLiteral("Uploading file ") + localPath,
                                  QStringLiteral("Bytes uploaded "), progressInterval);
        try {
            outcome = runTransfer(rounds, std::ref(progress));
        } catch (const std::exception &e) {
            QString text = ui::exceptionText(e);
            if (rounds.moved() > 0)
                text += QStringLiteral("\n\n")
                        + remains.arg(server.directory + QLatin1Char('/') + server.fileName,
                                      bytesOf(rounds.moved(), rounds.total()));
            throw db::DbError(text);
        }
    }
    if (outcome.cancelled) {
        ui::interaction().message(ui::MessageIcon::Information,
                                  QStringLiteral("The upload was cancelled. ")
                                      + remains.arg(server.directory + QLatin1Char('/') + server.fileName,
                                                    bytesOf(rounds.moved(), rounds.total())));
    } else {
        ui::interaction().message(ui::MessageIcon::Information,
                                  QStringLiteral("The file has been successfully uploaded."));
    }
    m_shell.requestRefresh(true);
}

} // namespace files
