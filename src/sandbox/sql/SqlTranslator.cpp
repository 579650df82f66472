// Oracle SQL to SQLite translation.
#include "sandbox/sql/SqlTranslator.h"

#include "sandbox/sql/OraErrors.h"

#include <algorithm>
#include <functional>

namespace sandbox {

using namespace ast;

namespace {

// Wraps a name in double quotes and doubles any quote inside it, so a"b becomes "a""b"; names keep
// their case, so SQLite matches them exactly.
QString quoteName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Makes an SQL string literal by doubling embedded single quotes, so O'Brien becomes 'O''Brien'.
QString quoteText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

bool isRownum(const Expr &e)
{
    return e.kind == Expr::Kind::Pseudo && e.text == QLatin1String("ROWNUM");
}

// Takes "ROWNUM <= n", "ROWNUM < n" and "ROWNUM = 1" out of a WHERE clause's AND chain as a row
// limit; -1 when there is none.
qint64 takeRownumLimit(const Expr *where, std::vector<const Expr *> &rest)
{
    // A block with no WHERE has no limit and adds no conditions.
    if (!where)
        return -1;
    // Walks only through AND nodes. With two limits the smaller wins: "ROWNUM <= 10 AND ROWNUM <
    // 5" gives 10 and 4, so 4.
    if (where->kind == Expr::Kind::And) {
        const qint64 a = takeRownumLimit(where->args[0].get(), rest);
        const qint64 b = takeRownumLimit(where->args[1].get(), rest);
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        return qMin(a, b);
    }
    // Only ROWNUM on the left against a number literal is taken. "5 >= ROWNUM", "ROWNUM > 3" or
    // ROWNUM under OR stay in rest, and expr() then rejects them with ORA-03001.
    if (where->kind == Expr::Kind::Compare && isRownum(*where->args[0]) && where->args[1]->kind == Expr::Kind::Number) {
        const qint64 n = where->args[1]->text.toLongLong();
        // Negative bounds clamp to 0. "ROWNUM < 1" gives max(0, 0) = 0 rows. "ROWNUM = 1" keeps
        // one row and "ROWNUM = 2" none, because the first row already fails it.
        if (where->text == QLatin1String("<="))
            return qMax<qint64>(n, 0);
        if (where->text == QLatin1String("<"))
            return qMax<qint64>(n - 1, 0);
        if (where->text == QLatin1String("="))
            return n == 1 ? 1 : 0;
    }
    // Any other node is a condition that stays in the translated WHERE. The order in rest follows
    // the left-to-right order of the AND chain.
    rest.push_back(where);
    return -1;
}

// Compares the function name as the parser stored it, so only these five names count as group
// functions.
bool isAggregate(const Expr &e)
{
    static const QStringList names = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MIN"),
                                      QStringLiteral("MAX"), QStringLiteral("AVG")};
    return e.kind == Expr::Kind::Function && names.contains(e.text);
}

// Descends through every argument but not into e.select, so a group function inside a subquery
// does not make the outer block aggregated.
bool containsAggregate(const Expr &e)
{
    if (isAggregate(e))
        return true;
    for (const auto &a : e.args)
        if (a && containsAggregate(*a))
            return true;
    return false;
}

// Column references outside group functions (subqueries not entered).
void bareColumns(const Expr &e, std::vector<const Expr *> &out)
{
    // Columns inside a group function are allowed in any grouped query, so the walk stops there.
    if (isAggregate(e))
        return;
    if (e.kind == Expr::Kind::Column) {
        out.push_back(&e);
        return;
    }
    for (const auto &a : e.args)
        if (a)
            bareColumns(*a, out);
}

} // namespace

void SqlTranslator::checkGrouping(const QueryBlock &block)
{
    // A HAVING clause alone makes the block grouped, as does a group function anywhere in an item.
    bool aggregates = block.having != nullptr;
    for (const SelectItem &item : block.items)
        if (item.expr && containsAggregate(*item.expr))
            aggregates = true;
    if (block.groupBy.empty() && !aggregates)
        return;
    // GROUP BY expressions are compared by their translated SQL text. Expressions that translate
    // identically are treated as the same expression.
    QStringList groups;
    for (const auto &g : block.groupBy)
        groups << expr(*g);
    auto check = [&](const Expr &e) {
        // An item equal to a whole GROUP BY expression passes even when its own columns are not
        // grouped. For example, with GROUP BY a+b the item a+b is accepted although a and b are
        // not.
        if (groups.contains(expr(e)))
            return;
        std::vector<const Expr *> columns;
        bareColumns(e, columns);
        for (const Expr *c : columns) {
            if (!groups.contains(expr(*c))) {
                // Without GROUP BY the query is a single group, so the error is ORA-00937. With
                // GROUP BY it is ORA-00979.
                if (block.groupBy.empty())
                    throw ora::notSingleGroup();
                throw ora::error(979, QStringLiteral("not a GROUP BY expression"));
            }
        }
    };
    for (const SelectItem &item : block.items) {
        // A * item (expr is null) always takes bare columns into a grouped query, so it is
        // rejected outright.
        if (!item.expr) {
            if (block.groupBy.empty())
                throw ora::notSingleGroup();
            throw ora::error(979, QStringLiteral("not a GROUP BY expression"));
        }
        check(*item.expr);
    }
    if (block.having)
        check(*block.having);
}

