// The profile drop-downs of the main window and the connect dialog: listing, selecting, saving,
// deleting, lastProfile, and what the user is told when the file cannot take a profile.
#include "ConnectFixture.h"

#include "connect/ProfileCodec.h"
#include "connect/ProfileFile.h"
#include "connect/ProfileMenus.h"

#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace app;
using namespace ui;
using conn::TProfile;

// TProfile needs this because the data-driven rows below carry it inside QList<TProfile> columns.
Q_DECLARE_METATYPE(conn::TProfile)

namespace {

// Returns the action texts in menu order, which matches the order of profiles in the file.
QStringList menuCaptions(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << a->text();
    return out;
}

} // namespace

class tst_ProfileMenus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mainDropDownConnects();
    void dialogSelectsLastProfile();
    void saveAddsOrUpdates();
    void savePasswordCleared();
    void flagSurvivesSaves();
    void emptyUserNameAddsNothing();
    void deleteAdjustsLastProfile_data();
    void deleteAdjustsLastProfile();
    void unwritableProfileIsReported_data();
    void unwritableProfileIsReported();
    void failedSaveStillConnects();
    void damagedFileKeepsEarlierProfiles();
    void savesBuildOnTheFile_data();
    void savesBuildOnTheFile();
    void unreadableFileIsKept_data();
    void unreadableFileIsKept();
};

namespace {
void writeProfiles(const QList<TProfile> &profiles)
{
    // Writes through ProfileFile to the default path, so the window reads the profiles as the
    // program would; the check requires that no entry was skipped.
    QVERIFY(conn::ProfileFile::save(conn::ProfileFile::defaultPath(), profiles).isEmpty());
}
QList<TProfile> storedProfiles()
{
    // Any load error is ignored here; only the profiles read are returned.
    return conn::ProfileFile::load(conn::ProfileFile::defaultPath()).profiles;
}
} // namespace

void tst_ProfileMenus::mainDropDownConnects()
{
    ConnectFixture f;
    // The profiles are written before the window is built, so its menu is filled from them at
    // construction.
    writeProfiles({{"scott", "fakedb", "tiger", false}, {"hr", "FakeHost:1521:ORCL", "", false}});
    TfrmMain w;
    // A caption is the user and database as stored, with their letter case kept.
    QCOMPARE(menuCaptions(w.profileMenu()), (QStringList{"scott@fakedb", "hr@FakeHost:1521:ORCL"}));
    // The dialog opens pre-filled as stored; the test only looks and cancels.
    QString seen;
    bool savePwd = true;
    // The handler records what the dialog shows and then cancels, so nothing is connected or
    // saved.
    f.ui.dialogHandler = [&](QDialog &d) {
        auto &dlg = static_cast<conn::TPasswordDlg &>(d);
        seen = dlg.edUsername()->text() + "/" + dlg.edPassword()->text() + "@" + dlg.edDatabase()->text();
        savePwd = dlg.cbSavePwd()->isChecked();
        return int(QDialog::Rejected);
    };
    // Entry 1 has no stored password, so the save-password box opens unchecked; entry 0 has one,
    // so it opens checked.
    w.profileMenu()->actions().at(1)->trigger();
    QCOMPARE(seen, QString("hr/@FakeHost:1521:ORCL"));
    QVERIFY(!savePwd);
    w.profileMenu()->actions().at(0)->trigger();
    QCOMPARE(seen, QString("scott/tiger@fakedb"));
    QVERIFY(savePwd);
}

void tst_ProfileMenus::dialogSelectsLastProfile()
{
    ConnectFixture f;
    writeProfiles({{"scott", "fakedb", "tiger", false}, {"hr", "fakedb", "", false}});
    settings().lastProfile = 1;
    TfrmMain w;
    // Set again after construction so that prepare sees 1, whatever the window's start-up did to
    // the setting.
    settings().lastProfile = 1;
    conn::TPasswordDlg dlg;
    w.profiles()->prepare(dlg);
    QCOMPARE(menuCaptions(dlg.popConn()), (QStringList{"scott@fakedb", "hr@fakedb"}));
    // The edit fields show the stored names in upper case.
    QCOMPARE(dlg.edUsername()->text(), QString("HR"));
    QCOMPARE(dlg.edDatabase()->text(), QString("FAKEDB"));
    QVERIFY(!dlg.cbSavePwd()->isChecked());
    dlg.popConn()->actions().at(0)->trigger();
    QCOMPARE(dlg.edUsername()->text(), QString("SCOTT"));
    QCOMPARE(dlg.edPassword()->text(), QString("tiger"));
    QVERIFY(dlg.cbSavePwd()->isChecked());
    // The dialog now matches entry 0, so lookup by dialog contents finds that entry.
    QCOMPARE(w.profiles()->FindProfileIndex(dlg), 0);
}

