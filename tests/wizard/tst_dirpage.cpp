// The wizards' directory page on the practice server: its controls and defaults, the settings it
// reads and writes, the lists and Create buttons each account gets on entry, creating a directory
// object and a database link from the page, and a failed creation that leaves the lists alone.
#include "AppFixture.h"
#include "SandboxTestSupport.h"

#include "files/TfrmNewDir.h"
#include "files/TfrmNewLink.h"
#include "wizard/TDirPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using wizard::TDirPage;

namespace {

// Collects the item texts in index order; an empty combo gives an empty list, which is what the
// table rows holding QStringList{} compare against.
QStringList comboItems(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Gathers the text of every label below the widget that has no object name, so named labels are
// left out; the list keeps the order findChildren returns, and controls() compares that order too.
QStringList labelTexts(const QWidget &w)
{
    QStringList out;
    for (const QLabel *l : w.findChildren<QLabel *>())
        if (l->objectName().isEmpty())
            out << l->text();
    return out;
}

// A page on a fresh session of the account.
struct Page : AppFixture {
    // The AppFixture base is built before the page member, and the p.ui the tests use is inherited
    // from AppFixture; the session is logged on only after the page exists and is then handed to
    // it.
    Page(const QString &user, const QString &password, const QString &database) : page("Network Export Link")
    {
        session = sandboxtest::logon(user, password, database);
        page.setSession(session);
    }
    // Declared before page, so the page is destroyed first and never outlives the session it was
    // given.
    db::SessionPtr session;
    TDirPage page;
};

} // namespace

class tst_DirPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void controls();
    void choicesRoundTrip();
    void enter_data();
    void enter();
    void createDirectory();
    void createLink();
    void failedCreation();
};

// Runs once before every other slot, so all tests share the temporary root set here.
void tst_DirPage::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_DirPage::controls()
{
    AppFixture f;
    TDirPage page("Network Export Link");
    // Only unnamed labels are listed: the captions plus the title passed to the page's
    // constructor.
    QCOMPARE(labelTexts(page), (QStringList{"Default Directory", "Directory Path", "File Type", "File Name(s)",
                                            "File Size", "Log File", "Network Export Link"}));
    // QVERIFY2 passes the object name as the message, so a missing control is named in the
    // failure.
    for (const char *name : {"cbDirList", "bCreateDir", "stDirPath", "cbFileType", "eExpFile", "seFileSize",
                             "cbFileSize", "cbLogFile", "eLogFile", "cbNetworkLink", "bCreateLink"})
        QVERIFY2(page.findChild<QWidget *>(name), name);
    QVERIFY(page.cbDirList()->isEditable() && page.cbNetworkLink()->isEditable());
    QVERIFY(!page.cbFileType()->isEditable() && !page.cbFileSize()->isEditable());
    QCOMPARE(page.bCreateDir()->text(), QStringLiteral("Create"));
    QCOMPARE(page.bCreateLink()->text(), QStringLiteral("Create"));
    // Both Create buttons start disabled; only enter() enables them, by the account's privileges,
    // as the enter rows show.
    QVERIFY(!page.bCreateDir()->isEnabled() && !page.bCreateLink()->isEnabled());
    QCOMPARE(comboItems(page.cbFileType()), (QStringList{"Dump File", "Sequential Device"}));
    QCOMPARE(page.cbFileType()->currentText(), QStringLiteral("Dump File"));
    QCOMPARE(comboItems(page.cbFileSize()), (QStringList{"Bytes", "K", "M", "G"}));
    QCOMPARE(page.cbFileSize()->currentText(), QStringLiteral("M"));
    QCOMPARE(page.seFileSize()->text(), QStringLiteral("0"));
    QCOMPARE(page.cbLogFile()->text(), QStringLiteral("Write Log File?"));
    // The log checkbox decides whether the log name can be edited: each click flips it, and two
    // clicks restore the start state.
    QVERIFY(page.cbLogFile()->isChecked() && page.eLogFile()->isEnabled());
    page.cbLogFile()->click();
    QVERIFY(!page.eLogFile()->isEnabled());
    page.cbLogFile()->click();
    QVERIFY(page.eLogFile()->isEnabled());

    // The size takes 0 to 99999999999999.
    int pos = 0;
    // Fourteen nines are the largest accepted size and match maxFileSize as FileSizeText prints
    // it; a fifteenth digit or a minus sign is rejected outright.
    QString size = "99999999999999";
    QCOMPARE(page.seFileSize()->validator()->validate(size, pos), QValidator::Acceptable);
    size = "999999999999999";
    QCOMPARE(page.seFileSize()->validator()->validate(size, pos), QValidator::Invalid);
    size = "-1";
    QCOMPARE(page.seFileSize()->validator()->validate(size, pos), QValidator::Invalid);
}

