// Connecting and disconnecting sessions.
#include "connect/ConnectionCommands.h"
#include "ui/CommandIds.h"

#include "connect/Probes.h"
#include "connect/TPasswordDlg.h"
#include "connect/TProfile.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include "db/oci/OciLibrary.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/Settings.h"
#include "ui/Shell.h"
#include "ui/TfrmRootForm.h"
#include "ui/Transfers.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace conn {

namespace {

// Added to the client library's load error: the practice server's databases (of the supported
// versions) answer without any Oracle client.
const QString practiceDatabasesHint = QStringLiteral(
    "The practice databases SANDBOX, SANDBOX-10.1, SANDBOX-10.2, SANDBOX-11.1, SANDBOX-11.2 and SANDBOX-12.1 "
    "need no Oracle client: enter one of them as the database to try the program without it.");

} // namespace

ConnectionCommands::ConnectionCommands(ui::Shell &shell, SessionTree &tree, QObject *parent)
    : QObject(parent), m_shell(shell), m_tree(tree)
{}

void ConnectionCommands::CheckDuplicateSession(const db::SessionPtr &candidate) const
{
    for (const db::SessionPtr &s : m_tree.sessions()) {
        if (!s)
            continue;
        if (s->userName().compare(candidate->userName(), Qt::CaseInsensitive) == 0
            && s->password().compare(candidate->password(), Qt::CaseInsensitive) == 0
            && s->server().compare(candidate->server(), Qt::CaseInsensitive) == 0)
            throw db::DbError(QStringLiteral("You have already connected to this user."));
    }
}

void ConnectionCommands::CheckServerVersion(const db::SessionPtr &session)
{
    const QString prefix = ServerVersionPrefix(session);
    if (!isSupportedVersionPrefix(prefix))
        throw db::DbError(QStringLiteral("Oracle version ") + prefix + QStringLiteral(" is not supported."));
}

void ConnectionCommands::CheckDataPumpExecute(const db::SessionPtr &session)
{
    try {
        db::StoredProc proc(session, QStringLiteral("DBMS_DATAPUMP.start_job"));
        proc.prepare();
    } catch (const db::DbError &) {
        ui::interaction().message(ui::MessageIcon::Error,
                                  QStringLiteral("The user ") + session->userName()
                                      + QStringLiteral(" has no EXECUTE privilege for the package ")
                                      + QStringLiteral("DBMS_DATAPUMP") + QStringLiteral("."));
    }
}

void ConnectionCommands::actConnExecute(const TProfile *source)
{
    // 1. The dialog, with its profile drop-down.
    TPasswordDlg dialog(m_shell.frameWidget());
    if (prepareDialog)
        prepareDialog(dialog);
    // 2. A profile of the main drop-down fills the edits as stored.
    if (source) {
        dialog.edUsername()->setText(source->UserName);
        dialog.edPassword()->setText(source->Password);
        dialog.edDatabase()->setText(source->Database);
        dialog.cbSavePwd()->setChecked(!source->Password.isEmpty());
    }
    // 3.
    if (ui::interaction().exec(dialog) != QDialog::Accepted)
        return;
    // 4. The session, as typed.
    const QString userName = dialog.edUsername()->text();
    const QString database = dialog.edDatabase()->text();
    db::SessionPtr session = db::Session::create();
    session->setUserName(userName);
    session->setPassword(dialog.edPassword()->text());
    session->setServer(database);
    session->setDirect(false);

    // 5. to 15., with the guard of step 15 run on success and failure alike.
    bool versionRefused = false;
    auto guard = [&] {
        // A session that did not make it into the tree is closed too: nothing else could reach it.
        const std::vector<db::SessionPtr> open = m_tree.sessions();
        const bool inTree =
            std::any_of(open.begin(), open.end(), [&](const db::SessionPtr &s) { return s == session; });
        if (!session->isConnected() || versionRefused || !inTree)
            session->disconnect();
        ui::settings().DBUserName = userName.toUpper();
        ui::settings().DBServer = database.toUpper();
    };
    ui::BusyCursor busy;
    try {
        CheckDuplicateSession(session);
        session->setMode(userName.toUpper() == QLatin1String("SYS") ? db::ConnectMode::SysDba
                                                                    : db::ConnectMode::Normal);
        session->setDirect(database.contains(QLatin1Char(':')));
        try {
            session->connect();
        } catch (const oci::LibraryMissingError &e) {
            // A new user without an Oracle client can still try everything on the practice server.
            throw db::DbError(e.oraCode(), e.message() + QStringLiteral("\n\n") + practiceDatabasesHint);
        }
        try {
            CheckServerVersion(session);
        } catch (const db::DbError &) {
            versionRefused = true;
            throw;
        }
        CheckDataPumpExecute(session);
        m_tree.addSession(session);
        // A damaged profile file is reported without undoing the connection.
        if (LoadProfiles)
            ui::runCommand(LoadProfiles);
        m_shell.action(ui::cmd::actDisc)->setEnabled(true);
        m_tree.ApplyCommandStates();
    } catch (...) {
        guard();
        throw;
    }
    guard();
}

void ConnectionCommands::actDiscExecute()
{
    const db::SessionPtr session = m_tree.focusedSessionNodeSession();
    if (!session)
        return;
    if (!ui::interaction().askYesNo(ui::MessageIcon::Question, QStringLiteral("Are you sure to disconnect?")))
        return;
    if (!ui::confirmEndOfTransfers(session.get(), QStringLiteral("A file transfer is running on this session. "
                                                                 "Cancel the transfer and disconnect?")))
        return;

    // Job monitors of this session first, then its file information windows.
    for (ui::SessionBinding binding : {ui::SessionBinding::JobMonitor, ui::SessionBinding::FileInformation}) {
        for (QWidget *w : m_shell.childWindows()) {
            auto *form = qobject_cast<ui::TfrmRootForm *>(w);
            if (form && form->sessionBinding() == binding && form->boundSession() == session) {
                if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
                    sub->close();
                else
                    form->close();
            }
        }
    }
    session->disconnect();
    m_tree.removeSession(session);

    m_shell.action(ui::cmd::actDisc)->setEnabled(false);
    m_tree.ApplyCommandStates();
    m_tree.ApplyRefreshTimerRule();
    if (LoadProfiles)
        ui::runCommand(LoadProfiles);
}

} // namespace conn