// Rejects a select-list alias used in WHERE or GROUP BY, where Oracle does not see aliases. It
// raises ORA-00904 unless some source in FROM really has a column of that name.
void SqlTranslator::checkAliasUse(const QueryBlock &block, const std::vector<QStringList> &sourceColumns, bool known)
{
    // Inside a subquery the name could be an outer query's column: leave those alone.
    if (!known || m_depth > 0)
        return;
    QStringList aliases;
    for (const SelectItem &item : block.items)
        if (!item.alias.isEmpty())
            aliases << item.alias;
    if (aliases.isEmpty())
        return;
    std::function<void(const Expr &)> walk = [&](const Expr &e) {
        // Only one-part names are checked. The alias match is case-sensitive, but the lookup in
        // the source columns ignores case.
        if (e.kind == Expr::Kind::Column && e.names.size() == 1 && aliases.contains(e.names.first())) {
            bool found = false;
            for (const QStringList &columns : sourceColumns)
                found = found || columns.contains(e.names.first(), Qt::CaseInsensitive);
            if (!found)
                throw ora::invalidIdentifier(QLatin1Char('"') + e.names.first() + QLatin1Char('"'));
        }
        for (const auto &a : e.args)
            if (a)
                walk(*a);
    };
    if (block.where)
        walk(*block.where);
    for (const auto &g : block.groupBy)
        walk(*g);
}

// Gathers every named table reference of a query, including references to WITH query names. It
// looks through WITH bodies, FROM subqueries, ON conditions, select items, WHERE and HAVING,
// including subqueries nested in those expressions. GROUP BY and ORDER BY are not searched.
void SqlTranslator::collectTables(const Select &select, std::vector<const TableRef *> &out)
{
    for (const auto &w : select.with)
        collectTables(*w.second, out);
    std::function<void(const Expr &)> walkExpr = [&](const Expr &e) {
        if (e.select)
            collectTables(*e.select, out);
        for (const auto &a : e.args)
            if (a)
                walkExpr(*a);
    };
    for (const QueryBlock &b : select.blocks) {
        for (const TableRef &t : b.from) {
            if (t.subquery)
                collectTables(*t.subquery, out);
            else
                out.push_back(&t);
            if (t.on)
                walkExpr(*t.on);
        }
        for (const SelectItem &i : b.items)
            if (i.expr)
                walkExpr(*i.expr);
        if (b.where)
            walkExpr(*b.where);
        if (b.having)
            walkExpr(*b.having);
    }
}

// Bind numbering restarts for every statement, so the ?N placeholders in t.sql index into t.binds.
Translation SqlTranslator::select(const Select &select)
{
    m_binds.clear();
    Translation t;
    t.sql = selectText(select);
    t.binds = m_binds;
    return t;
}

QString SqlTranslator::selectText(const Select &select)
{
    // Cleared before the blocks are translated. After them it tells whether a ROWNUM limit wrapped
    // a block, which decides how ORDER BY names its columns.
    m_wrapped = false;
    QString sql;
    if (!select.with.empty()) {
        QStringList parts;
        for (const auto &w : select.with) {
            // A WITH name is recorded only after its own body is translated. Later WITH queries
            // and the main query can refer to it as a table, but its own body cannot.
            parts << quoteName(w.first) + QStringLiteral(" AS (") + selectText(*w.second) + QLatin1Char(')');
            m_queryNames << w.first;
        }
        sql = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + QLatin1Char(' ');
    }
    for (size_t i = 0; i < select.blocks.size(); ++i) {
        if (i > 0) {
            // setOps holds one operator between each pair of blocks, so block i follows
            // setOps[i-1]. Oracle's MINUS is SQLite's EXCEPT; the other operators pass through
            // unchanged.
            const QString op = select.setOps[int(i) - 1];
            sql += QLatin1Char(' ') + (op == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : op) + QLatin1Char(' ');
        }
        // A block needs the sort-aware ROWNUM handling when it is part of a compound query or the
        // query has an ORDER BY.
        sql += blockText(select.blocks[i], select.blocks.size() > 1 || !select.orderBy.empty());
    }
    if (!select.orderBy.empty()) {
        const bool outerHierarchy = m_inHierarchy;
        // LEVEL may appear in ORDER BY only when the query is one block with CONNECT BY. The
        // enclosing value is restored at the end.
        m_inHierarchy = select.blocks.size() == 1 && select.blocks.front().connectBy;
        QStringList items;
        for (const OrderItem &o : select.orderBy) {
            // Over a wrapped block the table aliases are gone: sort by the bare column name.
            QString item =
                m_wrapped && o.expr->kind == Expr::Kind::Column ? quoteName(o.expr->names.last()) : expr(*o.expr);
            item += o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
            // nulls is 1 for NULLS FIRST and 2 for NULLS LAST; 0 means not written. Then Oracle's
            // default applies, where nulls sort as the largest value: DESC gives NULLS FIRST and
            // ASC gives NULLS LAST.
            const int nulls = o.nulls ? o.nulls : (o.descending ? 1 : 2);
            item += nulls == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
            items << item;
        }
        // A compound query sorts by its result columns; wrapping keeps SQLite's rules the same.
        sql += QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
        m_inHierarchy = outerHierarchy;
    }
    return sql;
}