void tst_ProfileMenus::saveAddsOrUpdates()
{
    ConnectFixture f;
    writeProfiles({{"scott", "fakedb", "tiger", false}});
    TfrmMain w;
    // A new connection is appended as typed and becomes the last profile.
    f.answerDialog("Hr", "hr", "FakeDb");
    w.action("actConn")->trigger();
    // A new profile keeps the letter case exactly as typed.
    QCOMPARE(storedProfiles(), (QList<TProfile>{{"scott", "fakedb", "tiger", false}, {"Hr", "FakeDb", "hr", false}}));
    QCOMPARE(settings().lastProfile, 1);
    QCOMPARE(menuCaptions(w.profileMenu()), (QStringList{"scott@fakedb", "Hr@FakeDb"})); // reloaded after connect
    // An existing one (other letter case) is updated in place.
    f.answerDialog("SCOTT", "newpass", "FAKEDB");
    w.action("actConn")->trigger();
    QCOMPARE(storedProfiles().first(), (TProfile{"scott", "fakedb", "newpass", false}));
    QCOMPARE(storedProfiles().size(), 2);
    // The updated profile is entry 0, so lastProfile becomes 0.
    QCOMPARE(settings().lastProfile, 0);
}

void tst_ProfileMenus::savePasswordCleared()
{
    ConnectFixture f;
    writeProfiles({{"scott", "fakedb", "tiger", false}});
    TfrmMain w;
    // The handler fills the dialog and clicks OK itself, so the dialog's own result decides
    // whether the connection goes ahead.
    f.ui.dialogHandler = [](QDialog &d) {
        auto &dlg = static_cast<conn::TPasswordDlg &>(d);
        dlg.edUsername()->setText("scott");
        dlg.edPassword()->setText("tiger");
        dlg.edDatabase()->setText("fakedb");
        dlg.cbSavePwd()->setChecked(false);
        dlg.OKBtn()->click();
        return dlg.result();
    };
    w.action("actConn")->trigger();
    // Unchecking the box saves the profile with an empty password.
    QCOMPARE(storedProfiles(), (QList<TProfile>{{"scott", "fakedb", "", false}}));
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1)); // connected with the typed password
    conn::TPasswordDlg dlg;
    w.profiles()->prepare(dlg);
    dlg.popConn()->actions().at(0)->trigger();
    // Selecting the profile again shows the box unchecked, because no password is stored.
    QVERIFY(!dlg.cbSavePwd()->isChecked());
}

void tst_ProfileMenus::flagSurvivesSaves()
{
    ConnectFixture f;
    writeProfiles({{"scott", "fakedb", "", true}, {"hr", "fakedb", "hr", false}});
    TfrmMain w;
    // Each round connects with a new password, then disconnects and answers Yes to the
    // confirmation, so the profile is rewritten three times.
    for (const char *pwd : {"a", "b", "c"}) {
        f.answerDialog("scott", pwd, "fakedb");
        w.action("actConn")->trigger();
        w.navigator()->focus(w.navigator()->SessionNodes().front());
        f.ui.yesNoAnswers = {true};
        w.action("actDisc")->trigger();
    }
    const QList<TProfile> stored = storedProfiles();
    QCOMPARE(stored.size(), 2);
    // Flag stays set through the password updates, and the other profile's Flag stays clear.
    QVERIFY(stored[0].Flag);
    QCOMPARE(stored[0].Password, QString("c"));
    QVERIFY(!stored[1].Flag);
}

void tst_ProfileMenus::emptyUserNameAddsNothing()
{
    ConnectFixture f;
    writeProfiles({{"scott", "fakedb", "tiger", false}});
    settings().lastProfile = 0;
    TfrmMain w;
    conn::TPasswordDlg dlg;
    w.profiles()->prepare(dlg);
    // A cleared user name makes SaveProfiles add nothing, and lastProfile stays unchanged.
    dlg.edUsername()->clear();
    w.profiles()->SaveProfiles(dlg);
    QCOMPARE(storedProfiles(), (QList<TProfile>{{"scott", "fakedb", "tiger", false}}));
    QCOMPARE(settings().lastProfile, 0);
}

