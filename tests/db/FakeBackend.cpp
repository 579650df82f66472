// The in-memory test backend: rules matched against statement texts, every call recorded.
#include "FakeBackend.h"

#include "db/BackendRegistry.h"
#include "db/ClientErrors.h"
#include "db/DbError.h"
#include "db/SqlText.h"

#include <stdexcept>

namespace testsupport {

namespace {

class FakeCursor : public db::Cursor {
public:
    FakeCursor(QStringList columns, QList<QVariantList> rows) : m_columns(std::move(columns)), m_rows(std::move(rows))
    {}
    QStringList columns() const override { return m_columns; }
    bool fetch(std::vector<QVariant> &row) override
    {
        if (m_next >= m_rows.size())
            return false;
        const QVariantList &r = m_rows.at(m_next++);
        row.assign(r.begin(), r.end());
        row.resize(m_columns.size());
        return true;
    }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_next = 0;
};

// ORA-01008 when a bind of the text is missing from names, as the server would answer.
void checkBound(const QString &sql, const QStringList &names)
{
    for (const QString &bind : db::sqltext::bindNames(sql))
        if (!names.contains(bind, Qt::CaseInsensitive))
            throw db::DbError(QString::fromLatin1(db::errors::notAllVariablesBound));
}

} // namespace

class FakeConnection : public db::Connection {
public:
    FakeConnection(std::shared_ptr<FakeBackend> backend, QString user)
        : m_backend(std::move(backend)), m_user(std::move(user))
    {}
    ~FakeConnection() override { close(); }

    QString serverVersion() override { return live().version; }
    QString userName() override
    {
        live();
        return m_user;
    }

    std::unique_ptr<db::Cursor> query(const QString &sql, const db::BindList &binds) override
    {
        FakeBackend &b = live();
        b.m_calls.push_back({FakeBackend::Call::Query, sql, binds, {}});
        b.failIfAsked(sql);
        QStringList names;
        for (const db::Bind &bind : binds)
            names.append(bind.name);
        checkBound(sql, names);
        if (const auto r = FakeBackend::match(b.m_results, sql))
            return std::make_unique<FakeCursor>(r->columns, r->rows);
        return std::make_unique<FakeCursor>(QStringList(), QList<QVariantList>());
    }

    void execute(const QString &sql, db::ParamList &params) override
    {
        FakeBackend &b = live();
        b.m_calls.push_back({FakeBackend::Call::Execute, sql, {}, params});
        b.failIfAsked(sql);
        QStringList names;
        for (const db::Param &p : params)
            names.append(p.name);
        checkBound(sql, names);
        if (const auto r = FakeBackend::match(b.m_handlers, sql))
            r->handler(sql, params);
    }

    db::ParamList describeProcedure(const QString &name) override
    {
        FakeBackend &b = live();
        b.m_calls.push_back({FakeBackend::Call::Describe, name, {}, {}});
        b.failIfAsked(name);
        for (const auto &[procName, params] : b.m_procedures)
            if (procName.compare(name, Qt::CaseInsensitive) == 0)
                return params;
        throw db::DbError(QStringLiteral("ORA-04043: object %1 does not exist").arg(name.toUpper()));
    }

    void close() override
    {
        if (m_closed)
            return;
        m_closed = true;
        --m_backend->m_open;
        m_backend->m_calls.push_back({FakeBackend::Call::Close, QString(), {}, {}});
    }

private:
    FakeBackend &live()
    {
        if (m_closed)
            throw db::DbError(QString::fromLatin1(db::errors::notConnected));
        return *m_backend;
    }

