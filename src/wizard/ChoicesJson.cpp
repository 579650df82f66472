// The wizards' shared JSON reading and writing.
#include "wizard/ChoicesJson.h"

#include <QJsonDocument>
#include <cmath>

namespace wizard {

namespace {

QString quotedList(const QStringList &values, bool emptyAllowed)
{
    QStringList quoted;
    for (const QString &v : values)
        quoted << QLatin1Char('"') + v + QLatin1Char('"');
    if (emptyAllowed)
        quoted << QStringLiteral("\"\"");
    return quoted.join(QStringLiteral(", "));
}

} // namespace

void ObjectReader::finish() const
{
    for (auto it = m_object.begin(); it != m_object.end(); ++it)
        if (!m_known.contains(it.key()))
            fail(it.key(), QStringLiteral("is not a known key"));
}

bool ObjectReader::has(const QString &key)
{
    m_known.insert(key);
    return m_object.contains(key);
}

void ObjectReader::fail(const QString &key, const QString &problem) const
{
    throw JsonFieldError(QStringLiteral("%1: %2").arg(pathOf(key), problem));
}

QString ObjectReader::pathOf(const QString &key) const
{
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

void ObjectReader::text(const QString &key, QString &out)
{
    if (!has(key))
        return;
    const QJsonValue v = m_object.value(key);
    if (!v.isString())
        fail(key, QStringLiteral("must be a string"));
    out = v.toString();
}

void ObjectReader::choice(const QString &key, QString &out, const QStringList &values, bool emptyAllowed)
{
    QString v = out;
    text(key, v);
    if (!values.contains(v) && !(emptyAllowed && v.isEmpty()))
        fail(key, QStringLiteral("must be one of %1").arg(quotedList(values, emptyAllowed)));
    out = v;
}

void ObjectReader::flag(const QString &key, bool &out)
{
    if (!has(key))
        return;
    const QJsonValue v = m_object.value(key);
    if (!v.isBool())
        fail(key, QStringLiteral("must be true or false"));
    out = v.toBool();
}

void ObjectReader::number(const QString &key, qint64 &out, qint64 low, qint64 high)
{
    if (!has(key))
        return;
    const QJsonValue v = m_object.value(key);
    const double d = v.toDouble();
    if (!v.isDouble() || std::floor(d) != d || d < double(low) || d > double(high))
        fail(key, QStringLiteral("must be a whole number from %1 to %2").arg(low).arg(high));
    out = qint64(d);
}

void ObjectReader::number(const QString &key, int &out, int low, int high)
{
    qint64 v = out;
    number(key, v, low, high);
    out = int(v);
}

void ObjectReader::list(const QString &key, QStringList &out)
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

void ObjectReader::listOf(const QString &key, QStringList &out, const QStringList &values, const QString &what)
{
    list(key, out);
    for (const QString &item : out)
        if (!values.contains(item))
            fail(key, QStringLiteral("holds \"%1\", which is not %2").arg(item, what));
}

void ObjectReader::time(const QString &key, QDateTime &out)
{
    QString value;
    text(key, value);
    if (value.isEmpty())
        return;
    const QDateTime t = QDateTime::fromString(value, jsonTimeFormat);
    if (!t.isValid())
        fail(key, QStringLiteral("must be a local date and time as YYYY-MM-DDTHH:MM:SS"));
    out = t;
}

QJsonObject ObjectReader::object(const QString &key)
{
    if (!has(key))
        return {};
    const QJsonValue v = m_object.value(key);
    if (!v.isObject())
        fail(key, QStringLiteral("must be an object"));
    return v.toObject();
}

QJsonArray ObjectReader::array(const QString &key)
{
    if (!has(key))
        return {};
    const QJsonValue v = m_object.value(key);
    if (!v.isArray())
        fail(key, QStringLiteral("must be a list of objects"));
    return v.toArray();
}

QJsonObject parseDocument(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonFieldError(
            QStringLiteral("Not a JSON document: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        throw JsonFieldError(QStringLiteral("Not a JSON object."));
    return doc.object();
}

void readHeader(ObjectReader &r, const QString &kind, int format)
{
    QString found;
    if (!r.has(QStringLiteral("kind")))
        r.fail(QStringLiteral("kind"), QStringLiteral("is missing (\"%1\" expected)").arg(kind));
    r.text(QStringLiteral("kind"), found);
    if (found != kind)
        r.fail(QStringLiteral("kind"), QStringLiteral("is \"%1\"; this is not an %2 job").arg(found, kind));
    if (!r.has(QStringLiteral("format")))
        r.fail(QStringLiteral("format"), QStringLiteral("is missing"));
    const QJsonValue value = r.json().value(QStringLiteral("format"));
    if (value.isDouble() && value.toDouble() > format && std::floor(value.toDouble()) == value.toDouble())
        r.fail(
            QStringLiteral("format"),
            QStringLiteral("is %1: the file was written by a newer version of Tessaro, which this version (format %2) "
                           "cannot read")
                .arg(value.toDouble())
                .arg(format));
    qint64 read = 0;
    r.number(QStringLiteral("format"), read, 1, format);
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

QJsonObject metadataFiltersJson(const MetadataFilters &filters)
{
    QJsonArray available;
    for (const MetadataTypeRow &row : filters.available)
        available.append(QJsonObject{{QStringLiteral("objectType"), row.objectType},
                                     {QStringLiteral("comment"), row.comment},
                                     {QStringLiteral("named"), row.named}});
    QJsonArray selected;
    for (const MetadataFilterRow &row : filters.selected)
        selected.append(QJsonObject{{QStringLiteral("objectType"), row.objectType},
                                    {QStringLiteral("kind"), row.kind},
                                    {QStringLiteral("expression"), row.expression},
                                    {QStringLiteral("named"), row.named}});
    return {{QStringLiteral("mode"), filters.mode},
            {QStringLiteral("available"), available},
            {QStringLiteral("selected"), selected}};
}

void readMetadataFilters(ObjectReader &o, MetadataFilters &filters)
{
    o.choice(QStringLiteral("mode"), filters.mode, metadataFilterModes());
    filters.available = rowsOf<MetadataTypeRow>(o, QStringLiteral("available"), [](ObjectReader &row, auto &v) {
        row.text(QStringLiteral("objectType"), v.objectType);
        row.text(QStringLiteral("comment"), v.comment);
        row.text(QStringLiteral("named"), v.named);
    });
    filters.selected = rowsOf<MetadataFilterRow>(o, QStringLiteral("selected"), [](ObjectReader &row, auto &v) {
        row.text(QStringLiteral("objectType"), v.objectType);
        row.choice(QStringLiteral("kind"), v.kind, metadataFilterKinds());
        row.text(QStringLiteral("expression"), v.expression);
        row.text(QStringLiteral("named"), v.named);
    });
}

QJsonObject dataFiltersJson(const DataFilters &filters)
{
    QJsonArray selected;
    for (const DataFilterRow &row : filters.selected)
        selected.append(QJsonObject{{QStringLiteral("name"), row.name},
                                    {QStringLiteral("includeRows"), row.includeRows},
                                    {QStringLiteral("partitions"), row.partitions},
                                    {QStringLiteral("samplePercent"), row.samplePercent},
                                    {QStringLiteral("subquery"), row.subquery},
                                    {QStringLiteral("schema"), row.schema},
                                    {QStringLiteral("table"), row.table}});
    return {{QStringLiteral("available"), QJsonArray::fromStringList(filters.available)},
            {QStringLiteral("selected"), selected},
            {QStringLiteral("schemaChoices"), QJsonArray::fromStringList(filters.schemaChoices)},
            {QStringLiteral("tableChoices"), QJsonArray::fromStringList(filters.tableChoices)}};
}

void readDataFilters(ObjectReader &o, DataFilters &filters)
{
    o.listOf(QStringLiteral("available"), filters.available, dataFilterNames(), QStringLiteral("a data filter"));
    filters.selected = rowsOf<DataFilterRow>(o, QStringLiteral("selected"), [](ObjectReader &row, auto &v) {
        row.choice(QStringLiteral("name"), v.name, dataFilterNames());
        row.choice(QStringLiteral("includeRows"), v.includeRows, {QStringLiteral("Yes"), QStringLiteral("No")});
        row.text(QStringLiteral("partitions"), v.partitions);
        row.number(QStringLiteral("samplePercent"), v.samplePercent, 1, 100);
        row.text(QStringLiteral("subquery"), v.subquery);
        row.text(QStringLiteral("schema"), v.schema);
        row.text(QStringLiteral("table"), v.table);
    });
    o.list(QStringLiteral("schemaChoices"), filters.schemaChoices);
    o.list(QStringLiteral("tableChoices"), filters.tableChoices);
}

} // namespace wizard
