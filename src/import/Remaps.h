// The remap and transform lists of the import wizard's parameters page: each entry is the line the
// list shows and, when the wizard made it, the record it was made from. Entries without a record (read
// back from a job file) are rebuilt from their lines when the job's calls are written.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace importwiz {

// A remap as the wizard made it; every field in capitals.
struct TRemapObj {
    QString remapType; // REMAP_SCHEMA, REMAP_TABLESPACE or REMAP_DATAFILE
    QString oldValue;
    QString newValue;
    QString objectType; // an object path, or empty for every object
    bool operator==(const TRemapObj &) const = default;
};

struct RemapEntry {
    QString line; // "REMAP_SCHEMA:HR->HR_TEST(TABLE)"
    std::optional<TRemapObj> record;
    bool operator==(const RemapEntry &) const = default;
};

// A metadata transform as the wizard made it.
struct TMetaObj {
    QString transformName; // as chosen
    QString value;         // the PL/SQL value text: 1, 0, a percentage or a quoted text
    QString objectType;    // as typed, or empty
    bool operator==(const TMetaObj &) const = default;
};

struct TransformEntry {
    QString line; // "SEGMENT_ATTRIBUTES:No(TABLE)", "INMEMORY:1", "LOB_STORAGE:SECUREFILE"
    std::optional<TMetaObj> record;
    bool operator==(const TransformEntry &) const = default;
};

// The four transform types every server takes, and those a 12.1 server adds, in their order.
const QStringList &basicTransformTypes(); // PCTSPACE, SEGMENT_ATTRIBUTES, STORAGE, OID
const QStringList &transformTypes121();   // DISABLE_ARCHIVE_LOGGING, INMEMORY, INMEMORY_CLAUSE,
                                          // LOB_STORAGE, TABLE_COMPRESSION_CLAUSE
// Which editor a transform type takes its setting from.
enum class TransformEditor { Percentage, YesNo, Text, LobStorage };
TransformEditor transformEditorOf(const QString &transformType);

// What the remap fields hold when ">>" is pressed.
struct RemapInput {
    QString remapType;
    QString oldValue;
    QString newValue;
    QString objectType;
};
// What the transform fields hold when ">>" is pressed.
struct TransformInput {
    QString transformType;
    QString yesNo = QStringLiteral("Yes"); // cbTransSetting
    int percentage = 100;                  // seTransVal
    QString text;                          // eMetaTransText
    QString lobStorage = QStringLiteral("NO_CHANGE");
    QString objectType;
};

// The outcome of ">>": a message when a field is missing (nothing added); otherwise the entry is
// added unless the list already holds its line (compared without regard to case), and `added` says
// whether it was.
struct AddOutcome {
    QString message;
    bool added = false;
};
AddOutcome AddRemap(QList<RemapEntry> &list, const RemapInput &input);
AddOutcome AddTransform(QList<TransformEntry> &list, const TransformInput &input);

// The METADATA_REMAP and METADATA_TRANSFORM calls, one per entry in list order, appended to the
// job-definition block. Values are written as literals with their quotes doubled.
void EmitRemaps(QStringList &block, const QList<RemapEntry> &list);
void EmitTransforms(QStringList &block, const QList<TransformEntry> &list);

// The record an entry stands for: its own, or the one rebuilt from its line.
TRemapObj remapRecordOf(const RemapEntry &entry);
TMetaObj transformRecordOf(const TransformEntry &entry);

} // namespace importwiz
