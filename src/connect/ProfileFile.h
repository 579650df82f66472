// The profile file "bcprofile.cfg": a bare sequence of records, each a 4-byte little-endian signed
// length N followed by N bytes of Base64 text (the encrypted entry); no header, count or terminator.
// Also the passphrase its key comes from.
#pragma once

#include "connect/TProfile.h"

#include <QList>
#include <QString>

namespace conn {

// The passphrase built into the program: 14 characters, unscrambled at run time.
QString builtInProfilePassphrase();

// The passphrase the profile file is encrypted with: the text value "ProfilePassphrase" of the
// settings store (ui::openSettingsStore), or the built-in passphrase when that value is missing or
// empty. Only read: the built-in value is never written into the store.
QString profilePassphrase();

struct ProfileLoadResult {
    QList<TProfile> profiles; // in file order
    QString error;            // empty, or why loading stopped at a damaged record
};

// A profile save() left out because the record format cannot hold it.
struct UnsavedProfile {
    qsizetype index = 0; // position in the list given to save()
    TProfile profile;
    QString reason; // unwritableReason(): "the user name contains \"@\"", ...
};

class ProfileFile {
public:
    // "bcprofile.cfg" in ui::CommonDataFolder().
    static QString defaultPath();

    // Reads every record, in order. A missing file is created empty, for its owner only (no
    // profiles, no error). A
    // damaged record (length cut short, length not positive, text shorter than its length, text not
    // valid Base64, not a whole number of 8-byte blocks, bad final block, no separators) ends the
    // loading: the profiles before it are returned with an error text naming the record and the
    // fault. Records written under another passphrase fail the same way (see ProfileFormatError).
    // Throws std::runtime_error, naming the file and the reason, when the file cannot be opened,
    // read or created.
    static ProfileLoadResult load(const QString &path);
    static ProfileLoadResult load(const QString &path, const QString &passphrase);

    // Replaces the file with one record per profile, in order. Profiles the format cannot hold are
    // left out and returned (empty when all were written). The new content goes to a new file that
    // replaces the old one only once it is complete, so on any failure the old file stays as it
    // was; failures throw std::runtime_error naming the file and the reason. The file and its
    // folder are limited to their owner (ui::platform::restrictToOwner).
    static QList<UnsavedProfile> save(const QString &path, const QList<TProfile> &profiles);
    static QList<UnsavedProfile> save(const QString &path, const QList<TProfile> &profiles, const QString &passphrase);

    // Moves a file that could not be read whole out of the way, unchanged, so that a new one can be
    // written without losing what it holds: renames it to path + ".damaged", or ".damaged2",
    // ".damaged3" ... when that name is taken, and returns the new name. Throws
    // std::runtime_error, naming the file and the reason, when it cannot be renamed.
    static QString keepAside(const QString &path);
};

} // namespace conn
