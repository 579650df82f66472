// A write transaction on a sandbox SQLite connection: BEGIN IMMEDIATE on construction, COMMIT on
// commit(), ROLLBACK when left by an exception.
#pragma once

namespace sandbox {

class SqliteDb;

class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDb &db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;
    void commit();

private:
    SqliteDb &m_db;
    bool m_open = true;
};

} // namespace sandbox
