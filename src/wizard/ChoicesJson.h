// The reading and writing that the wizards' JSON forms share: a strict reader of one JSON object that
// names the path of every key it refuses, the document's header ("kind" and "format"), the selection
// lists and the filter pages.
#pragma once

#include "wizard/Filters.h"
#include "wizard/SessionFacts.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

namespace wizard {

// A key a reader refused; each wizard turns it into its own ChoicesError.
class JsonFieldError {
public:
    explicit JsonFieldError(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// How a local date and time is written: "2026-12-13T08:15:30".
inline const QString jsonTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Reads one JSON object, refusing keys it was not asked for. Errors name the key's path.
class ObjectReader {
public:
    ObjectReader(const QJsonObject &object, QString path) : m_object(object), m_path(std::move(path)) {}

    // Refuses every key that no read asked for.
    void finish() const;
    bool has(const QString &key);
    const QJsonObject &json() const { return m_object; }
    [[noreturn]] void fail(const QString &key, const QString &problem) const;
    QString pathOf(const QString &key) const;

    void text(const QString &key, QString &out);
    // A text that must be one of the list's values (or empty when that is allowed).
    void choice(const QString &key, QString &out, const QStringList &values, bool emptyAllowed = false);
    void flag(const QString &key, bool &out);
    // A whole number from low to high.
    void number(const QString &key, qint64 &out, qint64 low, qint64 high);
    void number(const QString &key, int &out, int low, int high);
    void list(const QString &key, QStringList &out);
    // A list whose every item must be one of the values; `what` names such a value ("a content type").
    void listOf(const QString &key, QStringList &out, const QStringList &values, const QString &what);
    // A local date and time in jsonTimeFormat; an empty text keeps `out`.
    void time(const QString &key, QDateTime &out);
    // The object under the key, for a nested reader; an empty object when the key is missing.
    QJsonObject object(const QString &key);
    QJsonArray array(const QString &key);

private:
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
            throw JsonFieldError(path + QStringLiteral(": must be an object"));
        ObjectReader row(array.at(i).toObject(), path);
        T value;
        read(row, value);
        row.finish();
        rows << value;
    }
    return rows;
}

// The JSON object of a document; refuses malformed JSON and a document that is not an object.
QJsonObject parseDocument(const QByteArray &json);
// Checks the document's header: "kind" must be `kind` ("export" or "import"), "format" a whole number
// from 1 to `format`, the newest this version reads.
void readHeader(ObjectReader &r, const QString &kind, int format);

void readSelection(ObjectReader &r, SelectionList &list);
QJsonObject selectionJson(const SelectionList &list);

QJsonObject metadataFiltersJson(const MetadataFilters &filters);
void readMetadataFilters(ObjectReader &r, MetadataFilters &filters);
QJsonObject dataFiltersJson(const DataFilters &filters);
void readDataFilters(ObjectReader &r, DataFilters &filters);

} // namespace wizard
