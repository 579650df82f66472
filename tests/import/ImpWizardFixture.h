// The import wizard on the practice server, for the window's tests: a wizard on a fresh session of
// one account and database, its controls by name, and the steps a user takes to walk its pages.
#pragma once

#include "AppFixture.h"
#include "SandboxTestSupport.h"

#include "import/TfrmImpWizard.h"
#include "wizard/TDirPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <memory>

namespace imptest {

using importwiz::ImportMode;
using importwiz::TfrmImpWizard;

inline QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

inline QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Highlights exactly the named entries of a list.
inline void highlight(QListWidget *list, const QStringList &names)
{
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

inline const char *modeButton(ImportMode mode)
{
    switch (mode) {
    case ImportMode::Full: return "rbFull";
    case ImportMode::Schema: return "rbSchema";
    case ImportMode::Table: return "rbTable";
    case ImportMode::Tablespace: return "rbTbs";
    case ImportMode::Transportable: return "rbTransp";
    }
    return "";
}

inline QString passwordOf(const QString &user)
{
    if (user == QLatin1String("SYSTEM"))
        return QStringLiteral("manager");
    if (user == QLatin1String("HR"))
        return QStringLiteral("hr");
    return QStringLiteral("tiger");
}

// A wizard on its own session. Messages and dialogs go to the fixture's recording interaction.
struct Wizard : AppFixture {
    Wizard(const QString &user, const QString &database)
    {
        ui::settings().showHint = false;
        session = sandboxtest::logon(user, passwordOf(user.toUpper()), database);
        w = std::make_unique<TfrmImpWizard>(session);
    }

    template <class T> T *c(const char *name) const
    {
        T *control = w->control<T>(QString::fromLatin1(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    QListWidget *list(const char *name) const { return c<QListWidget>(name); }
    QComboBox *combo(const char *name) const { return c<QComboBox>(name); }
    QLineEdit *edit(const char *name) const { return c<QLineEdit>(name); }
    QString pageName() const { return w->pcPages()->currentWidget()->objectName(); }
    int page() const { return w->activePage(); }

    // Next; the messages it showed.
    QStringList next()
    {
        ui.clear();
        w->bNext()->click();
        return ui.messageTexts();
    }
    void back() { w->bBack()->click(); }
    void setMode(ImportMode mode) { c<QRadioButton>(modeButton(mode))->click(); }
    // The import source as a user picks it, with the link typed for a network import.
    void useNetwork(const QString &link)
    {
        combo("cbSourceType")->setCurrentText(importwiz::networkSource);
        QComboBox *l = w->dirPage()->cbNetworkLink();
        l->setEditText(link);
        Q_EMIT l->lineEdit()->textEdited(link);
    }

    // Highlights the entries and presses the move button.
    void move(const char *from, const QStringList &names, const char *button)
    {
        highlight(list(from), names);
        c<QPushButton>(button)->click();
    }
    // Types a name into a list page's field and presses ">>".
    void type(const char *field, const QString &text, const char *button)
    {
        edit(field)->setText(text);
        c<QPushButton>(button)->click();
    }

    // What a user enters on the active page so that Next may leave it: a job name, the dump file
    // (or for a network import, nothing more), an entry of each selection page.
    std::function<void()> onDirPage;
    void fillActivePage(const QString &jobName)
    {
        switch (page()) {
        case importwiz::tsMode: edit("eJobName")->setText(jobName); break;
        case importwiz::tsDir:
            w->dirPage()->cbDirList()->setEditText(QStringLiteral("DATA_PUMP_DIR"));
            if (w->dirPage()->cbImpFile()->currentText().isEmpty()
                && combo("cbSourceType")->currentText() == importwiz::dumpFilesSource)
                w->dirPage()->cbImpFile()->setEditText(jobName.toLower() + QStringLiteral(".dmp"));
            w->dirPage()->eLogFile()->setText(jobName.toLower() + QStringLiteral(".log"));
            if (onDirPage)
                onDirPage();
            break;
        case importwiz::tsSchema:
            if (list("lbSelSchema")->count() == 0) {
                if (list("lbSchema")->isVisibleTo(w.get()))
                    move("lbSchema", {QStringLiteral("SCOTT")}, "bAddSchema");
                else
                    type("eAddSchema", QStringLiteral("scott"), "bAddSchema");
            }
            break;
        case importwiz::tsTable:
            if (list("lbSelTables")->count() == 0) {
                if (list("lbTables")->isVisibleTo(w.get()))
                    move("lbTables", {QStringLiteral("SCOTT.DEPT")}, "bAddTable");
                else
                    type("eAddTable", QStringLiteral("scott.dept"), "bAddTable");
            }
            break;
        case importwiz::tsTablespace:
            if (list("lbSelTbs")->count() == 0) {
                if (list("lbTbs")->isVisibleTo(w.get()))
                    move("lbTbs", {QStringLiteral("USERS")}, "bAddTbs");
                else
                    type("eAddTbs", QStringLiteral("users"), "bAddTbs");
            }
            break;
        case importwiz::tsNetworkLink:
            if (list("lbSelTransTbs")->count() == 0 && list("lbTransTbs")->count() > 0)
                move("lbTransTbs", {QStringLiteral("ARCHIVE")}, "bAddTransTbs");
            break;
        case importwiz::tsTranspDatafile:
            if (list("lbSelFiles")->count() == 0)
                type("eAddDatafile", QStringLiteral("/u02/oradata/archive01.dbf"), "bAddFile");
            break;
        default: break;
        }
    }

    // Walks from the mode page to the summary page with the mode chosen, filling each page; returns
    // the pages passed, the summary page included. Stops early (the path ends there) on a message.
    QStringList walkToSummary(ImportMode mode, const QString &jobName = QStringLiteral("IMP_JOB"))
    {
        setMode(mode);
        QStringList path{pageName()};
        for (int guard = 0; guard < importwiz::pageCount && page() != importwiz::tsFinish; ++guard) {
            fillActivePage(jobName);
            const QStringList shown = next();
            if (!shown.isEmpty()) {
                path << QStringLiteral("message: ") + shown.join(QLatin1Char('|'));
                break;
            }
            path << pageName();
        }
        return path;
    }

    // Finish with Yes to the question; the messages shown after the question.
    QStringList finish()
    {
        ui.clear();
        ui.yesNoAnswers = {true};
        w->bFinish()->click();
        QStringList shown = ui.messageTexts();
        if (!shown.isEmpty())
            shown.removeFirst(); // the question
        return shown;
    }

    db::SessionPtr session;
    std::unique_ptr<TfrmImpWizard> w;
};

} // namespace imptest