// Translates a scalar subquery. Only a single block with one non-aggregate expression item, and no
// DISTINCT, GROUP BY, HAVING, WITH or ORDER BY, gets the ora_single_row guard. Other shapes are
// returned as plain selectText.
QString SqlTranslator::singleRowText(const Select &select)
{
    // A plain one-block query of one column gets a guard that raises ORA-01427 on a second row.
    if (select.blocks.size() != 1 || !select.orderBy.empty() || !select.with.empty())
        return selectText(select);
    const QueryBlock &b = select.blocks.front();
    if (b.distinct || !b.groupBy.empty() || b.having || b.items.size() != 1 || !b.items.front().expr
        || containsAggregate(*b.items.front().expr))
        return selectText(select);
    QString sql = selectText(select);
    // The item's translation sits between "SELECT " and " AS \"heading\"". It is not translated a
    // second time: with a scalar subquery as the item, that would double the work at every level.
    const QString item = m_firstItem;
    // m_firstItem was set by this query's own blockBody. For example, SELECT t.x FROM t becomes
    // SELECT ora_single_row("T"."X") AS "X" FROM .... If the text does not start with the prefix,
    // it is returned unchanged.
    const QString prefix = QStringLiteral("SELECT ") + item + QStringLiteral(" AS ");
    if (sql.startsWith(prefix))
        sql = QStringLiteral("SELECT ora_single_row(") + item + QStringLiteral(") AS ") + sql.mid(prefix.size());
    return sql;
}

namespace {

bool isLevel(const Expr &e)
{
    return e.kind == Expr::Kind::Pseudo && e.text == QLatin1String("LEVEL");
}

bool mentionsLevel(const Expr &e)
{
    if (isLevel(e))
        return true;
    return std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) { return a && mentionsLevel(*a); });
}

} // namespace

// The hierarchical query the sandbox answers is the row generator on DUAL: "CONNECT BY LEVEL <= n"
// (or "< n", or the operands the other way round) gives the levels from 1 up to the bound, and at
// least level 1, since the root row is there before any condition is looked at. Other hierarchies
// fail with ORA-03001.
QString SqlTranslator::generatorText(const QueryBlock &block)
{
    // The generator replaces the whole FROM list with one recursive CTE that yields DUMMY plus the
    // LEVEL$ column the LEVEL pseudocolumn reads.
    const TableRef &ref = block.from.front();
    const Expr &c = *block.connectBy;
    const bool onDual = block.from.size() == 1 && !ref.subquery && ref.schema.isEmpty() && ref.link.isEmpty()
                        && ref.name == QLatin1String("DUAL");
    if (!onDual || block.startWith || c.kind != Expr::Kind::Compare || c.args.size() != 2)
        throw ora::unimplemented();
    QString op = c.text;
    const Expr *bound = nullptr;
    // "LEVEL <= n" and "LEVEL < n" are taken as written. "n >= LEVEL" and "n > LEVEL" are flipped
    // into the same forms; any other operator leaves bound null.
    if (isLevel(*c.args[0]) && (op == QLatin1String("<=") || op == QLatin1String("<"))) {
        bound = c.args[1].get();
    } else if (isLevel(*c.args[1]) && (op == QLatin1String(">=") || op == QLatin1String(">"))) {
        bound = c.args[0].get();
        op = op == QLatin1String(">=") ? QStringLiteral("<=") : QStringLiteral("<");
    }
    // A bound that itself uses LEVEL would change from row to row, so it is refused along with
    // every other shape.
    if (!bound || mentionsLevel(*bound))
        throw ora::unimplemented();
    // The bound is taken once, as a number (ORA-01722 for text that is none).
    return QStringLiteral("(WITH RECURSIVE \"LEVEL$\"(\"LEVEL$\", \"BOUND$\") AS (SELECT 1, ora_to_number((%2)) "
                          "UNION ALL SELECT \"LEVEL$\" + 1, \"BOUND$\" FROM \"LEVEL$\" WHERE \"LEVEL$\" + 1 %1 "
                          "\"BOUND$\") SELECT 'X' AS \"DUMMY\", \"LEVEL$\" FROM \"LEVEL$\") AS %3")
        .arg(op, expr(*bound), quoteName(ref.alias.isEmpty() ? ref.name : ref.alias));
}

