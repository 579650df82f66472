// Builds the tree of an anonymous PL/SQL block from the SQL lexer's tokens. Grammar only: names
// are checked by the executor before it runs anything. Syntax errors are thrown as Oracle reports
// them: ORA-06550 with the line and column, then the PLS-00103 message.
#pragma once

#include <vector>

#include "sandbox/plsql/PlsqlAst.h"
#include "sandbox/sql/SqlLexer.h"

#include "db/DbError.h"

namespace sandbox::plsql {

class PlsqlParser {
public:
    explicit PlsqlParser(const QString &text);

    // The whole text as one block: [DECLARE ...] BEGIN ... END; with nothing after it.
    std::unique_ptr<Block> parse();

    // Line and column (both from 1) of an offset in text.
    static Position positionOf(const QString &text, int offset);
    // "ORA-06550: line L, column C:\n" + message, as one compile error.
    static db::DbError compileError(Position pos, const QString &message);

private:
    std::unique_ptr<Block> parseBlock(bool sawDeclare);
    void parseDeclarations(Block &block);
    TypeSpec parseType();
    std::vector<StmtPtr> parseStatements(std::initializer_list<const char *> enders);
    StmtPtr parseStatement();
    StmtPtr parseIf();
    StmtPtr parseSql();
    void parseCallArgs(Expr &call);
    ExprPtr parseTarget();

    ExprPtr parseExpr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseAdditive();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePrimary();

    const Token &peek(int k = 0);
    Token take();
    bool accept(const char *word);
    bool acceptSymbol(const char *symbol);
    void expect(const char *word, const QString &expecting = QString());
    void expectSymbol(const char *symbol, const QString &expecting = QString());
    QString identifier();
    Position here();
    Position at(const Token &t) const;
    [[noreturn]] void unexpected(const QString &expecting);
    ExprPtr make(Expr::Kind kind, const Token &at, const QString &text = QString());
    // One level deeper in the block's tree; PLS-00123 past the limit (see PlsqlParser.cpp).
    void deeper(int levels = 1);

    QString m_text;
    SqlLexer m_lex;
    int m_nesting = 0;             // levels of the tree above the rule being parsed
    std::vector<int> m_lineStarts; // offset of the first character of each line
};

} // namespace sandbox::plsql
