// The tree the parser builds: queries (blocks joined by set operators, with their expressions) and
// the other statements the sandbox understands. Plain data; no behaviour.
#pragma once

#include "sandbox/storage/TableDef.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace sandbox::ast {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using SelectPtr = std::unique_ptr<Select>;

struct Expr {
    enum class Kind {
        String,
        Number,
        Null,
        Bind,
        Column,
        Star,
        Function,
        Negate,
        Binary,
        Concat,
        And,
        Or,
        Not,
        Compare,
        IsNull,
        Like,
        Between,
        InList,
        InSelect,
        Exists,
        ScalarSelect,
        Case,
        Pseudo
    };
    Kind kind = Kind::Null;
    QString text;      // literal, bind name, operator, function or pseudo-column name
    QStringList names; // Column: qualifier parts and the name, as resolved for case
    std::vector<ExprPtr> args;
    SelectPtr select;
    bool negated = false;  // NOT IN, NOT LIKE, NOT BETWEEN, IS NOT NULL, NOT EXISTS
    bool distinct = false; // COUNT(DISTINCT x)
    bool hasElse = false;  // CASE ... ELSE
    bool simpleCase = false;
};

struct SelectItem {
    ExprPtr expr;          // null for '*' and 'q.*'
    QString starQualifier; // "Q" for q.*, empty for *
    QString alias;
    QString heading; // the column name Oracle reports
};

struct TableRef {
    QString schema;
    QString name;
    QString link;
    int linkStart = -1; // text span of "@link", so a remote query can be sent without it
    int linkEnd = -1;
    QString alias;
    SelectPtr subquery;
    QString join; // empty for the first table or a comma; "JOIN", "LEFT JOIN", ...
    ExprPtr on;
};

struct QueryBlock {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    ExprPtr startWith; // the hierarchical clause: START WITH, CONNECT BY [NOCYCLE]
    ExprPtr connectBy;
    bool noCycle = false;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    int nulls = 0; // 0 default, 1 first, 2 last
};

struct Select {
    std::vector<std::pair<QString, SelectPtr>> with; // WITH name AS (query), in order
    std::vector<QueryBlock> blocks;
    QStringList setOps; // between blocks: "UNION", "UNION ALL", "MINUS", "INTERSECT"
    std::vector<OrderItem> orderBy;
};

struct Grant {
    bool revoke = false;
    QStringList privileges; // system privileges, roles or object privileges ("ALL")
    QString objectOwner;    // empty for system privileges and roles
    QString objectName;
    bool onDirectory = false;
    QStringList grantees;
    bool withOption = false; // WITH ADMIN / GRANT OPTION
};

struct CreateDirectory {
    bool orReplace = false;
    QString name;
    QString path;
};

struct CreateDbLink {
    bool isPublic = false;
    QString name;
    QString user; // empty for CURRENT_USER
    QString password;
    QString host;
};

struct CreateJava {
    bool orReplace = false;
    QString owner;
    QString name;
    QString sourceText;
};

// CREATE PROCEDURE, or CREATE FUNCTION with its RETURN type.
struct CreateProcedure {
    bool orReplace = false;
    bool function = false;
    QString returnType;   // a function's: "DATE", "VARCHAR2" ...
    QString owner;
    QString name;
    QString parameters;   // text between the parentheses
    QString language;     // "JAVA"
    QString externalName; // NAME '...'
    QString sourceText;   // the whole statement after CREATE [OR REPLACE]
};

struct Insert {
    QString owner;
    QString table;
    QString link;
    QStringList columns;
    std::vector<ExprPtr> values;
    SelectPtr select;
};

struct Update {
    TableRef table;
    QStringList columns;
    std::vector<ExprPtr> values;
    ExprPtr where;
};

struct Delete {
    TableRef table;
    ExprPtr where;
};

struct Drop {
    QString objectType; // TABLE, DIRECTORY, DATABASE LINK, PUBLIC DATABASE LINK, PROCEDURE, JAVA SOURCE, SEQUENCE, VIEW
    QString owner;
    QString name;
};

struct CreateView {
    bool orReplace = false;
    QString owner;
    QString name;
    QStringList columns; // optional column names
    QString queryText;   // the query as written
    SelectPtr query;
};

struct CreateSequence {
    QString owner;
    QString name;
    qint64 start = 1;
    qint64 increment = 1;
    QString minValue = QStringLiteral("1");
    QString maxValue = QStringLiteral("9999999999999999999999999999");
    bool cycle = false;
    qint64 cache = 20;
};

// ALTER TABLE ... ADD [CONSTRAINT name] PRIMARY KEY | UNIQUE (columns).
struct AlterTable {
    QString owner;
    QString table;
    KeyDef key;
};

struct CreateIndex {
    bool unique = false;
    QString owner;
    QString name;
    QString tableOwner;
    QString table;
    QStringList columns;
    QString tablespace;
};

struct UserDdl {
    enum class Action { Create, Alter, Drop };
    Action action = Action::Create;
    QString name;
    QString password; // empty when not given
    QString defaultTablespace;
    QString temporaryTablespace;
    std::vector<std::pair<QString, qint64>> quotas; // tablespace, bytes (-1 unlimited)
    int lock = -1;                                  // -1 unchanged, 0 ACCOUNT UNLOCK, 1 ACCOUNT LOCK
    bool cascade = false;
};

struct Statement {
    enum class Kind {
        Select,
        Grant,
        CreateDirectory,
        CreateDbLink,
        CreateTable,
        CreateJava,
        CreateProcedure,
        Insert,
        Update,
        Delete,
        Drop,
        PlSqlBlock,
        Transaction,
        User,
        CreateSequence,
        CreateView,
        AlterTable,
        CreateIndex
    };
    Kind kind = Kind::Select;
    SelectPtr select;
    Grant grant;
    CreateDirectory directory;
    CreateDbLink link;
    TableDef table;
    CreateJava java;
    CreateProcedure procedure;
    Insert insert;
    std::unique_ptr<Update> update;
    std::unique_ptr<Delete> del;
    Drop drop;
    UserDdl user;
    CreateSequence sequence;
    CreateView view;
    AlterTable alter;
    CreateIndex index;
};

} // namespace sandbox::ast
