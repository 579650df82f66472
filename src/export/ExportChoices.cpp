// The export choices' fixed lists and their JSON form.
#include "export/ExportChoices.h"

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

const QString timeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Largest whole number a JSON number carries exactly.
constexpr double exactLimit = 9007199254740992.0;

// Reads one JSON object, refusing keys it was not asked for. Errors name the key's path.
class ObjectReader {
public:
    ObjectReader(const QJsonObject &object, QString path) : m_object(object), m_path(std::move(path)) {}

    // Refuses every key that no read asked for.
    void finish() const
    {
        for (auto it = m_object.begin(); it != m_object.end(); ++it)
            if (!m_known.contains(it.key()))
                fail(it.key(), QStringLiteral("is not a known key"));
    }

    bool has(const QString &key)
    {
        m_known.insert(key);
        return m_object.contains(key);
    }

    [[noreturn]] void fail(const QString &key, const QString &problem) const
    {
        throw ChoicesError(QStringLiteral("%1: %2").arg(pathOf(key), problem));
    }
    QString pathOf(const QString &key) const { return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key; }

    void text(const QString &key, QString &out)
    {
        if (!has(key))
            return;
        const QJsonValue v = m_object.value(key);
        if (!v.isString())
            fail(key, QStringLiteral("must be a string"));
        out = v.toString();
    }
    // A text that must be one of the list's values (or empty when that is allowed).
    void choice(const QString &key, QString &out, const QStringList &values, bool emptyAllowed = false)
    {
        QString v = out;
        text(key, v);
        if (!values.contains(v) && !(emptyAllowed && v.isEmpty()))
            fail(key, QStringLiteral("must be one of %1").arg(quotedList(values, emptyAllowed)));
        out = v;
    }
    void flag(const QString &key, bool &out)
    {
        if (!has(key))
            return;
        const QJsonValue v = m_object.value(key);
        if (!v.isBool())
            fail(key, QStringLiteral("must be true or false"));
        out = v.toBool();
    }
    // A whole number from low to high.
    void number(const QString &key, qint64 &out, qint64 low, qint64 high)
    {
        if (!has(key))
            return;
        const QJsonValue v = m_object.value(key);
        const double d = v.toDouble();
        if (!v.isDouble() || std::floor(d) != d || d < double(low) || d > double(high))
            fail(key, QStringLiteral("must be a whole number from %1 to %2").arg(low).arg(high));
        out = qint64(d);
    }
    void number(const QString &key, int &out, int low, int high)
    {
        qint64 v = out;
        number(key, v, low, high);
        out = int(v);
    }
    void list(const QString &key, QStringList &out)
    {
        if (!has(key))
            return;
        const QJsonValue v = m_object.value(key);
        if (!v.isArray())
            fail(key, QStringLiteral("must be a list of strings"));
        QStringList items;
        for (const QJsonValue &item : v.toArray()) {
            if (!item.isString())
                fail(key, QStringLiteral("must be a list of strings"));
            items << item.toString();
        }
        out = items;
    }
    // The object under the key, for a nested reader; an empty object when the key is missing.
    QJsonObject object(const QString &key)
    {
        if (!has(key))
            return {};
        const QJsonValue v = m_object.value(key);
        if (!v.isObject())
            fail(key, QStringLiteral("must be an object"));
        return v.toObject();
    }
    QJsonArray array(const QString &key)
    {
        if (!has(key))
            return {};
        const QJsonValue v = m_object.value(key);
        if (!v.isArray())
            fail(key, QStringLiteral("must be a list of objects"));
        return v.toArray();
    }

private:
    static QString quotedList(const QStringList &values, bool emptyAllowed)
    {
        QStringList quoted;
        for (const QString &v : values)
            quoted << QLatin1Char('"') + v + QLatin1Char('"');
        if (emptyAllowed)
            quoted << QStringLiteral("\"\"");
        return quoted.join(QStringLiteral(", "));
    }

    QJsonObject m_object;
    QString m_path;
    QSet<QString> m_known;
};

// Runs `read` on the nested object under `key` and checks its keys.
template <typename F> void nested(ObjectReader &parent, const QString &key, F read)
{
    ObjectReader child(parent.object(key), parent.pathOf(key));
    read(child);
    child.finish();
}

// The objects of a list under `key`, each read by `read` into a new T.
template <typename T, typename F> QList<T> rowsOf(ObjectReader &parent, const QString &key, F read)
{
    QList<T> rows;
    const QJsonArray array = parent.array(key);
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString path = QStringLiteral("%1[%2]").arg(parent.pathOf(key)).arg(i);
        if (!array.at(i).isObject())
            throw ChoicesError(path + QStringLiteral(": must be an object"));
        ObjectReader row(array.at(i).toObject(), path);
        T value;
        read(row, value);
        row.finish();
        rows << value;
    }
    return rows;
}