void tst_DirPage::choicesRoundTrip()
{
    AppFixture f;
    TDirPage page("Network Export Link");
    wizard::FileChoices files;
    files.directory = "dp_out";
    files.fileType = "Sequential Device";
    files.fileNames = "/dev/nst0";
    files.size = wizard::maxFileSize;
    files.sizeUnit = "G";
    files.writeLog = false;
    files.logFile = "LOGS:exp.log";
    files.networkLink = "remote_sandbox";
    page.setChoices(files);
    // choices() must return exactly what setChoices() took, field for field, by FileChoices'
    // equality.
    QCOMPARE(page.choices(), files);
    // Setting writeLog to false must also disable the log name, as a click on the checkbox does.
    QVERIFY(!page.eLogFile()->isEnabled());
    // A fresh page must report the same choices as a default FileChoices, so the control defaults
    // checked in controls() and the struct's defaults have to change together.
    QCOMPARE(TDirPage("x").choices(), wizard::FileChoices());
}

void tst_DirPage::enter_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("directories");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<bool>("createDir");
    QTest::addColumn<bool>("createLink");
    QTest::addColumn<QStringList>("fileTypes");
    QTest::addColumn<QStringList>("messages");
    // The file types offered from 10.2 on; the 10.1 row lists only the dump file.
    const QStringList both{"Dump File", "Sequential Device"};
    // SCOTT sees one directory and two links but may create neither, and no message is shown.
    QTest::newRow("scott") << "scott"
                           << "tiger"
                           << "SANDBOX" << QStringList{"DATA_PUMP_DIR"} << QStringList{"REMOTE_SANDBOX", "SCOTT_REMOTE"}
                           << false << false << both << QStringList{};
    // On the 10.1 server SYSTEM may create both, has no links listed and is offered no sequential
    // device.
    QTest::newRow("system on 10.1") << "system"
                                    << "manager"
                                    << "SANDBOX-10.1" << QStringList{"DATA_PUMP_DIR", "DP_OUT"} << QStringList{} << true
                                    << true << QStringList{"Dump File"} << QStringList{};
    // With no directory at all, entry reports noDirectoryMessage, yet this account may still
    // create links.
    QTest::newRow("public links only") << "link_maker"
                                       << "link"
                                       << "SANDBOX-11.2" << QStringList{} << QStringList{"MAIN_SANDBOX"} << false
                                       << true << both << QStringList{wizard::dirpage::noDirectoryMessage};
    QTest::newRow("no directory") << "basic_user"
                                  << "basic"
                                  << "SANDBOX-12.1" << QStringList{} << QStringList{} << false << false << both
                                  << QStringList{wizard::dirpage::noDirectoryMessage};
}

// Entry lists the directories (with their owners and paths) and the links, enables each Create
// button by its privilege and offers the sequential device from 10.2 on. Entered twice, nothing
// doubles.
void tst_DirPage::enter()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QStringList, directories);
    QFETCH(QStringList, links);
    QFETCH(bool, createDir);
    QFETCH(bool, createLink);
    QFETCH(QStringList, fileTypes);
    QFETCH(QStringList, messages);
    Page p(user, password, database);
    // The version prefix passed to enter(): "10.1." for the 10.1 database and "11.2." for every
    // other row, SANDBOX-12.1 included.
    const QString prefix = database == "SANDBOX-10.1" ? "10.1." : "11.2.";
    // Two rounds on one page check that a second enter() replaces the lists instead of appending;
    // ui is cleared first so each round's messages are compared alone.
    for (int round = 0; round < 2; ++round) {
        p.ui.clear();
        p.page.enter(prefix);
        QStringList listed = comboItems(p.page.cbDirList());
        // Sorted because item order is not under test; the expected lists are written in sorted
        // order.
        listed.sort();
        QCOMPARE(listed, directories);
        QStringList linked = comboItems(p.page.cbNetworkLink());
        linked.sort();
        QCOMPARE(linked, links);
        QCOMPARE(p.page.bCreateDir()->isEnabled(), createDir);
        QCOMPARE(p.page.bCreateLink()->isEnabled(), createLink);
        QCOMPARE(comboItems(p.page.cbFileType()), fileTypes);
        QCOMPARE(p.ui.messageTexts(), messages);
        QCOMPARE(p.page.cbDirList()->currentText(), QString());
    }
    // The catalogue rows, as owner|name|path strings, must equal the page's held directories; held
    // is sorted before the comparison, while paths keeps the query's order.
    const QStringList paths = sandboxtest::rows(p.session, "select owner, directory_name, directory_path from "
                                                           "all_directories order by directory_name");
    QStringList held;
    for (const wizard::TDirectory &d : p.page.directories())
        held << d.owner + '|' + d.name + '|' + d.path;
    held.sort();
    QCOMPARE(held, paths);
}

