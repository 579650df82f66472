// Everything a user sets in the export wizard, as one value, and its JSON form: the file a job
// template is saved in and the input of `tessaro-job`. The encryption passwords are part of the
// value but never of the JSON form.
#pragma once

#include "wizard/FileSpec.h"
#include "wizard/Filters.h"
#include "wizard/SessionFacts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace exportwiz {

enum class ExportMode { Full, Schema, Table, Tablespace, Transportable };

// "FULL", "SCHEMA", "TABLE", "TABLESPACE" or "TRANSPORTABLE": the job mode DBMS_DATAPUMP.OPEN takes
// and the mode's name in the JSON form.
QString JobModeWord(ExportMode mode);

using wizard::currentSecond;
using wizard::SelectionList;

struct ExportChoices {
    // Mode page.
    ExportMode mode = ExportMode::Schema;
    QString jobName;
    QString objectVersion = QStringLiteral("COMPATIBLE");
    int degree = 1; // 1 to 128
    bool recreateSchemas = false;
    bool flashback = false;
    QString flashbackKind = QStringLiteral("FLASHBACK_SCN"); // or "FLASHBACK_TIME"
    QString flashbackScn = QStringLiteral("1");              // digits, 1 to 1e27
    QDateTime flashbackTime = currentSecond();               // local date and time

    // Directory page.
    wizard::FileChoices files;

    // Compression page.
    QString compression = QStringLiteral("METADATA_ONLY");
    QString compressionAlgorithm = QStringLiteral("BASIC");

    // Content page. The content choices are filled on the page's first entry; until then the
    // content type is empty.
    QStringList contentChoices;
    QString content;
    bool xmlAsClob = false;
    bool encrypt = false;
    QString encryptContent = QStringLiteral("ALL");
    QString encryptAlgorithm = QStringLiteral("AES128");
    QString encryptMode = QStringLiteral("PASSWORD");
    QString password;        // never written to the JSON form
    QString passwordConfirm; // never written to the JSON form

    // Estimate page.
    bool estimateOnly = false;
    QString estimateType = QStringLiteral("BLOCKS");

    // Selection pages. Table entries are "OWNER.TABLE".
    SelectionList schemas;
    SelectionList tables;
    QString tableSchema; // the schema chosen on the table page
    SelectionList tablespaces;
    SelectionList transportable;
    bool transportCheck = true;

    // Filter pages.
    wizard::MetadataFilters metadataFilters;
    wizard::DataFilters dataFilters;

    bool operator==(const ExportChoices &) const = default;
};

// The fixed lists of choices.
const QStringList &objectVersions();
const QStringList &compressionModes(); // all four; a server before 11g offers only the first two
const QStringList &compressionAlgorithms();
const QStringList &contentTypes();
const QStringList &encryptContents();
const QStringList &encryptAlgorithms();
const QStringList &encryptModes();
const QStringList &estimateTypes();
const QStringList &flashbackKinds();

// True for the digits of a whole number from 1 to 1e27, the range of an SCN the wizard takes.
bool validScn(const QString &digits);

// The JSON form's version; files of an older version are read, of a newer one refused.
inline constexpr int choicesFormat = 1;

// A JSON text that is not a valid export choices document; what() names the key and the problem.
class ChoicesError : public std::runtime_error {
public:
    explicit ChoicesError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

QByteArray toJson(const ExportChoices &choices);
// Every key is optional except "kind" and "format"; a missing key keeps the new wizard's default.
// Throws ChoicesError for malformed JSON, an unknown key, a value of the wrong type, a number out of
// range, a value outside its fixed list, another kind or a newer format.
ExportChoices fromJson(const QByteArray &json);

} // namespace exportwiz
