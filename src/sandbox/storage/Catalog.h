// Changes to the stored catalogue that more than one statement needs: new objects, tables with
// their columns and partitions, the catalogue version that invalidates cached translations, and the
// sealing of database link passwords. Callers hold the write transaction.
#pragma once

#include "sandbox/storage/TableDef.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace sandbox {

class SqliteDb;

class Catalog {
public:
    explicit Catalog(SqliteDb &db) : m_db(db) {}

    qint64 addObject(const QString &owner, const QString &name, const QString &type,
                     const QString &subobject = QString(), const QString &temporary = QStringLiteral("N"),
                     const QString &status = QStringLiteral("VALID"));
    // Stores the definition and, for a permanent table, creates its SQLite table.
    void createTable(const TableDef &def);
    // Removes a table with its columns, partitions, constraints, indexes, grants and storage.
    void dropTable(const QString &owner, const QString &name, bool temporary = false);
    void insertRows(const QString &owner, const QString &table, const std::vector<std::vector<QVariant>> &rows);
    void bumpVersion();
    qint64 version();

    // The quoted SQLite name of the user table OWNER.NAME.
    static QString storageName(const QString &owner, const QString &name);
    // SQLite column type (affinity) for an Oracle data type.
    static QString storageType(const QString &dataType);
    // The CREATE TABLE text of a table's storage; temp tables are private to a connection.
    static QString storageDdl(const TableDef &def, bool temp);
    // Reads a table definition back from the catalogue (columns only).
    TableDef tableDef(const QString &owner, const QString &name);
    static QString now();

    // Database link passwords: sealed with the database's key (a file in its folder), never stored
    // or shown in clear.
    static QString seal(const QString &keyFile, const QString &secret);
    static QString unseal(const QString &keyFile, const QString &sealed);

private:
    SqliteDb &m_db;
};

} // namespace sandbox
