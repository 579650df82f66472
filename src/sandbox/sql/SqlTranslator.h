// Turns a parsed statement into SQLite text. Table names are resolved through a NameResolver
// (which checks existence and privileges); binds become numbered parameters; Oracle functions and
// operators become their SQLite equivalents or the session's helper functions. It runs nothing.
#pragma once

#include "sandbox/sql/SqlAst.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace sandbox {

// A stored function a query calls.
struct StoredFunction {
    QString owner;
    QString name;
    int parameterCount = 0;
};

class NameResolver {
public:
    virtual ~NameResolver() = default;
    // The SQLite source of a table or view for the given access ("SELECT", "INSERT", "UPDATE",
    // "DELETE"); throws ORA-00942 when it does not exist or may not be used.
    virtual QString resolveTable(const QString &schema, const QString &name, const QString &access) = 0;
    // Owner and name of a sequence the session may use; throws ORA-02289 otherwise.
    virtual std::pair<QString, QString> resolveSequence(const QString &schema, const QString &name) = 0;
    // Column names of a source returned by resolveTable.
    virtual QStringList columnsOf(const QString &source) = 0;
    // The stored function NAME or OWNER.NAME the session may call; nullopt when there is none.
    virtual std::optional<StoredFunction> resolveFunction(const QString &) { return std::nullopt; }
    virtual QString currentUser() const = 0;
    virtual qint64 currentUserId() const = 0;
};

struct Translation {
    QString sql;
    QStringList binds; // bind names (upper-case) by parameter number - 1
};

class SqlTranslator {
public:
    explicit SqlTranslator(NameResolver &resolver) : m_resolver(resolver) {}

    Translation select(const ast::Select &select);
    Translation insert(const ast::Insert &insert);
    Translation update(const ast::Update &update);
    Translation remove(const ast::Delete &del);

    // Every table reference of the query, nested ones included.
    static void collectTables(const ast::Select &select, std::vector<const ast::TableRef *> &out);

private:
    QString selectText(const ast::Select &select);
    // sortedOrCompound: the block is followed by ORDER BY or a set operator.
    QString blockText(const ast::QueryBlock &block, bool sortedOrCompound);
    QString blockBody(const ast::QueryBlock &block, bool sortedOrCompound);
    QString generatorText(const ast::QueryBlock &block);
    // ORA-00937 / ORA-00979 for select items that are neither grouped nor group functions.
    void checkGrouping(const ast::QueryBlock &block);
    QString tableText(const ast::TableRef &ref, const QString &access);
    QString singleRowText(const ast::Select &select);
    // ORA-00904 for a select-list alias used in WHERE or GROUP BY, where Oracle does not see it.
    void checkAliasUse(const ast::QueryBlock &block, const std::vector<QStringList> &sourceColumns, bool known);
    QString expr(const ast::Expr &e);
    QString function(const ast::Expr &e);
    QString bind(const QString &name);
    QString argList(const ast::Expr &e, int from = 0);

    NameResolver &m_resolver;
    QStringList m_binds;
    QStringList m_queryNames;   // WITH names in scope
    bool m_wrapped = false;     // the last block was wrapped to apply a ROWNUM limit before sorting
    int m_depth = 0;            // nesting of the query being translated (0 = outermost)
    bool m_inHierarchy = false; // the block being translated has a CONNECT BY (LEVEL is known)
    QString m_lastSource;       // the source resolveTable gave for the last table translated
    QString m_firstItem;        // the translation of the first select item of the last block translated
};

} // namespace sandbox
