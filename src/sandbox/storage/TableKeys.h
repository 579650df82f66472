// Primary keys, unique keys and unique indexes of the sandbox's tables, held by SQLite: each has a
// unique index on the table's storage, so a row that repeats a key fails as SQLite writes it and
// SQLite undoes the statement that wrote it (as Oracle undoes a failed statement). The storage
// index is named after the key's owner and name, so a failure can name the key as Oracle does.
// Callers hold the write transaction.
#pragma once

#include "sandbox/storage/TableDef.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace sandbox {

class SqliteDb;

class TableKeys {
public:
    explicit TableKeys(SqliteDb &db) : m_db(db) {}

    // A name for a key its statement left unnamed: SYS_Cnnnnnn, new in the database.
    QString systemName();
    // Adds a key to a table: the constraint, its columns and (unless an index on those columns is
    // there) its unique index of the key's name, checking the rows already there. Oracle's errors:
    // ORA-00904, 02260, 02261, 02264, 00955; ORA-01449 for nulls in a primary key, ORA-02437 and
    // ORA-02299 for rows that repeat the key.
    void addKey(const QString &owner, const QString &table, const KeyDef &key, const QString &tablespace);
    // CREATE [UNIQUE] INDEX: ORA-00904, 00955, 01408 (those columns are indexed), 01452.
    void addIndex(const QString &owner, const QString &name, const QString &tableOwner, const QString &table,
                  const QStringList &columns, bool unique, const QString &tablespace);
    // Makes the storage hold the table's enabled keys and unique indexes whose columns the
    // catalogue knows (those it does not hold yet). Returns "OWNER.NAME" of the first key the rows
    // already there break (that key stays unenforced), empty when all hold.
    QString enforce(const QString &owner, const QString &table);
    // Runs a statement on a table with the storage indexes of its keys dropped, then makes them
    // again: when the rows repeat a key then, the statement is undone and ORA-00001 names the key.
    // storageTable: the table's SQLite name, unquoted.
    void runWithKeysAside(const QString &storageTable, const std::function<void()> &statement);
    // "OWNER.NAME" of the key a SQLite uniqueness failure is about; empty for any other message.
    QString violated(const QString &sqliteMessage);

    // The SQLite name of the storage index of key or index OWNER.NAME, quoted.
    static QString storageIndexName(const QString &owner, const QString &name);

private:
    // Creates the storage index; false when the rows already there repeat the key.
    bool createStorageIndex(const QString &owner, const QString &name, const QString &tableOwner, const QString &table,
                            const QStringList &columns, bool unique);
    QStringList indexColumns(const QString &owner, const QString &name);
    QStringList constraintColumns(const QString &owner, const QString &name);
    void checkColumns(const QString &owner, const QString &table, const QStringList &columns);
    bool objectNameUsed(const QString &owner, const QString &name);
    void storeIndex(const QString &owner, const QString &name, const QString &tableOwner, const QString &table,
                    const QStringList &columns, bool unique, const QString &tablespace);

    SqliteDb &m_db;
};

} // namespace sandbox