void tst_ProfileMenus::deleteAdjustsLastProfile_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("lastAfter");
    // Deleting the last-used profile gives -1, and deleting an earlier one moves the index down by
    // one (2 becomes 1). Deleting a later one leaves the index unchanged.
    QTest::newRow("the last one") << 1 << 1 << -1;
    QTest::newRow("one before") << 2 << 0 << 1;
    QTest::newRow("one after") << 0 << 2 << 0;
}

void tst_ProfileMenus::deleteAdjustsLastProfile()
{
    QFETCH(int, last);
    QFETCH(int, deleted);
    QFETCH(int, lastAfter);
    ConnectFixture f;
    const QList<TProfile> all = {{"a", "db1", "", false}, {"b", "db2", "", false}, {"c", "db3", "", false}};
    writeProfiles(all);
    TfrmMain w;
    settings().lastProfile = last;
    conn::TPasswordDlg dlg;
    w.profiles()->prepare(dlg);
    // The entry to delete is selected through its menu action, as a user would select it.
    dlg.popConn()->actions().at(deleted)->trigger();
    f.ui.yesNoAnswers = {false};
    dlg.bDelete()->click();
    QCOMPARE(storedProfiles(), all); // No keeps everything
    f.ui.yesNoAnswers = {true};
    dlg.bDelete()->click();
    // The question is asked both times; only the second one is answered Yes.
    QCOMPARE(f.ui.messageTexts().last(), QString("Remove connection profile?"));
    QList<TProfile> rest = all;
    rest.removeAt(deleted);
    QCOMPARE(storedProfiles(), rest);
    QCOMPARE(settings().lastProfile, lastAfter);
    // Both the dialog's menu and the main menu are rebuilt with the two remaining entries.
    QCOMPARE(dlg.popConn()->actions().size(), qsizetype(2));
    QCOMPARE(menuCaptions(w.profileMenu()).size(), 2);
}

void tst_ProfileMenus::unwritableProfileIsReported_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("lastAfter");
    QTest::addColumn<QString>("message");
    // hr is not in the file, so nothing is added and lastProfile stays 0.
    QTest::newRow("new profile") << "hr" << 0
                                 << "The connection profile hr@fakedb could not be saved: the password contains \"@\".";
    // The saved profile stays as it was and is still the last one used.
    QTest::newRow("new password of a saved profile")
        << "ANN" << 1
        << "The new password of the connection profile ann@fakedb was not saved: the password contains \"@\". "
           "The profile keeps what was saved before.";
}

void tst_ProfileMenus::unwritableProfileIsReported()
{
    QFETCH(QString, user);
    QFETCH(int, lastAfter);
    QFETCH(QString, message);
    ConnectFixture f;
    const QList<TProfile> saved = {
        {"scott", "fakedb", "tiger", false}, {"ann", "fakedb", "ann", false}, {"bob", "fakedb", "", false}};
    writeProfiles(saved);
    settings().lastProfile = 0;
    TfrmMain w;
    // Set again after construction so that the row values for lastAfter are measured from 0.
    settings().lastProfile = 0;
    f.answerDialog(user, "p@ss", "fakedb");
    w.action("actConn")->trigger();
    QCOMPARE(f.ui.messageTexts(), QStringList{message}); // the password itself is never shown
    QCOMPARE(f.ui.count("message"), 1);
    // In both rows the file keeps the three saved profiles unchanged.
    QCOMPARE(storedProfiles(), saved);
    QCOMPARE(settings().lastProfile, lastAfter);
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1)); // the connection is still made
}

void tst_ProfileMenus::failedSaveStillConnects()
{
    ConnectFixture f;
    writeProfiles({{"scott", "fakedb", "tiger", false}});
    TfrmMain w;
    // A folder where the profile file must go: the save fails whoever runs the test.
    const QString file = conn::ProfileFile::defaultPath();
    // The file is replaced by a folder of the same name, so the save cannot write it.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkdir(file));
    f.answerDialog("hr", "hr", "fakedb");
    w.action("actConn")->trigger();
    QVERIFY(f.ui.count("error") >= 1);
    // The first message the user sees is the save error, and it names the profile file.
    QVERIFY(f.ui.messageTexts().first().startsWith("Cannot save the connection profiles"));
    QVERIFY(f.ui.messageTexts().first().contains("bcprofile.cfg"));
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1)); // the connection is still attempted
}

