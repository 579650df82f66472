// Everything a user sets in the import wizard, as one value, and its JSON form (kind "import"): the
// file a job template is saved in and the input of `tessaro-job`. The decryption password is part of
// the value but never of the JSON form.
#pragma once

#include "import/Remaps.h"
#include "wizard/FileSpec.h"
#include "wizard/Filters.h"
#include "wizard/SessionFacts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <utility>

namespace importwiz {

using wizard::currentSecond;
using wizard::SelectionList;
using wizard::SessionFacts; // the role is IMP_FULL_DATABASE

enum class ImportMode { Full, Schema, Table, Tablespace, Transportable };

// "FULL", "SCHEMA", "TABLE", "TABLESPACE" or "TRANSPORTABLE": the job mode DBMS_DATAPUMP.OPEN takes
// and the mode's name in the JSON form.
QString JobModeWord(ImportMode mode);

inline const QString dumpFilesSource = QStringLiteral("Dump Files Set");
inline const QString networkSource = QStringLiteral("Network Import");

struct ImportChoices {
    // Mode page.
    ImportMode mode = ImportMode::Full;
    QString jobName;
    QString objectVersion = QStringLiteral("COMPATIBLE");
    int degree = 1; // 1 to 128

    // Directory page. files.fileNames is the dump file text (cbImpFile); files.size and
    // files.sizeUnit are not used by an import.
    wizard::FileChoices files;
    QString sourceType = dumpFilesSource; // dumpFilesSource or networkSource
    QString sqlFile;                      // not blank: a SQL_FILE job

    // Content page. The lists are filled on the page's first entry; until then both are empty.
    QStringList contentChoices;
    QString content;
    QStringList tableExistsChoices;
    QString tableExists;
    bool skipConstraintErrors = false;                 // 11g and later
    QString password;                                  // decryption password, 11g and later; never in JSON
    bool passwordNeeded = false; // read from a job file whose job had a password: it must be given again

    // The job decrypts with a password: one is set, or the job file says one must be given.
    bool usesPassword() const { return !password.isEmpty() || passwordNeeded; }
    QString partitionOptions = QStringLiteral("NONE"); // 11g and later: NONE, DEPARTITION, MERGE

    // Parameters page.
    bool reuseDatafiles = false; // written for the full mode only
    bool skipUnusableIndexes = false;
    QList<RemapEntry> remaps;
    QList<TransformEntry> transforms;

    // Network page.
    bool flashback = false;
    QString flashbackKind = QStringLiteral("FLASHBACK_SCN"); // or "FLASHBACK_TIME"
    qint64 flashbackScn = 1;                                 // 1 to 99999999999999
    QDateTime flashbackTime = currentSecond();               // local date and time
    QString estimate = QStringLiteral("No");                 // "Yes" or "No"
    QString estimateType = QStringLiteral("BLOCKS");         // or "STATISTICS"
    bool transportCheck = true;
    SelectionList transportable; // the source's tablespaces (network transportable import)

    // Filter pages (network imports only).
    wizard::MetadataFilters metadataFilters;
    wizard::DataFilters dataFilters;

    // Selection pages. Table entries are "OWNER.TABLE".
    SelectionList schemas;
    SelectionList tables;
    SelectionList tablespaces;
    QStringList datafiles; // the data files of a transportable import

    bool isSqlFileJob() const { return !sqlFile.trimmed().isEmpty(); }
    bool isNetwork() const { return sourceType != dumpFilesSource; }
    QString link() const { return files.networkLink.trimmed(); }

    bool operator==(const ImportChoices &) const = default;
};

// The fixed lists of choices.
const QStringList &objectVersions();   // COMPATIBLE, LATEST, 9.2., 10.1.0, 10.2.0
const QStringList &sourceTypes();      // Dump Files Set, Network Import
const QStringList &partitionOptions(); // NONE, DEPARTITION, MERGE
const QStringList &flashbackKinds();
const QStringList &estimateModes(); // Yes, No
const QStringList &estimateTypes();
const QStringList &remapTypes();        // REMAP_SCHEMA, REMAP_TABLESPACE, REMAP_DATAFILE
const QStringList &lobStorageChoices(); // SECUREFILE, BASICFILE, DEFAULT, NO_CHANGE
// The content choices of the content page: ALL, DATA_ONLY and, except for a transportable import,
// METADATA_ONLY.
QStringList contentChoicesFor(ImportMode mode);
// The table-exists actions for a content type: APPEND, TRUNCATE and, unless the content is
// DATA_ONLY, SKIP and REPLACE; the second member is the one chosen.
std::pair<QStringList, QString> tableExistsChoicesFor(const QString &content);

inline constexpr qint64 maxFlashbackScn = 99999999999999LL;

// The JSON form's version; files of an older version are read, of a newer one refused.
inline constexpr int choicesFormat = 1;

// A JSON text that is not a valid import choices document; what() names the key and the problem.
class ChoicesError : public std::runtime_error {
public:
    explicit ChoicesError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Remap and transform entries are stored by their lines only (as the lists show them); entries read
// back carry no record, and the script rebuilds them from their lines.
QByteArray toJson(const ImportChoices &choices);
// Every key is optional except "kind" and "format"; a missing key keeps the new wizard's default.
// Throws ChoicesError for malformed JSON, an unknown key, a value of the wrong type, a number out of
// range, a value outside its fixed list, another kind or a newer format.
ImportChoices fromJson(const QByteArray &json);

} // namespace importwiz
