// The export choices' fixed lists and their JSON form.
#include "export/ExportChoices.h"

#include "wizard/ChoicesJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace exportwiz {

namespace {

const QStringList &modeWords()
{
    static const QStringList words = {QStringLiteral("FULL"), QStringLiteral("SCHEMA"), QStringLiteral("TABLE"),
                                      QStringLiteral("TABLESPACE"), QStringLiteral("TRANSPORTABLE")};
    return words;
}

// Largest whole number a JSON number carries exactly.
constexpr double exactLimit = 9007199254740992.0;

using wizard::nested;
using wizard::ObjectReader;

// An SCN as JSON: a number while it is exact as one, digits in a string beyond.
QJsonValue scnJson(const QString &scn)
{
    bool ok = false;
    const double d = scn.toDouble(&ok);
    if (ok && d <= exactLimit && QString::number(qint64(d)) == scn)
        return double(qint64(d));
    return scn;
}

void readScn(ObjectReader &r, const QJsonObject &object, QString &out)
{
    const QString key = QStringLiteral("scn");
    if (!r.has(key))
        return;
    const QJsonValue v = object.value(key);
    QString digits;
    if (v.isString())
        digits = v.toString();
    else if (v.isDouble() && std::floor(v.toDouble()) == v.toDouble() && v.toDouble() >= 1
             && v.toDouble() <= exactLimit)
        digits = QString::number(qint64(v.toDouble()));
    if (!validScn(digits))
        r.fail(key, QStringLiteral("must be a whole number from 1 to 1e27 (a number, or its digits in a string)"));
    out = digits;
}

} // namespace

bool validScn(const QString &digits)
{
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]*$"));
    if (!number.match(digits).hasMatch())
        return false;
    return digits.size() <= 27 || digits == QStringLiteral("1") + QString(27, QLatin1Char('0'));
}

QString JobModeWord(ExportMode mode)
{
    return modeWords().at(int(mode));
}

const QStringList &objectVersions()
{
    static const QStringList v = {QStringLiteral("COMPATIBLE"), QStringLiteral("LATEST"), QStringLiteral("9.2."),
                                  QStringLiteral("10.1.0"),     QStringLiteral("10.2.0"), QStringLiteral("11.1.0")};
    return v;
}

const QStringList &compressionModes()
{
    static const QStringList v = {QStringLiteral("METADATA_ONLY"), QStringLiteral("NONE"), QStringLiteral("ALL"),
                                  QStringLiteral("DATA_ONLY")};
    return v;
}

const QStringList &compressionAlgorithms()
{
    static const QStringList v = {QStringLiteral("BASIC"), QStringLiteral("LOW"), QStringLiteral("MEDIUM"),
                                  QStringLiteral("HIGH")};
    return v;
}

const QStringList &contentTypes()
{
    static const QStringList v = {QStringLiteral("ALL"), QStringLiteral("DATA_ONLY"), QStringLiteral("METADATA_ONLY")};
    return v;
}

const QStringList &encryptContents()
{
    static const QStringList v = {QStringLiteral("ALL"), QStringLiteral("DATA_ONLY"),
                                  QStringLiteral("ENCRYPTED_COLUMNS_ONLY"), QStringLiteral("METADATA_ONLY"),
                                  QStringLiteral("NONE")};
    return v;
}

const QStringList &encryptAlgorithms()
{
    static const QStringList v = {QStringLiteral("AES128"), QStringLiteral("AES192"), QStringLiteral("AES256")};
    return v;
}

const QStringList &encryptModes()
{
    static const QStringList v = {QStringLiteral("PASSWORD"), QStringLiteral("TRANSPARENT"), QStringLiteral("DUAL")};
    return v;
}

const QStringList &estimateTypes()
{
    static const QStringList v = {QStringLiteral("BLOCKS"), QStringLiteral("STATISTICS")};
    return v;
}