void tst_ProfileMenus::damagedFileKeepsEarlierProfiles()
{
    ConnectFixture f;
    writeProfiles({{"scott", "fakedb", "tiger", false}});
    QFile file(conn::ProfileFile::defaultPath());
    QVERIFY(file.open(QIODevice::Append));
    // The text contains "!" and a space, which are not Base64 characters, so this record is
    // damaged.
    const QByteArray junk = "not base64!";
    const qint32 n = qint32(junk.size());
    // The length is written in host byte order here.
    file.write(reinterpret_cast<const char *>(&n), 4);
    file.write(junk);
    file.close();
    TfrmMain w;
    QCOMPARE(menuCaptions(w.profileMenu()), QStringList{"scott@fakedb"});
    // Only the load when the window starts reports an error, once.
    QCOMPARE(f.ui.count("error"), 1);
    QVERIFY(f.ui.messageTexts().first().contains("Record 2"));
}

void tst_ProfileMenus::savesBuildOnTheFile_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QList<TProfile>>("expected");
    QTest::addColumn<int>("lastAfter");
    // The OK row appends ann at position 2, after hr, which is already in the file but not in the
    // menu.
    QTest::newRow("OK") << false
                        << QList<TProfile>{{"scott", "fakedb", "tiger", false},
                                           {"hr", "fakedown", "hr", false},
                                           {"ann", "fakedb", "ann", false}}
                        << 2;
    // Deleting scott leaves hr alone at position 0, so lastProfile moves from 1 to 0.
    QTest::newRow("delete") << true << QList<TProfile>{{"hr", "fakedown", "hr", false}} << 0;
}

// A profile saved by an OK whose connection failed is in the file but not yet in the drop-downs;
// the next OK or deletion keeps it, and lastProfile counts positions of the file.
void tst_ProfileMenus::savesBuildOnTheFile()
{
    QFETCH(bool, deleting);
    QFETCH(QList<TProfile>, expected);
    QFETCH(int, lastAfter);
    ConnectFixture f;
    // Databases whose name starts with fakedown fail to connect with this error text.
    f.fake->failOn("^fakedown", "ORA-12541: TNS:no listener");
    writeProfiles({{"scott", "fakedb", "tiger", false}});
    TfrmMain w;
    f.answerDialog("hr", "hr", "fakedown");
    w.action("actConn")->trigger();
    // The only message is the connection error; the save itself succeeded.
    QCOMPARE(f.ui.messageTexts(), QStringList{"ORA-12541: TNS:no listener"});
    // The profile is saved before the connection is tried, so it is in the file even though the
    // connection failed.
    QCOMPARE(storedProfiles(), (QList<TProfile>{{"scott", "fakedb", "tiger", false}, {"hr", "fakedown", "hr", false}}));
    QCOMPARE(menuCaptions(w.profileMenu()), QStringList{"scott@fakedb"}); // not reloaded after a failure
    // Index 1 is hr's position in the file, although the menu still has only one entry.
    QCOMPARE(settings().lastProfile, 1);

    if (deleting) {
        conn::TPasswordDlg dlg;
        w.profiles()->prepare(dlg);
        // Action 0 is scott, the only menu entry.
        dlg.popConn()->actions().at(0)->trigger();
        f.ui.yesNoAnswers = {true};
        dlg.bDelete()->click();
        // The drop-downs show what the file now holds.
        QCOMPARE(menuCaptions(dlg.popConn()), QStringList{"hr@fakedown"});
        QCOMPARE(menuCaptions(w.profileMenu()), QStringList{"hr@fakedown"});
    } else {
        f.answerDialog("ann", "ann", "fakedb");
        w.action("actConn")->trigger();
        // A successful connection reloads the menu from the file, which now holds all three
        // profiles.
        QCOMPARE(menuCaptions(w.profileMenu()), (QStringList{"scott@fakedb", "hr@fakedown", "ann@fakedb"}));
    }
    QCOMPARE(storedProfiles(), expected);
    QCOMPARE(settings().lastProfile, lastAfter);
    QCOMPARE(f.ui.count("message"), 0);
}

