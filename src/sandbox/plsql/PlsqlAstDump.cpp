// Writes the PL/SQL tree as nested parentheses: literals and names as written, other expressions as
// (Kind text flags children...), statements with their line and column.
#include "sandbox/plsql/PlsqlAstDump.h"

#include "sandbox/sql/SqlAstDump.h"

#include <QStringList>

namespace sandbox::plsql {

namespace {

using ast::node;

// Indexed by int(Expr::Kind), so the names must stay in the enum's order and count. A new kind
// needs its name here at the same position.
const char *const exprKinds[] = {"String", "Number", "Null",    "Boolean", "Bind", "Name", "Call",
                                 "Negate", "Not",    "Arith",   "Concat",  "And",  "Or",   "Compare",
                                 "IsNull", "Like",   "Between", "InList",  "Field"};

// Indexed by int(Stmt::Kind) in the same way. These are the lower-case heads printed before
// "@line:column".
const char *const stmtKinds[] = {"assign", "call",  "if",    "for",   "while",
                                 "loop",   "exit",  "null",  "raise", "execute-immediate",
                                 "sql",    "block", "return"};

// An empty list gives an empty string instead of a node. The optional INTO and USING lists use
// this.
QString exprs(const QString &head, const std::vector<ExprPtr> &list)
{
    if (list.empty())
        return QString();
    QStringList parts;
    for (const ExprPtr &e : list)
        parts << dump(*e);
    return node(head, parts);
}

// Declared ahead because statements() and dump(Stmt) call each other for nested bodies.
QString dump(const Stmt &st);

// Unlike exprs(), this always builds a node, even for an empty body.
QString statements(const QString &head, const std::vector<StmtPtr> &list)
{
    QStringList parts;
    for (const StmtPtr &s : list)
        parts << dump(*s);
    return node(head, parts);
}

// Rebuilds the text from the source slices at each token's offsets, joined by single spaces.
// Example: "SELECT  x\nFROM t" prints as "SELECT x FROM t" in double quotes.
QString sqlText(const SqlText &sql)
{
    QStringList words;
    for (const Token &t : sql.tokens)
        words << sql.source.mid(t.start, t.end - t.start);
    return QLatin1Char('"') + words.join(QLatin1Char(' ')) + QLatin1Char('"');
}

QString dump(const Stmt &st)
{
    QStringList parts;
    switch (st.kind) {
    case Stmt::Kind::Assign: parts << dump(*st.target) << dump(*st.expr); break;
    case Stmt::Kind::Call: parts << dump(*st.expr); break;
    // Conditions and branches pair by index. A branch past the last condition is the ELSE.
    case Stmt::Kind::If:
        for (size_t i = 0; i < st.branches.size(); ++i)
            parts << (i < st.conditions.size()
                          ? node(QStringLiteral("when"),
                                 {dump(*st.conditions[i]), statements(QStringLiteral("then"), st.branches[i])})
                          : statements(QStringLiteral("else"), st.branches[i]));
        break;
    case Stmt::Kind::ForLoop:
        // A FOR loop adds its variable, a reverse marker (empty when not reversed) and both
        // bounds, then falls through to add the body.
        parts << st.loopVar << (st.reverse ? QStringLiteral("reverse") : QString()) << dump(*st.low) << dump(*st.high);
        [[fallthrough]];
    case Stmt::Kind::WhileLoop:
    case Stmt::Kind::Loop:
        // The kind test keeps a FOR loop from printing an expr. WHILE prints its condition, and a
        // plain LOOP prints an expr only when one is set.
        if (st.expr && st.kind != Stmt::Kind::ForLoop)
            parts << dump(*st.expr);
        parts << statements(QStringLiteral("body"), st.body);
        break;
    case Stmt::Kind::Exit:
        if (st.expr)
            parts << dump(*st.expr);
        break;
    case Stmt::Kind::Raise: parts << st.exceptionName; break;
    case Stmt::Kind::ExecuteImmediate:
        parts << dump(*st.expr) << exprs(QStringLiteral("into"), st.into)
              << exprs(QStringLiteral("using"), st.usingArgs);
        break;
    case Stmt::Kind::Sql: parts << sqlText(*st.sql) << exprs(QStringLiteral("into"), st.sql->into); break;
    case Stmt::Kind::Block: parts << dump(*st.block); break;
    case Stmt::Kind::Null:
    case Stmt::Kind::Return: break;
    }
    return node(
        QStringLiteral("%1@%2:%3").arg(QLatin1String(stmtKinds[int(st.kind)])).arg(st.pos.line).arg(st.pos.column),
        parts);
}

// An exception declaration prints only its name. Otherwise the parts are the name, a constant
// marker, the type with its length when bounded (name VARCHAR2 with length 20 gives
// "VARCHAR2(20)") and the initial value, with empty parts where these are absent.
QString dumpDecl(const Decl &d)
{
    if (d.isException)
        return node(QStringLiteral("exception"), {d.name});
    return node(QStringLiteral("decl"),
                {d.name, d.constant ? QStringLiteral("constant") : QString(),
                 d.type.name + (d.type.length >= 0 ? QStringLiteral("(%1)").arg(d.type.length) : QString()),
                 d.init ? dump(*d.init) : QString()});
}

} // namespace

QString dump(const Expr &e)
{
    // Literals, names and binds print as bare text without a node: a String holding it prints as
    // 'it', and a Bind holding X prints as :X.
    switch (e.kind) {
    case Expr::Kind::String: return QLatin1Char('\'') + e.text + QLatin1Char('\'');
    case Expr::Kind::Number:
    case Expr::Kind::Name: return e.text;
    case Expr::Kind::Null: return QStringLiteral("NULL");
    case Expr::Kind::Boolean: return QLatin1String(e.boolValue ? "TRUE" : "FALSE");
    case Expr::Kind::Bind: return QLatin1Char(':') + e.text;
    default: break;
    }
    // AND, OR and || carry their own operator as text; the kind says it already.
    const bool textIsKind = e.kind == Expr::Kind::And || e.kind == Expr::Kind::Or || e.kind == Expr::Kind::Concat;
    // The first two parts, the text and the "not" flag, are always present even when empty, so the
    // arguments start at the third part.
    QStringList parts{textIsKind ? QString() : e.text, e.negated ? QStringLiteral("not") : QString()};
    for (size_t i = 0; i < e.args.size(); ++i) {
        // argNames.value() gives an empty name past its size, so positional arguments print
        // without "NAME=>".
        const QString name = e.argNames.value(int(i));
        parts << (name.isEmpty() ? QString() : name + QStringLiteral("=>")) + dump(*e.args[i]);
    }
    return node(QLatin1String(exprKinds[int(e.kind)]), parts);
}

// Declarations come first, then the body, then one node per handler with its names joined by
// commas, such as "NO_DATA_FOUND,OTHERS".
QString dump(const Block &b)
{
    QStringList parts;
    for (const Decl &d : b.decls)
        parts << dumpDecl(d);
    parts << statements(QStringLiteral("body"), b.body);
    for (const Handler &h : b.handlers)
        parts << node(QStringLiteral("when"),
                      {h.names.join(QLatin1Char(',')), statements(QStringLiteral("then"), h.body)});
    return node(QStringLiteral("block"), parts);
}

} // namespace sandbox::plsql