const QStringList &flashbackKinds()
{
    static const QStringList v = {QStringLiteral("FLASHBACK_SCN"), QStringLiteral("FLASHBACK_TIME")};
    return v;
}

QByteArray toJson(const ExportChoices &c)
{
    const wizard::FileChoices &f = c.files;
    const QJsonObject root{
        {QStringLiteral("kind"), QStringLiteral("export")},
        {QStringLiteral("format"), choicesFormat},
        {QStringLiteral("mode"), JobModeWord(c.mode)},
        {QStringLiteral("jobName"), c.jobName},
        {QStringLiteral("objectVersion"), c.objectVersion},
        {QStringLiteral("degree"), c.degree},
        {QStringLiteral("recreateSchemas"), c.recreateSchemas},
        {QStringLiteral("flashback"),
         QJsonObject{{QStringLiteral("enabled"), c.flashback},
                     {QStringLiteral("kind"), c.flashbackKind},
                     {QStringLiteral("scn"), scnJson(c.flashbackScn)},
                     {QStringLiteral("time"), c.flashbackTime.toString(wizard::jsonTimeFormat)}}},
        {QStringLiteral("files"), QJsonObject{{QStringLiteral("directory"), f.directory},
                                              {QStringLiteral("fileType"), f.fileType},
                                              {QStringLiteral("names"), f.fileNames},
                                              {QStringLiteral("size"), double(f.size)},
                                              {QStringLiteral("unit"), f.sizeUnit},
                                              {QStringLiteral("writeLog"), f.writeLog},
                                              {QStringLiteral("logFile"), f.logFile},
                                              {QStringLiteral("networkLink"), f.networkLink}}},
        {QStringLiteral("compression"),
         QJsonObject{{QStringLiteral("mode"), c.compression}, {QStringLiteral("algorithm"), c.compressionAlgorithm}}},
        {QStringLiteral("content"),
         QJsonObject{{QStringLiteral("choices"), QJsonArray::fromStringList(c.contentChoices)},
                     {QStringLiteral("type"), c.content},
                     {QStringLiteral("xmlAsClob"), c.xmlAsClob}}},
        {QStringLiteral("encryption"), QJsonObject{{QStringLiteral("enabled"), c.encrypt},
                                                   {QStringLiteral("content"), c.encryptContent},
                                                   {QStringLiteral("algorithm"), c.encryptAlgorithm},
                                                   {QStringLiteral("mode"), c.encryptMode}}},
        {QStringLiteral("estimate"),
         QJsonObject{{QStringLiteral("only"), c.estimateOnly}, {QStringLiteral("type"), c.estimateType}}},
        {QStringLiteral("schemas"), wizard::selectionJson(c.schemas)},
        {QStringLiteral("tables"),
         [&] {
             QJsonObject o = wizard::selectionJson(c.tables);
             o.insert(QStringLiteral("schema"), c.tableSchema);
             return o;
         }()},
        {QStringLiteral("tablespaces"), wizard::selectionJson(c.tablespaces)},
        {QStringLiteral("transportable"),
         [&] {
             QJsonObject o = wizard::selectionJson(c.transportable);
             o.insert(QStringLiteral("dependencyCheck"), c.transportCheck);
             return o;
         }()},
        {QStringLiteral("metadataFilters"), wizard::metadataFiltersJson(c.metadataFilters)},
        {QStringLiteral("dataFilters"), wizard::dataFiltersJson(c.dataFilters)},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

namespace {

ExportChoices readChoices(const QByteArray &json)
{
    ObjectReader r(wizard::parseDocument(json), QString());
    wizard::readHeader(r, QStringLiteral("export"), choicesFormat);

    ExportChoices c;
    QString mode = JobModeWord(c.mode);
    r.choice(QStringLiteral("mode"), mode, modeWords());
    c.mode = ExportMode(modeWords().indexOf(mode));
    r.text(QStringLiteral("jobName"), c.jobName);
    r.choice(QStringLiteral("objectVersion"), c.objectVersion, objectVersions());
    r.number(QStringLiteral("degree"), c.degree, 1, 128);
    r.flag(QStringLiteral("recreateSchemas"), c.recreateSchemas);
    nested(r, QStringLiteral("flashback"), [&](ObjectReader &o) {
        o.flag(QStringLiteral("enabled"), c.flashback);
        o.choice(QStringLiteral("kind"), c.flashbackKind, flashbackKinds());
        readScn(o, o.json(), c.flashbackScn);
        o.time(QStringLiteral("time"), c.flashbackTime);
    });
    nested(r, QStringLiteral("files"), [&](ObjectReader &o) {
        wizard::FileChoices &f = c.files;
        o.text(QStringLiteral("directory"), f.directory);
        o.choice(QStringLiteral("fileType"), f.fileType, wizard::fileTypes());
        o.text(QStringLiteral("names"), f.fileNames);
        o.number(QStringLiteral("size"), f.size, 0, wizard::maxFileSize);
        o.choice(QStringLiteral("unit"), f.sizeUnit, wizard::sizeUnits());
        o.flag(QStringLiteral("writeLog"), f.writeLog);
        o.text(QStringLiteral("logFile"), f.logFile);
        o.text(QStringLiteral("networkLink"), f.networkLink);
    });
    nested(r, QStringLiteral("compression"), [&](ObjectReader &o) {
        o.choice(QStringLiteral("mode"), c.compression, compressionModes());
        o.choice(QStringLiteral("algorithm"), c.compressionAlgorithm, compressionAlgorithms());
    });
    nested(r, QStringLiteral("content"), [&](ObjectReader &o) {
        o.listOf(QStringLiteral("choices"), c.contentChoices, contentTypes(), QStringLiteral("a content type"));
        o.choice(QStringLiteral("type"), c.content, contentTypes(), true);
        o.flag(QStringLiteral("xmlAsClob"), c.xmlAsClob);
    });
    nested(r, QStringLiteral("encryption"), [&](ObjectReader &o) {
        o.flag(QStringLiteral("enabled"), c.encrypt);
        o.choice(QStringLiteral("content"), c.encryptContent, encryptContents());
        o.choice(QStringLiteral("algorithm"), c.encryptAlgorithm, encryptAlgorithms());
        o.choice(QStringLiteral("mode"), c.encryptMode, encryptModes());
        if (o.has(QStringLiteral("password")))
            o.fail(QStringLiteral("password"), QStringLiteral("is not kept in job files; it is asked for when needed"));
    });
    nested(r, QStringLiteral("estimate"), [&](ObjectReader &o) {
        o.flag(QStringLiteral("only"), c.estimateOnly);
        o.choice(QStringLiteral("type"), c.estimateType, estimateTypes());
    });
    nested(r, QStringLiteral("schemas"), [&](ObjectReader &o) { wizard::readSelection(o, c.schemas); });
    nested(r, QStringLiteral("tables"), [&](ObjectReader &o) {
        wizard::readSelection(o, c.tables);
        o.text(QStringLiteral("schema"), c.tableSchema);
    });
    nested(r, QStringLiteral("tablespaces"), [&](ObjectReader &o) { wizard::readSelection(o, c.tablespaces); });
    nested(r, QStringLiteral("transportable"), [&](ObjectReader &o) {
        wizard::readSelection(o, c.transportable);
        o.flag(QStringLiteral("dependencyCheck"), c.transportCheck);
    });
    nested(r, QStringLiteral("metadataFilters"),
           [&](ObjectReader &o) { wizard::readMetadataFilters(o, c.metadataFilters); });
    nested(r, QStringLiteral("dataFilters"), [&](ObjectReader &o) { wizard::readDataFilters(o, c.dataFilters); });
    r.finish();
    return c;
}

} // namespace

ExportChoices fromJson(const QByteArray &json)
{
    try {
        return readChoices(json);
    } catch (const wizard::JsonFieldError &e) {
        throw ChoicesError(e.message());
    }
}

} // namespace exportwiz
