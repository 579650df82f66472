// Profile drop-downs, saving and deleting.
#include "connect/ProfileMenus.h"

#include "connect/ProfileCodec.h"
#include "connect/ProfileFile.h"
#include "connect/TPasswordDlg.h"
#include "ui/ImageList.h"
#include "ui/Interaction.h"
#include "ui/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <stdexcept>

namespace conn {

ProfileMenus::ProfileMenus(QMenu *mainDropDown, std::function<void(const TProfile &)> connectWith, QObject *parent)
    : QObject(parent), m_menu(mainDropDown), m_connectWith(std::move(connectWith))
{}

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
        QAction *a = m_menu->addAction(ui::ImageList::named(u"profile"), text);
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
        QAction *a = menu->addAction(ui::ImageList::named(u"profile"), text);
        a->setToolTip(text);
        a->setStatusTip(text);
        a->setData(i);
        connect(a, &QAction::triggered, &dialog, [this, &dialog, i] { SelectProfile(dialog, i); });
    }
    const int last = ui::settings().lastProfile;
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

QList<TProfile> ProfileMenus::readForRewrite(bool *keptAside)
{
    const QString file = path();
    ProfileLoadResult disk;
    try {
        disk = ProfileFile::load(file);
    } catch (const std::runtime_error &e) {
        throw std::runtime_error(QStringLiteral("Cannot save the connection profiles to \"%1\": the profiles saved "
                                                "there could not be read first. %2")
                                     .arg(QDir::toNativeSeparators(file), QString::fromStdString(e.what()))
                                     .toStdString());
    }
    *keptAside = !disk.error.isEmpty();
    if (disk.error.isEmpty())
        return disk.profiles;
    // Rewriting the part that could be read would drop the rest for good.
    const QString kept = ProfileFile::keepAside(file);
    ui::interaction().message(
        ui::MessageIcon::Warning,
        QStringLiteral("%1.\n\nSo that none of your saved connections is lost, that file was kept unchanged as "
                       "\"%2\", and a new profile file was started with the profiles read before that record. "
                       "A file saved under another passphrase setting cannot be read either.")
            .arg(disk.error, QDir::toNativeSeparators(kept)));
    return disk.profiles;
}

QList<int> ProfileMenus::writeRecords(const QList<TProfile> &records, QStringList &notes)
{
    const QList<UnsavedProfile> skipped = ProfileFile::save(path(), records);
    QList<int> positions;
    int next = 0;
    auto left = skipped.begin(); // in the order of records
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (left != skipped.end() && left->index == i) {
            notes << QStringLiteral("The connection profile %1 could not be saved: %2.")
                         .arg(caption(left->profile), left->reason);
            positions << -1;
            ++left;
        } else {
            positions << next++;
        }
    }
    return positions;
}

namespace {

bool sameConnection(const TProfile &p, const QString &user, const QString &database)
{
    return p.UserName.compare(user, Qt::CaseInsensitive) == 0 && p.Database.compare(database, Qt::CaseInsensitive) == 0;
}

void tellNotes(const QStringList &notes)
{
    if (!notes.isEmpty())
        ui::interaction().message(ui::MessageIcon::Warning, notes.join(QLatin1Char('\n')));
}

} // namespace

// Built from the file, not from the drop-downs: they may lag behind it (a profile saved by an OK
// whose connection failed shows up only after the next reload).
void ProfileMenus::SaveProfiles(const TPasswordDlg &dialog)
{
    const QString user = dialog.edUsername()->text();
    const QString database = dialog.edDatabase()->text();
    const QString password = dialog.cbSavePwd()->isChecked() ? dialog.edPassword()->text() : QString();
    bool keptAside = false;
    QList<TProfile> records = readForRewrite(&keptAside);
    QStringList notes;
    qsizetype match = -1;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!sameConnection(records[i], user, database))
            continue;
        if (match < 0)
            match = i;
        TProfile changed = records[i];
        changed.Password = password;
        // A password the file cannot hold must not cost the profile its place in the file.
        const QString reason = unwritableReason(changed);
        if (reason.isEmpty())
            records[i] = changed;
        else
            notes << QStringLiteral("The new password of the connection profile %1 was not saved: %2. The profile "
                                    "keeps what was saved before.")
                         .arg(caption(records[i]), reason);
    }
    if (!user.isEmpty() && match < 0) {
        match = records.size();
        records << TProfile{user, database, password, false};
    }
    const QList<int> positions = writeRecords(records, notes);
    // A new entry the file could not take has no position to remember.
    if (!user.isEmpty() && positions.at(match) >= 0)
        ui::settings().lastProfile = positions.at(match);
    tellNotes(notes);
}

void ProfileMenus::bDeleteClick(TPasswordDlg &dialog)
{
    if (!ui::interaction().askYesNo(ui::MessageIcon::Question, QStringLiteral("Remove connection profile?")))
        return;
    const QString user = dialog.edUsername()->text();
    const QString database = dialog.edDatabase()->text();
    bool keptAside = false;
    QList<TProfile> records = readForRewrite(&keptAside);
    qsizetype found = -1;
    for (qsizetype k = 0; k < records.size() && found < 0; ++k)
        if (sameConnection(records[k], user, database))
            found = k;
    QStringList notes;
    if (found < 0) {
        // Nothing to remove; a file kept aside still needs the new one.
        if (keptAside)
            writeRecords(records, notes);
        tellNotes(notes);
        return;
    }
    // lastProfile counts positions of the file: the removed one is forgotten, later ones move up.
    int last = ui::settings().lastProfile;
    if (last == found)
        last = -1;
    else if (found < last)
        --last;
    records.removeAt(found);
    const QList<int> positions = writeRecords(records, notes);
    ui::settings().lastProfile = last >= 0 && last < positions.size() ? positions.at(last) : last;

    m_profiles.clear();
    for (qsizetype k = 0; k < records.size(); ++k)
        if (positions.at(k) >= 0)
            m_profiles << records.at(k);
    rebuildMainMenu();
    dialog.edUsername()->clear();
    dialog.edPassword()->clear();
    dialog.edDatabase()->clear();
    dialog.cbSavePwd()->setChecked(false);
    BuildProfileDropDown(dialog);
    tellNotes(notes);
}

void ProfileMenus::prepare(TPasswordDlg &dialog)
{
    BuildProfileDropDown(dialog);
    dialog.onOk = [this, &dialog] { SaveProfiles(dialog); };
    dialog.onDelete = [this, &dialog] { bDeleteClick(dialog); };
}

} // namespace conn
