// The import choices' fixed lists and their JSON form.
#include "import/ImportChoices.h"

#include "wizard/ChoicesJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace importwiz {

namespace {

using wizard::nested;
using wizard::ObjectReader;

const QStringList &modeWords()
{
    static const QStringList words = {QStringLiteral("FULL"), QStringLiteral("SCHEMA"), QStringLiteral("TABLE"),
                                      QStringLiteral("TABLESPACE"), QStringLiteral("TRANSPORTABLE")};
    return words;
}

const QStringList &contentTypes()
{
    static const QStringList v = {QStringLiteral("ALL"), QStringLiteral("DATA_ONLY"), QStringLiteral("METADATA_ONLY")};
    return v;
}

const QStringList &tableExistsActions()
{
    static const QStringList v = {QStringLiteral("APPEND"), QStringLiteral("TRUNCATE"), QStringLiteral("SKIP"),
                                  QStringLiteral("REPLACE")};
    return v;
}

// A remap line the script can rebuild its call from: a remap type, ":", the old value, "->" and the
// new value, optionally followed by "(" object type ")".
bool validRemapLine(const QString &line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0 || !remapTypes().contains(line.left(colon)))
        return false;
    const qsizetype arrow = line.indexOf(QLatin1String("->"), colon + 1);
    if (arrow < 0)
        return false;
    const qsizetype open = line.indexOf(QLatin1Char('('), arrow);
    return open < 0 || line.endsWith(QLatin1Char(')'));
}

// A transform line the script can rebuild its call from: a known transform type, ":" and a value of
// that type's kind; the value of a setting may be followed by "(" object type ")".
bool validTransformLine(const QString &line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString type = line.left(colon);
    if (!basicTransformTypes().contains(type) && !transformTypes121().contains(type))
        return false;
    QString value = line.mid(colon + 1);
    const TransformEditor editor = transformEditorOf(type);
    if (editor == TransformEditor::Text)
        return true;
    if (editor == TransformEditor::LobStorage)
        return lobStorageChoices().contains(value);
    const qsizetype open = value.indexOf(QLatin1Char('('));
    if (open >= 0) {
        if (!value.endsWith(QLatin1Char(')')))
            return false;
        value.truncate(open);
    }
    if (editor == TransformEditor::Percentage) {
        bool ok = false;
        const int percent = value.toInt(&ok);
        return ok && percent >= 1 && percent <= 100 && value == QString::number(percent);
    }
    static const QStringList settings = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("1"),
                                         QStringLiteral("0")};
    return settings.contains(value);
}

QJsonArray linesJson(const QStringList &lines)
{
    return QJsonArray::fromStringList(lines);
}

