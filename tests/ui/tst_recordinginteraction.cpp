// The recording interaction that tests answer through: answers queued per dialog class, nested
// dialogs answered in turn, standing answers, and handlers that replace themselves while they run.
#include "ui/RecordingInteraction.h"

#include <QDialog>
#include <QtTest>

using namespace ui;

namespace {

// A wizard-like dialog that opens a picker and asks a question while it is answered.
class OuterDialog : public QDialog {
    Q_OBJECT
};
class PickerDialog : public QDialog {
    Q_OBJECT
};
class SpecialPicker : public PickerDialog {
    Q_OBJECT
};

} // namespace

class tst_RecordingInteraction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nestedDialogsAnsweredInTurn();
    void queuedBeforeStandingBeforeFallback_data();
    void queuedBeforeStandingBeforeFallback();
    void handlersMayReplaceThemselves();
};

void tst_RecordingInteraction::nestedDialogsAnsweredInTurn()
{
    RecordingInteraction ui;
    QStringList seen;
    ui.answerNext<OuterDialog>([&](OuterDialog &) {
        PickerDialog picker;
        picker.setWindowTitle("Pick Tables");
        seen << QString("picker %1").arg(ui.exec(picker));
        seen << QString("question %1").arg(ui.askYesNo(MessageIcon::Question, "Go on?"));
        return int(QDialog::Accepted);
    });
    ui.answerNext<PickerDialog>([&](PickerDialog &d) {
        seen << "answering " + d.windowTitle();
        return 7;
    });
    ui.yesNoAnswers = {true};
    QCOMPARE(ui.pendingAnswers(), 2);
    OuterDialog wizard;
    wizard.setWindowTitle("Export Wizard");
    QCOMPARE(ui.exec(wizard), int(QDialog::Accepted));
    QCOMPARE(seen, (QStringList{"answering Pick Tables", "picker 7", "question 1"}));
    QCOMPARE(ui.texts(), (QStringList{"Export Wizard", "Pick Tables", "Go on?"}));
    QCOMPARE(ui.pendingAnswers(), 0);
    // Once used, a queued answer is gone: the next picker falls back to rejecting.
    PickerDialog again;
    QCOMPARE(ui.exec(again), int(QDialog::Rejected));
}

void tst_RecordingInteraction::queuedBeforeStandingBeforeFallback_data()
{
    QTest::addColumn<bool>("queued");
    QTest::addColumn<bool>("standing");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<QList<int>>("results"); // three pickers in a row
    QTest::newRow("nothing set") << false << false << false << QList<int>{0, 0, 0};
    QTest::newRow("fallback only") << false << false << true << QList<int>{3, 3, 3};
    QTest::newRow("standing over fallback") << false << true << true << QList<int>{2, 2, 2};
    QTest::newRow("queued, then standing") << true << true << true << QList<int>{1, 2, 2};
    QTest::newRow("queued, then fallback") << true << false << true << QList<int>{1, 3, 3};
}

// A derived dialog takes the answers of its base class.
void tst_RecordingInteraction::queuedBeforeStandingBeforeFallback()
{
    QFETCH(bool, queued);
    QFETCH(bool, standing);
    QFETCH(bool, fallback);
    QFETCH(QList<int>, results);
    RecordingInteraction ui;
    if (standing)
        ui.answerEvery<PickerDialog>([](PickerDialog &) { return 2; });
    if (queued)
        ui.answerNext<PickerDialog>([](PickerDialog &) { return 1; });
    if (fallback)
        ui.dialogHandler = [](QDialog &) { return 3; };
    // An answer for another class is never taken.
    ui.answerNext<OuterDialog>([](OuterDialog &) { return 9; });
    QList<int> got;
    for (int i = 0; i < 3; ++i) {
        SpecialPicker d;
        got << ui.exec(d);
        QCOMPARE(d.result(), got.last());
    }
    QCOMPARE(got, results);
    QCOMPARE(ui.pendingAnswers(), 1);
}

void tst_RecordingInteraction::handlersMayReplaceThemselves()
{
    RecordingInteraction ui;
    const QString first = QString("first answer, long enough to live on the heap").repeated(4);
    QStringList seen;
    ui.dialogHandler = [&ui, &seen, first](QDialog &) {
        ui.dialogHandler = [&seen](QDialog &) {
            seen << "second";
            return 2;
        };
        seen << first; // the closure being run is still whole
        return 1;
    };
    ui.questionHandler = [&ui, &seen, first](const QString &) {
        ui.questionHandler = [](const QString &) { return false; };
        seen << first;
        return true;
    };
    QDialog d;
    QCOMPARE(ui.exec(d), 1);
    QCOMPARE(ui.exec(d), 2);
    QVERIFY(ui.askYesNo(MessageIcon::Question, "a"));
    QVERIFY(!ui.askYesNo(MessageIcon::Question, "b"));
    QCOMPARE(seen, (QStringList{first, "second", first}));
}

QTEST_MAIN(tst_RecordingInteraction)
#include "tst_recordinginteraction.moc"
