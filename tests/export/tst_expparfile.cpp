// The summary page's "Save as Parameter File": the button follows the page's other buttons, asks for
// the file through the interaction, writes the wizard's choices as an expdp parameter file and then
// tells in one message which choices the file leaves out.
#include "ExpWizardFixture.h"

#include "export/ExportParFile.h"
#include "wizard/TDataFilterPage.h"
#include "wizard/TMetaFilterPage.h"
#include "wizard/TSummaryPage.h"

#include <QFile>
#include <QHBoxLayout>
#include <QtTest>

using namespace exptest;

class tst_ExpParFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { sandboxtest::useTemporaryRoot(); }
    void buttonsInOrder();
    void saveDialog();
    void savesTheFileAndTellsTheNotes_data();
    void savesTheFileAndTellsTheNotes();
};

void tst_ExpParFile::buttonsInOrder()
{
    Wizard f("SCOTT", "SANDBOX-11.2");
    QLayout *strip = f.w->findChild<wizard::TSummaryPage *>()->layout()->itemAt(0)->layout();
    QStringList captions;
    for (int i = 0; i < strip->count(); ++i)
        if (auto *button = qobject_cast<QPushButton *>(strip->itemAt(i)->widget()))
            captions << button->text();
    QCOMPARE(captions, (QStringList{"Save Job as Template", "Save Export PL/SQL Code", "&Print", "&Save",
                                    "Save as Parameter File"}));
}

// The dialog the button asks with, for each wizard.
void tst_ExpParFile::saveDialog()
{
    for (const auto &[kind, name] : {std::pair{wizard::TemplateKind::Export, "export.par"},
                                     std::pair{wizard::TemplateKind::Import, "import.par"}}) {
        const ui::FileDialogSpec spec = wizard::parFileSaveDialog(kind);
        QCOMPARE(spec.title, QStringLiteral("Save As Parameter File"));
        QCOMPARE(spec.fileName, QString::fromLatin1(name));
        QCOMPARE(spec.filter, QStringLiteral("Parameter Files (*.par)|*.par|All Files (*.*)|*.*"));
    }
}

void tst_ExpParFile::savesTheFileAndTellsTheNotes_data()
{
    QTest::addColumn<bool>("withNotes");
    QTest::newRow("choices that all have parameters: no message") << false;
    QTest::newRow("choices without parameter: one message") << true;
}

// A table job of SCOTT walked to the summary on 11.2: the file holds what ToParFile makes of the
// wizard's choices, reads back to the same tables, filters and files, and the choices it leaves out
// are told once, after the file is written.
void tst_ExpParFile::savesTheFileAndTellsTheNotes()
{
    QFETCH(bool, withNotes);
    Wizard f("SCOTT", "SANDBOX-11.2");
    QCOMPARE(f.walkToSummary(ExportMode::Table, "PAR_JOB").constLast(), QStringLiteral("tsFinish"));
    wizard::DataFilters data = f.w->dataFilterPage()->filters();
    data.selected = {{"SUBQUERY", "Yes", "", 30, "WHERE deptno = 10", "SCOTT", "EMP"}};
    if (withNotes)
        data.selected << wizard::DataFilterRow{"INCLUDE_ROWS", "No", "", 30, "", "SCOTT", "DEPT"};
    f.w->dataFilterPage()->setFilters(data);
    const QString path = f.dir.filePath("scott tables.par");
    f.ui.clear();
    f.ui.fileNames = {path};
    QPushButton *button = f.c<QPushButton>("bParFile");
    QVERIFY(button->isEnabled());
    button->click();

    QStringList expectedNotes;
    const QString expected = exportwiz::ToParFile(f.w->choices(), f.w->facts(), &expectedNotes);
    QCOMPARE(expectedNotes.size(), withNotes ? 1 : 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    QCOMPARE(written, expected);
    QVERIFY(written.contains(QLatin1String("TABLES=SCOTT.DEPT,SCOTT.EMP")));
    QVERIFY(written.contains(QLatin1String("QUERY=SCOTT.EMP:\"WHERE deptno = 10\"")));

    const std::vector<ui::RecordingInteraction::Shown> &shown = f.ui.shown();
    QCOMPARE(shown.size(), size_t(withNotes ? 2 : 1));
    QCOMPARE(shown.front().kind, QStringLiteral("save"));
    QCOMPARE(shown.front().text, QStringLiteral("Save As Parameter File"));
    if (withNotes) {
        QCOMPARE(shown.back().kind, QStringLiteral("message"));
        QCOMPARE(shown.back().icon, ui::MessageIcon::Information);
        QVERIFY(shown.back().text.contains(expectedNotes.first()));
    }

    const exportwiz::ParFileResult read = exportwiz::FromParFile(written, "SCOTT");
    QCOMPARE(read.choices.tables.selected, f.w->choices().tables.selected);
    QCOMPARE(read.choices.files.fileNames, f.w->choices().files.fileNames);
    QCOMPARE(read.choices.files.logFile, f.w->choices().files.logFile);
    QCOMPARE(read.choices.dataFilters.selected, QList<wizard::DataFilterRow>{data.selected.first()});

    // A cancelled dialog writes nothing and tells nothing.
    QFile::remove(path);
    f.ui.clear();
    button->click();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(f.ui.shown().size(), size_t(1));
}

QTEST_MAIN(tst_ExpParFile)
#include "tst_expparfile.moc"