ImportChoices readChoices(const QByteArray &json)
{
    ObjectReader r(wizard::parseDocument(json), QString());
    wizard::readHeader(r, QStringLiteral("import"), choicesFormat);

    ImportChoices c;
    QString mode = JobModeWord(c.mode);
    r.choice(QStringLiteral("mode"), mode, modeWords());
    c.mode = ImportMode(modeWords().indexOf(mode));
    r.text(QStringLiteral("jobName"), c.jobName);
    r.choice(QStringLiteral("objectVersion"), c.objectVersion, objectVersions());
    r.number(QStringLiteral("degree"), c.degree, 1, 128);
    r.choice(QStringLiteral("source"), c.sourceType, sourceTypes());
    nested(r, QStringLiteral("files"), [&](ObjectReader &o) {
        wizard::FileChoices &f = c.files;
        o.text(QStringLiteral("directory"), f.directory);
        o.choice(QStringLiteral("fileType"), f.fileType, wizard::fileTypes());
        o.text(QStringLiteral("names"), f.fileNames);
        o.flag(QStringLiteral("writeLog"), f.writeLog);
        o.text(QStringLiteral("logFile"), f.logFile);
        o.text(QStringLiteral("sqlFile"), c.sqlFile);
        o.text(QStringLiteral("networkLink"), f.networkLink);
    });
    nested(r, QStringLiteral("content"), [&](ObjectReader &o) {
        o.listOf(QStringLiteral("choices"), c.contentChoices, contentTypes(), QStringLiteral("a content type"));
        o.choice(QStringLiteral("type"), c.content, contentTypes(), true);
        o.listOf(QStringLiteral("tableExistsChoices"), c.tableExistsChoices, tableExistsActions(),
                 QStringLiteral("a table exists action"));
        o.choice(QStringLiteral("tableExists"), c.tableExists, tableExistsActions(), true);
        o.flag(QStringLiteral("skipConstraintErrors"), c.skipConstraintErrors);
        o.choice(QStringLiteral("partitionOptions"), c.partitionOptions, partitionOptions());
        o.flag(QStringLiteral("passwordNeeded"), c.passwordNeeded);
        if (o.has(QStringLiteral("password")))
            o.fail(QStringLiteral("password"), QStringLiteral("is not kept in job files; it is asked for when needed"));
    });
    nested(r, QStringLiteral("parameters"), [&](ObjectReader &o) {
        o.flag(QStringLiteral("reuseDatafiles"), c.reuseDatafiles);
        o.flag(QStringLiteral("skipUnusableIndexes"), c.skipUnusableIndexes);
        QStringList lines;
        o.list(QStringLiteral("remaps"), lines);
        for (const QString &line : lines) {
            if (!validRemapLine(line))
                o.fail(QStringLiteral("remaps"),
                       QStringLiteral("holds \"%1\", which is not a remap line such as \"REMAP_SCHEMA:HR->HR_TEST\"")
                           .arg(line));
            c.remaps << RemapEntry{line, std::nullopt};
        }
        lines.clear();
        o.list(QStringLiteral("transforms"), lines);
        for (const QString &line : lines) {
            if (!validTransformLine(line))
                o.fail(QStringLiteral("transforms"),
                       QStringLiteral("holds \"%1\", which is not a transform line such as "
                                      "\"SEGMENT_ATTRIBUTES:No(TABLE)\"")
                           .arg(line));
            c.transforms << TransformEntry{line, std::nullopt};
        }
    });
    nested(r, QStringLiteral("flashback"), [&](ObjectReader &o) {
        o.flag(QStringLiteral("enabled"), c.flashback);
        o.choice(QStringLiteral("kind"), c.flashbackKind, flashbackKinds());
        o.number(QStringLiteral("scn"), c.flashbackScn, 1, maxFlashbackScn);
        o.time(QStringLiteral("time"), c.flashbackTime);
    });
    nested(r, QStringLiteral("estimate"), [&](ObjectReader &o) {
        bool enabled = c.estimate == QLatin1String("Yes");
        o.flag(QStringLiteral("enabled"), enabled);
        c.estimate = enabled ? QStringLiteral("Yes") : QStringLiteral("No");
        o.choice(QStringLiteral("type"), c.estimateType, estimateTypes());
    });
    nested(r, QStringLiteral("schemas"), [&](ObjectReader &o) { wizard::readSelection(o, c.schemas); });
    nested(r, QStringLiteral("tables"), [&](ObjectReader &o) { wizard::readSelection(o, c.tables); });
    nested(r, QStringLiteral("tablespaces"), [&](ObjectReader &o) { wizard::readSelection(o, c.tablespaces); });
    nested(r, QStringLiteral("transportable"), [&](ObjectReader &o) {
        wizard::readSelection(o, c.transportable);
        o.flag(QStringLiteral("dependencyCheck"), c.transportCheck);
    });
    r.list(QStringLiteral("datafiles"), c.datafiles);
    nested(r, QStringLiteral("metadataFilters"),
           [&](ObjectReader &o) { wizard::readMetadataFilters(o, c.metadataFilters); });
    nested(r, QStringLiteral("dataFilters"), [&](ObjectReader &o) { wizard::readDataFilters(o, c.dataFilters); });
    r.finish();
    return c;
}

} // namespace

QString JobModeWord(ImportMode mode)
{
    return modeWords().at(int(mode));
}

const QStringList &objectVersions()
{
    static const QStringList v = {QStringLiteral("COMPATIBLE"), QStringLiteral("LATEST"), QStringLiteral("9.2."),
                                  QStringLiteral("10.1.0"), QStringLiteral("10.2.0")};
    return v;
}

const QStringList &sourceTypes()
{
    static const QStringList v = {dumpFilesSource, networkSource};
    return v;
}

const QStringList &partitionOptions()
{
    static const QStringList v = {QStringLiteral("NONE"), QStringLiteral("DEPARTITION"), QStringLiteral("MERGE")};
    return v;
}

const QStringList &flashbackKinds()
{
    static const QStringList v = {QStringLiteral("FLASHBACK_SCN"), QStringLiteral("FLASHBACK_TIME")};
    return v;
}

const QStringList &estimateModes()
{
    static const QStringList v = {QStringLiteral("Yes"), QStringLiteral("No")};
    return v;
}

const QStringList &estimateTypes()
{
    static const QStringList v = {QStringLiteral("BLOCKS"), QStringLiteral("STATISTICS")};
    return v;
}

const QStringList &remapTypes()
{
    static const QStringList v = {QStringLiteral("REMAP_SCHEMA"), QStringLiteral("REMAP_TABLESPACE"),
                                  QStringLiteral("REMAP_DATAFILE")};
    return v;
}

