// Reading a sandbox Data Pump job's settings.
#include "sandbox/datapump/JobSettings.h"

namespace sandbox::datapump {

namespace {

// Returns the first PARAM setting of that name, so any later duplicate is ignored.
const Setting *param(const std::vector<Setting> &settings, const char *name)
{
    for (const Setting &s : settings)
        if (s.kind == QLatin1String("PARAM") && s.name == QLatin1String(name))
            return &s;
    return nullptr;
}

double number(const std::vector<Setting> &settings, const char *name, double fallback)
{
    const Setting *s = param(settings, name);
    return s ? (s->isNumber ? s->number : s->text.toDouble()) : fallback;
}

QString text(const std::vector<Setting> &settings, const char *name, const QString &fallback = QString())
{
    const Setting *s = param(settings, name);
    return s ? s->text : fallback;
}

// The first transform of that name for tables (or for every object type).
const Setting *tableTransform(const std::vector<Setting> &settings, const char *name)
{
    // A transform with an empty path applies to every object type, so it matches just as one for
    // TABLE does; whichever comes first in the list wins.
    for (const Setting &s : settings)
        if (s.kind == QLatin1String("TRANSFORM") && s.name == QLatin1String(name)
            && (s.path.isEmpty() || s.path == QLatin1String("TABLE")))
            return &s;
    return nullptr;
}

void readImportSettings(const std::vector<Setting> &settings, JobSettings &j)
{
    for (const Setting &s : settings) {
        // Every TABLESPACE_DATAFILE and REMAP is kept, in the order given. A single
        // SEGMENT_ATTRIBUTES of 0, for any path, turns that transform off.
        if (s.kind == QLatin1String("PARAM") && s.name == QLatin1String("TABLESPACE_DATAFILE"))
            j.tablespaceDatafiles << s.text;
        else if (s.kind == QLatin1String("REMAP"))
            j.remaps.push_back({s.name, s.oldValue, s.text});
        else if (s.kind == QLatin1String("TRANSFORM") && s.name == QLatin1String("SEGMENT_ATTRIBUTES") && s.number == 0)
            j.segmentAttributes = false;
    }
    const Setting *creation = tableTransform(settings, "SEGMENT_CREATION");
    // Only an explicit 0 turns a transform off; with no setting it stays on.
    j.segmentCreation = !(creation && creation->number == 0);
    const Setting *storage = tableTransform(settings, "STORAGE");
    j.storage = !(storage && storage->number == 0);
    const Setting *pct = tableTransform(settings, "PCTSPACE");
    j.pctSpace = pct ? pct->number : 100;
    const Setting *compression = tableTransform(settings, "TABLE_COMPRESSION_CLAUSE");
    // NONE, in any case, keeps the default NOCOMPRESS. Any other text replaces it as given.
    if (compression && compression->text.toUpper() != QLatin1String("NONE"))
        j.tableCompressionClause = compression->text;
}

} // namespace

JobSettings JobSettings::read(const std::vector<Setting> &settings)
{
    JobSettings j;
    j.estimateOnly = number(settings, "ESTIMATE_ONLY", 0) != 0;
    j.includeMetadata = number(settings, "INCLUDE_METADATA", 1) != 0;
    j.userMetadata = number(settings, "USER_METADATA", 1) != 0;
    j.ttsFullCheck = number(settings, "TTS_FULL_CHECK", 0) != 0;
    j.reuseDatafiles = number(settings, "REUSE_DATAFILES", 0) != 0;
    // Only bit 1 is read, after truncation to an integer: 3 gives 3 & 1 = 1, so errors are
    // skipped; 2 gives 0.
    j.skipConstraintErrors = (qint64(number(settings, "DATA_OPTIONS", 0)) & 1) != 0;
    j.compression = text(settings, "COMPRESSION", QStringLiteral("METADATA_ONLY"));
    j.encryption = text(settings, "ENCRYPTION");
    j.encryptionMode = text(settings, "ENCRYPTION_MODE", QStringLiteral("PASSWORD"));
    j.encryptionPassword = text(settings, "ENCRYPTION_PASSWORD");
    j.tableExistsAction =
        text(settings, "TABLE_EXISTS_ACTION", j.includeMetadata ? QStringLiteral("SKIP") : QStringLiteral("APPEND"));
    j.partitionOptions = text(settings, "PARTITION_OPTIONS", QStringLiteral("NONE"));
    // Remaps and transforms are filled last; the member functions below read them.
    readImportSettings(settings, j);
    return j;
}

QString JobSettings::remapped(const char *name, const QString &value) const
{
    // The first remap whose old value matches, ignoring case, wins. For example, "hr" to "Hr2"
    // turns "HR" into "HR2".
    for (const Remap &r : remaps)
        if (r.name == QLatin1String(name) && r.from.compare(value, Qt::CaseInsensitive) == 0)
            return r.to.toUpper();
    return value;
}

QString JobSettings::remappedTable(const QString &owner, const QString &name) const
{
    for (const Remap &r : remaps) {
        if (r.name != QLatin1String("REMAP_TABLE"))
            continue;
        // Only the old value is upper-cased, while owner and name are compared exactly. For
        // example, "hr.emp" matches owner HR and table EMP, and a new value of "HR.EMP2" yields
        // "EMP2".
        const QString old = r.from.toUpper();
        if (old == name || old == owner + QLatin1Char('.') + name)
            return r.to.toUpper().section(QLatin1Char('.'), -1);
    }
    return name;
}

QString JobSettings::remappedDatafile(const QString &file) const
{
    QString out = file;
    // Every match overwrites out, so the last remap wins, and its new value is returned without
    // upper-casing.
    for (const Remap &r : remaps)
        if (r.name == QLatin1String("REMAP_DATAFILE") && r.from.compare(file, Qt::CaseInsensitive) == 0)
            out = r.to;
    return out;
}

const Setting *dataFilter(const std::vector<Setting> &settings, const QString &name, const QString &owner,
                          const QString &table)
{
    const Setting *found = nullptr;
    for (const Setting &s : settings) {
        if (s.kind != QLatin1String("DATA") || s.name != name)
            continue;
        // An empty table or schema acts as a wildcard; set values are compared exactly.
        if (!s.table.isEmpty() && s.table != table)
            continue;
        if (!s.schema.isEmpty() && s.schema != owner)
            continue;
        // A filter naming the table replaces whatever was found, so the last such one wins. Among
        // filters without a table, the first one found is kept.
        if (!found || !s.table.isEmpty())
            found = &s;
    }
    return found;
}

} // namespace sandbox::datapump
