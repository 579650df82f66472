// Creating directory objects and database links through the dialogs on the practice server, as
// accounts with and without the privileges; the dictionary shows the result.
#include "ObjectWindow.h"

#include "db/Script.h"

#include <QtTest>

using namespace objecttest;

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
    QVERIFY(!w.main.navigator()->FullRefreshRequested);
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

    QTest::newRow("public by the public-link maker") << "link_maker"
                                                     << "link"
                                                     << "PUBLIC"
                                                     << "LM_PUBLIC"
                                                     << "scott"
                                                     << "tiger"
                                                     << "SANDBOX-11.2"
                                                     << ""
                                                     << "PUBLIC|LM_PUBLIC|SCOTT|SANDBOX-11.2";
    QTest::newRow("private current_user by system") << "system"
                                                    << "manager"
                                                    << "PRIVATE"
                                                    << "SYS_PRIVATE.WORLD"
                                                    << "current_user"
                                                    << "unused"
                                                    << "SANDBOX-11.2"
                                                    << ""
                                                    << "SYSTEM|SYS_PRIVATE.WORLD||SANDBOX-11.2";
    QTest::newRow("private with blank in password and quote in connect string") << "system"
                                                                                << "manager"
                                                                                << "PRIVATE"
                                                                                << "SYS_QUOTED"
                                                                                << "hr"
                                                                                << "h r;'x"
                                                                                << "(HOST='h')"
                                                                                << ""
                                                                                << "SYSTEM|SYS_QUOTED|HR|(HOST='h')";
    QTest::newRow("private without the privilege") << "link_maker"
                                                   << "link"
                                                   << "PRIVATE"
                                                   << "LM_PRIVATE"
                                                   << "scott"
                                                   << "tiger"
                                                   << "SANDBOX-11.2"
                                                   << "ORA-01031: insufficient privileges"
                                                   << "";
    QTest::newRow("public without the privilege") << "scott"
                                                  << "tiger"
                                                  << "PUBLIC"
                                                  << "SCOTT_PUBLIC"
                                                  << "scott"
                                                  << "tiger"
                                                  << "SANDBOX-11.2"
                                                  << "ORA-01031: insufficient privileges"
                                                  << "";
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
    QVERIFY(!w.main.navigator()->FullRefreshRequested);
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
