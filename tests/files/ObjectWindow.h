// The main window of the object-creation tests on the practice server: connected as one account,
// with the command object and the dialogs' answers.
#pragma once

#include "AppFixture.h"
#include "SandboxTestSupport.h"

#include "app/TfrmMain.h"
#include "files/ObjectCommands.h"
#include "files/TfrmNewDir.h"
#include "files/TfrmNewLink.h"
#include "navigator/Navigator.h"
#include "ui/CommandRunner.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace objecttest {

using namespace app;
using namespace ui;
using namespace files;

// A main window connected as one account, the command object, and the dialogs' answers.
struct Window : AppFixture {
    // Members are built in declaration order, so main exists before commands is given it and its
    // navigator. The hint is turned off and the session node added before ui.clear() drops
    // whatever setup recorded, which leaves only the test's own messages for later checks.
    Window(const QString &user, const QString &password) : commands(main, main.navigator())
    {
        ui::settings().showHint = false;
        session = sandboxtest::logon(user, password);
        main.navigator()->AddSessionNode(session);
        main.action("actRefresh")->setEnabled(true); // as connecting leaves it
        ui.clear();
    }
    void answerDir(const QString &name, const QString &path)
    {
        // Replaces any earlier handler. Any other dialog is rejected untouched. For the directory
        // dialog the fields are filled, OK is clicked and the dialog's own result is returned, so
        // input the dialog refuses shows up in the result rather than as a forced Accepted.
        ui.dialogHandler = [=](QDialog &d) {
            auto *dlg = qobject_cast<TfrmNewDir *>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->eName()->setText(name);
            dlg->ePath()->setText(path);
            dlg->bOK()->click();
            return dlg->result();
        };
    }
    void answerLink(const QString &type, const QString &name, const QString &user, const QString &pwd,
                    const QString &connStr)
    {
        // Same pattern as answerDir. The connect-to user goes in as the combo's edit text, so a
        // user missing from its list can still be typed.
        ui.dialogHandler = [=](QDialog &d) {
            auto *dlg = qobject_cast<TfrmNewLink *>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->cbLinkType()->setCurrentText(type);
            dlg->eName()->setText(name);
            dlg->cbConnectTo()->setEditText(user);
            dlg->ePwd()->setText(pwd);
            dlg->eConnStr()->setText(connStr);
            dlg->bOK()->click();
            return dlg->result();
        };
    }
    bool newDir()
    {
        // runCommand's result tells whether the command ran through; the answer set up by
        // answerDir or answerLink fills the dialog the command opens.
        return runCommand([this] { commands.actNewDirExecute(); });
    }
    bool newLink()
    {
        return runCommand([this] { commands.actNewLinkExecute(); });
    }
    QStringList directoryPath(const QString &name)
    {
        // Gives one row per match; the name is bound as parameter n and compared exactly, so
        // callers pass it as the dictionary stores it.
        return sandboxtest::rows(session, "select directory_path from all_directories where directory_name = :n",
                                 "n=" + name);
    }
    QStringList link(const QString &name)
    {
        return sandboxtest::rows(session, "select owner, db_link, username, host from all_db_links where db_link = :n",
                                 "n=" + name);
    }

    db::SessionPtr session;
    // Must stay declared before commands, because the constructor's initializer hands main and its
    // navigator to commands.
    TfrmMain main;
    ObjectCommands commands;
};

// Expected success messages after newDir and newLink.
const QString dirDone = QStringLiteral("Directory has been successfully created.");
const QString linkDone = QStringLiteral("Database link has been successfully created.");

} // namespace objecttest