void tst_DirPage::createDirectory()
{
    Page p("system", "manager", "SANDBOX-11.2");
    p.page.enter("11.2.");
    p.page.cbDirList()->setEditText("something typed");
    // The queued answer fills the dialog and clicks OK, returning the dialog's own result rather
    // than a fixed code; the path holds a single quote that must reach the server intact.
    p.ui.answerNext<files::TfrmNewDir>([](files::TfrmNewDir &d) {
        d.eName()->setText("wiz_dir");
        d.ePath()->setText("/u01/wizard/it's here");
        d.bOK()->click();
        return d.result();
    });
    p.page.bCreateDir()->click();
    // No pending answer left shows that the Create button opened the directory dialog and used the
    // answer.
    QCOMPARE(p.ui.pendingAnswers(), 0);
    QCOMPARE(p.ui.messageTexts(), QStringList{"Directory has been created."});
    // The name typed in lower case comes back upper-cased, replaces the typed text as the
    // selection, and its path is shown.
    QVERIFY(comboItems(p.page.cbDirList()).contains("WIZ_DIR"));
    QCOMPARE(p.page.cbDirList()->currentText(), QStringLiteral("WIZ_DIR"));
    QCOMPARE(p.page.stDirPath()->text(), QStringLiteral("/u01/wizard/it's here"));
    QCOMPARE(sandboxtest::rows(p.session, "select directory_path from all_directories where directory_name = "
                                          "'WIZ_DIR'"),
             QStringList{"/u01/wizard/it's here"});

    // Cancelled: nothing is sent or said.
    p.ui.clear();
    p.page.bCreateDir()->click();
    QCOMPARE(p.ui.messageTexts(), QStringList{});
}

void tst_DirPage::createLink()
{
    Page p("system", "manager", "SANDBOX-11.2");
    p.page.enter("11.2.");
    p.ui.answerNext<files::TfrmNewLink>([](files::TfrmNewLink &d) {
        // A private link owned by the session user SYSTEM that connects as scott; the catalogue
        // row below checks owner, upper-cased user name and host.
        d.cbLinkType()->setCurrentText("PRIVATE");
        d.eName()->setText("wiz_link");
        d.cbConnectTo()->setEditText("scott");
        d.ePwd()->setText("tiger");
        d.eConnStr()->setText("SANDBOX");
        d.bOK()->click();
        return d.result();
    });
    p.page.bCreateLink()->click();
    QCOMPARE(p.ui.messageTexts(), QStringList{"Database link has been created."});
    QCOMPARE(p.page.cbNetworkLink()->currentText(), QStringLiteral("WIZ_LINK"));
    QCOMPARE(sandboxtest::rows(p.session, "select owner, username, host from all_db_links where db_link = 'WIZ_LINK'"),
             QStringList{"SYSTEM|SCOTT|SANDBOX"});
}

// A statement the server refuses reaches the standard error box; the lists are not read again, so
// the typed text stays.
void tst_DirPage::failedCreation()
{
    Page p("scott", "tiger", "SANDBOX-11.2");
    p.page.enter("11.2.");
    p.page.bCreateDir()->setEnabled(true); // SCOTT lacks the privilege: the server says so
    p.page.cbDirList()->setEditText("typed");
    p.ui.answerNext<files::TfrmNewDir>([](files::TfrmNewDir &d) {
        d.eName()->setText("SCOTT_DIR");
        d.ePath()->setText("/u01/scott");
        d.bOK()->click();
        return d.result();
    });
    p.page.bCreateDir()->click();
    // Exactly one error box is counted; its text starts with the server's error code, and on
    // failure every recorded message is printed joined by |.
    QCOMPARE(p.ui.count("error"), 1);
    QVERIFY2(p.ui.messageTexts().constFirst().startsWith("ORA-01031"), qPrintable(p.ui.messageTexts().join("|")));
    QCOMPARE(p.page.cbDirList()->currentText(), QStringLiteral("typed"));
    QVERIFY(!comboItems(p.page.cbDirList()).contains("SCOTT_DIR"));
}

// QTEST_MAIN creates the application object the widgets need; the other files here use the
// GUI-less main.
QTEST_MAIN(tst_DirPage)
#include "tst_dirpage.moc"
