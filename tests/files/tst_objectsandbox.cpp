// Creating directory objects and database links through the dialogs on the practice server, as
// accounts with and without the privileges; the dictionary shows the result.
#include "../app/AppFixture.h"
#include "../sandbox/SandboxTestSupport.h"

#include "app/CommandRunner.h"
#include "app/TfrmMain.h"
#include "db/Script.h"
#include "files/ObjectCommands.h"
#include "files/TfrmNewDir.h"
#include "files/TfrmNewLink.h"
#include "navigator/Navigator.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace app;
using namespace files;

namespace {

// A main window connected as one account, the command object, and the dialogs' answers.
struct Window : AppFixture {
    Window(const QString &user, const QString &password) : commands(&main, main.navigator())
    {
        app::settings().showHint = false;
        session = sandboxtest::logon(user, password);
        main.navigator()->AddSessionNode(session);
        main.action("actRefresh")->setEnabled(true); // as connecting leaves it
        ui.clear();
    }
    void answerDir(const QString &name, const QString &path)
    {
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
    bool newDir() { return runCommand([this] { commands.actNewDirExecute(); }); }
    bool newLink() { return runCommand([this] { commands.actNewLinkExecute(); }); }
    QStringList directoryPath(const QString &name)
    {
        return sandboxtest::rows(session, "select directory_path from all_directories where directory_name = :n",
                                 "n=" + name);
    }
    QStringList link(const QString &name)
    {
        return sandboxtest::rows(session, "select owner, db_link, username, host from all_db_links where db_link = :n",
                                 "n=" + name);
    }

    db::SessionPtr session;
    TfrmMain main;
    ObjectCommands commands;
};

const QString dirDone = QStringLiteral("Directory has been successfully created.");
const QString linkDone = QStringLiteral("Database link has been successfully created.");

} // namespace

class tst_ObjectSandbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void createAndReplaceDirectory();
    void directoryWithoutPrivilege();
    void links_data();
    void links();
    void duplicateLink();
    void linkLogsOnWithThePasswordAsTyped();
};

void tst_ObjectSandbox::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_ObjectSandbox::createAndReplaceDirectory()
{
    Window w("system", "manager");
    w.answerDir("NEW_DP", "/u01/new'dp/");
    QVERIFY(w.newDir());
    QCOMPARE(w.ui.messageTexts(), QStringList{dirDone});
    QCOMPARE(w.directoryPath("NEW_DP"), QStringList{"/u01/new'dp/"});

    // The same name again: replaced with the new path.
    w.ui.clear();
    w.answerDir("new_dp", "/u02/other/");
    QVERIFY(w.newDir());
    QCOMPARE(w.ui.messageTexts(), QStringList{dirDone});
    QCOMPARE(w.directoryPath("NEW_DP"), QStringList{"/u02/other/"});

    // A quoted name keeps its case.
    w.ui.clear();
    w.answerDir("\"Mixed Dir\"", "/u03/");
    QVERIFY(w.newDir());
    QCOMPARE(w.directoryPath("Mixed Dir"), QStringList{"/u03/"});
}

void tst_ObjectSandbox::directoryWithoutPrivilege()
{
    Window w("scott", "tiger");
    w.answerDir("SCOTT_DIR", "/tmp/");
    QVERIFY(!w.newDir());
    QCOMPARE(w.ui.messageTexts(), QStringList{"ORA-01031: insufficient privileges"});
    QCOMPARE(w.ui.shown().back().kind, QString("error"));
    QVERIFY(!w.main.FullRefreshRequested);
    QVERIFY(w.directoryPath("SCOTT_DIR").isEmpty());
}

void tst_ObjectSandbox::links_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("connectTo");
    QTest::addColumn<QString>("linkPassword");
    QTest::addColumn<QString>("connectString");
    QTest::addColumn<QString>("error");      // empty: created
    QTest::addColumn<QString>("dictionary"); // owner|db_link|username|host as the creator sees it

    QTest::newRow("public by the public-link maker")
        << "link_maker" << "link" << "PUBLIC" << "LM_PUBLIC" << "scott" << "tiger" << "SANDBOX-11.2" << ""
        << "PUBLIC|LM_PUBLIC|SCOTT|SANDBOX-11.2";
    QTest::newRow("private current_user by system")
        << "system" << "manager" << "PRIVATE" << "SYS_PRIVATE.WORLD" << "current_user" << "unused" << "SANDBOX-11.2" << ""
        << "SYSTEM|SYS_PRIVATE.WORLD||SANDBOX-11.2";
    QTest::newRow("private with blank in password and quote in connect string")
        << "system" << "manager" << "PRIVATE" << "SYS_QUOTED" << "hr" << "h r;'x" << "(HOST='h')" << ""
        << "SYSTEM|SYS_QUOTED|HR|(HOST='h')";
    QTest::newRow("private without the privilege")
        << "link_maker" << "link" << "PRIVATE" << "LM_PRIVATE" << "scott" << "tiger" << "SANDBOX-11.2"
        << "ORA-01031: insufficient privileges" << "";
    QTest::newRow("public without the privilege")
        << "scott" << "tiger" << "PUBLIC" << "SCOTT_PUBLIC" << "scott" << "tiger" << "SANDBOX-11.2"
        << "ORA-01031: insufficient privileges" << "";
}

void tst_ObjectSandbox::links()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, connectTo);
    QFETCH(QString, linkPassword);
    QFETCH(QString, connectString);
    QFETCH(QString, error);
    QFETCH(QString, dictionary);
    Window w(user, password);
    w.answerLink(type, name, connectTo, linkPassword, connectString);
    QCOMPARE(w.newLink(), error.isEmpty());
    QCOMPARE(w.ui.messageTexts(), QStringList{error.isEmpty() ? linkDone : error});
    QCOMPARE(w.link(name), dictionary.isEmpty() ? QStringList{} : QStringList{dictionary});
    QVERIFY(!w.main.FullRefreshRequested);
    for (const QString &text : w.ui.texts())
        QVERIFY2(!text.contains(linkPassword), qPrintable(text));
}

void tst_ObjectSandbox::duplicateLink()
{
    Window w("link_maker", "link");
    w.answerLink("PUBLIC", "LM_TWICE", "scott", "tiger", "SANDBOX-11.2");
    QVERIFY(w.newLink());
    w.ui.clear();
    QVERIFY(!w.newLink());
    QCOMPARE(w.ui.messageTexts(), QStringList{"ORA-02011: duplicate database link name"});
    QCOMPARE(w.ui.count("error"), 1);
    QCOMPARE(w.link("LM_TWICE").size(), 1);
}

// The quoted password reaches the server exactly as typed: the link logs on with it.
void tst_ObjectSandbox::linkLogsOnWithThePasswordAsTyped()
{
    db::SessionPtr partner = sandboxtest::logon("system", "manager", "SANDBOX-11.2");
    db::Script(partner, "create user odd_pw identified by \"Pa ss';x\";\ngrant create session to odd_pw;").execute();
    Window w("system", "manager");
    w.answerLink("PRIVATE", "TO_ODD", "odd_pw", "Pa ss';x", "SANDBOX-11.2");
    QVERIFY(w.newLink());
    QCOMPARE(sandboxtest::rows(w.session, "select user from dual@TO_ODD"), QStringList{"ODD_PW"});
}

QTEST_MAIN(tst_ObjectSandbox)
#include "tst_objectsandbox.moc"
