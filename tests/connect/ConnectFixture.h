// A main window with a fake backend and an interaction that fills and accepts the connect dialog.
#pragma once

#include "AppFixture.h"

#include "app/TfrmMain.h"
#include "connect/ConnectionCommands.h"
#include "connect/TPasswordDlg.h"
#include "db/FakeBackend.h"
#include "navigator/Navigator.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class ConnectFixture : public AppFixture {
public:
    ConnectFixture()
    {
        fake = testsupport::FakeBackend::install(QStringLiteral("FAKE"));
        fake->addProcedure(QStringLiteral("DBMS_DATAPUMP.start_job"), {});
        ui::settings().showHint = false;
    }
    ~ConnectFixture() { fake->uninstall(); }

    // The next connect dialog is answered with these texts and OK (or Cancel).
    void answerDialog(const QString &user, const QString &password, const QString &database, bool ok = true)
    {
        ui.dialogHandler = [=](QDialog &d) {
            auto *dlg = qobject_cast<conn::TPasswordDlg *>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->edUsername()->setText(user);
            dlg->edPassword()->setText(password);
            dlg->edDatabase()->setText(database);
            if (!ok)
                return int(QDialog::Rejected);
            dlg->OKBtn()->click();
            return dlg->result();
        };
    }

    // Connects the main window through its Connect command and the dialog answered with these texts;
    // the new session node, or nullptr when none was added.
    nav::NavNode *connectAs(app::TfrmMain &w, const QString &user, const QString &password,
                            const QString &database = QStringLiteral("SANDBOX"))
    {
        answerDialog(user, password, database);
        w.action(QStringLiteral("actConn"))->trigger();
        return w.navigator()->SessionNodes().empty() ? nullptr : w.navigator()->SessionNodes().back();
    }

    int connectCalls() const
    {
        int n = 0;
        for (const auto &c : fake->calls())
            n += c.kind == testsupport::FakeBackend::Call::Connect;
        return n;
    }

    std::shared_ptr<testsupport::FakeBackend> fake;
};
