// The settings of a sandbox Data Pump job as its work reads them: the parameters, typed and with
// Oracle's defaults, and the data filters that reach a table. The job keeps its settings as it was
// given them (one Setting per call); this is the work engine's reading of them.
#pragma once

#include <QString>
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

    static JobSettings read(const std::vector<Setting> &settings);
};

// The data filter of that name that reaches a table: one naming the table wins over one for all
// tables (of the schema, or of every schema); nullptr when none does.
const Setting *dataFilter(const std::vector<Setting> &settings, const QString &name, const QString &owner,
                          const QString &table);

} // namespace sandbox::datapump