void tst_ProfileMenus::unreadableFileIsKept_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("passphrase"); // the setting in force when the program runs
    QTest::addColumn<QList<TProfile>>("expected");
    QTest::addColumn<QString>("fault");
    const TProfile scott{"scott", "fakedb", "tiger", false};
    const TProfile hr{"hr", "fakedb", "hr", false};
    const TProfile ann{"ann", "fakedb", "ann", false};
    const QByteArray builtInKey = conn::keyFromPassphrase(conn::builtInProfilePassphrase());
    // Builds a record with its length in host byte order, as damagedFileKeepsEarlierProfiles does.
    const auto rec = [](const QByteArray &text) {
        const qint32 n = qint32(text.size());
        return QByteArray(reinterpret_cast<const char *>(&n), 4) + text;
    };
    const QByteArray good =
        rec(conn::encodeRecordText(scott, builtInKey)) + rec(conn::encodeRecordText(hr, builtInKey));
    // hr comes after the damaged record, so it is lost; the file that is saved holds scott, then
    // the new ann.
    QTest::newRow("damaged second record") << rec(conn::encodeRecordText(scott, builtInKey)) + rec("not base64!")
                                                  + rec(conn::encodeRecordText(hr, builtInKey))
                                           << QString() << QList<TProfile>{scott, ann} << "Record 2";
    // The file was written with the built-in key, but the setting names another phrase, so record
    // 1 already fails and only ann remains.
    QTest::newRow("other passphrase") << good << "a new phrase" << QList<TProfile>{ann} << "Record 1";
}

// A file that cannot be read whole is not rewritten from the part that could be read: it is kept
// byte for byte under another name, the user is told which, and the new file holds the profiles
// read before the fault and the new one.
void tst_ProfileMenus::unreadableFileIsKept()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, passphrase);
    QFETCH(QList<TProfile>, expected);
    QFETCH(QString, fault);
    ConnectFixture f;
    const QString path = conn::ProfileFile::defaultPath();
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(file), file.size());
    }
    // An empty column leaves the setting unset, so the built-in passphrase is used.
    if (!passphrase.isEmpty())
        f.store()->setValue("ProfilePassphrase", passphrase);
    TfrmMain w;
    QCOMPARE(f.ui.count("error"), 1); // the load at start reports the fault
    // Clearing here means the counts below see only what happens on connect.
    f.ui.clear();
    f.answerDialog("ann", "ann", "fakedb");
    w.action("actConn")->trigger();

    // The first copy is named after the profile file with ".damaged" added.
    const QString kept = path + ".damaged";
    QCOMPARE(f.ui.count("message"), 1);
    const QString text = f.ui.messageTexts().first();
    QVERIFY2(text.contains(fault), qPrintable(text));
    // The path in the message is shown with the platform's separators.
    QVERIFY2(text.contains(QDir::toNativeSeparators(kept)), qPrintable(text));
    QFile old(kept);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), file);
    QCOMPARE(storedProfiles(), expected);
    // The new profile is always the last entry, for example index 1 for scott and ann, or index 0
    // for ann alone.
    QCOMPARE(settings().lastProfile, int(expected.size() - 1));
    QCOMPARE(w.navigator()->SessionNodes().size(), size_t(1));

    // A second unreadable file does not replace the first one kept.
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::Append));
        // A 4-byte length of 5 followed by five "!" characters makes 9 bytes, and this invalid
        // record damages the file that was just saved.
        QCOMPARE(out.write("\x05\x00\x00\x00!!!!!", 9), 9);
    }
    f.ui.clear();
    f.answerDialog("bob", "bob", "fakedb");
    w.action("actConn")->trigger();
    QCOMPARE(f.ui.count("message"), 1);
    // The second copy gets the suffix ".damaged2", so the first copy is not overwritten.
    QVERIFY2(f.ui.messageTexts().first().contains(QDir::toNativeSeparators(path + ".damaged2")),
             qPrintable(f.ui.messageTexts().first()));
    // The same QFile is still open, so it is read again from the start to confirm its bytes are
    // unchanged.
    QVERIFY(old.seek(0));
    QCOMPARE(old.readAll(), file);
    // This appends bob to the local copy of expected, which the file must now also hold.
    QCOMPARE(storedProfiles(), expected << TProfile({"bob", "fakedb", "bob", false}));
}

// This creates a QApplication, which the window and dialogs need.
QTEST_MAIN(tst_ProfileMenus)
#include "tst_profilemenus.moc"