// The access string is passed to the resolver for ordinary tables only. Subqueries, WITH names and
// DUAL are built here without it.
QString SqlTranslator::tableText(const TableRef &ref, const QString &access)
{
    if (ref.subquery) {
        QString s = QLatin1Char('(') + selectText(*ref.subquery) + QLatin1Char(')');
        if (!ref.alias.isEmpty())
            s += QStringLiteral(" AS ") + quoteName(ref.alias);
        return s;
    }
    // An unqualified name that matches a WITH query refers to that query rather than to a stored
    // table.
    if (ref.schema.isEmpty() && ref.link.isEmpty() && m_queryNames.contains(ref.name))
        return quoteName(ref.name) + QStringLiteral(" AS ") + quoteName(ref.alias.isEmpty() ? ref.name : ref.alias);
    // Unqualified DUAL becomes a one-row inline query with the column DUMMY holding 'X'.
    if (ref.schema.isEmpty() && ref.name == QLatin1String("DUAL") && ref.link.isEmpty())
        return QStringLiteral("(SELECT 'X' AS \"DUMMY\") AS ") + quoteName(ref.alias.isEmpty() ? ref.name : ref.alias);
    const QString source = m_resolver.resolveTable(ref.schema, ref.name, access);
    // Records the resolved source so blockBody can look up its columns. It stays empty for the
    // cases above.
    m_lastSource = source;
    return source + QStringLiteral(" AS ") + quoteName(ref.alias.isEmpty() ? ref.name : ref.alias);
}

QString SqlTranslator::blockText(const QueryBlock &block, bool sortedOrCompound)
{
    // LEVEL belongs to the block that has the CONNECT BY, not to its subqueries.
    const bool outerHierarchy = m_inHierarchy;
    // Set from this block alone and restored afterwards, so a subquery without CONNECT BY raises
    // ORA-01788 for LEVEL, while the outer block keeps its own setting.
    m_inHierarchy = block.connectBy != nullptr;
    QString sql = blockBody(block, sortedOrCompound);
    m_inHierarchy = outerHierarchy;
    return sql;
}

