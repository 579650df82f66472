// The two profile drop-downs: the main window's (a click connects with the profile) and the connect
// dialog's (a click fills the dialog), with saving and deleting profiles from the dialog.
#pragma once

#include "connect/TProfile.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class QMenu;

namespace conn {

class TPasswordDlg;

class ProfileMenus : public QObject {
    Q_OBJECT
public:
    // mainDropDown is the main window's menu under the Connect button; connectWith runs the connect
    // command with a profile as its source.
    ProfileMenus(QMenu *mainDropDown, std::function<void(const TProfile &)> connectWith, QObject *parent = nullptr);

    // The profiles of the main drop-down, in file order.
    const QList<TProfile> &profiles() const { return m_profiles; }
    // The profile file (bcprofile.cfg in the data folder unless set otherwise).
    QString path() const;
    void setPath(const QString &path) { m_path = path; }

    // Rebuilds the main drop-down from the profile file.
    void LoadProfiles();
    // Fills the dialog's drop-down from the main one and selects the last used profile.
    void BuildProfileDropDown(TPasswordDlg &dialog);
    // Fills the dialog from dialog entry i (nothing when i < 0).
    void SelectProfile(TPasswordDlg &dialog, int i);
    // The dialog entry matching the dialog's user name and database (case ignored), or -1.
    int FindProfileIndex(const TPasswordDlg &dialog) const;
    // Rewrites the profile file with the dialog's connection (the dialog's OK): the file as it is on
    // disk, with the matching profile's password updated or the connection appended. lastProfile
    // becomes that profile's position in the file written.
    void SaveProfiles(const TPasswordDlg &dialog);
    // Removes the profile that matches the dialog from the file, after confirmation; both
    // drop-downs then show the file as written.
    void bDeleteClick(TPasswordDlg &dialog);

    // Sets up a new connect dialog: drop-down, OK and delete handlers.
    void prepare(TPasswordDlg &dialog);

    static QString caption(const TProfile &p) { return p.UserName + QLatin1Char('@') + p.Database; }

private:
    void rebuildMainMenu();
    // The profiles of the file, as the base of a rewrite. A file that cannot be read whole is kept
    // aside (the user is told) and the profiles read before the fault are returned; *keptAside
    // says whether that happened.
    QList<TProfile> readForRewrite(bool *keptAside);
    // Writes records to the file. Returns the position each got there, -1 for one the format cannot
    // hold; those are added to notes.
    QList<int> writeRecords(const QList<TProfile> &records, QStringList &notes);

    QMenu *m_menu;
    std::function<void(const TProfile &)> m_connectWith;
    QList<TProfile> m_profiles;
    QString m_path;
};

} // namespace conn
