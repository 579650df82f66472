// Create New Directory and Create New Database Link on the fake backend: when nothing happens,
// the statement sent, the refresh before the success message, refused names, a failed refresh.
#include "../connect/ConnectFixture.h"
#include "FakeShell.h"

#include "files/ObjectCommands.h"
#include "files/TfrmNewDir.h"
#include "files/TfrmNewLink.h"
#include "ui/CommandRunner.h"

#include <QComboBox>
#include <QTreeView>
#include <QtTest>

using namespace app;
using namespace ui;
using namespace files;

namespace {

// A session of the fake in a navigation tree, and the command object, on a stand-in shell that
// records the refresh requests.
struct Window : ConnectFixture {
    // ConnectFixture is built first as the base, then the members in declaration order: shell and
    // tree exist before navigator takes them, and navigator exists before commands takes its
    // address. Reordering the declarations would hand unbuilt objects over.
    Window() : navigator(shell, &tree, {}), commands(shell, &navigator)
    {
        // A connected system@FAKEDB session goes into the tree so the commands have a session to
        // act on; nothingWithoutSession takes the focus away again.
        db::SessionPtr s = db::Session::create();
        s->setUserName("system");
        s->setPassword("manager");
        s->setServer("FAKEDB");
        s->connect();
        navigator.AddSessionNode(s);
        // Each refresh is recorded with its full flag and the number of interactions shown so far.
        // "shown=1" means only the dialog had appeared when the refresh ran, so the success
        // message came after it.
        shell.onRefresh = [this](bool full) {
            refreshes << QString("full=%1 shown=%2").arg(full).arg(ui.shown().size());
        };
        // The calls and interactions made while connecting are dropped, so each test sees only
        // what its command does.
        fake->clearCalls();
        ui.clear();
    }
    // Fills the directory dialog and clicks OK or Cancel, then returns the result the click left,
    // so a name refused on OK comes back as not accepted. Values are captured by copy because the
    // handler runs after this method has returned. Any other dialog is rejected untouched.
    void answerDir(const QString &name, const QString &path, bool ok = true)
    {
        ui.dialogHandler = [=](QDialog &d) {
            auto *dlg = qobject_cast<TfrmNewDir *>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->eName()->setText(name);
            dlg->ePath()->setText(path);
            (ok ? dlg->bOK() : dlg->bCancel())->click();
            return dlg->result();
        };
    }
    void answerLink(const QString &type, const QString &name, const QString &user, const QString &pwd,
                    const QString &connStr, bool ok = true)
    {
        // The same pattern for the link dialog. The remote user goes into the combo box's edit
        // text rather than being picked from its items.
        ui.dialogHandler = [=](QDialog &d) {
            auto *dlg = qobject_cast<TfrmNewLink *>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->cbLinkType()->setCurrentText(type);
            dlg->eName()->setText(name);
            dlg->cbConnectTo()->setEditText(user);
            dlg->ePwd()->setText(pwd);
            dlg->eConnStr()->setText(connStr);
            (ok ? dlg->bOK() : dlg->bCancel())->click();
            return dlg->result();
        };
    }
    // Only Execute calls are kept, so queries issued by a refresh do not show among the statements
    // sent.
    QStringList executes() const
    {
        QStringList out;
        for (const auto &c : fake->calls())
            if (c.kind == testsupport::FakeBackend::Call::Execute)
                out << c.sql;
        return out;
    }

    testsupport::FakeShell shell;
    QTreeView tree;
    nav::Navigator navigator;
    ObjectCommands commands;
    QStringList refreshes;
};

} // namespace

class tst_ObjectCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingWithoutSession();
    void cancelSendsNothing();
    void directoryStatementThenRefreshThenMessage();
    void refusedDirectoryName_data();
    void refusedDirectoryName();
    void createdButNotRefreshed();
    void linkStatement();
    void failureShowsTheServerError();
};

void tst_ObjectCommands::nothingWithoutSession()
{
    // With no focused session, neither action may open a dialog or reach the backend at all, not
    // even with a query.
    Window w;
    w.navigator.focus(nullptr);
    w.commands.actNewDirExecute();
    w.commands.actNewLinkExecute();
    QCOMPARE(w.ui.shown().size(), size_t(0));
    QVERIFY(w.fake->calls().empty());
}

void tst_ObjectCommands::cancelSendsNothing()
{
    // Cancel in both dialogs: each dialog is shown once and nothing follows it, no message,
    // statement or refresh.
    Window w;
    w.answerDir("D", "/x", false);
    w.commands.actNewDirExecute();
    w.answerLink("PUBLIC", "L", "u", "p", "db", false);
    w.commands.actNewLinkExecute();
    QCOMPARE(w.ui.count("dialog"), 2);
    QCOMPARE(w.ui.count("message") + w.ui.count("error"), 0);
    QVERIFY(w.executes().isEmpty());
    QVERIFY(w.refreshes.isEmpty());
}

void tst_ObjectCommands::directoryStatementThenRefreshThenMessage()
{
    Window w;
    // The single quote in the path must come out doubled inside the literal.
    w.answerDir("DP_NEW", "/u01/o'neil/");
    QVERIFY(runCommand([&] { w.commands.actNewDirExecute(); }));
    QCOMPARE(w.executes(), QStringList{"create or replace directory DP_NEW as '/u01/o''neil/'"});
    // The full refresh is asked for and runs after the dialog, before the message.
    QCOMPARE(w.refreshes, QStringList{"full=1 shown=1"});
    QCOMPARE(w.ui.messageTexts(), QStringList{"Directory has been successfully created."});
    // The success message carries the information icon, unlike the warnings of the refused and
    // unrefreshed cases.
    QCOMPARE(w.ui.shown().back().icon, MessageIcon::Information);
}

