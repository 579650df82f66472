// The export wizard on the practice server, for the window's tests: a wizard on a fresh session of
// one account and database, its controls by name, and the steps a user takes to walk its pages.
#pragma once

#include "AppFixture.h"
#include "SandboxTestSupport.h"

#include "export/TfrmExpWizard.h"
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

namespace exptest {

using exportwiz::ExportMode;
using exportwiz::TfrmExpWizard;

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

inline const char *modeButton(ExportMode mode)
{
    switch (mode) {
    case ExportMode::Full: return "rbFull";
    case ExportMode::Schema: return "rbSchema";
    case ExportMode::Table: return "rbTable";
    case ExportMode::Tablespace: return "rbTbs";
    case ExportMode::Transportable: return "rbTransp";
    }
    return "";
}

// The account that may run a mode's export: Full and Transportable need the role.
inline QString userFor(ExportMode mode)
{
    return mode == ExportMode::Full || mode == ExportMode::Transportable ? QStringLiteral("SYSTEM")
                                                                         : QStringLiteral("SCOTT");
}
inline QString passwordOf(const QString &user)
{
    return user == QLatin1String("SYSTEM") ? QStringLiteral("manager") : QStringLiteral("tiger");
}

// A wizard on its own session. Messages and dialogs go to the fixture's recording interaction.
struct Wizard : AppFixture {
    Wizard(const QString &user, const QString &database)
    {
        ui::settings().showHint = false;
        session = sandboxtest::logon(user, passwordOf(user.toUpper()), database);
        w = std::make_unique<TfrmExpWizard>(session);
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
    void setMode(ExportMode mode) { c<QRadioButton>(modeButton(mode))->click(); }

    // What a user enters on the active page so that Next may leave it: a job name, a dump file in
    // DATA_PUMP_DIR, an entry of each selection page.
    void fillActivePage(const QString &jobName = QStringLiteral("WIZ_JOB"))
    {
        switch (page()) {
        case exportwiz::tsMode: c<QLineEdit>("eJobName")->setText(jobName); break;
        case exportwiz::tsDir:
            w->dirPage()->cbDirList()->setEditText(QStringLiteral("DATA_PUMP_DIR"));
            w->dirPage()->eExpFile()->setText(jobName.toLower() + QStringLiteral(".dmp"));
            w->dirPage()->eLogFile()->setText(jobName.toLower() + QStringLiteral(".log"));
            break;
        case exportwiz::tsSchema:
            if (list("lbSelSchema")->count() == 0)
                move("lbSchema", {QStringLiteral("SCOTT")}, "bAddSchema");
            break;
        case exportwiz::tsTable:
            if (list("lbSelTables")->count() == 0) {
                chooseSchema(QStringLiteral("SCOTT"));
                move("lbTables", {QStringLiteral("SCOTT.DEPT"), QStringLiteral("SCOTT.EMP")}, "bAddTable");
            }
            break;
        case exportwiz::tsTablespace:
            if (list("lbSelTbs")->count() == 0)
                move("lbTbs", {QStringLiteral("USERS")}, "bAddTbs");
            break;
        case exportwiz::tsTranspTbs:
            if (list("lbSelTransTbs")->count() == 0)
                move("lbTransTbs", {QStringLiteral("ARCHIVE")}, "bAddTransTbs");
            break;
        default: break;
        }
    }
    // Picks a schema on the table page as a user does, which loads its tables.
    void chooseSchema(const QString &schema)
    {
        QComboBox *cb = combo("cbSchema");
        cb->setCurrentIndex(cb->findText(schema));
        Q_EMIT cb->activated(cb->currentIndex());
    }
    // Highlights the entries and presses the move button.
    void move(const char *from, const QStringList &names, const char *button)
    {
        highlight(list(from), names);
        c<QPushButton>(button)->click();
    }

    // Walks from the mode page to the summary page with the mode chosen, filling each page; returns
    // the pages passed, the summary page included. Stops early (the path ends there) on a message.
    QStringList walkToSummary(ExportMode mode, const QString &jobName = QStringLiteral("WIZ_JOB"))
    {
        setMode(mode);
        QStringList path{pageName()};
        for (int guard = 0; guard < exportwiz::pageCount && page() != exportwiz::tsFinish; ++guard) {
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

    db::SessionPtr session;
    std::unique_ptr<TfrmExpWizard> w;
};

} // namespace exptest