    std::shared_ptr<FakeBackend> m_backend;
    QString m_user;
    bool m_closed = false;
};

std::shared_ptr<FakeBackend> FakeBackend::install(const QString &prefix)
{
    auto backend = std::make_shared<FakeBackend>(prefix);
    db::BackendRegistry::add(backend);
    return backend;
}

void FakeBackend::uninstall()
{
    db::BackendRegistry::remove(name());
}

FakeBackend::FakeBackend(const QString &prefix) : m_prefix(prefix)
{}

FakeBackend::Rule FakeBackend::makeRule(const QString &pattern)
{
    Rule rule;
    rule.pattern = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!rule.pattern.isValid())
        throw std::logic_error("FakeBackend: invalid pattern " + pattern.toStdString());
    return rule;
}

std::optional<FakeBackend::Rule> FakeBackend::match(std::vector<Rule> &rules, const QString &text)
{
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        if (it->once && it->pattern.match(text).hasMatch()) {
            Rule rule = std::move(*it);
            rules.erase(it);
            return rule;
        }
    }
    for (auto it = rules.rbegin(); it != rules.rend(); ++it)
        if (!it->once && it->pattern.match(text).hasMatch())
            return *it;
    return std::nullopt;
}

void FakeBackend::failIfAsked(const QString &text)
{
    if (const auto r = match(m_failures, text))
        throw db::DbError(r->error);
}

void FakeBackend::addResult(const QString &pattern, const QStringList &columns, const QList<QVariantList> &rows)
{
    Rule rule = makeRule(pattern);
    rule.columns = columns;
    rule.rows = rows;
    m_results.push_back(std::move(rule));
}

void FakeBackend::queueResult(const QString &pattern, const QStringList &columns, const QList<QVariantList> &rows)
{
    Rule rule = makeRule(pattern);
    rule.columns = columns;
    rule.rows = rows;
    rule.once = true;
    m_results.push_back(std::move(rule));
}

void FakeBackend::onExecute(const QString &pattern, Handler handler)
{
    Rule rule = makeRule(pattern);
    rule.handler = std::move(handler);
    m_handlers.push_back(std::move(rule));
}

void FakeBackend::setOut(const QString &pattern, const QString &param, const QVariant &value)
{
    onExecute(pattern, [param, value](const QString &, db::ParamList &params) {
        for (db::Param &p : params)
            if (p.name.compare(param, Qt::CaseInsensitive) == 0)
                p.value = value;
    });
}

void FakeBackend::failOn(const QString &pattern, const QString &errorText)
{
    Rule rule = makeRule(pattern);
    rule.error = errorText;
    m_failures.push_back(std::move(rule));
}

void FakeBackend::failOnce(const QString &pattern, const QString &errorText)
{
    Rule rule = makeRule(pattern);
    rule.error = errorText;
    rule.once = true;
    m_failures.push_back(std::move(rule));
}

void FakeBackend::addProcedure(const QString &name, const db::ParamList &params)
{
    m_procedures.emplace_back(name, params);
}

void FakeBackend::clearRules()
{
    m_results.clear();
    m_handlers.clear();
    m_failures.clear();
    m_procedures.clear();
}

QStringList FakeBackend::statements() const
{
    QStringList list;
    for (const Call &c : m_calls)
        if (c.kind == Call::Query || c.kind == Call::Execute)
            list.append(c.sql);
    return list;
}

const FakeBackend::Call &FakeBackend::lastExecute(const QString &pattern) const
{
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
        if (it->kind == Call::Execute && re.match(it->sql).hasMatch())
            return *it;
    throw std::logic_error("FakeBackend: no statement matches " + pattern.toStdString());
}

bool FakeBackend::accepts(const QString &server) const
{
    return server.startsWith(m_prefix, Qt::CaseInsensitive);
}

std::shared_ptr<db::Connection> FakeBackend::connect(const db::ConnectParams &params)
{
    m_calls.push_back({Call::Connect, params.server, {}, {}});
    failIfAsked(params.server);
    ++m_open;
    const QString user = params.mode == db::ConnectMode::SysDba ? QStringLiteral("SYS") : params.userName.toUpper();
    return std::make_shared<FakeConnection>(shared_from_this(), user);
}

} // namespace testsupport