void tst_ObjectCommands::refusedDirectoryName_data()
{
    // Names the dialog must refuse: empty, one carrying a second statement, and one with a blank.
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("statement in the name") << "X as '/'; grant dba to scott; --";
    QTest::newRow("blank") << "MY DIR";
}

// The dialog refuses the name on OK and stays open with what was typed; nothing is sent.
void tst_ObjectCommands::refusedDirectoryName()
{
    QFETCH(QString, name);
    Window w;
    QStringList keptInput;
    // Clicks OK once, then records what the fields still hold and the dialog's result. The result
    // must still be Rejected because OK was refused, and the handler then closes the dialog
    // itself.
    w.ui.dialogHandler = [&](QDialog &d) {
        auto *dlg = qobject_cast<TfrmNewDir *>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->eName()->setText(name);
        dlg->ePath()->setText("/x");
        dlg->bOK()->click();
        keptInput << dlg->eName()->text() << dlg->ePath()->text() << QString::number(dlg->result());
        return int(QDialog::Rejected); // the user gives up
    };
    // runCommand still reports true: giving up after a refused name is not a failed command.
    QVERIFY(runCommand([&] { w.commands.actNewDirExecute(); }));
    QCOMPARE(keptInput, (QStringList{name, "/x", QString::number(QDialog::Rejected)}));
    QCOMPARE(w.ui.messageTexts(), QStringList{"Directory name is not a valid Oracle identifier."});
    QCOMPARE(w.ui.shown().back().kind, QString("message"));
    QCOMPARE(w.ui.shown().back().icon, MessageIcon::Warning);
    QVERIFY(w.executes().isEmpty());
    QVERIFY(w.refreshes.isEmpty());
    // Neither the recorded onRefresh calls nor the shell's own request list may have grown.
    QVERIFY(w.shell.refreshRequests.isEmpty());
}

// When the tree cannot be refreshed after the directory was made, the refresh's error comes first
// and the closing message says what is true.
void tst_ObjectCommands::createdButNotRefreshed()
{
    ConnectFixture f;
    // Unlike Window, this case uses a real TfrmMain and its navigator with actRefresh enabled, so
    // the refresh after the create really queries the fake backend.
    TfrmMain main;
    ObjectCommands commands(main, main.navigator());
    db::SessionPtr s = db::Session::create();
    s->setUserName("system");
    s->setPassword("manager");
    s->setServer("FAKEDB");
    s->connect();
    main.navigator()->AddSessionNode(s);
    main.action("actRefresh")->setEnabled(true);
    // Only the query on all_directories fails, so the create statement succeeds and the refresh
    // that follows it reports ORA-00600.
    f.fake->failOn("all_directories", "ORA-00600: internal error code, arguments: [dictionary]");
    f.ui.clear();
    f.ui.dialogHandler = [](QDialog &d) {
        auto *dlg = qobject_cast<TfrmNewDir *>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->eName()->setText("DP_NEW");
        dlg->ePath()->setText("/u01/new");
        dlg->bOK()->click();
        return dlg->result();
    };
    QVERIFY(runCommand([&] { commands.actNewDirExecute(); }));
    QCOMPARE(
        f.ui.messageTexts(),
        (QStringList{"The session system@FAKEDB could not be refreshed:\nORA-00600: internal error code, arguments: "
                     "[dictionary]",
                     "Directory has been successfully created, but the navigation tree could not be refreshed."}));
    // The closing message is a warning here, not the information of a fully successful create.
    QCOMPARE(f.ui.shown().back().icon, MessageIcon::Warning);
}

void tst_ObjectCommands::linkStatement()
{
    Window w;
    // PRIVATE gives a statement without the public keyword. The password with a blank travels
    // inside double quotes and the connect string inside single quotes, one clause per line.
    w.answerLink("PRIVATE", "REMOTE.WORLD", "scott", "pa ss", "host:1521:ORCL");
    QVERIFY(runCommand([&] { w.commands.actNewLinkExecute(); }));
    QCOMPARE(w.executes(),
             QStringList{"create database link REMOTE.WORLD\n connect to scott\n identified by \"pa ss\"\n"
                         " using 'host:1521:ORCL'"});
    QCOMPARE(w.ui.messageTexts(), QStringList{"Database link has been successfully created."});
    // Creating a database link asks for no refresh, unlike creating a directory.
    QVERIFY(w.refreshes.isEmpty());
    QVERIFY(w.shell.refreshRequests.isEmpty());
}

void tst_ObjectCommands::failureShowsTheServerError()
{
    Window w;
    // Statements matching ^create fail with the privilege error, so both commands fail when they
    // execute.
    w.fake->failOn("^create", "ORA-01031: insufficient privileges");
    w.answerDir("D", "/x");
    QVERIFY(!runCommand([&] { w.commands.actNewDirExecute(); }));
    w.answerLink("PUBLIC", "L", "scott", "secret", "db");
    QVERIFY(!runCommand([&] { w.commands.actNewLinkExecute(); }));
    // The server text is shown unchanged as an error, once per command, and no refresh follows
    // either failure.
    QCOMPARE(w.ui.messageTexts(),
             (QStringList{"ORA-01031: insufficient privileges", "ORA-01031: insufficient privileges"}));
    QCOMPARE(w.ui.count("error"), 2);
    QVERIFY(w.refreshes.isEmpty());
    QVERIFY(w.shell.refreshRequests.isEmpty());
}

QTEST_MAIN(tst_ObjectCommands)
#include "tst_objectcommands.moc"
