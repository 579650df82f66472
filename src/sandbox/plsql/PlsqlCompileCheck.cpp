// The compile step of a PL/SQL block: before anything runs, every name the block uses must be
// declared, every call must fit its procedure and static SQL must resolve, or the block fails with
// ORA-06550 and the PLS- error, as Oracle reports them.
#include "sandbox/plsql/PlsqlExecutor.h"

#include "sandbox/datapump/DataPump.h"
#include "sandbox/plsql/PlsqlBuiltins.h"
#include "sandbox/plsql/PlsqlErrors.h"
#include "sandbox/plsql/PlsqlExecutorShared.h"
#include "sandbox/plsql/PlsqlParser.h"
#include "sandbox/plsql/PlsqlTypes.h"
#include "sandbox/sql/OraErrors.h"

#include "db/SqlText.h"

namespace sandbox::plsql {

namespace {

// The functions a block may call without declaring them.
bool isKnownFunction(const QString &name)
{
    // SQLCODE and SQLERRM are answered by the interpreter itself rather than by the built-in
    // table, so they are allowed here by name.
    return findBuiltin(name) || name == QLatin1String("SQLCODE") || name == QLatin1String("SQLERRM");
}

} // namespace

void PlsqlExecutor::notDeclared(const QString &name, Position at, const Stmt &st)
{
    // This always throws: PLS-00201 at the name's position, then "Statement ignored" at the
    // statement's start.
    throw errors::statementIgnored(at.line, at.column, errors::plsLine(201, name), st.pos.line, st.pos.column);
}

void PlsqlExecutor::checkBlock(const Block &block, std::vector<QSet<QString>> &scopes)
{
    // scopes is a stack of name sets, one per open block or FOR loop. Plain entries are variables,
    // a leading '!' marks an exception, and an extra '='-prefixed entry marks a constant. An
    // initializer is checked before its own name is added, so "n NUMBER := n + 1" fails unless an
    // outer n exists.
    scopes.emplace_back();
    for (const Decl &d : block.decls) {
        if (d.init) {
            Stmt item;
            // A Stmt holding only the declaration's position gives the error its second location.
            item.pos = d.pos;
            try {
                checkExpr(*d.init, item, scopes);
            } catch (const db::DbError &e) {
                QString m = e.message();
                // An error in a declaration keeps its code but reports "Item ignored" instead of
                // "Statement ignored".
                m.replace(QLatin1String("PL/SQL: Statement ignored"), QLatin1String("PL/SQL: Item ignored"));
                throw db::DbError(e.oraCode(), m);
            }
        }
        // The '!' prefix keeps an exception apart from a variable of the same name. It also means
        // an exception name used in an expression fails with PLS-00201.
        scopes.back().insert(d.isException ? QLatin1Char('!') + d.name : d.name);
        // The '=' entry lets checkTarget reject assignment to a constant with PLS-00363.
        if (d.constant)
            scopes.back().insert(QLatin1Char('=') + d.name);
    }
    // The body and the handlers are checked while the block's scope is still open, so both see all
    // of its declarations.
    checkStatements(block.body, scopes);
    for (const Handler &h : block.handlers) {
        for (const QString &name : h.names)
            checkException(name, block.pos, scopes);
        checkStatements(h.body, scopes);
    }
    scopes.pop_back();
}

void PlsqlExecutor::checkException(const QString &name, Position pos, const std::vector<QSet<QString>> &scopes)
{
    // A handler or RAISE name passes if it is OTHERS, a predefined exception, or an exception
    // declared with '!' in any open scope.
    if (name == QLatin1String("OTHERS") || findPredefined(name) || declared(scopes, QLatin1Char('!') + name))
        return;
    throw PlsqlParser::compileError(pos, errors::plsLine(201, name));
}

void PlsqlExecutor::checkStatements(const std::vector<StmtPtr> &stmts, std::vector<QSet<QString>> &scopes)
{
    for (const StmtPtr &st : stmts)
        checkStatement(*st, scopes);
}

void PlsqlExecutor::checkStatement(const Stmt &st, std::vector<QSet<QString>> &scopes)
{
    // m_loopDepth counts the loops around the statement being checked. Nested blocks do not reset
    // it, so an EXIT inside a block that is itself inside a loop is accepted.
    switch (st.kind) {
    case Stmt::Kind::Assign:
        checkTarget(*st.target, st, scopes);
        checkExpr(*st.expr, st, scopes);
        break;
    case Stmt::Kind::Call: checkCall(st, scopes); break;
    case Stmt::Kind::If:
        for (const ExprPtr &c : st.conditions)
            checkExpr(*c, st, scopes);
        for (const auto &b : st.branches)
            checkStatements(b, scopes);
        break;
    case Stmt::Kind::ForLoop:
        checkExpr(*st.low, st, scopes);
        checkExpr(*st.high, st, scopes);
        // The FOR index gets its own scope and is marked constant, so assigning to it fails with
        // PLS-00363. The scope disappears after the loop body.
        scopes.emplace_back();
        scopes.back().insert(st.loopVar);
        scopes.back().insert(QLatin1Char('=') + st.loopVar);
        ++m_loopDepth;
        checkStatements(st.body, scopes);
        --m_loopDepth;
        scopes.pop_back();
        break;
    case Stmt::Kind::WhileLoop:
    case Stmt::Kind::Loop:
        // A WHILE loop has a condition to check, while a plain LOOP has none.
        if (st.expr)
            checkExpr(*st.expr, st, scopes);
        ++m_loopDepth;
        checkStatements(st.body, scopes);
        --m_loopDepth;
        break;
    case Stmt::Kind::Exit:
        // An EXIT outside every loop fails with PLS-00376, reported at the EXIT statement itself.
        if (m_loopDepth == 0)
            throw errors::statementIgnored(st.pos.line, st.pos.column, errors::plsLine(376), st.pos.line,
                                           st.pos.column);
        if (st.expr)
            checkExpr(*st.expr, st, scopes);
        break;
    case Stmt::Kind::Raise:
        // A bare RAISE has no name to check. Whether it sits inside a handler is checked only when
        // runRaise runs it.
        if (!st.exceptionName.isEmpty())
            checkException(st.exceptionName, st.pos, scopes);
        break;
    case Stmt::Kind::ExecuteImmediate:
        checkExpr(*st.expr, st, scopes);
        for (const ExprPtr &t : st.into)
            checkTarget(*t, st, scopes);
        for (const ExprPtr &a : st.usingArgs)
            checkExpr(*a, st, scopes);
        break;
    case Stmt::Kind::Sql: checkStaticSql(st, scopes); break;
    // A nested block pushes onto the same stack, so its names shadow outer ones and vanish when it
    // ends.
    case Stmt::Kind::Block: checkBlock(*st.block, scopes); break;
    case Stmt::Kind::Null:
    case Stmt::Kind::Return: break;
    }
}

void PlsqlExecutor::checkCall(const Stmt &st, const std::vector<QSet<QString>> &scopes)
{
    const Expr &call = *st.expr;
    // Arguments are checked first, so an undeclared argument is reported before anything about the
    // callee.
    for (const ExprPtr &a : call.args)
        checkExpr(*a, st, scopes);
    const QStringList parts = call.text.split(QLatin1Char('.'));
    // RAISE_APPLICATION_ERROR passes here, and its argument count is checked when runCall runs it.
    if (call.text == QLatin1String("RAISE_APPLICATION_ERROR"))
        return;
    // DBMS_DATAPUMP needs its grant, unlike the packages granted to PUBLIC.
    if (parts.size() == 2 && parts[0] == QLatin1String("DBMS_DATAPUMP") && !m_host.packageGranted(parts[0]))
        notDeclared(parts[0], call.pos, st);
    // A function of the file or data pump packages used as a statement fails with PLS-00221, named
    // by the part after the last dot.
    if ((FilePackages::provides(call.text) && FilePackages::isFunction(call.text))
        || (DataPumpPackage::provides(call.text) && !DataPumpPackage::isProcedure(call.text)))
        throw errors::statementIgnored(call.pos.line, call.pos.column, errors::plsLine(221, parts.last()),
                                       call.pos.line, call.pos.column);
    // Other members of known packages are accepted without checking their arguments.
    if (parts.size() == 2 && knownPackages().contains(parts[0]))
        return;
    // A stored function used as a statement fails with PLS-00221, and a name that is neither
    // function nor procedure fails with PLS-00201. Only stored procedures reach the argument
    // check.
    if (m_host.functionExists(call.text))
        throw errors::statementIgnored(call.pos.line, call.pos.column, errors::plsLine(221, parts.last()),
                                       call.pos.line, call.pos.column);
    if (!m_host.procedureExists(call.text))
        notDeclared(call.text, call.pos, st);
    checkArguments(call, st);
}

// Every formal parameter of a stored procedure or function gets exactly one argument.
void PlsqlExecutor::checkArguments(const Expr &call, const Stmt &st)
{
    // Positional argument i fills formal i, and a named argument fills the formal of that name.
    // The call fails on an unknown name, a formal given twice, more arguments than formals, or any
    // formal left unfilled. Example: formals (A, B) with P(1, A => 2) fills A twice and gives
    // PLS-00306.
    const QStringList formals = m_host.procedureFormals(call.text);
    QSet<int> given;
    bool fits = call.args.size() <= size_t(formals.size());
    for (size_t i = 0; fits && i < call.args.size(); ++i) {
        const QString formal = i < size_t(call.argNames.size()) ? call.argNames[int(i)] : QString();
        // indexOf gives -1 for an unknown formal name, which the next line rejects.
        const int at = formal.isEmpty() ? int(i) : int(formals.indexOf(formal));
        fits = at >= 0 && !given.contains(at);
        given.insert(at);
    }
    if (!fits || given.size() != formals.size())
        throw errors::statementIgnored(call.pos.line, call.pos.column,
                                       errors::plsLine(306, call.text.section(QLatin1Char('.'), -1)), st.pos.line,
                                       st.pos.column);
}

// Static SQL is resolved when the block compiles: a missing table is a compile error.
void PlsqlExecutor::checkStaticSql(const Stmt &st, const std::vector<QSet<QString>> &scopes)
{
    // INTO targets must be declared, non-constant variables or existing binds.
    for (const ExprPtr &t : st.sql->into)
        checkTarget(*t, st, scopes);
    // Every bind token in the SQL must match one of the host parameters.
    for (const Token &t : st.sql->tokens)
        if (t.kind == Token::Bind && !bind(t.text))
            throw ora::notAllVariablesBound();
    db::BindList binds;
    // This first pass replaces no token, so it yields the SQL as written. The host uses it to list
    // the columns the statement's tables define. The set is kept per statement so runSql can tell
    // a column from a variable of the same name.
    const QString plain = sqlWithBinds(
        *st.sql, [](const Token &) -> std::optional<Value> { return std::nullopt; }, binds);
    const QStringList columnList = m_host.sqlColumns(plain);
    const QSet<QString> columns(columnList.begin(), columnList.end());
    m_sqlColumns.insert(st.sql.get(), columns);
    const QString text = sqlWithBinds(
        *st.sql,
        [&](const Token &t) -> std::optional<Value> {
            // Binds, and declared names that are not columns, become bind values, so the host
            // checks the SQL with placeholders where PL/SQL variables stand. A column with the
            // same name as a variable wins.
            if (t.kind == Token::Bind || (declared(scopes, t.text) && !columns.contains(t.text)))
                return Value();
            return std::nullopt;
        },
        binds);
    try {
        m_host.checkSql(text);
    } catch (const db::DbError &e) {
        // Only the first line of the host's error is kept. It is wrapped as two ORA-06550 lines at
        // the statement's position.
        const QString first = e.message().section(QLatin1Char('\n'), 0, 0);
        throw db::DbError(
            6550, errors::at(st.pos.line, st.pos.column, QStringLiteral("PL/SQL: ") + first) + QLatin1Char('\n')
                      + errors::at(st.pos.line, st.pos.column, QStringLiteral("PL/SQL: SQL Statement ignored")));
    }
}

void PlsqlExecutor::checkTarget(const Expr &e, const Stmt &st, const std::vector<QSet<QString>> &scopes)
{
    // A bind target only has to exist among the parameters.
    if (e.kind == Expr::Kind::Bind) {
        if (!bind(e.text))
            throw ora::notAllVariablesBound();
        return;
    }
    // Undeclared names are reported before constants, so an unknown name always gives PLS-00201.
    if (!declared(scopes, e.text))
        notDeclared(e.text, e.pos, st);
    if (declared(scopes, QLatin1Char('=') + e.text))
        throw errors::statementIgnored(e.pos.line, e.pos.column, errors::plsLine(363, e.text), st.pos.line,
                                       st.pos.column);
}

void PlsqlExecutor::checkExpr(const Expr &e, const Stmt &st, const std::vector<QSet<QString>> &scopes)
{
    // Arguments are checked depth first and left to right, and the first failure is what gets
    // thrown.
    for (const ExprPtr &a : e.args)
        checkExpr(*a, st, scopes);
    switch (e.kind) {
    case Expr::Kind::Bind:
        if (!bind(e.text))
            throw ora::notAllVariablesBound();
        break;
    case Expr::Kind::Name: {
        // Names containing '%' are not checked here.
        if (e.text.contains(QLatin1Char('%')))
            break;
        const QStringList parts = e.text.split(QLatin1Char('.'));
        if (parts.size() == 1) {
            // A single name passes if it is declared in any open scope or is one of the
            // parameterless functions.
            if (!declared(scopes, e.text) && !parameterless().contains(e.text))
                notDeclared(e.text, e.pos, st);
        } else if (!knownPackages().contains(parts[0]) && !declared(scopes, parts[0])) {
            // A dotted name must start with a known package or a declared variable. A local
            // variable named DBMS_DATAPUMP shadows the package and skips the grant check.
            notDeclared(parts[0], e.pos, st);
        } else if (parts[0] == QLatin1String("DBMS_DATAPUMP") && !declared(scopes, parts[0])
                   && !m_host.packageGranted(parts[0])) {
            notDeclared(parts[0], e.pos, st);
        }
        break;
    }
    case Expr::Kind::Call: {
        const QStringList parts = e.text.split(QLatin1Char('.'));
        // A call whose first part is declared (a collection element or method) or that names a
        // known type constructor passes.
        if (declared(scopes, parts[0]) || PlsqlTypes::find(e.text))
            break;
        if (parts.size() == 1 && isKnownFunction(e.text))
            break;
        if (parts.size() == 2 && parts[0] == QLatin1String("DBMS_DATAPUMP") && !m_host.packageGranted(parts[0]))
            notDeclared(parts[0], e.pos, st);
        // A procedure of the file or data pump packages used inside an expression fails with
        // PLS-00222.
        if ((FilePackages::provides(e.text) && !FilePackages::isFunction(e.text))
            || (DataPumpPackage::provides(e.text) && !DataPumpPackage::isFunction(e.text)))
            throw errors::statementIgnored(e.pos.line, e.pos.column, errors::plsLine(222, parts.last()), st.pos.line,
                                           st.pos.column);
        if (parts.size() == 2 && knownPackages().contains(parts[0]))
            break;
        // A stored function gets its arguments checked. A stored procedure used in an expression
        // fails with PLS-00222, and any other name fails with PLS-00201.
        if (m_host.functionExists(e.text)) {
            checkArguments(e, st);
            break;
        }
        if (m_host.procedureExists(e.text))
            throw errors::statementIgnored(e.pos.line, e.pos.column, errors::plsLine(222, parts.last()), st.pos.line,
                                           st.pos.column);
        // notDeclared throws, so control never reaches the default label.
        notDeclared(e.text, e.pos, st);
    }
    default: break;
    }
}

} // namespace sandbox::plsql
