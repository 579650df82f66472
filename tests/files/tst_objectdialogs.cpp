// The directory and database link dialogs: captions, control names, initial values, and the link
// dialog's field check with its order and messages.
#include "AppFixture.h"

#include "files/TfrmNewDir.h"
#include "files/TfrmNewLink.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

using namespace files;

namespace {

QStringList labelTexts(const QWidget &w)
{
    QStringList out;
    for (const QLabel *l : w.findChildren<QLabel *>())
        out << l->text();
    return out;
}

void verifyButtons(const QDialog &d)
{
    auto *ok = d.findChild<QPushButton *>("bOK");
    auto *cancel = d.findChild<QPushButton *>("bCancel");
    QVERIFY(ok && cancel);
    QCOMPARE(ok->text(), QString("&OK"));
    QVERIFY(ok->isDefault());
    QCOMPARE(cancel->text(), QString("&Cancel"));
    QCOMPARE(d.minimumSize(), d.maximumSize());
}

} // namespace

class tst_ObjectDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void directoryDialog();
    void linkDialogControls();
    void linkCheck_data();
    void linkCheck();
    void linkCancel();
};

void tst_ObjectDialogs::directoryDialog()
{
    AppFixture f;
    TfrmNewDir d;
    QCOMPARE(d.windowTitle(), QString("Create New Directory"));
    verifyButtons(d);
    QCOMPARE(d.findChild<QGroupBox *>()->title(), QString("New Directory Properties"));
    QCOMPARE(labelTexts(d), (QStringList{"Directory Name", "Directory Path"}));
    QCOMPARE(d.findChild<QLineEdit *>("eName"), d.eName());
    QCOMPARE(d.findChild<QLineEdit *>("ePath"), d.ePath());
    QVERIFY(d.eName()->text().isEmpty() && d.ePath()->text().isEmpty());

    // OK checks the name: an empty one is refused and the dialog stays open; the path may be
    // anything (the server judges it). Cancel closes with Cancel.
    d.setResult(-1);
    d.bOK()->click();
    QCOMPARE(d.result(), -1);
    QCOMPARE(f.ui.messageTexts(), QStringList{"Directory name is not a valid Oracle identifier."});
    d.eName()->setText("DP_DIR");
    d.bOK()->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    d.bCancel()->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(f.ui.shown().size(), size_t(1));
}

void tst_ObjectDialogs::linkDialogControls()
{
    AppFixture f;
    TfrmNewLink d;
    QCOMPARE(d.windowTitle(), QString("Create New Database Link"));
    verifyButtons(d);
    QCOMPARE(d.findChild<QGroupBox *>()->title(), QString("Database Link Properties"));
    QCOMPARE(labelTexts(d), (QStringList{"Type", "Name", "Connect To", "Identified By", "Connect String"}));

    QComboBox *type = d.findChild<QComboBox *>("cbLinkType");
    QCOMPARE(type, d.cbLinkType());
    QVERIFY(!type->isEditable());
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->itemText(0), QString("PUBLIC"));
    QCOMPARE(type->itemText(1), QString("PRIVATE"));
    QCOMPARE(type->currentText(), QString("PUBLIC"));

    QComboBox *connectTo = d.findChild<QComboBox *>("cbConnectTo");
    QCOMPARE(connectTo, d.cbConnectTo());
    QVERIFY(connectTo->isEditable());
    QCOMPARE(connectTo->count(), 1);
    QCOMPARE(connectTo->itemText(0), QString("CURRENT_USER"));
    QCOMPARE(connectTo->currentText(), QString());

    QCOMPARE(d.findChild<QLineEdit *>("eName"), d.eName());
    QCOMPARE(d.findChild<QLineEdit *>("ePwd"), d.ePwd());
    QCOMPARE(d.findChild<QLineEdit *>("eConnStr"), d.eConnStr());
    for (QLineEdit *e : {d.eName(), d.ePwd(), d.eConnStr()})
        QVERIFY(e->text().isEmpty());
    QCOMPARE(d.ePwd()->echoMode(), QLineEdit::Password);
    QCOMPARE(d.ePwd()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, d.ePwd()), int('*'));

    // The fields as the statement takes them.
    type->setCurrentIndex(1);
    d.eName()->setText("L");
    connectTo->setEditText("scott");
    d.ePwd()->setText("tiger");
    d.eConnStr()->setText("db");
    const DbLinkFields fields = d.link();
    QVERIFY(!fields.isPublic);
    QCOMPARE(fields.name + fields.connectTo + fields.password + fields.connectString, QString("Lscotttigerdb"));
    connectTo->setCurrentIndex(0);
    QCOMPARE(d.link().connectTo, QString("CURRENT_USER"));
}