QString SqlTranslator::blockBody(const QueryBlock &block, bool sortedOrCompound)
{
    QString sql = QStringLiteral("SELECT ");
    if (block.distinct)
        sql += QStringLiteral("DISTINCT ");
    // FROM first: it resolves the names (and raises ORA-00942) before columns are looked at.
    QString from;
    // One column list per FROM item. checkAliasUse uses them to tell a real column from a
    // select-list alias.
    std::vector<QStringList> sourceColumns;
    bool columnsKnown = true;
    // Raised while FROM items are translated, so blocks translated inside them skip checkAliasUse.
    ++m_depth;
    for (size_t i = 0; i < block.from.size(); ++i) {
        const TableRef &ref = block.from[i];
        if (i > 0)
            from += ref.join.isEmpty() ? QStringLiteral(", ") : QLatin1Char(' ') + ref.join + QLatin1Char(' ');
        m_lastSource.clear();
        from += block.connectBy ? generatorText(block) : tableText(ref, QStringLiteral("SELECT"));
        if (!m_lastSource.isEmpty()) {
            const QStringList columns = m_resolver.columnsOf(m_lastSource);
            // An empty column list from the resolver makes the block's sources unknown, which
            // switches off the alias check.
            if (columns.isEmpty())
                columnsKnown = false; // a view's query: its columns are not looked up
            sourceColumns.push_back(columns);
        } else if (!ref.subquery && ref.name == QLatin1String("DUAL")) {
            sourceColumns.push_back(QStringList{QStringLiteral("DUMMY")});
        } else if (ref.subquery && ref.subquery->with.empty()) {
            QStringList headings;
            for (const SelectItem &item : ref.subquery->blocks.front().items) {
                if (!item.expr)
                    columnsKnown = false;
                headings << item.heading;
            }
            sourceColumns.push_back(headings);
        } else {
            columnsKnown = false;
        }
        if (ref.on)
            from += QStringLiteral(" ON ") + expr(*ref.on);
    }
    --m_depth;
    checkAliasUse(block, sourceColumns, columnsKnown);
    checkGrouping(block);
    QStringList items;
    QString firstItem;
    for (const SelectItem &item : block.items) {
        if (!item.expr) {
            items << (item.starQualifier.isEmpty() ? QStringLiteral("*")
                                                   : quoteName(item.starQualifier) + QStringLiteral(".*"));
            continue;
        }
        const QString text = expr(*item.expr);
        // firstItem is set only when the block's very first item is an expression. A leading *
        // leaves it empty, because items is no longer empty afterwards.
        if (items.isEmpty())
            firstItem = text;
        items << text + QStringLiteral(" AS ") + quoteName(item.heading);
    }
    sql += items.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM ") + from;
    std::vector<const Expr *> conditions;
    // ROWNUM bounds leave WHERE and become a LIMIT. The remaining conditions are rejoined with
    // AND.
    const qint64 limit = takeRownumLimit(block.where.get(), conditions);
    if (!conditions.empty()) {
        QStringList parts;
        for (const Expr *c : conditions)
            parts << expr(*c);
        sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    }
    if (!block.groupBy.empty()) {
        QStringList parts;
        for (const auto &g : block.groupBy)
            parts << expr(*g);
        sql += QStringLiteral(" GROUP BY ") + parts.join(QStringLiteral(", "));
    }
    if (block.having)
        sql += QStringLiteral(" HAVING ") + expr(*block.having);
    if (limit >= 0) {
        // ROWNUM counts rows before they are sorted: the limit applies inside, the sort outside.
        if (sortedOrCompound) {
            // MATERIALIZED keeps SQLite from letting the outer sort choose which rows pass the limit.
            sql = QStringLiteral(
                      "SELECT * FROM (WITH \"ROWNUM$\" AS MATERIALIZED (%1 LIMIT %2) SELECT * FROM \"ROWNUM$\")")
                      .arg(sql)
                      .arg(limit);
            m_wrapped = true;
        } else {
            // Without a sort or set operator, LIMIT goes directly on the block. A limit of 0
            // returns no rows.
            sql += QStringLiteral(" LIMIT %1").arg(limit);
        }
    }
    m_firstItem = firstItem; // after the subqueries of WHERE and HAVING, which set it too
    return sql;
}

QString SqlTranslator::bind(const QString &name)
{
    // Bind names are matched without regard to case, and a repeated name reuses its slot. :a, :B,
    // :A give ?1, ?2, ?1 with binds A and B.
    const QString upper = name.toUpper();
    int index = int(m_binds.indexOf(upper));
    if (index < 0) {
        m_binds << upper;
        index = int(m_binds.size()) - 1;
    }
    return QStringLiteral("?%1").arg(index + 1);
}

// Translates the arguments from index from onward. Callers use it to skip a leading subject, such
// as the left side of IN.
QString SqlTranslator::argList(const Expr &e, int from)
{
    QStringList parts;
    for (size_t i = size_t(from); i < e.args.size(); ++i)
        parts << expr(*e.args[i]);
    return parts.join(QStringLiteral(", "));
}