void readSelection(ObjectReader &r, SelectionList &list)
{
    r.list(QStringLiteral("available"), list.available);
    r.list(QStringLiteral("selected"), list.selected);
}

QJsonObject selectionJson(const SelectionList &list)
{
    return {{QStringLiteral("available"), QJsonArray::fromStringList(list.available)},
            {QStringLiteral("selected"), QJsonArray::fromStringList(list.selected)}};
}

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
    QJsonArray metaAvailable;
    for (const wizard::MetadataTypeRow &row : c.metadataFilters.available)
        metaAvailable.append(QJsonObject{{QStringLiteral("objectType"), row.objectType},
                                         {QStringLiteral("comment"), row.comment},
                                         {QStringLiteral("named"), row.named}});
    QJsonArray metaSelected;
    for (const wizard::MetadataFilterRow &row : c.metadataFilters.selected)
        metaSelected.append(QJsonObject{{QStringLiteral("objectType"), row.objectType},
                                        {QStringLiteral("kind"), row.kind},
                                        {QStringLiteral("expression"), row.expression},
                                        {QStringLiteral("named"), row.named}});
    QJsonArray dataSelected;
    for (const wizard::DataFilterRow &row : c.dataFilters.selected)
        dataSelected.append(QJsonObject{{QStringLiteral("name"), row.name},
                                        {QStringLiteral("includeRows"), row.includeRows},
                                        {QStringLiteral("partitions"), row.partitions},
                                        {QStringLiteral("samplePercent"), row.samplePercent},
                                        {QStringLiteral("subquery"), row.subquery},
                                        {QStringLiteral("schema"), row.schema},
                                        {QStringLiteral("table"), row.table}});
    const wizard::FileChoices &f = c.files;
    const QJsonObject root{
        {QStringLiteral("kind"), QStringLiteral("export")},
        {QStringLiteral("format"), choicesFormat},
        {QStringLiteral("mode"), JobModeWord(c.mode)},
        {QStringLiteral("jobName"), c.jobName},
        {QStringLiteral("objectVersion"), c.objectVersion},
        {QStringLiteral("degree"), c.degree},
        {QStringLiteral("recreateSchemas"), c.recreateSchemas},
        {QStringLiteral("flashback"), QJsonObject{{QStringLiteral("enabled"), c.flashback},
                                                  {QStringLiteral("kind"), c.flashbackKind},
                                                  {QStringLiteral("scn"), scnJson(c.flashbackScn)},
                                                  {QStringLiteral("time"), c.flashbackTime.toString(timeFormat)}}},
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
        {QStringLiteral("schemas"), selectionJson(c.schemas)},
        {QStringLiteral("tables"),
         [&] {
             QJsonObject o = selectionJson(c.tables);
             o.insert(QStringLiteral("schema"), c.tableSchema);
             return o;
         }()},
        {QStringLiteral("tablespaces"), selectionJson(c.tablespaces)},
        {QStringLiteral("transportable"),
         [&] {
             QJsonObject o = selectionJson(c.transportable);
             o.insert(QStringLiteral("dependencyCheck"), c.transportCheck);
             return o;
         }()},
        {QStringLiteral("metadataFilters"), QJsonObject{{QStringLiteral("mode"), c.metadataFilters.mode},
                                                        {QStringLiteral("available"), metaAvailable},
                                                        {QStringLiteral("selected"), metaSelected}}},
        {QStringLiteral("dataFilters"),
         QJsonObject{{QStringLiteral("available"), QJsonArray::fromStringList(c.dataFilters.available)},
                     {QStringLiteral("selected"), dataSelected},
                     {QStringLiteral("schemaChoices"), QJsonArray::fromStringList(c.dataFilters.schemaChoices)},
                     {QStringLiteral("tableChoices"), QJsonArray::fromStringList(c.dataFilters.tableChoices)}}},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ExportChoices fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ChoicesError(
            QStringLiteral("Not a JSON document: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        throw ChoicesError(QStringLiteral("Not a JSON object."));
    const QJsonObject object = doc.object();
    ObjectReader r(object, QString());

    QString kind;
    if (!r.has(QStringLiteral("kind")))
        r.fail(QStringLiteral("kind"), QStringLiteral("is missing (\"export\" expected)"));
    r.text(QStringLiteral("kind"), kind);
    if (kind != QLatin1String("export"))
        r.fail(QStringLiteral("kind"), QStringLiteral("is \"%1\"; this is not an export job").arg(kind));
    if (!r.has(QStringLiteral("format")))
        r.fail(QStringLiteral("format"), QStringLiteral("is missing"));
    qint64 format = 0;
    const QJsonValue formatValue = object.value(QStringLiteral("format"));
    if (formatValue.isDouble() && formatValue.toDouble() > choicesFormat
        && std::floor(formatValue.toDouble()) == formatValue.toDouble())
        r.fail(
            QStringLiteral("format"),
            QStringLiteral("is %1: the file was written by a newer version of Tessaro, which this version (format %2) "
                           "cannot read")
                .arg(formatValue.toDouble())
                .arg(choicesFormat));
    r.number(QStringLiteral("format"), format, 1, choicesFormat);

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
        readScn(o, r.object(QStringLiteral("flashback")), c.flashbackScn);
        QString time;
        o.text(QStringLiteral("time"), time);
        if (!time.isEmpty()) {
            const QDateTime t = QDateTime::fromString(time, timeFormat);
            if (!t.isValid())
                o.fail(QStringLiteral("time"), QStringLiteral("must be a local date and time as YYYY-MM-DDTHH:MM:SS"));
            c.flashbackTime = t;
        }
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
        o.list(QStringLiteral("choices"), c.contentChoices);
        for (const QString &choice : c.contentChoices)
            if (!contentTypes().contains(choice))
                o.fail(QStringLiteral("choices"),
                       QStringLiteral("holds \"%1\", which is not a content type").arg(choice));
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
    nested(r, QStringLiteral("schemas"), [&](ObjectReader &o) { readSelection(o, c.schemas); });
    nested(r, QStringLiteral("tables"), [&](ObjectReader &o) {
        readSelection(o, c.tables);
        o.text(QStringLiteral("schema"), c.tableSchema);
    });
    nested(r, QStringLiteral("tablespaces"), [&](ObjectReader &o) { readSelection(o, c.tablespaces); });
    nested(r, QStringLiteral("transportable"), [&](ObjectReader &o) {
        readSelection(o, c.transportable);
        o.flag(QStringLiteral("dependencyCheck"), c.transportCheck);
    });
    nested(r, QStringLiteral("metadataFilters"), [&](ObjectReader &o) {
        o.choice(QStringLiteral("mode"), c.metadataFilters.mode, wizard::metadataFilterModes());
        c.metadataFilters.available =
            rowsOf<wizard::MetadataTypeRow>(o, QStringLiteral("available"), [](ObjectReader &row, auto &v) {
                row.text(QStringLiteral("objectType"), v.objectType);
                row.text(QStringLiteral("comment"), v.comment);
                row.text(QStringLiteral("named"), v.named);
            });
        c.metadataFilters.selected =
            rowsOf<wizard::MetadataFilterRow>(o, QStringLiteral("selected"), [](ObjectReader &row, auto &v) {
                row.text(QStringLiteral("objectType"), v.objectType);
                row.choice(QStringLiteral("kind"), v.kind, wizard::metadataFilterKinds());
                row.text(QStringLiteral("expression"), v.expression);
                row.text(QStringLiteral("named"), v.named);
            });
    });
    nested(r, QStringLiteral("dataFilters"), [&](ObjectReader &o) {
        o.list(QStringLiteral("available"), c.dataFilters.available);
        for (const QString &name : c.dataFilters.available)
            if (!wizard::dataFilterNames().contains(name))
                o.fail(QStringLiteral("available"),
                       QStringLiteral("holds \"%1\", which is not a data filter").arg(name));
        c.dataFilters.selected =
            rowsOf<wizard::DataFilterRow>(o, QStringLiteral("selected"), [](ObjectReader &row, auto &v) {
                row.choice(QStringLiteral("name"), v.name, wizard::dataFilterNames());
                row.choice(QStringLiteral("includeRows"), v.includeRows, {QStringLiteral("Yes"), QStringLiteral("No")});
                row.text(QStringLiteral("partitions"), v.partitions);
                row.number(QStringLiteral("samplePercent"), v.samplePercent, 1, 100);
                row.text(QStringLiteral("subquery"), v.subquery);
                row.text(QStringLiteral("schema"), v.schema);
                row.text(QStringLiteral("table"), v.table);
            });
        o.list(QStringLiteral("schemaChoices"), c.dataFilters.schemaChoices);
        o.list(QStringLiteral("tableChoices"), c.dataFilters.tableChoices);
    });
    r.finish();
    return c;
}

} // namespace exportwiz
