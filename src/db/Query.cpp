// Queries: binds, the row walk and column conversions over a backend cursor.
#include "db/Query.h"

#include "db/ClientErrors.h"
#include "db/DbError.h"
#include "db/SqlText.h"
#include "db/Trace.h"

#include <algorithm>

namespace db {

namespace {

QString withoutColon(const QString &name)
{
    return name.startsWith(u':') ? name.mid(1) : name;
}

bool nullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

[[noreturn]] void invalidNumber()
{
    throw DbError(QString::fromLatin1(errors::invalidNumber));
}

} // namespace

Query::Query(SessionPtr session, const QString &sql) : m_session(std::move(session)), m_sql(sql)
{}

void Query::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    m_binds.clear();
}

void Query::bind(const QString &name, const QString &value)
{
    const QString bare = withoutColon(name);
    const QVariant v = value.isEmpty() ? QVariant() : QVariant(value);
    for (Bind &b : m_binds) {
        if (b.name.compare(bare, Qt::CaseInsensitive) == 0) {
            b.value = v;
            return;
        }
    }
    m_binds.push_back(Bind{bare, v});
}

void Query::bindNull(const QString &name)
{
    bind(name, QString());
}

void Query::open()
{
    close();
    Connection &connection = m_session->connection();
    BindList binds;
    for (const QString &name : sqltext::bindNames(m_sql)) {
        auto it = std::find_if(m_binds.begin(), m_binds.end(),
                               [&](const Bind &b) { return b.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == m_binds.end())
            throw DbError(QString::fromLatin1(errors::notAllVariablesBound));
        binds.push_back(Bind{name, it->value});
    }
    trace::statement(m_sql);
    std::unique_ptr<Cursor> cursor = connection.query(m_sql, binds);
    m_columns = cursor->columns();
    m_generation = m_session->generation();
    m_cursor = std::move(cursor);
    m_eof = !m_cursor->fetch(m_row);
}

void Query::close()
{
    m_cursor.reset();
    m_columns.clear();
    m_row.clear();
    m_eof = true;
}

bool Query::eof() const
{
    checkSession();
    return m_eof;
}

void Query::next()
{
    checkSession();
    if (!m_cursor || m_eof)
        return;
    m_eof = !m_cursor->fetch(m_row);
}

int Query::columnCount() const
{
    checkSession();
    return int(m_columns.size());
}

QString Query::columnName(int index) const
{
    checkSession();
    if (index < 0 || index >= m_columns.size())
        throw DbError(QString::fromLatin1(errors::columnIndex).arg(index));
    return m_columns.at(index);
}

bool Query::hasColumn(const QString &name) const
{
    checkSession();
    return m_columns.contains(name, Qt::CaseInsensitive);
}

bool Query::isNull(int index) const
{
    return nullValue(cell(index));
}

bool Query::isNull(const QString &name) const
{
    return isNull(indexOf(name));
}

QString Query::asString(int index) const
{
    const QVariant &v = cell(index);
    if (nullValue(v))
        return QString();
    Param p; // shares the number-to-text rule of parameters
    p.value = v;
    return p.asString();
}

QString Query::asString(const QString &name) const
{
    return asString(indexOf(name));
}

qint64 Query::asInteger(int index) const
{
    const QVariant &v = cell(index);
    if (nullValue(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const QString text = v.toString().trimmed();
        const qint64 i = text.toLongLong(&ok);
        if (ok)
            return i;
        const double d = text.toDouble(&ok);
        if (!ok)
            invalidNumber();
        return static_cast<qint64>(d);
    }
    default: return static_cast<qint64>(v.toDouble());
    }
}

qint64 Query::asInteger(const QString &name) const
{
    return asInteger(indexOf(name));
}

double Query::asFloat(int index) const
{
    const QVariant &v = cell(index);
    if (nullValue(v))
        return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            invalidNumber();
        return d;
    }
    return v.toDouble();
}

double Query::asFloat(const QString &name) const
{
    return asFloat(indexOf(name));
}

QString Query::scalar(SessionPtr session, const QString &sql, const BindList &binds)
{
    Query q(std::move(session), sql);
    for (const Bind &b : binds)
        q.bind(b.name, b.value.toString());
    q.open();
    return q.eof() ? QString() : q.asString(0);
}

int Query::indexOf(const QString &name) const
{
    checkSession();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw DbError(QString::fromLatin1(errors::invalidColumnName).arg(name.toUpper()));
}

const QVariant &Query::cell(int index) const
{
    checkSession();
    if (!m_cursor || m_eof)
        throw DbError(QString::fromLatin1(errors::noCurrentRow));
    if (index < 0 || index >= int(m_row.size()))
        throw DbError(QString::fromLatin1(errors::columnIndex).arg(index));
    return m_row[index];
}

void Query::checkSession() const
{
    if (!m_session->isConnected() || (m_cursor && m_session->generation() != m_generation))
        throw DbError(QString::fromLatin1(errors::notConnected));
}

} // namespace db
