// Reading and safely rewriting the profile file; the passphrase of its key.
#include "connect/ProfileFile.h"

#include "connect/ProfileCodec.h"
#include "ui/Paths.h"
#include "ui/Platform.h"
#include "ui/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QtEndian>
#include <memory>
#include <stdexcept>

namespace conn {

namespace {

// The built-in passphrase, each character combined with passphraseMask by exclusive or.
constexpr uchar scrambledPassphrase[14] = {0x08, 0x2D, 0x64, 0x7F, 0x31, 0x06, 0x2E,
                                           0x7D, 0x68, 0x2A, 0x17, 0x39, 0x65, 0x2B};
constexpr uchar passphraseMask = 0x5C;

std::runtime_error fileError(const QString &action, const QString &path, const QString &reason)
{
    return std::runtime_error(
        QStringLiteral("%1 \"%2\": %3").arg(action, QDir::toNativeSeparators(path), reason).toStdString());
}

} // namespace

QString builtInProfilePassphrase()
{
    QString text;
    for (uchar c : scrambledPassphrase)
        text += QLatin1Char(char(c ^ passphraseMask));
    return text;
}

QString profilePassphrase()
{
    std::unique_ptr<QSettings> store(ui::openSettingsStore());
    const QString value = store->value(QStringLiteral("ProfilePassphrase")).toString();
    return value.isEmpty() ? builtInProfilePassphrase() : value;
}

QString ProfileFile::defaultPath()
{
    return ui::CommonDataFolder() + QStringLiteral("bcprofile.cfg");
}

ProfileLoadResult ProfileFile::load(const QString &path)
{
    return load(path, profilePassphrase());
}

ProfileLoadResult ProfileFile::load(const QString &path, const QString &passphrase)
{
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly, ui::platform::ownerOnly(false)))
            throw fileError(QStringLiteral("Cannot create the profile file"), path, file.errorString());
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        throw fileError(QStringLiteral("Cannot open the profile file"), path, file.errorString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fileError(QStringLiteral("Cannot read the profile file"), path, file.errorString());

    const QByteArray key = keyFromPassphrase(passphrase);
    ProfileLoadResult result;
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype record = result.profiles.size() + 1;
        try {
            if (data.size() - pos < 4)
                throw ProfileFormatError(QStringLiteral("its length is cut short"));
            const qint32 n = qFromLittleEndian<qint32>(data.constData() + pos);
            pos += 4;
            if (n <= 0)
                throw ProfileFormatError(QStringLiteral("its length is %1").arg(n));
            if (data.size() - pos < n)
                throw ProfileFormatError(
                    QStringLiteral("its text is cut short (%1 of %2 bytes)").arg(data.size() - pos).arg(n));
            result.profiles.append(decodeRecordText(data.mid(pos, n), key));
            pos += n;
        } catch (const ProfileFormatError &e) {
            result.error = QStringLiteral("Record %1 of the profile file \"%2\" is damaged: %3")
                               .arg(record)
                               .arg(QDir::toNativeSeparators(path), e.text());
            break;
        }
    }
    return result;
}

QList<UnsavedProfile> ProfileFile::save(const QString &path, const QList<TProfile> &profiles)
{
    return save(path, profiles, profilePassphrase());
}

QList<UnsavedProfile> ProfileFile::save(const QString &path, const QList<TProfile> &profiles, const QString &passphrase)
{
    const QByteArray key = keyFromPassphrase(passphrase);
    QList<UnsavedProfile> skipped;
    QByteArray data;
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        const TProfile &p = profiles.at(i);
        const QString reason = unwritableReason(p);
        if (!reason.isEmpty()) {
            skipped.append({i, p, reason});
            continue;
        }
        const QByteArray text = encodeRecordText(p, key);
        char length[4];
        qToLittleEndian<qint32>(qint32(text.size()), length);
        data.append(length, 4);
        data.append(text);
    }

    const QString action = QStringLiteral("Cannot save the connection profiles to");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(action, path, file.errorString());
    // The records hold passwords: the new file is its owner's only before anything is written to it,
    // and so is the folder, also when they were made by an earlier version with default access.
    // A file system without access rights (the call fails there) does not stop the save.
    ui::platform::restrictToOwner(file);
    ui::platform::restrictToOwner(QFileInfo(path).absolutePath());
    // A short write (full disk, size limit) leaves no error of its own on the file, and commit()
    // would then install the cut-short file: check the count and the flush before committing.
    if (file.write(data) != data.size() || !file.flush()) {
        QString reason =
            QStringLiteral("not all of its %1 bytes could be written (is the disk full?)").arg(data.size());
        if (file.error() != QFileDevice::NoError && file.errorString() != QLatin1String("Unknown error"))
            reason += QStringLiteral("; ") + file.errorString();
        file.cancelWriting();
        throw fileError(action, path, reason);
    }
    if (!file.commit())
        throw fileError(action, path, file.errorString());
    return skipped;
}

QString ProfileFile::keepAside(const QString &path)
{
    QString kept = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = path + QStringLiteral(".damaged%1").arg(n);
    QFile file(path);
    if (!file.rename(kept))
        throw fileError(QStringLiteral("Cannot rename the profile file"), path, file.errorString());
    ui::platform::restrictToOwner(kept);
    return kept;
}

} // namespace conn
