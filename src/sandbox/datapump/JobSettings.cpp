// Reading a sandbox Data Pump job's settings.
#include "sandbox/datapump/JobSettings.h"

namespace sandbox::datapump {

namespace {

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

} // namespace

JobSettings JobSettings::read(const std::vector<Setting> &settings)
{
    JobSettings j;
    j.estimateOnly = number(settings, "ESTIMATE_ONLY", 0) != 0;
    j.includeMetadata = number(settings, "INCLUDE_METADATA", 1) != 0;
    j.userMetadata = number(settings, "USER_METADATA", 1) != 0;
    j.ttsFullCheck = number(settings, "TTS_FULL_CHECK", 0) != 0;
    j.reuseDatafiles = number(settings, "REUSE_DATAFILES", 0) != 0;
    j.skipConstraintErrors = (qint64(number(settings, "DATA_OPTIONS", 0)) & 1) != 0;
    j.compression = text(settings, "COMPRESSION", QStringLiteral("METADATA_ONLY"));
    j.encryption = text(settings, "ENCRYPTION");
    j.encryptionMode = text(settings, "ENCRYPTION_MODE", QStringLiteral("PASSWORD"));
    j.encryptionPassword = text(settings, "ENCRYPTION_PASSWORD");
    j.tableExistsAction =
        text(settings, "TABLE_EXISTS_ACTION", j.includeMetadata ? QStringLiteral("SKIP") : QStringLiteral("APPEND"));
    j.partitionOptions = text(settings, "PARTITION_OPTIONS", QStringLiteral("NONE"));
    return j;
}

const Setting *dataFilter(const std::vector<Setting> &settings, const QString &name, const QString &owner,
                          const QString &table)
{
    const Setting *found = nullptr;
    for (const Setting &s : settings) {
        if (s.kind != QLatin1String("DATA") || s.name != name)
            continue;
        if (!s.table.isEmpty() && s.table != table)
            continue;
        if (!s.schema.isEmpty() && s.schema != owner)
            continue;
        if (!found || !s.table.isEmpty())
            found = &s;
    }
    return found;
}

} // namespace sandbox::datapump
