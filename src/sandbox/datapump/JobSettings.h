// The settings of a sandbox Data Pump job as its work reads them: the parameters, typed and with
// Oracle's defaults, and the data filters that reach a table. The job keeps its settings as it was
// given them (one Setting per call); this is the work engine's reading of them.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace sandbox::datapump {

struct Setting {
    QString kind; // PARAM, META, DATA, REMAP, TRANSFORM
    QString name;
    QString text;
    double number = 0;
    bool isNumber = false;
    QString path; // object path or object type
    QString table;
    QString schema;
    QString oldValue;
};

// A REMAP_SCHEMA, REMAP_TABLESPACE, REMAP_TABLE or REMAP_DATAFILE of an import.
struct Remap {
    QString name;
    QString from; // the old value as given
    QString to;   // the new value as given
};

struct JobSettings {
    bool estimateOnly = false;         // ESTIMATE_ONLY
    bool includeMetadata = true;       // INCLUDE_METADATA
    bool userMetadata = true;          // USER_METADATA
    bool ttsFullCheck = false;         // TTS_FULL_CHECK
    bool reuseDatafiles = false;       // REUSE_DATAFILES
    bool skipConstraintErrors = false; // DATA_OPTIONS with SKIP_CONSTRAINT_ERRORS (1)
    QString compression;               // COMPRESSION, METADATA_ONLY when not given
    QString encryption;                // ENCRYPTION as given (empty: by the release and password)
    QString encryptionMode;            // ENCRYPTION_MODE, PASSWORD when not given
    QString encryptionPassword;        // ENCRYPTION_PASSWORD
    QString tableExistsAction;         // TABLE_EXISTS_ACTION, SKIP (APPEND without metadata)
    QString partitionOptions;          // PARTITION_OPTIONS, NONE when not given
    QStringList tablespaceDatafiles;   // TABLESPACE_DATAFILE, each one given
    std::vector<Remap> remaps;         // in the order given
    // The transforms an import applies: SEGMENT_ATTRIBUTES (of any object type) and, of those for
    // tables or all objects, SEGMENT_CREATION, STORAGE, PCTSPACE and TABLE_COMPRESSION_CLAUSE.
    bool segmentAttributes = true;
    bool segmentCreation = true;
    bool storage = true;
    double pctSpace = 100;
    QString tableCompressionClause = QStringLiteral("NOCOMPRESS");

    static JobSettings read(const std::vector<Setting> &settings);

    // The value REMAP_SCHEMA or REMAP_TABLESPACE (name) makes of value, upper case; value itself
    // when no remap names it.
    QString remapped(const char *name, const QString &value) const;
    // The new name REMAP_TABLE gives a table (named alone or with its owner); name when none does.
    QString remappedTable(const QString &owner, const QString &name) const;
    // The data file REMAP_DATAFILE puts in place of file (the last remap of it wins).
    QString remappedDatafile(const QString &file) const;
};

// The data filter of that name that reaches a table: one naming the table wins over one for all
// tables (of the schema, or of every schema); nullptr when none does.
const Setting *dataFilter(const std::vector<Setting> &settings, const QString &name, const QString &owner,
                          const QString &table);

} // namespace sandbox::datapump
