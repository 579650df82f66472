// Runs the statements that change the catalogue: CREATE DIRECTORY, CREATE [PUBLIC] DATABASE LINK,
// CREATE [GLOBAL TEMPORARY] TABLE with its keys, ALTER TABLE ... ADD of a key, CREATE [UNIQUE]
// INDEX, Java sources and Java call specs, GRANT, REVOKE, DROP and CREATE/ALTER/DROP USER,
// sequences and views, with
// Oracle's privilege checks and errors. Each statement is one write transaction.
#pragma once

#include "sandbox/sql/SqlAst.h"
#include "sandbox/storage/Catalog.h"

namespace sandbox {

struct SessionContext;
class SqliteDb;

class DdlExecutor {
public:
    explicit DdlExecutor(SessionContext &ctx);
    void run(ast::Statement &st);

private:
    void createDirectory(const ast::CreateDirectory &d);
    void createDbLink(const ast::CreateDbLink &l);
    void createTable(TableDef def);
    void alterTable(const ast::AlterTable &a);
    void createIndex(const ast::CreateIndex &i);
    QString tableTablespace(const QString &owner, const QString &table); // ORA-00942 when not there
    void requireTableAccess(const QString &owner, const QString &table, const QString &privilege);
    void createJava(const ast::CreateJava &j);
    void createProcedure(const ast::CreateProcedure &p);
    void grantSystem(const ast::Grant &g);
    void grantObject(const ast::Grant &g);
    void drop(const ast::Drop &d);
    void user(const ast::UserDdl &u);
    void createSequence(const ast::CreateSequence &q);
    void createView(const ast::CreateView &v);
    void checkTablespace(const QString &name);

    void requirePrivilege(const QString &privilege);
    void requireGrantee(const QString &grantee);
    bool nameUsed(const QString &owner, const QString &name, const QString &exceptType = QString());
    void storeSource(const QString &owner, const QString &name, const QString &type, const QString &text);
    void dropObject(const QString &owner, const QString &name, const QString &type);

    SessionContext &m_ctx;
    SqliteDb &m_db;
    Catalog m_cat;
};

} // namespace sandbox
