// Creating a directory object and a database link through their dialogs under injected faults:
// call 1, 2, 3 ... of the flow fails in turn until a run reaches no fault. Every run ends with the
// success message and the object in the dictionary, or with the error shown; the window stays usable.
#include "FaultLoop.h"
#include "ObjectWindow.h"

#include "db/FaultInjection.h"

#include <QtTest>

using namespace objecttest;

class tst_ObjectFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void createUnderFaults_data();
    void createUnderFaults();
};

void tst_ObjectFaults::initTestCase()
{
    sandboxtest::useTemporaryRoot();
}

void tst_ObjectFaults::cleanup()
{
    db::FaultInjection::uninstall();
}

void tst_ObjectFaults::createUnderFaults_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<int>("kind");
    QTest::newRow("directory, server error") << false << int(db::FaultPlan::Kind::Error);
    QTest::newRow("directory, dead session") << false << int(db::FaultPlan::Kind::DeadSession);
    QTest::newRow("link, server error") << true << int(db::FaultPlan::Kind::Error);
    QTest::newRow("link, dead session") << true << int(db::FaultPlan::Kind::DeadSession);
}

void tst_ObjectFaults::createUnderFaults()
{
    QFETCH(bool, link);
    QFETCH(int, kind);
    const int runs = testsupport::faultLoop([&](testsupport::FaultRun &run) {
        db::FaultInjection::install(testsupport::idlePlan());
        Window w(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        const QString name = QStringLiteral("FAULT_%1_%2_%3").arg(link ? "LINK" : "DIR").arg(kind).arg(run.call);
        if (link)
            w.answerLink(QStringLiteral("Private"), name, QStringLiteral("scott"), QStringLiteral("tiger"),
                         QStringLiteral("SANDBOX-11.2"));
        else
            w.answerDir(name, QStringLiteral("/u01/faults/") + name.toLower());
        run.install(db::FaultPlan::Kind(kind));
        if (link)
            w.newLink();
        else
            w.newDir();
        run.noteFault();
        db::FaultInjection::uninstall();
        const QString context = run.context();

        const QStringList texts = w.ui.messageTexts();
        // Read the result on a fresh session: the window's may be dead.
        db::SessionPtr check = sandboxtest::logon(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        const bool created =
            link ? !sandboxtest::rows(check, "select db_link from dba_db_links where db_link = :n", "n=" + name)
                        .isEmpty()
                 : !sandboxtest::rows(check, "select directory_name from all_directories where directory_name = :n",
                                      "n=" + name)
                        .isEmpty();
        const QString done = link ? linkDone : dirDone;
        // The next run starts from the same directories (the tree lists every one of them).
        if (created && !link) {
            db::ParamList none;
            check->connection().execute(QStringLiteral("drop directory ") + name, none);
        }
        if (!run.faulted) {
            QCOMPARE(texts, QStringList{done});
            QVERIFY(created);
            return;
        }
        const QString partlyDone =
            QStringLiteral("Directory has been successfully created, but the navigation tree could not be refreshed.");
        for (const QString &text : texts)
            QVERIFY2(text == done || (!link && text == partlyDone) || text.contains(QLatin1String("ORA-00600"))
                         || text.contains(QLatin1String("ORA-0311")),
                     qPrintable(context + ": " + text));
        // A creation is announced exactly when the object exists; a failure is always shown, and the
        // plain success message never follows a tree that could not be refreshed.
        const bool announced = texts.contains(done) || texts.contains(partlyDone);
        QVERIFY2(announced == created || (!announced && created && texts.size() == 1),
                 qPrintable(context + ": " + texts.join(" | ")));
        QVERIFY2(!texts.contains(done) || texts.filter(QStringLiteral("could not be refreshed")).isEmpty(),
                 qPrintable(context + ": " + texts.join(" | ")));
        QVERIFY2(!texts.isEmpty(), qPrintable(context));
    });
    QVERIFY(runs > 1);
}

QTEST_MAIN(tst_ObjectFaults)
#include "tst_objectfaults.moc"
