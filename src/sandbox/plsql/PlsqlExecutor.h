// Runs the tree of an anonymous PL/SQL block: first a check of the names it uses (compile errors
// ORA-06550 with PLS-00201 and friends, as Oracle reports them before running anything), then the
// statements, with variables in nested scopes, :binds read from and written to the caller's
// parameters, SQL sent through the host session and exception handlers. An unhandled error leaves
// as its ORA- text followed by "ORA-06512: at line N".
#pragma once

#include "db/Backend.h"
#include "sandbox/plsql/FilePackages.h"
#include "sandbox/plsql/PlsqlAst.h"
#include "sandbox/plsql/PlsqlValue.h"

#include <QHash>
#include <optional>
#include <QSet>

namespace sandbox {
class DataPumpPackage;
}

namespace sandbox::plsql {

// What the interpreter needs from the session it runs in.
class PlsqlHost {
public:
    virtual ~PlsqlHost() = default;
    // A query (SELECT/WITH) with binds carrying text, numbers or bytes.
    virtual std::unique_ptr<db::Cursor> hostQuery(const QString &sql, const db::BindList &binds) = 0;
    // Any other SQL statement (DML, DDL, Java sources, COMMIT).
    virtual void hostStatement(const QString &sql, const db::BindList &binds) = 0;
    // Parses and resolves a SQL statement without running it; throws its ORA- error.
    virtual void checkSql(const QString &sql) = 0;
    // The column names (upper case) of the local tables a SQL statement names; empty when unknown.
    virtual QStringList sqlColumns(const QString &sql) = 0;
    // True when NAME or OWNER.NAME is a stored procedure the session may call.
    virtual bool procedureExists(const QString &name) = 0;
    // True when NAME or OWNER.NAME is a stored function the session may call.
    virtual bool functionExists(const QString &name) = 0;
    // The formal parameter names (upper case, in order) of a stored procedure or function that exists.
    virtual QStringList procedureFormals(const QString &name) = 0;
    // Calls a stored procedure with its arguments (formal names, "" for positional ones). Errors
    // carry their own ORA-06512 lines for the procedure's frames.
    virtual void callProcedure(const QString &name, const QStringList &argNames, const std::vector<Value> &args) = 0;
    // Calls a stored function the same way; its value.
    virtual Value callFunction(const QString &name, const QStringList &argNames, const std::vector<Value> &args) = 0;
    // DBMS_FILE_TRANSFER.COPY_FILE, GET_FILE or PUT_FILE with its arguments in formal order.
    virtual void transferFile(const QString &procedure, const std::vector<Value> &args) = 0;
    // UTL_FILE and DBMS_LOB with the session's open files.
    virtual FilePackages &filePackages() = 0;
    // DBMS_DATAPUMP with the session's job handles.
    virtual DataPumpPackage &dataPump() = 0;
    // True when the session may execute the SYS package of that name.
    virtual bool packageGranted(const QString &package) = 0;
};

class PlsqlExecutor {
public:
    PlsqlExecutor(PlsqlHost &host, db::ParamList &params);

    // Checks and runs the block; out and in/out parameters receive their values.
    void run(const Block &block);

private:
    struct Variable {
        TypeSpec type;
        Value value;
        bool constant = false;
    };
    struct Scope {
        QHash<QString, Variable> vars;
        QSet<QString> exceptions;
    };
    // An error raised while running, with the line of the statement that raised it.
    struct Raised {
        int code = 0;    // ORA number; 6510 for a user-defined exception
        QString message; // the full text, which may already hold ORA-06512 lines
        QString name;    // user-defined exception name
        int line = 0;
    };
    struct ExitLoop {};
    struct ReturnFromBlock {};

    // The compile step.
    void checkBlock(const Block &block, std::vector<QSet<QString>> &scopes);
    void checkStatements(const std::vector<StmtPtr> &stmts, std::vector<QSet<QString>> &scopes);
    void checkStatement(const Stmt &st, std::vector<QSet<QString>> &scopes);
    void checkExpr(const Expr &e, const Stmt &st, const std::vector<QSet<QString>> &scopes);
    void checkTarget(const Expr &e, const Stmt &st, const std::vector<QSet<QString>> &scopes);
    void checkCall(const Stmt &st, const std::vector<QSet<QString>> &scopes);
    void checkArguments(const Expr &call, const Stmt &st);
    void checkStaticSql(const Stmt &st, const std::vector<QSet<QString>> &scopes);
    void checkException(const QString &name, Position pos, const std::vector<QSet<QString>> &scopes);
    [[noreturn]] void notDeclared(const QString &name, Position at, const Stmt &st);

    void runBlock(const Block &block);
    void runStatements(const std::vector<StmtPtr> &stmts);
    void runStatement(const Stmt &st);
    void runForLoop(const Stmt &st);
    [[noreturn]] void runRaise(const Stmt &st);
    void runCall(const Stmt &st, const Expr &call);
    void runSql(const Stmt &st);
    void runExecuteImmediate(const Stmt &st);
    void fetchInto(std::unique_ptr<db::Cursor> cursor, const std::vector<ExprPtr> &targets);

    Value eval(const Expr &e);
    Value evalName(const Expr &e);
    Value evalArith(const Expr &e);
    Value evalLogic(const Expr &e);      // AND, OR
    Value evalComparison(const Expr &e); // comparisons, BETWEEN, IN
    Value callFunction(const Expr &e);
    // A field of an object, or FIRST, LAST or COUNT of a collection.
    Value attribute(const Value &v, const QString &name);
    // An element, NEXT, PRIOR or EXISTS of a collection variable, or a type's constructor;
    // nothing when the call is neither.
    std::optional<Value> compositeCall(const Expr &e);
    // A UTL_FILE or DBMS_LOB routine; OUT arguments are assigned to their variables or binds.
    Value callPackage(const Expr &call);
    bool truth(const Expr &e); // NULL counts as false
    void assign(const Expr &target, const Value &v);
    void store(Variable &var, const Value &v);
    Variable *lookup(const QString &name);
    db::Param *bind(const QString &name);
    Value bindValue(const QString &name);

    [[noreturn]] void raise(const db::DbError &e, int line);
    bool handles(const Handler &h, const Raised &r) const;

    PlsqlHost &m_host;
    db::ParamList &m_params;
    std::vector<Scope> m_scopes;
    std::vector<Raised> m_handling; // errors whose handlers run, innermost last (SQLCODE, SQLERRM, RAISE;)
    int m_line = 0;                 // line of the statement running
    int m_loopDepth = 0;            // loops around the statement being checked
    // Column names of the tables of each static SQL statement: there a column wins over a variable.
    QHash<const SqlText *, QSet<QString>> m_sqlColumns;
};

} // namespace sandbox::plsql
