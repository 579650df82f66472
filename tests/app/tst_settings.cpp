// Reading and writing the twelve settings: first run, partial key, unreadable values, and a key that
// cannot be created; the program's exit when a value is unreadable at start.
#include "AppFixture.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace ui;

class tst_Settings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRunWritesDefaults();
    void partialKeyAddsOnlyMissing();
    void unreadableValue_data();
    void unreadableValue();
    void keyThatCannotBeCreated();
    void writeStoresEveryValue();
    void unreadableValueEndsTheProgram();
};

void tst_Settings::firstRunWritesDefaults()
{
    AppFixture f;
    ReadSettings();
    QCOMPARE(f.ui.shown().size(), size_t(0));
    auto s = f.store();
    const QStringList expected = {"DBListVisible",   "showHint",    "bit64Warn",   "DBListWidth",
                                  "DBUserName",      "DBServer",    "lastProfile", "SoftwareVersion",
                                  "WindowMaximized", "refreshRate", "winWidth",    "winHeight"};
    QStringList keys = s->childKeys();
    keys.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    QCOMPARE(keys, sortedExpected);
    QCOMPARE(s->value("DBListWidth").toInt(), 185);
    QCOMPARE(s->value("DBUserName").toString(), QString("System"));
    QCOMPARE(s->value("DBServer").toString(), QString("DBAlias"));
    QCOMPARE(s->value("lastProfile").toInt(), -1);
    QCOMPARE(s->value("refreshRate").toInt(), 30);
    QCOMPARE(s->value("winWidth").toInt(), 850);
    QCOMPARE(s->value("winHeight").toInt(), 550);
    QCOMPARE(s->value("showHint").toInt(), 1); // booleans are stored as 0 or 1
    QCOMPARE(s->value("WindowMaximized").toInt(), 0);
    QVERIFY(s->value("SoftwareVersion").toString().isEmpty());
    QCOMPARE(settings(), Settings());
}

void tst_Settings::partialKeyAddsOnlyMissing()
{
    AppFixture f;
    {
        auto s = f.store();
        s->setValue("refreshRate", 0);
        s->setValue("DBServer", "PRODDB");
        s->setValue("showHint", 0);
    }
    ReadSettings();
    QCOMPARE(settings().refreshRate, 0);
    QCOMPARE(settings().DBServer, QString("PRODDB"));
    QCOMPARE(settings().showHint, false);
    QCOMPARE(settings().winWidth, 850);
    auto s = f.store();
    QCOMPARE(s->value("refreshRate").toInt(), 0);
    QCOMPARE(s->value("DBServer").toString(), QString("PRODDB"));
    QCOMPARE(s->value("winHeight").toInt(), 550);
    QCOMPARE(s->childKeys().size(), 12);
    QCOMPARE(f.ui.shown().size(), size_t(0));
}

void tst_Settings::unreadableValue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("integer as text") << "refreshRate" << QVariant("thirty");
    QTest::newRow("boolean as text") << "showHint" << QVariant("yes");
    QTest::newRow("text as list") << "DBServer" << QVariant(QStringList{"a", "b"});
    QTest::newRow("integer as bytes") << "winWidth" << QVariant(QByteArray("\x01\x02", 2));
}

// The read stops at the bad value: earlier values are loaded, later ones keep their memory values.
void tst_Settings::unreadableValue()
{
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    AppFixture f;
    {
        auto s = f.store();
        s->setValue("DBListWidth", 300); // before every bad value of the table
        s->setValue("winHeight", 777);   // after every bad value of the table
        s->setValue(name, stored);
    }
    try {
        ReadSettings();
        QFAIL("no error for an unreadable value");
    } catch (const SettingsError &e) {
        QCOMPARE(e.text(), QString("Invalid data type for '%1'").arg(name));
    }
    QCOMPARE(settings().winHeight, 550);
    if (name != "showHint")
        QCOMPARE(settings().DBListWidth, 300);
    QCOMPARE(f.ui.count("message"), 0); // the key exists: no key message
}

void tst_Settings::keyThatCannotBeCreated()
{
    AppFixture f;
    // A file where the store's folder must be.
    QFile blocker(f.dir.path() + "/config/Brindlecove");
    QDir().mkpath(f.dir.path() + "/config");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReadSettings();
    QCOMPARE(f.ui.texts(), QStringList{settingsKeyMessage});
    QCOMPARE(f.ui.shown().front().icon, MessageIcon::Error);
    QCOMPARE(settings(), Settings()); // the program goes on with the values in memory
    f.ui.clear();
    WriteSettings();
    QCOMPARE(f.ui.texts(), QStringList{settingsKeyMessage});
    QCOMPARE(settingsKeyMessage,
             QString("Unable to create or read the registry key \\Software\\Brindlecove\\Tessaro\\"));
}

void tst_Settings::writeStoresEveryValue()
{
    AppFixture f;
    settings().DBUserName = "SCOTT";
    settings().WindowMaximized = true;
    settings().lastProfile = 2;
    WriteSettings();
    ApplyDefaultSettings();
    ReadSettings();
    QCOMPARE(settings().DBUserName, QString("SCOTT"));
    QCOMPARE(settings().WindowMaximized, true);
    QCOMPARE(settings().lastProfile, 2);
    QCOMPARE(f.ui.shown().size(), size_t(0));
}

void tst_Settings::unreadableValueEndsTheProgram()
{
    AppFixture f;
    {
        auto s = f.store();
        s->setValue("refreshRate", "often");
    }
    const QString program = qEnvironmentVariable("TESSARO_PROGRAM_DIR") + "/tessaro";
    if (!QFileInfo::exists(program))
        QSKIP("the program is not built beside the tests");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TESSARO_SCRIPTED", "1");
    env.insert("XDG_CONFIG_HOME", f.dir.path() + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(program, {});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(p.readAllStandardError().contains("Invalid data type for 'refreshRate'"), "error not shown");
}

QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
