// A query with named text binds whose rows are walked to the end. Columns are read by name
// (case ignored) or by position, as text, integer or float. Once its session disconnects (or
// reconnects), every call that would reach the cursor fails with ORA-03114.
#pragma once

#include "db/Session.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class Query {
public:
    explicit Query(SessionPtr session, const QString &sql = QString());

    void setSql(const QString &sql); // clears binds and closes an open cursor
    const QString &sql() const { return m_sql; }
    void bind(const QString &name, const QString &value); // name with or without ':'; "" is NULL
    void bindNull(const QString &name);

    // Executes; the first row, if any, is current. Every bind of the text must have been set
    // (ORA-01008 otherwise); binds the text does not name are not sent.
    void open();
    void close(); // never fails, also after a disconnect
    bool isOpen() const { return m_cursor != nullptr; }
    bool eof() const; // true also when not open
    void next();      // no-op at the end

    int columnCount() const;
    QString columnName(int index) const;
    bool hasColumn(const QString &name) const;
    // The position of a column by name, case ignored; throws DbError when there is none. Reading
    // many rows by position saves the lookup per row.
    int indexOf(const QString &name) const;

    // Positions count from 0. A NULL reads as "" or 0; a text that is a number converts (ORA-01722
    // when it is none); integers are truncated. Reading without a current row throws DbError.
    bool isNull(int index) const;
    bool isNull(const QString &name) const;
    QString asString(int index) const;
    QString asString(const QString &name) const;
    qint64 asInteger(int index) const;
    qint64 asInteger(const QString &name) const;
    double asFloat(int index) const;
    double asFloat(const QString &name) const;

    // Convenience: opens, reads the first column of the first row as text ("" when no row), closes.
    static QString scalar(SessionPtr session, const QString &sql, const BindList &binds = {});

private:
    const QVariant &cell(int index) const;
    void checkSession() const;

    SessionPtr m_session;
    QString m_sql;
    BindList m_binds;
    std::unique_ptr<Cursor> m_cursor;
    QStringList m_columns;
    std::vector<QVariant> m_row;
    bool m_eof = true;
    quint64 m_generation = 0;
};

} // namespace db
