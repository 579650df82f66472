// Profile drop-downs, saving and deleting.
#include "connect/ProfileMenus.h"

#include "app/ImageList.h"
#include "app/Interaction.h"
#include "app/Settings.h"
#include "connect/ProfileFile.h"
#include "connect/TPasswordDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

namespace conn {

ProfileMenus::ProfileMenus(QMenu *mainDropDown, std::function<void(const TProfile &)> connectWith, QObject *parent)
    : QObject(parent), m_menu(mainDropDown), m_connectWith(std::move(connectWith))
{
}

QString ProfileMenus::path() const
{
    return m_path.isEmpty() ? ProfileFile::defaultPath() : m_path;
}

void ProfileMenus::LoadProfiles()
{
    const QString file = path();
    if (!QFileInfo::exists(file)) {
        ProfileFile::load(file); // creates it empty; the drop-down keeps its entries
        return;
    }
    const ProfileLoadResult result = ProfileFile::load(file);
    m_profiles = result.profiles;
    rebuildMainMenu();
    if (!result.error.isEmpty())
        throw std::runtime_error(result.error.toStdString());
}

void ProfileMenus::rebuildMainMenu()
{
    m_menu->clear();
    for (int i = 0; i < m_profiles.size(); ++i) {
        const QString text = caption(m_profiles[i]);
        QAction *a = m_menu->addAction(app::ImageList::icon(86), text);
        a->setToolTip(text);
        a->setStatusTip(text);
        a->setData(i);
        const TProfile profile = m_profiles[i];
        connect(a, &QAction::triggered, this, [this, profile] {
            if (m_connectWith)
                m_connectWith(profile);
        });
    }
}

void ProfileMenus::BuildProfileDropDown(TPasswordDlg &dialog)
{
    QMenu *menu = dialog.popConn();
    menu->clear();
    for (int i = 0; i < m_profiles.size(); ++i) {
        const QString text = caption(m_profiles[i]);
        QAction *a = menu->addAction(app::ImageList::icon(86), text);
        a->setToolTip(text);
        a->setStatusTip(text);
        a->setData(i);
        connect(a, &QAction::triggered, &dialog, [this, &dialog, i] { SelectProfile(dialog, i); });
    }
    const int last = app::settings().lastProfile;
    if (last >= 0 && last < m_profiles.size())
        SelectProfile(dialog, last);
}

void ProfileMenus::SelectProfile(TPasswordDlg &dialog, int i)
{
    if (i < 0 || i >= m_profiles.size())
        return;
    const TProfile &p = m_profiles[i];
    dialog.edUsername()->setText(p.UserName.toUpper());
    dialog.edPassword()->setText(p.Password);
    dialog.edDatabase()->setText(p.Database.toUpper());
    dialog.cbSavePwd()->setChecked(!p.Password.isEmpty());
}

int ProfileMenus::FindProfileIndex(const TPasswordDlg &dialog) const
{
    const QString wanted = dialog.edUsername()->text() + QLatin1Char('@') + dialog.edDatabase()->text();
    const QList<QAction *> entries = dialog.popConn()->actions();
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i]->toolTip().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ProfileMenus::SaveProfiles(const TPasswordDlg &dialog)
{
    const QString user = dialog.edUsername()->text();
    const QString database = dialog.edDatabase()->text();
    const bool savePassword = dialog.cbSavePwd()->isChecked();
    QList<TProfile> records;
    for (const TProfile &p : std::as_const(m_profiles)) {
        TProfile r = p;
        if (p.UserName.compare(user, Qt::CaseInsensitive) == 0 && p.Database.compare(database, Qt::CaseInsensitive) == 0)
            r.Password = savePassword ? dialog.edPassword()->text() : QString();
        records << r;
    }
    qsizetype newEntry = -1;
    int nextLastProfile = app::settings().lastProfile;
    if (!user.isEmpty()) {
        const int found = FindProfileIndex(dialog);
        if (found >= 0) {
            nextLastProfile = found;
        } else {
            TProfile added{user, database, savePassword ? dialog.edPassword()->text() : QString(), false};
            newEntry = records.size();
            records << added;
            nextLastProfile = int(m_profiles.size());
        }
    }
    const QList<UnsavedProfile> skipped = ProfileFile::save(path(), records);
    bool newEntrySkipped = false;
    QStringList lines;
    for (const UnsavedProfile &u : skipped) {
        newEntrySkipped = newEntrySkipped || u.index == newEntry;
        lines << QStringLiteral("The connection profile %1 could not be saved: %2.").arg(caption(u.profile), u.reason);
    }
    // A new entry the file could not take has no position to remember.
    if (!newEntrySkipped)
        app::settings().lastProfile = nextLastProfile;
    if (!lines.isEmpty())
        app::interaction().message(app::MessageIcon::Warning, lines.join(QLatin1Char('\n')));
}

void ProfileMenus::bDeleteClick(TPasswordDlg &dialog)
{
    if (!app::interaction().askYesNo(app::MessageIcon::Question, QStringLiteral("Remove connection profile?")))
        return;
    const int i = FindProfileIndex(dialog);
    if (i < 0)
        return;
    int &last = app::settings().lastProfile;
    if (i == last)
        last = -1;
    else if (i < last)
        --last;
    const QString wanted = dialog.edUsername()->text() + QLatin1Char('@') + dialog.edDatabase()->text();
    int found = -1;
    for (int k = 0; k < m_profiles.size(); ++k)
        if (caption(m_profiles[k]).compare(wanted, Qt::CaseInsensitive) == 0) {
            found = k;
            break;
        }
    if (found < 0)
        return;
    m_profiles.removeAt(found);
    rebuildMainMenu();
    QAction *entry = dialog.popConn()->actions().value(found);
    if (entry) {
        dialog.popConn()->removeAction(entry);
        entry->deleteLater();
    }
    dialog.edUsername()->clear();
    dialog.edPassword()->clear();
    dialog.edDatabase()->clear();
    dialog.cbSavePwd()->setChecked(false);
    SaveProfiles(dialog);
    BuildProfileDropDown(dialog);
}

void ProfileMenus::prepare(TPasswordDlg &dialog)
{
    BuildProfileDropDown(dialog);
    dialog.onOk = [this, &dialog] { SaveProfiles(dialog); };
    dialog.onDelete = [this, &dialog] { bDeleteClick(dialog); };
}

} // namespace conn