QString SqlTranslator::expr(const Expr &e)
{
    switch (e.kind) {
    // In Oracle, an empty string literal is NULL, so '' is written as NULL.
    case Expr::Kind::String: return e.text.isEmpty() ? QStringLiteral("NULL") : quoteText(e.text);
    // A number such as .5 is written as 0.5.
    case Expr::Kind::Number: return e.text.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + e.text : e.text;
    case Expr::Kind::Null: return QStringLiteral("NULL");
    case Expr::Kind::Bind: return bind(e.text);
    case Expr::Kind::Column: {
        const QString last = e.names.last();
        // seq.NEXTVAL or schema.seq.NEXTVAL: the sequence is the second-to-last name, and the
        // schema is taken only when there are three names.
        if (e.names.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
            const auto seq =
                m_resolver.resolveSequence(e.names.size() == 3 ? e.names[0] : QString(), e.names[e.names.size() - 2]);
            return QStringLiteral("ora_%1(%2, %3)").arg(last.toLower(), quoteText(seq.first), quoteText(seq.second));
        }
        QStringList parts;
        // Only the last two parts are kept, so schema.table.col becomes "TABLE"."COL". A schema
        // prefix would not match the alias that tableText gives every source.
        const int first = qMax(0, int(e.names.size()) - 2);
        for (int i = first; i < e.names.size(); ++i)
            parts << quoteName(e.names[i]);
        return parts.join(QLatin1Char('.'));
    }
    case Expr::Kind::Star: return QStringLiteral("*");
    case Expr::Kind::Function: return function(e);
    case Expr::Kind::Negate: return QStringLiteral("(-%1)").arg(expr(*e.args[0]));
    case Expr::Kind::Binary:
        // The left side is cast to REAL so that integer division keeps its fraction: 7/2 gives 3.5
        // rather than 3.
        if (e.text == QLatin1String("/"))
            return QStringLiteral("(CAST(%1 AS REAL) / %2)").arg(expr(*e.args[0]), expr(*e.args[1]));
        return QStringLiteral("(%1 %2 %3)").arg(expr(*e.args[0]), e.text, expr(*e.args[1]));
    case Expr::Kind::Concat: return QStringLiteral("ora_concat(%1, %2)").arg(expr(*e.args[0]), expr(*e.args[1]));
    case Expr::Kind::And:
    case Expr::Kind::Or: return QStringLiteral("(%1 %2 %3)").arg(expr(*e.args[0]), e.text, expr(*e.args[1]));
    case Expr::Kind::Not: return QStringLiteral("(NOT %1)").arg(expr(*e.args[0]));
    case Expr::Kind::Compare:
        // A ROWNUM comparison reaches this point only when takeRownumLimit could not turn it into
        // a limit.
        if (isRownum(*e.args[0]) || isRownum(*e.args[1]))
            throw ora::unimplemented();
        return QStringLiteral("(%1 %2 %3)").arg(expr(*e.args[0]), e.text, expr(*e.args[1]));
    case Expr::Kind::IsNull:
        return QStringLiteral("(%1 IS %2NULL)").arg(expr(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString());
    case Expr::Kind::Like: {
        QString s = QStringLiteral("(%1 %2LIKE %3")
                        .arg(expr(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString(), expr(*e.args[1]));
        if (e.args.size() > 2)
            s += QStringLiteral(" ESCAPE ") + expr(*e.args[2]);
        return s + QLatin1Char(')');
    }
    case Expr::Kind::Between:
        return QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
            .arg(expr(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString(), expr(*e.args[1]), expr(*e.args[2]));
    case Expr::Kind::InList:
        return QStringLiteral("(%1 %2IN (%3))")
            .arg(expr(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString(), argList(e, 1));
    case Expr::Kind::InSelect:
        return QStringLiteral("(%1 %2IN (%3))")
            .arg(expr(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString(), selectText(*e.select));
    case Expr::Kind::Exists: return QStringLiteral("(EXISTS (%1))").arg(selectText(*e.select));
    case Expr::Kind::ScalarSelect: return QStringLiteral("(%1)").arg(singleRowText(*e.select));
    // args holds an optional subject first, then WHEN/THEN pairs, then an optional ELSE last. CASE
    // x WHEN 1 THEN 'a' ELSE 'b' END has args x, 1, 'a', 'b', so pairsEnd is 3 and the single pair
    // is args 1 and 2.
    case Expr::Kind::Case: {
        QString s = QStringLiteral("CASE");
        size_t i = 0;
        if (e.simpleCase)
            s += QLatin1Char(' ') + expr(*e.args[i++]);
        const size_t pairsEnd = e.hasElse ? e.args.size() - 1 : e.args.size();
        for (; i + 1 < pairsEnd; i += 2)
            s += QStringLiteral(" WHEN %1 THEN %2").arg(expr(*e.args[i]), expr(*e.args[i + 1]));
        if (e.hasElse)
            s += QStringLiteral(" ELSE ") + expr(*e.args.back());
        return s + QStringLiteral(" END");
    }
    case Expr::Kind::Pseudo:
        if (e.text == QLatin1String("SYSDATE") || e.text == QLatin1String("SYSTIMESTAMP"))
            return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
        if (e.text == QLatin1String("USER"))
            return quoteText(m_resolver.currentUser());
        if (e.text == QLatin1String("UID"))
            return QString::number(m_resolver.currentUserId());
        // A bare ROWNUM, as a select item for example, numbers the result rows in the order SQLite
        // produces them.
        if (e.text == QLatin1String("ROWNUM"))
            return QStringLiteral("row_number() OVER ()");
        if (e.text == QLatin1String("LEVEL")) {
            // LEVEL is valid only in a block with CONNECT BY, or in that query's ORDER BY;
            // elsewhere it raises ORA-01788.
            if (!m_inHierarchy)
                throw ora::connectByRequired();
            return QStringLiteral("\"LEVEL$\"");
        }
        throw ora::unimplemented();
    }
    throw ora::missingExpression();
}

QString SqlTranslator::function(const Expr &e)
{
    const QString &name = e.text;
    // PRIOR outside the CONNECT BY of the row generator (the only hierarchy translated).
    if (name == QLatin1String("PRIOR"))
        throw ora::pseudocolumnNotAllowed();
    // need() checks the argument count against each function's range. Too few arguments gives
    // ORA-00938 and too many gives the tooManyArguments error.
    const int argc = int(e.args.size());
    auto need = [&](int min, int max) {
        if (argc < min)
            throw ora::error(938, QStringLiteral("not enough arguments for function"));
        if (argc > max)
            throw ora::tooManyArguments();
    };
    auto a = [&](int i) { return expr(*e.args[size_t(i)]); };

    static const QStringList aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MIN"),
                                           QStringLiteral("MAX"), QStringLiteral("AVG")};
    // Group functions take exactly one argument (COUNT(*) passes a Star expression) and are the
    // only functions that accept DISTINCT; any other gets ORA-30482.
    if (aggregates.contains(name)) {
        need(1, 1);
        return QStringLiteral("%1(%2%3)")
            .arg(name.toLower(), e.distinct ? QStringLiteral("DISTINCT ") : QString(), a(0));
    }
    if (e.distinct)
        throw ora::error(30482, QStringLiteral("DISTINCT option not allowed for this function"));
    if (name == QLatin1String("UPPER") || name == QLatin1String("LOWER") || name == QLatin1String("LENGTH")
        || name == QLatin1String("ABS")) {
        need(1, 1);
        return QStringLiteral("%1(%2)").arg(name.toLower(), a(0));
    }
    if (name == QLatin1String("TRIM") || name == QLatin1String("LTRIM") || name == QLatin1String("RTRIM")) {
        need(1, 2);
        // SQLite returns '' where Oracle returns NULL, so an all-trimmed result is mapped to NULL.
        // The optional second argument is the set of characters to trim.
        return QStringLiteral("nullif(%1(%2), '')").arg(name.toLower(), argList(e));
    }
    if (name == QLatin1String("SUBSTR")) {
        need(2, 3);
        // Oracle treats a start position of 0 as 1, and so does the CASE. An empty result becomes
        // NULL as above.
        QString s = QStringLiteral("nullif(substr(%1, CASE WHEN %2 = 0 THEN 1 ELSE %2 END").arg(a(0), a(1));
        if (argc == 3)
            s += QStringLiteral(", ") + a(2);
        return s + QStringLiteral("), '')");
    }
    if (name == QLatin1String("INSTR")) {
        need(2, 2);
        return QStringLiteral("instr(%1, %2)").arg(a(0), a(1));
    }
    if (name == QLatin1String("REPLACE")) {
        need(2, 3);
        // Without a third argument the replacement is '', which removes each occurrence of the
        // search string.
        return QStringLiteral("nullif(replace(%1, %2, %3), '')")
            .arg(a(0), a(1), argc == 3 ? a(2) : QStringLiteral("''"));
    }
    if (name == QLatin1String("CONCAT")) {
        need(2, 2);
        return QStringLiteral("ora_concat(%1, %2)").arg(a(0), a(1));
    }
    if (name == QLatin1String("NVL")) {
        need(2, 2);
        return QStringLiteral("ifnull(%1, %2)").arg(a(0), a(1));
    }
    if (name == QLatin1String("NVL2")) {
        need(3, 3);
        return QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(a(0), a(1), a(2));
    }
    if (name == QLatin1String("COALESCE")) {
        need(2, 255);
        return QStringLiteral("coalesce(%1)").arg(argList(e));
    }
    if (name == QLatin1String("NULLIF")) {
        need(2, 2);
        return QStringLiteral("nullif(%1, %2)").arg(a(0), a(1));
    }
    if (name == QLatin1String("DECODE")) {
        // IS is used instead of = so that a NULL search value matches a NULL subject, as DECODE
        // does. DECODE(x, 1, 'a', 2, 'b', 'z') has argc 6: the pairs start at 1 and 3, and the
        // leftover argument 5 becomes ELSE 'z'.
        need(3, 255);
        QString s = QStringLiteral("CASE");
        const QString subject = a(0);
        int i = 1;
        for (; i + 1 < argc; i += 2)
            s += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(subject, a(i), a(i + 1));
        if (i < argc)
            s += QStringLiteral(" ELSE ") + a(i);
        return s + QStringLiteral(" END");
    }
    if (name == QLatin1String("GREATEST") || name == QLatin1String("LEAST")) {
        need(1, 255);
        // With one argument, SQLite's max and min would be the aggregate versions, so the argument
        // itself is returned.
        if (argc == 1)
            return a(0);
        return QStringLiteral("%1(%2)").arg(
            name == QLatin1String("GREATEST") ? QStringLiteral("max") : QStringLiteral("min"), argList(e));
    }
    if (name == QLatin1String("ROUND")) {
        need(1, 2);
        return QStringLiteral("round(%1)").arg(argList(e));
    }
    if (name == QLatin1String("TRUNC")) {
        need(1, 2);
        if (argc == 1)
            return QStringLiteral("ora_trunc(%1)").arg(a(0));
        return QStringLiteral("ora_trunc(%1, %2)").arg(a(0), a(1));
    }
    if (name == QLatin1String("MOD")) {
        need(2, 2);
        return QStringLiteral("(%1 % %2)").arg(a(0), a(1));
    }
    if (name == QLatin1String("LPAD") || name == QLatin1String("RPAD")) {
        need(2, 3);
        return QStringLiteral("ora_%1(%2)").arg(name.toLower(), argList(e));
    }
    if (name == QLatin1String("TO_CHAR")) {
        need(1, 3);
        return QStringLiteral("ora_to_char(%1)").arg(argList(e));
    }
    // Only the value is passed to ora_to_number; a format argument is accepted but not forwarded.
    if (name == QLatin1String("TO_NUMBER")) {
        need(1, 2);
        return QStringLiteral("ora_to_number(%1)").arg(a(0));
    }
    if (name == QLatin1String("TO_DATE")) {
        need(1, 3);
        return QStringLiteral("ora_to_date(%1)").arg(argList(e));
    }
    if (name == QLatin1String("SYS_CONTEXT")) {
        need(2, 3);
        // Only the namespace and parameter are passed; a third argument is accepted but not
        // forwarded.
        return QStringLiteral("ora_sys_context(%1, %2)").arg(a(0), a(1));
    }
    // Any other name is looked up as a stored function. Its argument count must equal the declared
    // parameter count, otherwise ORA-06553 wraps PLS-306. The call carries the owner and name,
    // followed by the translated arguments.
    if (const std::optional<StoredFunction> stored = m_resolver.resolveFunction(name)) {
        if (argc != stored->parameterCount)
            throw ora::error(6553, QStringLiteral("PLS-306: wrong number or types of arguments in call to '%1'")
                                       .arg(stored->name));
        QStringList args{quoteText(stored->owner), quoteText(stored->name)};
        for (int i = 0; i < argc; ++i)
            args << a(i);
        return QStringLiteral("ora_stored_function(%1)").arg(args.join(QStringLiteral(", ")));
    }
    // A name that is neither built in nor stored is reported like an unknown column, quoted.
    throw ora::invalidIdentifier(QLatin1Char('"') + name + QLatin1Char('"'));
}

Translation SqlTranslator::insert(const Insert &ins)
{
    m_binds.clear();
    Translation t;
    // The target is resolved directly, with no alias. The resolver checks the INSERT access.
    QString sql =
        QStringLiteral("INSERT INTO ") + m_resolver.resolveTable(ins.owner, ins.table, QStringLiteral("INSERT"));
    if (!ins.columns.isEmpty()) {
        QStringList cols;
        for (const QString &c : ins.columns)
            cols << quoteName(c);
        sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (ins.select) {
        // INSERT ... SELECT translates the query through selectText, so ROWNUM limits and WITH
        // clauses work as they do in a plain query.
        sql += QLatin1Char(' ') + selectText(*ins.select);
    } else {
        QStringList values;
        for (const auto &v : ins.values)
            values << expr(*v);
        sql += QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    t.sql = sql;
    t.binds = m_binds;
    return t;
}

Translation SqlTranslator::update(const Update &upd)
{
    m_binds.clear();
    Translation t;
    // tableText gives the target its alias, so SET values and WHERE can use alias-qualified
    // columns.
    QString sql = QStringLiteral("UPDATE ") + tableText(upd.table, QStringLiteral("UPDATE")) + QStringLiteral(" SET ");
    QStringList sets;
    // columns and values are paired by position; values[i] is assigned to columns[i].
    for (int i = 0; i < upd.columns.size(); ++i)
        sets << quoteName(upd.columns[i]) + QStringLiteral(" = ") + expr(*upd.values[size_t(i)]);
    sql += sets.join(QStringLiteral(", "));
    if (upd.where)
        sql += QStringLiteral(" WHERE ") + expr(*upd.where);
    t.sql = sql;
    t.binds = m_binds;
    return t;
}

Translation SqlTranslator::remove(const Delete &del)
{
    m_binds.clear();
    Translation t;
    // DELETE resolves its target with DELETE access; its WHERE is translated as a plain
    // expression, so a ROWNUM comparison there raises ORA-03001.
    QString sql = QStringLiteral("DELETE FROM ") + tableText(del.table, QStringLiteral("DELETE"));
    if (del.where)
        sql += QStringLiteral(" WHERE ") + expr(*del.where);
    t.sql = sql;
    t.binds = m_binds;
    return t;
}

} // namespace sandbox
