// The tree of an anonymous PL/SQL block as the PL/SQL parser builds it: declarations, statements,
// exception handlers and expressions, each with its line and column. SQL statements inside the
// block stay as their token spans and are run through the SQL path. Plain data; no behaviour.
#pragma once

#include "sandbox/sql/SqlLexer.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace sandbox::plsql {

struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

struct Position {
    int line = 1;
    int column = 1;
};

struct Expr {
    enum class Kind {
        String,
        Number,
        Null,
        Boolean,
        Bind,
        Name,
        Call,
        Negate,
        Not,
        Arith,
        Concat,
        And,
        Or,
        Compare,
        IsNull,
        Like,
        Between,
        InList,
        Field
    };
    Kind kind = Kind::Null;
    QString text;         // literal, bind name, operator; Name/Call: the dotted name, upper case;
                          // Field: the field read from args[0]
    QStringList argNames; // Call: the formal name of each argument ("" when positional)
    std::vector<ExprPtr> args;
    bool negated = false;   // IS NOT NULL, NOT LIKE, NOT BETWEEN, NOT IN
    bool boolValue = false; // Boolean
    Position pos;
};

struct TypeSpec {
    enum class Base { Number, Integer, Varchar2, Clob, Blob, Bfile, Boolean, Raw, Date, FileType, Composite };
    Base base = Base::Number;
    int length = -1; // VARCHAR2(n) and RAW(n) in bytes; -1 when not bounded
    QString name;    // as written, for messages
};

struct Decl {
    QString name; // upper case
    TypeSpec type;
    ExprPtr init;
    bool constant = false;
    bool isException = false; // NAME EXCEPTION
    Position pos;
};

// A SQL statement inside a block: its tokens (from the verb to the token before ';'), and for
// SELECT ... INTO the INTO targets, whose tokens are not part of the text sent.
struct SqlText {
    std::vector<Token> tokens;
    std::vector<ExprPtr> into;
    QString source; // the block text, which the token offsets index
};

struct Handler {
    QStringList names; // upper case; "OTHERS" catches everything
    std::vector<StmtPtr> body;
};

struct Block {
    std::vector<Decl> decls;
    std::vector<StmtPtr> body;
    std::vector<Handler> handlers;
    Position pos;
};

struct Stmt {
    enum class Kind {
        Assign,
        Call,
        If,
        ForLoop,
        WhileLoop,
        Loop,
        Exit,
        Null,
        Raise,
        ExecuteImmediate,
        Sql,
        Block,
        Return
    };
    Kind kind = Kind::Null;
    Position pos;
    ExprPtr target;                             // Assign: the Name or Bind assigned
    ExprPtr expr;                               // Assign value; Call (a Call or Name expression); While/Exit condition;
                                                // ExecuteImmediate text
    std::vector<ExprPtr> conditions;            // If: one per IF/ELSIF branch
    std::vector<std::vector<StmtPtr>> branches; // If: one per condition, then ELSE when present
    QString loopVar;                            // ForLoop
    bool reverse = false;
    ExprPtr low, high;              // ForLoop bounds
    std::vector<StmtPtr> body;      // loops
    QString exceptionName;          // Raise (empty: re-raise)
    std::vector<ExprPtr> into;      // ExecuteImmediate INTO targets
    std::vector<ExprPtr> usingArgs; // ExecuteImmediate USING (in binds)
    std::unique_ptr<SqlText> sql;   // Sql
    std::unique_ptr<Block> block;   // Block
};

} // namespace sandbox::plsql