const QStringList &lobStorageChoices()
{
    static const QStringList v = {QStringLiteral("SECUREFILE"), QStringLiteral("BASICFILE"), QStringLiteral("DEFAULT"),
                                  QStringLiteral("NO_CHANGE")};
    return v;
}

QStringList contentChoicesFor(ImportMode mode)
{
    QStringList choices = {QStringLiteral("ALL"), QStringLiteral("DATA_ONLY")};
    if (mode != ImportMode::Transportable)
        choices << QStringLiteral("METADATA_ONLY");
    return choices;
}

std::pair<QStringList, QString> tableExistsChoicesFor(const QString &content)
{
    if (content == QLatin1String("DATA_ONLY"))
        return {{QStringLiteral("APPEND"), QStringLiteral("TRUNCATE")}, QStringLiteral("APPEND")};
    return {tableExistsActions(), QStringLiteral("SKIP")};
}

QByteArray toJson(const ImportChoices &c)
{
    QStringList remapLines, transformLines;
    for (const RemapEntry &entry : c.remaps)
        remapLines << entry.line;
    for (const TransformEntry &entry : c.transforms)
        transformLines << entry.line;
    const wizard::FileChoices &f = c.files;
    QJsonObject transportable = wizard::selectionJson(c.transportable);
    transportable.insert(QStringLiteral("dependencyCheck"), c.transportCheck);
    const QJsonObject root{
        {QStringLiteral("kind"), QStringLiteral("import")},
        {QStringLiteral("format"), choicesFormat},
        {QStringLiteral("mode"), JobModeWord(c.mode)},
        {QStringLiteral("jobName"), c.jobName},
        {QStringLiteral("objectVersion"), c.objectVersion},
        {QStringLiteral("degree"), c.degree},
        {QStringLiteral("source"), c.sourceType},
        {QStringLiteral("files"), QJsonObject{{QStringLiteral("directory"), f.directory},
                                              {QStringLiteral("fileType"), f.fileType},
                                              {QStringLiteral("names"), f.fileNames},
                                              {QStringLiteral("writeLog"), f.writeLog},
                                              {QStringLiteral("logFile"), f.logFile},
                                              {QStringLiteral("sqlFile"), c.sqlFile},
                                              {QStringLiteral("networkLink"), f.networkLink}}},
        {QStringLiteral("content"),
         QJsonObject{{QStringLiteral("choices"), QJsonArray::fromStringList(c.contentChoices)},
                     {QStringLiteral("type"), c.content},
                     {QStringLiteral("tableExistsChoices"), QJsonArray::fromStringList(c.tableExistsChoices)},
                     {QStringLiteral("tableExists"), c.tableExists},
                     {QStringLiteral("skipConstraintErrors"), c.skipConstraintErrors},
                     {QStringLiteral("partitionOptions"), c.partitionOptions},
                     {QStringLiteral("passwordNeeded"), c.usesPassword()}}},
        {QStringLiteral("parameters"), QJsonObject{{QStringLiteral("reuseDatafiles"), c.reuseDatafiles},
                                                   {QStringLiteral("skipUnusableIndexes"), c.skipUnusableIndexes},
                                                   {QStringLiteral("remaps"), linesJson(remapLines)},
                                                   {QStringLiteral("transforms"), linesJson(transformLines)}}},
        {QStringLiteral("flashback"),
         QJsonObject{{QStringLiteral("enabled"), c.flashback},
                     {QStringLiteral("kind"), c.flashbackKind},
                     {QStringLiteral("scn"), double(c.flashbackScn)},
                     {QStringLiteral("time"), c.flashbackTime.toString(wizard::jsonTimeFormat)}}},
        {QStringLiteral("estimate"), QJsonObject{{QStringLiteral("enabled"), c.estimate == QLatin1String("Yes")},
                                                 {QStringLiteral("type"), c.estimateType}}},
        {QStringLiteral("schemas"), wizard::selectionJson(c.schemas)},
        {QStringLiteral("tables"), wizard::selectionJson(c.tables)},
        {QStringLiteral("tablespaces"), wizard::selectionJson(c.tablespaces)},
        {QStringLiteral("transportable"), transportable},
        {QStringLiteral("datafiles"), QJsonArray::fromStringList(c.datafiles)},
        {QStringLiteral("metadataFilters"), wizard::metadataFiltersJson(c.metadataFilters)},
        {QStringLiteral("dataFilters"), wizard::dataFiltersJson(c.dataFilters)},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ImportChoices fromJson(const QByteArray &json)
{
    try {
        return readChoices(json);
    } catch (const wizard::JsonFieldError &e) {
        throw ChoicesError(e.message());
    }
}

} // namespace importwiz
