// Recursive-descent parser of anonymous PL/SQL blocks.
#include "sandbox/plsql/PlsqlParser.h"

#include "sandbox/sql/Nesting.h"

#include <algorithm>

#include "sandbox/plsql/PlsqlErrors.h"
#include "sandbox/plsql/PlsqlTypes.h"

#include <QSet>

namespace sandbox::plsql {

namespace {

// This is the expectation list used in PLS-00103 messages when a statement should start. Its
// three-space indents and line breaks are part of the message text.
const QString statementStart = QStringLiteral("   ( begin case declare exit for goto if loop mod null pragma\n"
                                              "   raise return select update while with <an identifier>\n"
                                              "   <a double-quoted delimited-identifier> <a bind variable> <<\n"
                                              "   continue close current delete fetch lock insert open rollback\n"
                                              "   savepoint set sql execute commit forall merge pipe purge");

// This list is reported by parsePrimary when the current token cannot start an expression.
const QString expressionStart =
    QStringLiteral("   ( - + case mod new not null <an identifier>\n"
                   "   <a double-quoted delimited-identifier> <a bind variable>\n"
                   "   continue avg count current exists max min prior sql stddev\n"
                   "   sum variance execute forall merge time timestamp interval\n"
                   "   date <a string literal with character set specification>\n"
                   "   <a number> <a single-quoted SQL string> pipe\n"
                   "   <an alternatively-quoted string literal with character set specification>\n"
                   "   <an alternatively-quoted SQL string>");

// Renders a token for error messages. End of input becomes "end-of-file", strings regain their
// quotes and binds regain their colon.
QString symbolOf(const Token &t)
{
    switch (t.kind) {
    case Token::End: return QStringLiteral("end-of-file");
    case Token::String: return QStringLiteral("'%1'").arg(t.text);
    case Token::Bind: return QLatin1Char(':') + t.text;
    default: return t.text;
    }
}

using nesting::maxNesting;
using nesting::ruleLevels;
using NestingScope = nesting::Scope;

} // namespace

// Adds levels to m_nesting and throws PLS-00123 at the current token once the count passes
// maxNesting. Each caller first opens a NestingScope on m_nesting.
void PlsqlParser::deeper(int levels)
{
    m_nesting += levels;
    if (m_nesting > maxNesting)
        throw compileError(here(), errors::plsLine(123));
}

// Records the offset at which each line starts, beginning with 0, so that at() can binary-search
// it. For example, "a\nbc" gives {0, 2}.
PlsqlParser::PlsqlParser(const QString &text) : m_text(text), m_lex(text, true)
{
    m_lineStarts.push_back(0);
    for (int i = 0; i < int(text.size()); ++i)
        if (text.at(i) == QLatin1Char('\n'))
            m_lineStarts.push_back(i + 1);
}

// Used when only an offset is known, as after a lexer failure. It counts newlines up to the
// offset, and offsets past the end are clamped to the text length.
Position PlsqlParser::positionOf(const QString &text, int offset)
{
    Position p;
    const int end = qMin(offset, int(text.size()));
    for (int i = 0; i < end; ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

db::DbError PlsqlParser::compileError(Position pos, const QString &message)
{
    return errors::compileError(pos.line, pos.column, message);
}

// The lexer throws for a character that starts no token. This turns that into PLS-00103, naming
// the first non-blank character after the end of token k-1, or from offset 0 when k is 0.
const Token &PlsqlParser::peek(int k)
{
    try {
        return m_lex.peek(k);
    } catch (const db::DbError &) {
        // A character that starts no token: report it where the lexer stopped.
        int offset = 0;
        for (int i = 0; i < k; ++i)
            offset = m_lex.peek(i).end;
        throw compileError(positionOf(m_text, offset),
                           errors::plsLine(103, m_text.mid(offset).trimmed().left(1), statementStart));
    }
}

// Peeking first routes a lexing failure through peek's translation rather than letting the lexer's
// own error escape.
Token PlsqlParser::take()
{
    peek();
    return m_lex.take();
}

Position PlsqlParser::at(const Token &t) const
{
    const int offset = qMin(t.start, int(m_text.size()));
    const auto line = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset) - 1;
    Position p;
    p.line = int(line - m_lineStarts.begin()) + 1;
    p.column = offset - *line + 1;
    return p;
}

Position PlsqlParser::here()
{
    return at(peek());
}

// Always throws. identifier, parseStatement and parsePrimary end with a call to it instead of
// returning a value.
void PlsqlParser::unexpected(const QString &expecting)
{
    const Token &t = peek();
    throw compileError(at(t), errors::plsLine(103, symbolOf(t), expecting));
}

bool PlsqlParser::accept(const char *word)
{
    if (peek().is(word)) {
        take();
        return true;
    }
    return false;
}

bool PlsqlParser::acceptSymbol(const char *symbol)
{
    if (peek().isSymbol(symbol)) {
        take();
        return true;
    }
    return false;
}

// With no list given, the expectation is the word in lower case after three spaces, such as "
// then".
void PlsqlParser::expect(const char *word, const QString &expecting)
{
    if (!accept(word))
        unexpected(expecting.isEmpty() ? QStringLiteral("   ") + QString::fromLatin1(word).toLower() : expecting);
}

void PlsqlParser::expectSymbol(const char *symbol, const QString &expecting)
{
    if (acceptSymbol(symbol))
        return;
    const QString list = expecting.isEmpty() ? QStringLiteral("   ") + QString::fromLatin1(symbol) : expecting;
    const Token &t = peek();
    // A missing ';' before a word also adds the semicolonSubstituted note, naming that word.
    if (QLatin1String(symbol) == QLatin1String(";") && t.kind == Token::Word) {
        // Oracle reports the ';' it would put in to carry on.
        throw compileError(at(t), errors::plsLine(103, symbolOf(t), list) + errors::semicolonSubstituted(symbolOf(t)));
    }
    unexpected(list);
}

// Returns the text of a word or quoted name and consumes it. Any other token throws.
QString PlsqlParser::identifier()
{
    const Token &t = peek();
    if (t.kind == Token::Word || t.kind == Token::QuotedName)
        return take().text;
    unexpected(QStringLiteral("   <an identifier> <a double-quoted delimited-identifier>"));
}

ExprPtr PlsqlParser::make(Expr::Kind kind, const Token &t, const QString &text)
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->text = text;
    e->pos = at(t);
    return e;
}

// Input must begin with DECLARE or BEGIN, and the one block must use up all tokens. Anything left
// over is reported as an expected end-of-file.
std::unique_ptr<Block> PlsqlParser::parse()
{
    std::unique_ptr<Block> block;
    if (accept("DECLARE"))
        block = parseBlock(true);
    else if (peek().is("BEGIN"))
        block = parseBlock(false);
    else
        unexpected(QStringLiteral("   begin declare"));
    if (peek().kind != Token::End)
        unexpected(QStringLiteral("   end-of-file"));
    return block;
}

// sawDeclare means the caller already consumed DECLARE. The body needs at least one statement.
// EXCEPTION must be followed by at least one WHEN, and each handler needs at least one statement.
std::unique_ptr<Block> PlsqlParser::parseBlock(bool sawDeclare)
{
    auto block = std::make_unique<Block>();
    block->pos = here();
    if (sawDeclare)
        parseDeclarations(*block);
    expect("BEGIN", QStringLiteral("   begin function pragma procedure subtype type <an identifier>\n"
                                   "   <a double-quoted delimited-identifier> current cursor delete\n"
                                   "   exists prior"));
    block->body = parseStatements({"EXCEPTION", "END"});
    if (block->body.empty())
        unexpected(statementStart);
    if (accept("EXCEPTION")) {
        if (!peek().is("WHEN"))
            unexpected(QStringLiteral("   pragma when"));
        while (accept("WHEN")) {
            Handler h;
            do {
                // "WHEN A OR B THEN" collects A and B in order, so one handler can cover several
                // exception names.
                h.names << identifier();
            } while (accept("OR"));
            expect("THEN", QStringLiteral("   or then"));
            h.body = parseStatements({"WHEN", "END"});
            if (h.body.empty())
                unexpected(statementStart);
            block->handlers.push_back(std::move(h));
        }
    }
    expect("END", QStringLiteral("   end"));
    // A word after END, other than IF or LOOP, is skipped as a label without being compared with
    // any opening label. IF or LOOP stay in place and then fail the ';' check.
    if (peek().kind == Token::Word && !peek().is("IF") && !peek().is("LOOP"))
        take(); // the block's label
    expectSymbol(";", QStringLiteral("   ;"));
    return block;
}

void PlsqlParser::parseDeclarations(Block &block)
{
    // Declarations run until BEGIN. End of input here is an error rather than a silent stop.
    while (!peek().is("BEGIN")) {
        if (peek().kind == Token::End)
            unexpected(QStringLiteral("   begin function pragma procedure subtype type <an identifier>"));
        Decl d;
        d.pos = here();
        if (accept("PRAGMA")) {
            // PRAGMA EXCEPTION_INIT(name, code) and the other pragmas: nothing to run.
            while (!peek().isSymbol(";") && peek().kind != Token::End)
                take();
            expectSymbol(";");
            continue;
        }
        d.name = identifier();
        if (accept("EXCEPTION")) {
            d.isException = true;
        } else {
            d.constant = accept("CONSTANT");
            d.type = parseType();
            // NOT NULL is accepted but not recorded in the Decl.
            if (accept("NOT"))
                expect("NULL");
            // An initializer can follow ":=" or DEFAULT. A CONSTANT without one is rejected.
            if (acceptSymbol(":=") || accept("DEFAULT"))
                d.init = parseExpr();
            else if (d.constant)
                unexpected(QStringLiteral("   := . ( @ % ; not null range default character"));
        }
        expectSymbol(";", QStringLiteral("   := . ( @ % ; not null range default character"));
        block.decls.push_back(std::move(d));
    }
}

TypeSpec PlsqlParser::parseType()
{
    TypeSpec t;
    const Token first = peek();
    // Dotted parts are joined with '.', so UTL_FILE.FILE_TYPE and package-qualified composite
    // names arrive here as one string.
    QString name = identifier();
    while (acceptSymbol("."))
        name += QLatin1Char('.') + identifier();
    t.name = name;
    // Parses "(n [, m] [BYTE|CHAR])" and puts n into length. The token after a comma is consumed
    // without a check. When required is true, a missing "(" is an error.
    auto bounded = [&](bool required) {
        if (!acceptSymbol("(")) {
            if (required)
                unexpected(QStringLiteral("   ("));
            return;
        }
        const Token n = take();
        if (n.kind != Token::Number)
            throw compileError(at(n), errors::plsLine(103, symbolOf(n), QStringLiteral("\n   <an integer>")));
        t.length = n.text.toInt();
        if (acceptSymbol(","))
            take();
        accept("BYTE") || accept("CHAR");
        expectSymbol(")");
    };
    using B = TypeSpec::Base;
    if (name == QLatin1String("NUMBER") || name == QLatin1String("FLOAT") || name == QLatin1String("DECIMAL")
        || name == QLatin1String("BINARY_DOUBLE")) {
        t.base = B::Number;
        bounded(false);
        // Numeric precision is parsed but discarded. For example, NUMBER(10,2) ends with length
        // -1.
        t.length = -1;
    } else if (name == QLatin1String("INTEGER") || name == QLatin1String("PLS_INTEGER")
               || name == QLatin1String("BINARY_INTEGER") || name == QLatin1String("NATURAL")
               || name == QLatin1String("POSITIVE") || name == QLatin1String("INT")) {
        t.base = B::Integer;
    } else if (name == QLatin1String("VARCHAR2") || name == QLatin1String("VARCHAR") || name == QLatin1String("CHAR")
               || name == QLatin1String("NVARCHAR2")) {
        t.base = B::Varchar2;
        // CHAR may omit its length, which then defaults to 1. VARCHAR2, VARCHAR and NVARCHAR2 must
        // give one.
        bounded(name != QLatin1String("CHAR"));
        if (name == QLatin1String("CHAR") && t.length < 0)
            t.length = 1;
    } else if (name == QLatin1String("RAW")) {
        t.base = B::Raw;
        bounded(true);
    } else if (name == QLatin1String("CLOB") || name == QLatin1String("LONG") || name == QLatin1String("NCLOB")) {
        t.base = B::Clob;
    } else if (name == QLatin1String("BLOB") || name == QLatin1String("LONG RAW")) {
        t.base = B::Blob;
    } else if (name == QLatin1String("BFILE")) {
        t.base = B::Bfile;
    } else if (name == QLatin1String("BOOLEAN")) {
        t.base = B::Boolean;
    } else if (name == QLatin1String("DATE")) {
        t.base = B::Date;
    } else if (name == QLatin1String("UTL_FILE.FILE_TYPE")) {
        t.base = B::FileType;
    } else if (PlsqlTypes::find(name)) {
        t.base = B::Composite;
    } else {
        throw compileError(at(first), errors::plsLine(201, name));
    }
    return t;
}

// Stops, without consuming, at end of input or at any of the ender words, and the caller then
// checks which one came. Each statement list adds ruleLevels to the nesting count.
std::vector<StmtPtr> PlsqlParser::parseStatements(std::initializer_list<const char *> enders)
{
    NestingScope scope(m_nesting);
    deeper(ruleLevels);
    std::vector<StmtPtr> out;
    for (;;) {
        const Token &t = peek();
        if (t.kind == Token::End)
            break;
        bool ends = false;
        for (const char *e : enders)
            ends = ends || t.is(e);
        if (ends)
            break;
        out.push_back(parseStatement());
    }
    return out;
}

StmtPtr PlsqlParser::parseStatement()
{
    // Any number of <<label>> prefixes are skipped, and none is recorded.
    while (peek().isSymbol("<") && peek(1).isSymbol("<")) {
        // <<label>>
        take();
        take();
        identifier();
        expectSymbol(">");
        expectSymbol(">");
    }
    auto st = std::make_unique<Stmt>();
    const Token first = peek();
    st->pos = at(first);
    if (first.is("BEGIN") || first.is("DECLARE")) {
        st->kind = Stmt::Kind::Block;
        const bool declare = accept("DECLARE");
        st->block = parseBlock(declare);
        return st;
    }
    if (first.is("IF"))
        return parseIf();
    if (first.is("FOR")) {
        take();
        st->kind = Stmt::Kind::ForLoop;
        st->loopVar = identifier();
        expect("IN");
        st->reverse = accept("REVERSE");
        // FOR bounds are additive expressions, so a comparison or logical operator is not accepted
        // as a bound.
        st->low = parseAdditive();
        expectSymbol("..", QStringLiteral("   * & - + / at mod remainder rem .. || multiset"));
        st->high = parseAdditive();
        expect("LOOP");
        st->body = parseStatements({"END"});
        expect("END");
        expect("LOOP");
        expectSymbol(";");
        return st;
    }
    if (first.is("WHILE") || first.is("LOOP")) {
        take();
        if (first.is("WHILE")) {
            st->kind = Stmt::Kind::WhileLoop;
            st->expr = parseExpr();
            expect("LOOP");
        } else {
            st->kind = Stmt::Kind::Loop;
        }
        st->body = parseStatements({"END"});
        expect("END");
        expect("LOOP");
        expectSymbol(";");
        return st;
    }
    // EXIT takes an optional WHEN condition but no label.
    if (first.is("EXIT")) {
        take();
        st->kind = Stmt::Kind::Exit;
        if (accept("WHEN"))
            st->expr = parseExpr();
        expectSymbol(";");
        return st;
    }
    if (first.is("NULL")) {
        take();
        st->kind = Stmt::Kind::Null;
        expectSymbol(";");
        return st;
    }
    if (first.is("RETURN")) {
        take();
        st->kind = Stmt::Kind::Return;
        expectSymbol(";");
        return st;
    }
    if (first.is("RAISE")) {
        take();
        st->kind = Stmt::Kind::Raise;
        // RAISE with no name re-raises. A dotted name such as UTL_FILE.INVALID_PATH is joined to
        // match the keys used by findPredefined.
        if (!peek().isSymbol(";")) {
            st->exceptionName = identifier();
            while (acceptSymbol("."))
                st->exceptionName += QLatin1Char('.') + identifier();
        }
        expectSymbol(";");
        return st;
    }
    // EXECUTE starts a statement only when IMMEDIATE follows it. In USING, an IN mode word is
    // accepted and dropped.
    if (first.is("EXECUTE") && peek(1).is("IMMEDIATE")) {
        take();
        take();
        st->kind = Stmt::Kind::ExecuteImmediate;
        st->expr = parseExpr();
        if (accept("INTO")) {
            do {
                st->into.push_back(parseTarget());
            } while (acceptSymbol(","));
        }
        if (accept("USING")) {
            do {
                accept("IN");
                st->usingArgs.push_back(parseExpr());
            } while (acceptSymbol(","));
        }
        expectSymbol(";");
        return st;
    }
    // Statements starting with these words are not parsed here. parseSql copies their tokens as
    // they are.
    static const QSet<QString> sqlVerbs = {
        QStringLiteral("SELECT"), QStringLiteral("INSERT"),    QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"), QStringLiteral("COMMIT"),    QStringLiteral("ROLLBACK"),
        QStringLiteral("WITH"),   QStringLiteral("SAVEPOINT"), QStringLiteral("LOCK")};
    if (first.kind == Token::Word && sqlVerbs.contains(first.text))
        return parseSql();
    // A statement starting with a name or bind is parsed as a target first, and then ":=" decides
    // between an assignment and a call.
    if (first.kind == Token::Word || first.kind == Token::QuotedName || first.kind == Token::Bind) {
        ExprPtr target = parseTarget();
        if (acceptSymbol(":=")) {
            st->kind = Stmt::Kind::Assign;
            st->target = std::move(target);
            st->expr = parseExpr();
            expectSymbol(";", QStringLiteral("   * & = - + ; < / > at in is mod remainder not rem\n"
                                             "   <an exponent (**)> <> or != or ~= >= <= <> and or like like2\n"
                                             "   like4 likec between || multiset member submultiset"));
            return st;
        }
        // A bind cannot be called, so a bind not followed by ":=" is an error.
        if (target->kind == Expr::Kind::Bind)
            unexpected(QStringLiteral("   := . ( @ % ;"));
        st->kind = Stmt::Kind::Call;
        // The target node is reused as the call. Without "(", as in "proc;", the call has no
        // arguments.
        target->kind = Expr::Kind::Call;
        if (peek().isSymbol("("))
            parseCallArgs(*target);
        st->expr = std::move(target);
        expectSymbol(";", QStringLiteral("   := . ( @ % ;"));
        return st;
    }
    unexpected(statementStart);
}

StmtPtr PlsqlParser::parseIf()
{
    auto st = std::make_unique<Stmt>();
    st->kind = Stmt::Kind::If;
    st->pos = here();
    expect("IF");
    st->conditions.push_back(parseExpr());
    expect("THEN", QStringLiteral("   * & = - + < / > at in is mod remainder not rem then\n"
                                  "   <an exponent (**)> <> or != or ~= >= <= <> and or like like2\n"
                                  "   like4 likec between || multiset member submultiset"));
    st->branches.push_back(parseStatements({"ELSIF", "ELSE", "END"}));
    while (accept("ELSIF")) {
        st->conditions.push_back(parseExpr());
        expect("THEN");
        st->branches.push_back(parseStatements({"ELSIF", "ELSE", "END"}));
    }
    if (accept("ELSE"))
        st->branches.push_back(parseStatements({"END"}));
    for (const auto &b : st->branches)
        if (b.empty())
            unexpected(statementStart);
    expect("END");
    expect("IF", QStringLiteral("   if"));
    expectSymbol(";");
    return st;
}

// Copies tokens up to the ';' at paren depth 0. For SELECT or WITH, the first INTO at depth 0 is
// removed and its targets go into sql->into, leaving a plain query. source keeps the whole block,
// since the token offsets index into it.
StmtPtr PlsqlParser::parseSql()
{
    auto st = std::make_unique<Stmt>();
    st->kind = Stmt::Kind::Sql;
    st->pos = here();
    st->sql = std::make_unique<SqlText>();
    st->sql->source = m_text;
    const bool isSelect = peek().is("SELECT") || peek().is("WITH");
    int depth = 0;
    bool intoDone = false;
    for (;;) {
        const Token &t = peek();
        if (t.kind == Token::End)
            unexpected(QStringLiteral("   ;"));
        if (depth == 0 && t.isSymbol(";"))
            break;
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
        if (isSelect && depth == 0 && !intoDone && t.is("INTO")) {
            take();
            do {
                st->sql->into.push_back(parseTarget());
            } while (acceptSymbol(","));
            intoDone = true;
            continue;
        }
        st->sql->tokens.push_back(take());
    }
    // Consumes the terminating ';'. A query that never had INTO then gives PLS-00428.
    take();
    if (isSelect && !intoDone)
        throw compileError(st->pos, errors::plsLine(428));
    return st;
}

// A target is a bind or a dotted name. The loop stops at a dot that is not followed by a name.
ExprPtr PlsqlParser::parseTarget()
{
    const Token first = peek();
    if (first.kind == Token::Bind) {
        take();
        return make(Expr::Kind::Bind, first, first.text);
    }
    QString name = identifier();
    while (peek().isSymbol(".") && (peek(1).kind == Token::Word || peek(1).kind == Token::QuotedName)) {
        take();
        name += QLatin1Char('.') + take().text;
    }
    return make(Expr::Kind::Name, first, name);
}

// For named notation "x => expr", the formal name x is recorded. Positional arguments get an empty
// string, so argNames and args always have the same length.
void PlsqlParser::parseCallArgs(Expr &call)
{
    expectSymbol("(");
    if (acceptSymbol(")"))
        return;
    do {
        QString formal;
        if ((peek().kind == Token::Word || peek().kind == Token::QuotedName) && peek(1).isSymbol("=>")) {
            formal = take().text;
            take();
        }
        call.argNames << formal;
        call.args.push_back(parseExpr());
    } while (acceptSymbol(","));
    expectSymbol(")", QStringLiteral("   , ) * & - + / at mod remainder rem <an exponent (**)> || multiset"));
}

// Precedence climbs from OR to AND, NOT, comparison, additive, multiplicative, unary and primary.
// Binary operators are left-associative. Each chained operator also calls deeper(), so a long flat
// chain counts toward maxNesting just as recursion does.
ExprPtr PlsqlParser::parseExpr()
{
    NestingScope scope(m_nesting);
    deeper(ruleLevels);
    ExprPtr left = parseAnd();
    while (peek().is("OR")) {
        deeper();
        const Token t = take();
        ExprPtr e = make(Expr::Kind::Or, t, QStringLiteral("OR"));
        e->args.push_back(std::move(left));
        e->args.push_back(parseAnd());
        left = std::move(e);
    }
    return left;
}

ExprPtr PlsqlParser::parseAnd()
{
    NestingScope scope(m_nesting);
    ExprPtr left = parseNot();
    while (peek().is("AND")) {
        deeper();
        const Token t = take();
        ExprPtr e = make(Expr::Kind::And, t, QStringLiteral("AND"));
        e->args.push_back(std::move(left));
        e->args.push_back(parseNot());
        left = std::move(e);
    }
    return left;
}

ExprPtr PlsqlParser::parseNot()
{
    if (peek().is("NOT")) {
        NestingScope scope(m_nesting);
        deeper(ruleLevels);
        const Token t = take();
        ExprPtr e = make(Expr::Kind::Not, t);
        e->args.push_back(parseNot());
        return e;
    }
    return parseComparison();
}

ExprPtr PlsqlParser::parseComparison()
{
    ExprPtr left = parseAdditive();
    const Token t = peek();
    // "!=" and "^=" are stored as "<>". Only one comparison is taken, and a second operator is
    // left for the caller.
    static const char *const ops[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
    for (const char *op : ops) {
        if (t.isSymbol(op)) {
            take();
            QString o = QString::fromLatin1(op);
            if (o == QLatin1String("!=") || o == QLatin1String("^="))
                o = QStringLiteral("<>");
            ExprPtr e = make(Expr::Kind::Compare, t, o);
            e->args.push_back(std::move(left));
            e->args.push_back(parseAdditive());
            return e;
        }
    }
    // Only IS NULL and IS NOT NULL are handled after IS.
    if (t.is("IS")) {
        take();
        ExprPtr e = make(Expr::Kind::IsNull, t);
        e->negated = accept("NOT");
        expect("NULL");
        e->args.push_back(std::move(left));
        return e;
    }
    bool negated = false;
    // NOT is consumed here only when IN, LIKE or BETWEEN follows it. Otherwise it is left for the
    // caller.
    if (t.is("NOT") && (peek(1).is("IN") || peek(1).is("LIKE") || peek(1).is("BETWEEN"))) {
        take();
        negated = true;
    }
    const Token op = peek();
    if (op.is("LIKE")) {
        take();
        ExprPtr e = make(Expr::Kind::Like, op);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(parseAdditive());
        return e;
    }
    if (op.is("BETWEEN")) {
        take();
        ExprPtr e = make(Expr::Kind::Between, op);
        e->negated = negated;
        e->args.push_back(std::move(left));
        // Both bounds are additive expressions, so the AND that follows belongs to BETWEEN and is
        // not read as a logical AND.
        e->args.push_back(parseAdditive());
        expect("AND");
        e->args.push_back(parseAdditive());
        return e;
    }
    if (op.is("IN")) {
        take();
        ExprPtr e = make(Expr::Kind::InList, op);
        e->negated = negated;
        e->args.push_back(std::move(left));
        expectSymbol("(");
        do {
            e->args.push_back(parseExpr());
        } while (acceptSymbol(","));
        expectSymbol(")");
        return e;
    }
    return left;
}

ExprPtr PlsqlParser::parseAdditive()
{
    NestingScope scope(m_nesting);
    ExprPtr left = parseMultiplicative();
    for (;;) {
        const Token t = peek();
        Expr::Kind kind;
        if (t.isSymbol("+") || t.isSymbol("-"))
            kind = Expr::Kind::Arith;
        else if (t.isSymbol("||"))
            kind = Expr::Kind::Concat;
        else
            return left;
        deeper();
        take();
        // The node keeps "+", "-" or "||" as its text.
        ExprPtr e = make(kind, t, t.text);
        e->args.push_back(std::move(left));
        e->args.push_back(parseMultiplicative());
        left = std::move(e);
    }
}

ExprPtr PlsqlParser::parseMultiplicative()
{
    NestingScope scope(m_nesting);
    ExprPtr left = parseUnary();
    for (;;) {
        const Token t = peek();
        if (!t.isSymbol("*") && !t.isSymbol("/") && !t.is("MOD"))
            return left;
        deeper();
        take();
        // The word MOD is stored as "MOD", while symbol operators keep their token text.
        ExprPtr e = make(Expr::Kind::Arith, t, t.kind == Token::Word ? QStringLiteral("MOD") : t.text);
        e->args.push_back(std::move(left));
        e->args.push_back(parseUnary());
        left = std::move(e);
    }
}

ExprPtr PlsqlParser::parseUnary()
{
    const Token t = peek();
    NestingScope scope(m_nesting);
    // A sign adds ruleLevels to the nesting count, so a run like "- - - x" is limited too. Unary
    // plus creates no node.
    if (t.isSymbol("-") || t.isSymbol("+"))
        deeper(ruleLevels);
    if (t.isSymbol("-")) {
        take();
        ExprPtr e = make(Expr::Kind::Negate, t);
        e->args.push_back(parseUnary());
        return e;
    }
    if (t.isSymbol("+")) {
        take();
        return parseUnary();
    }
    return parsePrimary();
}

ExprPtr PlsqlParser::parsePrimary()
{
    const Token t = peek();
    switch (t.kind) {
    case Token::Number: take(); return make(Expr::Kind::Number, t, t.text);
    case Token::String: take(); return make(Expr::Kind::String, t, t.text);
    case Token::Bind: take(); return make(Expr::Kind::Bind, t, t.text);
    case Token::Symbol:
        // A parenthesized expression returns its inner node directly, with no grouping node.
        if (t.isSymbol("(")) {
            take();
            ExprPtr inner = parseExpr();
            expectSymbol(")", QStringLiteral("   ) , * & = - + < / > at in is mod remainder not rem\n"
                                             "   <an exponent (**)> <> or != or ~= >= <= <> and or like like2\n"
                                             "   like4 likec between || multiset member submultiset"));
            return inner;
        }
        break;
    case Token::Word:
        if (t.is("NULL")) {
            take();
            return make(Expr::Kind::Null, t);
        }
        if (t.is("TRUE") || t.is("FALSE")) {
            take();
            ExprPtr e = make(Expr::Kind::Boolean, t);
            e->boolValue = t.is("TRUE");
            return e;
        }
        {
            // These words end an expression. Meeting one here falls through to the
            // expression-start error.
            static const QSet<QString> notStart = {
                QStringLiteral("THEN"),      QStringLiteral("LOOP"),    QStringLiteral("END"),  QStringLiteral("BEGIN"),
                QStringLiteral("ELSE"),      QStringLiteral("ELSIF"),   QStringLiteral("AND"),  QStringLiteral("OR"),
                QStringLiteral("IS"),        QStringLiteral("IN"),      QStringLiteral("FROM"), QStringLiteral("WHEN"),
                QStringLiteral("EXCEPTION"), QStringLiteral("DECLARE"), QStringLiteral("IF")};
            if (notStart.contains(t.text))
                break;
        }
        [[fallthrough]];
    case Token::QuotedName: {
        take();
        QString name = t.text;
        while (peek().isSymbol(".") && (peek(1).kind == Token::Word || peek(1).kind == Token::QuotedName)) {
            take();
            name += QLatin1Char('.') + take().text;
        }
        // A "%attr" suffix stays in the name text, for example SQL%ROWCOUNT.
        if (peek().isSymbol("%") && peek(1).kind == Token::Word) {
            // SQL%ROWCOUNT, SQL%FOUND, SQL%NOTFOUND
            take();
            name += QLatin1Char('%') + take().text;
            return make(Expr::Kind::Name, t, name);
        }
        // After a call's arguments, each ".field" wraps the previous node in a Field node, with
        // the call innermost.
        if (peek().isSymbol("(")) {
            ExprPtr e = make(Expr::Kind::Call, t, name);
            parseCallArgs(*e);
            // le(i).LogText: fields of an element or of a function's object result.
            while (peek().isSymbol(".") && (peek(1).kind == Token::Word || peek(1).kind == Token::QuotedName)) {
                take();
                const Token f = take();
                ExprPtr field = make(Expr::Kind::Field, f, f.text);
                field->args.push_back(std::move(e));
                e = std::move(field);
            }
            return e;
        }
        return make(Expr::Kind::Name, t, name);
    }
    // End of input where an expression was expected reports expressionStart.
    case Token::End: break;
    }
    unexpected(expressionStart);
}

} // namespace sandbox::plsql
