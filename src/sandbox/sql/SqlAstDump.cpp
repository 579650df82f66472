// Writes the SQL statement tree as nested parentheses: literals and columns as written, every
// other node as (Kind text flags children...).
#include "sandbox/sql/SqlAstDump.h"

#include <QStringList>

namespace sandbox::ast {

namespace {

// Indexed by int(Expr::Kind) in dump(), so the names must follow the enum's order; the 23 names
// line up with the 23 kinds, from String to Pseudo.
const char *const exprKinds[] = {"String",   "Number",  "Null",         "Bind",   "Column",  "Star",
                                 "Function", "Negate",  "Binary",       "Concat", "And",     "Or",
                                 "Not",      "Compare", "IsNull",       "Like",   "Between", "InList",
                                 "InSelect", "Exists",  "ScalarSelect", "Case",   "Pseudo"};

const char *const statementKinds[] = {
    "select",           "grant",  "create-directory", "create-link", "create-table", "create-java",
    "create-procedure", "insert", "update",           "delete",      "drop",         "plsql-block",
    "transaction",      "user",   "create-sequence",  "create-view"};

// An empty vector gives an empty string, which node() then drops, so a block without GROUP BY or
// an INSERT without VALUES shows no such part. A null entry prints as "-" so that argument
// positions stay visible.
QString list(const QString &head, const std::vector<ExprPtr> &exprs)
{
    if (exprs.empty())
        return QString();
    QStringList parts;
    for (const ExprPtr &e : exprs)
        parts << (e ? dump(*e) : QStringLiteral("-"));
    return node(head, parts);
}

// Owner "SCOTT", name "EMP" and link "L" give "SCOTT.EMP@L"; an empty owner gives "EMP", and an
// empty link adds no '@'.
QString qualified(const QString &owner, const QString &name, const QString &link = QString())
{
    return (owner.isEmpty() ? name : owner + QLatin1Char('.') + name)
           + (link.isEmpty() ? QString() : QLatin1Char('@') + link);
}

// The join word comes first, then the source, then the alias; an empty join (the first table or
// after a comma) and an empty alias vanish in node(). A subquery replaces the name, so "LEFT JOIN
// dept d ON ..." reads "(table LEFT JOIN DEPT d (on ...))".
QString dumpTable(const TableRef &t)
{
    QStringList parts{t.join, t.subquery ? dump(*t.subquery) : qualified(t.schema, t.name, t.link), t.alias};
    if (t.on)
        parts << node(QStringLiteral("on"), {dump(*t.on)});
    return node(QStringLiteral("table"), parts);
}

// Parts are laid out in a fixed order, and absent clauses pass empty strings that node() removes.
// "(items ...)" is always present, even when the block has no items.
QString dumpBlock(const QueryBlock &b)
{
    QStringList items;
    for (const SelectItem &i : b.items) {
        // A null expression marks a star item: "*", or "Q.*" when a qualifier is set.
        QString item = i.expr
                           ? dump(*i.expr)
                           : (i.starQualifier.isEmpty() ? QStringLiteral("*") : i.starQualifier + QStringLiteral(".*"));
        if (!i.alias.isEmpty())
            item += QStringLiteral(" as ") + i.alias;
        items << item;
    }
    QStringList from;
    for (const TableRef &t : b.from)
        from << dumpTable(t);
    return node(QStringLiteral("block"),
                {b.distinct ? QStringLiteral("distinct") : QString(), node(QStringLiteral("items"), items),
                 from.isEmpty() ? QString() : node(QStringLiteral("from"), from),
                 b.where ? node(QStringLiteral("where"), {dump(*b.where)}) : QString(),
                 b.startWith ? node(QStringLiteral("start"), {dump(*b.startWith)}) : QString(),
                 b.connectBy ? node(b.noCycle ? QStringLiteral("connect-nocycle") : QStringLiteral("connect"),
                                    {dump(*b.connectBy)})
                             : QString(),
                 list(QStringLiteral("group"), b.groupBy),
                 b.having ? node(QStringLiteral("having"), {dump(*b.having)}) : QString()});
}

// Precision wins over length: NUMBER with precision 10 and scale 2 prints "NUMBER(10,2)", and
// VARCHAR2 with length 30 and precision -1 prints "VARCHAR2(30)". With length 0 and precision -1
// the bare type is printed. Columns are joined by spaces into one part rather than wrapped in a
// node of their own.
QString dumpColumns(const TableDef &t)
{
    QStringList columns;
    for (const ColumnDef &c : t.columns) {
        QString type = c.dataType;
        if (c.length > 0 || c.precision >= 0)
            type += QStringLiteral("(%1)").arg(
                c.precision >= 0 ? QString::number(c.precision)
                                       + (c.scale >= 0 ? QLatin1Char(',') + QString::number(c.scale) : QString())
                                 : QString::number(c.length));
        // A nullable column shows only its type; a not-null column adds the "not-null" flag.
        columns << node(c.name, {type, c.nullable ? QString() : QStringLiteral("not-null")});
    }
    return columns.join(QLatin1Char(' '));
}

} // namespace

// Empty parts are skipped, so optional flags and clauses cost nothing in the output. Nothing is
// quoted or escaped, so a part that holds spaces, such as "on SCOTT.EMP", appears as several words
// inside the parentheses.
QString node(const QString &head, const QStringList &parts)
{
    QStringList all{head};
    for (const QString &p : parts)
        if (!p.isEmpty())
            all << p;
    return QLatin1Char('(') + all.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString dump(const Expr &e)
{
    switch (e.kind) {
    // The text goes between single quotes as held, without doubling any quote inside it.
    case Expr::Kind::String: return QLatin1Char('\'') + e.text + QLatin1Char('\'');
    case Expr::Kind::Number:
    case Expr::Kind::Pseudo: return e.text;
    case Expr::Kind::Null: return QStringLiteral("NULL");
    case Expr::Kind::Bind: return QLatin1Char(':') + e.text;
    // Qualifier parts and the name joined with dots: {"E", "ENAME"} gives E.ENAME.
    case Expr::Kind::Column: return e.names.join(QLatin1Char('.'));
    case Expr::Kind::Star: return QStringLiteral("*");
    default: break;
    }
    // AND, OR and || carry their own operator as text; the kind says it already.
    const bool textIsKind = e.kind == Expr::Kind::And || e.kind == Expr::Kind::Or || e.kind == Expr::Kind::Concat;
    // The flags come in a fixed order (text, not, distinct, simple, else), then the arguments,
    // then any subquery. A Function node with text "COUNT", distinct set and one column argument X
    // prints "(Function COUNT distinct X)".
    QStringList parts{textIsKind ? QString() : e.text, e.negated ? QStringLiteral("not") : QString(),
                      e.distinct ? QStringLiteral("distinct") : QString(),
                      e.simpleCase ? QStringLiteral("simple") : QString(),
                      e.hasElse ? QStringLiteral("else") : QString()};
    for (const ExprPtr &a : e.args)
        parts << (a ? dump(*a) : QStringLiteral("-"));
    if (e.select)
        parts << dump(*e.select);
    return node(QLatin1String(exprKinds[int(e.kind)]), parts);
}

QString dump(const Select &s)
{
    QStringList parts;
    // WITH entries come first, each as (with name query), in the order they were written.
    for (const auto &[name, query] : s.with)
        parts << node(QStringLiteral("with"), {name, dump(*query)});
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        // The set operator between blocks i-1 and i; value() returns an empty string when setOps
        // is short, and node() then drops it. Two blocks joined by UNION ALL print "(select (block
        // ...) UNION ALL (block ...))".
        if (i > 0)
            parts << s.setOps.value(int(i) - 1);
        parts << dumpBlock(s.blocks[i]);
    }
    QStringList order;
    for (const OrderItem &o : s.orderBy)
        order << dump(*o.expr) + (o.descending ? QStringLiteral(" desc") : QString())
                     + (o.nulls == 1   ? QStringLiteral(" nulls-first")
                        : o.nulls == 2 ? QStringLiteral(" nulls-last")
                                       : QString());
    if (!order.isEmpty())
        parts << node(QStringLiteral("order"), order);
    return node(QStringLiteral("select"), parts);
}

QString dump(const Statement &st)
{
    const QString kind = QLatin1String(statementKinds[int(st.kind)]);
    switch (st.kind) {
    // A query is printed as its own select node, without the statement kind around it.
    case Statement::Kind::Select: return dump(*st.select);
    case Statement::Kind::Grant:
        // GRANT SELECT ON SCOTT.EMP TO A, B WITH GRANT OPTION prints "(grant SELECT on SCOTT.EMP
        // to A,B with-option)"; system privileges and roles have no object name, so the "on" part
        // is dropped.
        return node(QLatin1String(st.grant.revoke ? "revoke" : "grant"),
                    {st.grant.privileges.join(QLatin1Char(',')),
                     st.grant.objectName.isEmpty()
                         ? QString()
                         : QStringLiteral("on ") + qualified(st.grant.objectOwner, st.grant.objectName),
                     QStringLiteral("to ") + st.grant.grantees.join(QLatin1Char(',')),
                     st.grant.withOption ? QStringLiteral("with-option") : QString()});
    case Statement::Kind::CreateTable:
        return node(kind, {st.table.temporary ? QStringLiteral("temporary") : QString(),
                           qualified(st.table.owner, st.table.name), dumpColumns(st.table), st.table.tablespace});
    case Statement::Kind::CreateView:
        return node(kind, {qualified(st.view.owner, st.view.name), st.view.columns.join(QLatin1Char(',')),
                           dump(*st.view.query)});
    case Statement::Kind::CreateDirectory:
        return node(kind, {st.directory.name, QLatin1Char('\'') + st.directory.path + QLatin1Char('\'')});
    case Statement::Kind::Insert:
        return node(kind, {qualified(st.insert.owner, st.insert.table, st.insert.link),
                           st.insert.columns.join(QLatin1Char(',')), list(QStringLiteral("values"), st.insert.values),
                           st.insert.select ? dump(*st.insert.select) : QString()});
    case Statement::Kind::Update: {
        QStringList sets;
        // Columns are paired with values by index; value(i) gives an empty string when there are
        // fewer columns than values, and node() then leaves the set node with the value alone.
        for (size_t i = 0; i < st.update->values.size(); ++i)
            sets << node(QStringLiteral("set"), {st.update->columns.value(int(i)), dump(*st.update->values[i])});
        return node(kind, {dumpTable(st.update->table), sets.join(QLatin1Char(' ')),
                           st.update->where ? node(QStringLiteral("where"), {dump(*st.update->where)}) : QString()});
    }
    case Statement::Kind::Delete:
        return node(kind, {dumpTable(st.del->table),
                           st.del->where ? node(QStringLiteral("where"), {dump(*st.del->where)}) : QString()});
    case Statement::Kind::Drop: return node(kind, {st.drop.objectType, qualified(st.drop.owner, st.drop.name)});
    case Statement::Kind::User:
        // Only the action, name and CASCADE are shown; the password, tablespaces, quotas and lock
        // state are left out.
        return node(kind, {QLatin1String(st.user.action == UserDdl::Action::Create  ? "create"
                                         : st.user.action == UserDdl::Action::Alter ? "alter"
                                                                                    : "drop"),
                           st.user.name, st.user.cascade ? QStringLiteral("cascade") : QString()});
    case Statement::Kind::CreateSequence:
        // Only the start and increment are printed; the limits, cycle and cache are left out.
        return node(kind,
                    {qualified(st.sequence.owner, st.sequence.name), QStringLiteral("start %1").arg(st.sequence.start),
                     QStringLiteral("by %1").arg(st.sequence.increment)});
    // Kinds without a case here print just their name, e.g. "(transaction)".
    default: return node(kind, {});
    }
}

} // namespace sandbox::ast
