// Cuts Oracle SQL text into tokens on demand. It only recognises words, quoted names, literals,
// binds and operators; it knows no grammar. Being lazy, it lets the parser stop before text that
// is not SQL (the body of a Java source) and take it verbatim from a position.
#pragma once

#include <QString>
#include <deque>

namespace sandbox {

struct Token {
    enum Kind { End, Word, QuotedName, String, Number, Bind, Symbol };
    Kind kind = End;
    QString text;  // Word: upper-cased; QuotedName/String: the content; Bind: name; Symbol: the operator
    int start = 0; // offset of the token in the statement text
    int end = 0;   // offset after it

    bool is(const char *word) const { return kind == Word && text == QLatin1String(word); }
    bool isSymbol(const char *symbol) const { return kind == Symbol && text == QLatin1String(symbol); }
};

class SqlLexer {
public:
    // plsql: ';' is a symbol (it ends PL/SQL statements) instead of an invalid character.
    explicit SqlLexer(const QString &text, bool plsql = false) : m_text(text), m_plsql(plsql) {}

    // The token k places ahead (0 = current); throws DbError (ORA-00911, ORA-01756, ...) on text
    // that cannot be a token.
    const Token &peek(int k = 0);
    Token take();
    const QString &text() const { return m_text; }

private:
    Token scan();

    QString m_text;
    bool m_plsql = false;
    int m_pos = 0;
    std::deque<Token> m_ahead; // a deque keeps references from peek() valid while more is read
};

} // namespace sandbox