void tst_ObjectDialogs::linkCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("connectTo");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("connectString");
    QTest::addColumn<QString>("message"); // empty: closes with OK

    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << ""
                               << "Database link name is not specified.";
    QTest::newRow("no name") << ""
                             << "scott"
                             << "tiger"
                             << "db"
                             << "Database link name is not specified.";
    QTest::newRow("no remote user") << "L"
                                    << ""
                                    << "tiger"
                                    << "db"
                                    << "Remote user name is not specified.";
    QTest::newRow("no password") << "L"
                                 << "scott"
                                 << ""
                                 << "db"
                                 << "Remote user password is not specified.";
    QTest::newRow("no password for CURRENT_USER") << "L"
                                                  << "CURRENT_USER"
                                                  << ""
                                                  << "db"
                                                  << "Remote user password is not specified.";
    QTest::newRow("no connect string") << "L"
                                       << "scott"
                                       << "tiger"
                                       << ""
                                       << "Connect string is not specified.";
    QTest::newRow("empty fields before a bad name") << "bad name"
                                                    << "scott"
                                                    << "tiger"
                                                    << ""
                                                    << "Connect string is not specified.";
    QTest::newRow("bad name") << "bad name"
                              << "scott"
                              << "tiger"
                              << "db"
                              << "Database link name is not a valid Oracle identifier or dotted name of identifiers.";
    QTest::newRow("bad remote user") << "L"
                                     << "scott tiger"
                                     << "tiger"
                                     << "db"
                                     << "Remote user name is neither CURRENT_USER nor a valid Oracle identifier.";
    QTest::newRow("double quote in password") << "L"
                                              << "scott"
                                              << "ti\"ger"
                                              << "db"
                                              << "Remote user password must not contain a double quote.";
    QTest::newRow("filled") << "L.WORLD"
                            << "scott"
                            << "tiger"
                            << "db"
                            << "";
    QTest::newRow("current_user") << "L"
                                  << "current_user"
                                  << "x"
                                  << "db"
                                  << "";
}

void tst_ObjectDialogs::linkCheck()
{
    QFETCH(QString, name);
    QFETCH(QString, connectTo);
    QFETCH(QString, password);
    QFETCH(QString, connectString);
    QFETCH(QString, message);
    AppFixture f;
    TfrmNewLink d;
    d.eName()->setText(name);
    d.cbConnectTo()->setEditText(connectTo);
    d.ePwd()->setText(password);
    d.eConnStr()->setText(connectString);
    d.show();
    d.bOK()->click();
    if (message.isEmpty()) {
        QCOMPARE(f.ui.shown().size(), size_t(0));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
    } else {
        QCOMPARE(f.ui.messageTexts(), QStringList{message});
        QCOMPARE(f.ui.shown().front().icon, ui::MessageIcon::Warning);
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
}

void tst_ObjectDialogs::linkCancel()
{
    AppFixture f;
    TfrmNewLink d;
    d.eName()->setText("L");
    d.bCancel()->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(f.ui.shown().size(), size_t(0));
}

QTEST_MAIN(tst_ObjectDialogs)
#include "tst_objectdialogs.moc"
