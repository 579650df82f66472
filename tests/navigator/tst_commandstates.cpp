// The enabled-command table: which commands each focused node kind and session count turn on.
#include "navigator/CommandStates.h"
#include "ui/CommandIds.h"

#include <QTest>

using namespace nav;

class TestCommandStates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void table_data();
    void table();
    void privileges_data();
    void privileges();
};

void TestCommandStates::table_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sessions");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("expected");
    const QStringList list = {"actRefresh", "actOpenExp", "actOpenImp", "actOpenParFile"};
    QTest::newRow("nothing, no session") << int(NodeKind::None) << 0 << "" << QStringList();
    QTest::newRow("nothing, two sessions") << int(NodeKind::None) << 2 << "" << list;
    QTest::newRow("group caption") << int(NodeKind::Other) << 1 << "" << list;
    QTest::newRow("session") << int(NodeKind::Session) << 1 << ""
                             << list + QStringList{"actDisc", "actNewExpJob", "actNewImpJob", "actCleanUpJobs"};
    QTest::newRow("job group") << int(NodeKind::JobGroup) << 1 << ""
                               << list + QStringList{"actNewExpJob", "actNewImpJob"};
    QTest::newRow("job") << int(NodeKind::Job) << 1 << ""
                         << list + QStringList{"actNewExpJob", "actNewImpJob", "actOpenJob", "actDelJob"};
    QTest::newRow("directory") << int(NodeKind::Directory) << 1 << ""
                               << list + QStringList{"actPutFile", "actNewExpJob"};
    const QStringList fileCommands = {"actCopyFile",  "actViewFile",  "actGetFile",  "actPutFile",
                                      "actCopyLocal", "actNewImpJob", "actNewExpJob"};
    QTest::newRow("file on 10.1") << int(NodeKind::File) << 1 << "10.1." << list + fileCommands;
    for (const char *v : {"10.2.", "11.1.", "11.2.", "12.1."})
        QTest::addRow("file on %s", v) << int(NodeKind::File) << 1 << v
                                       << list + QStringList{"actFileInfo"} + fileCommands;
}

void TestCommandStates::table()
{
    QFETCH(int, kind);
    QFETCH(int, sessions);
    QFETCH(QString, version);
    QFETCH(QStringList, expected);
    QStringList on = enabledCommands(NodeKind(kind), sessions, [&] { return version; });
    on.sort();
    expected.sort();
    QCOMPARE(on, expected);
    // Every command named is one the focus or the session list manages.
    for (const QString &id : on)
        QVERIFY(nodeDependentCommands().contains(id) || sessionListCommands().contains(id));
}

void TestCommandStates::privileges_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("no node asks nothing")
        << int(NodeKind::None) << QStringList{"CREATE ANY DIRECTORY"} << QStringList() << QStringList();
    QTest::newRow("both held") << int(NodeKind::File) << QStringList{"CREATE ANY DIRECTORY", "CREATE DATABASE LINK"}
                               << QStringList{"actNewDir", "actNewLink"}
                               << QStringList{"CREATE ANY DIRECTORY", "CREATE DATABASE LINK"};
    QTest::newRow("public link only") << int(NodeKind::Session) << QStringList{"CREATE PUBLIC DATABASE LINK"}
                                      << QStringList{"actNewLink"}
                                      << QStringList{"CREATE ANY DIRECTORY", "CREATE DATABASE LINK",
                                                     "CREATE PUBLIC DATABASE LINK"};
    QTest::newRow("none held") << int(NodeKind::Job) << QStringList() << QStringList()
                               << QStringList{"CREATE ANY DIRECTORY", "CREATE DATABASE LINK",
                                              "CREATE PUBLIC DATABASE LINK"};
}

void TestCommandStates::privileges()
{
    QFETCH(int, kind);
    QFETCH(QStringList, held);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, asked);
    QStringList questions;
    const QStringList on = privilegedCommands(NodeKind(kind), [&](const QString &p) {
        questions << p;
        return held.contains(p);
    });
    QCOMPARE(on, expected);
    QCOMPARE(questions, asked);
}

QTEST_GUILESS_MAIN(TestCommandStates)
#include "tst_commandstates.moc"
