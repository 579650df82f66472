// Builds the statement tree from tokens. Grammar only: it resolves no names and runs nothing.
// Syntax errors are thrown as the ORA- errors Oracle gives for them (ORA-00900, ORA-00933, ...).
#pragma once

#include "sandbox/sql/SqlAst.h"
#include "sandbox/sql/SqlLexer.h"

namespace sandbox {

class SqlParser {
public:
    explicit SqlParser(const QString &text) : m_lex(text) {}

    ast::Statement parseStatement();
    // True when the text starts a PL/SQL block (BEGIN or DECLARE), comments skipped.
    static bool isPlSqlBlock(const QString &text);

private:
    ast::SelectPtr parseSelect();     // with a WITH clause
    ast::SelectPtr parseSelectBody(); // blocks, set operators and ORDER BY
    void parseQueryBlock(ast::QueryBlock &block);
    void parseHierarchy(ast::QueryBlock &block);
    void parseFromItem(ast::QueryBlock &block, const QString &join);
    void parseTableName(QString &schema, QString &name, QString &link, int *linkStart = nullptr,
                        int *linkEnd = nullptr);
    ast::ExprPtr parseExpr();
    ast::ExprPtr parseOr();
    ast::ExprPtr parseAnd();
    ast::ExprPtr parseNot();
    ast::ExprPtr parseComparison();
    ast::ExprPtr parseConcat();
    ast::ExprPtr parseAdditive();
    ast::ExprPtr parseMultiplicative();
    ast::ExprPtr parseUnary();
    ast::ExprPtr parsePrimary();
    ast::ExprPtr parseCase();

    ast::Statement parseCreate();
    ast::Statement parseGrant(bool revoke);
    ast::Statement parseInsert();
    ast::Statement parseUpdate();
    ast::Statement parseDelete();
    ast::Statement parseDrop();
    ast::Statement parseUser(ast::UserDdl::Action action);
    ast::Statement parseCreateSequence();
    void parseCreateJava(ast::Statement &st, bool orReplace);
    void parseCreateDirectory(ast::Statement &st, bool orReplace);
    void parseCreateDbLink(ast::Statement &st, bool isPublic);
    void parseCreateView(ast::Statement &st, bool orReplace);
    void parseCreateProcedure(ast::Statement &st, bool orReplace, bool function);
    void parseCreateTable(ast::Statement &st, bool temporary);
    void parseDataType(ColumnDef &c);
    ast::Statement parseAlterTable();
    void parseCreateIndex(ast::Statement &st, bool unique);
    bool parseOutOfLineKey(KeyDef &key); // false for a constraint the server does not hold
    QStringList parseColumnList();       // (a, b, ...)
    void skipConstraintRest();           // to the ',' or ')' that ends a table's item

    QString identifier(); // a name: word or quoted name; ORA-00904-style errors otherwise
    bool accept(const char *word);
    bool acceptSymbol(const char *symbol);
    void expect(const char *word);
    void expectSymbol(const char *symbol);
    void expectEnd();
    bool atName();
    QString headingOf(int start, int end) const;
    static bool isReserved(const QString &word);
    // One level deeper in the statement's tree; ORA-03001 past the limit (see SqlParser.cpp).
    void deeper(int levels = 1);

    SqlLexer m_lex;
    int m_nesting = 0; // levels of the tree above the rule being parsed
};

} // namespace sandbox
