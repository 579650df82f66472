// The fault-injecting backend wrapper.
#include "db/FaultInjection.h"

#include "db/BackendRegistry.h"
#include "db/ClientErrors.h"
#include "db/DbError.h"

#include <QMutex>
#include <optional>

namespace db {

namespace {

const QString endOfChannel = QStringLiteral("ORA-03113: end-of-file on communication channel");

// The plan and counters shared by every wrapped connection.
class Injector {
public:
    void install(const FaultPlan &plan)
    {
        QMutexLocker lock(&m_mutex);
        m_plan = plan;
        m_state = FaultState();
        m_active = true;
        m_spent = false;
    }
    void uninstall()
    {
        QMutexLocker lock(&m_mutex);
        m_active = false;
    }
    FaultState state()
    {
        QMutexLocker lock(&m_mutex);
        return m_state;
    }
    // Counts one call; the fault to inject into it, if any.
    std::optional<FaultPlan> check(const QString &text)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_active)
            return std::nullopt;
        ++m_state.calls;
        if (m_spent && !m_plan.repeat)
            return std::nullopt;
        const bool byNumber =
            m_plan.failAtCall > 0
            && (m_state.calls == m_plan.failAtCall || (m_plan.repeat && m_state.calls > m_plan.failAtCall));
        const bool byPattern = !m_plan.sqlPattern.pattern().isEmpty() && m_plan.sqlPattern.match(text).hasMatch();
        if (!byNumber && !byPattern)
            return std::nullopt;
        m_spent = true;
        ++m_state.faultsInjected;
        return m_plan;
    }

private:
    QMutex m_mutex;
    FaultPlan m_plan;
    FaultState m_state;
    bool m_active = false;
    bool m_spent = false;
};

Injector &injector()
{
    static Injector i;
    return i;
}

// A connection's health: dead after an injected end-of-channel. A dead connection is closed on the
// server's side too, as when the channel really breaks: the server ends the session and what it held
// (a job being defined, for one) goes with it.
struct Health {
    bool dead = false;
    std::weak_ptr<Connection> connection;
    void check() const
    {
        if (dead)
            throw DbError(QString::fromLatin1(errors::notConnected));
    }
};

// Applies an injected fault: throws for errors and dead sessions; LOB faults return for the caller.
void raise(const FaultPlan &fault, Health &health)
{
    switch (fault.kind) {
    case FaultPlan::Kind::Error: throw DbError(fault.errorText);
    case FaultPlan::Kind::DeadSession:
        health.dead = true;
        if (const std::shared_ptr<Connection> connection = health.connection.lock()) {
            try {
                connection->close();
            } catch (const DbError &) {
                // Gone already.
            }
        }
        throw DbError(endOfChannel);
    case FaultPlan::Kind::ShortLob:
    case FaultPlan::Kind::EmptyLob: return;
    }
}

class FaultCursor : public Cursor {
public:
    FaultCursor(std::unique_ptr<Cursor> inner, std::shared_ptr<Health> health, QString sql)
        : m_inner(std::move(inner)), m_health(std::move(health)), m_sql(std::move(sql))
    {}
    QStringList columns() const override { return m_inner->columns(); }
    bool fetch(std::vector<QVariant> &row) override
    {
        m_health->check();
        if (auto fault = injector().check(m_sql))
            raise(*fault, *m_health);
        return m_inner->fetch(row);
    }

private:
    std::unique_ptr<Cursor> m_inner;
    std::shared_ptr<Health> m_health;
    QString m_sql;
};

class FaultConnection : public Connection {
public:
    explicit FaultConnection(std::shared_ptr<Connection> inner) : m_inner(std::move(inner))
    {
        m_health->connection = m_inner;
    }

    QString serverVersion() override
    {
        m_health->check();
        return m_inner->serverVersion();
    }
    QString userName() override
    {
        m_health->check();
        return m_inner->userName();
    }
    std::unique_ptr<Cursor> query(const QString &sql, const BindList &binds) override
    {
        m_health->check();
        if (auto fault = injector().check(sql))
            raise(*fault, *m_health);
        return std::make_unique<FaultCursor>(m_inner->query(sql, binds), m_health, sql);
    }
    void execute(const QString &sql, ParamList &params) override
    {
        m_health->check();
        const std::optional<FaultPlan> fault = injector().check(sql);
        if (fault)
            raise(*fault, *m_health);
        m_inner->execute(sql, params);
        if (!fault)
            return;
        // A short or empty LOB: what a broken transfer would hand back.
        for (Param &p : params) {
            if (p.direction == ParamDirection::In || (p.type != ParamType::Blob && p.type != ParamType::Clob))
                continue;
            if (fault->kind == FaultPlan::Kind::EmptyLob) {
                p.setNull();
            } else if (p.type == ParamType::Blob) {
                const QByteArray bytes = p.asBytes();
                p.setBytes(bytes.left(bytes.size() / 2));
            } else {
                const QString text = p.asString();
                p.setString(text.left(text.size() / 2));
            }
        }
    }
    ParamList describeProcedure(const QString &name) override
    {
        m_health->check();
        if (auto fault = injector().check(name))
            raise(*fault, *m_health);
        return m_inner->describeProcedure(name);
    }
    void close() override { m_inner->close(); }

private:
    std::shared_ptr<Connection> m_inner;
    std::shared_ptr<Health> m_health = std::make_shared<Health>();
};

class FaultBackend : public Backend {
public:
    explicit FaultBackend(std::shared_ptr<Backend> inner) : m_inner(std::move(inner)) {}
    QString name() const override { return m_inner->name(); }
    bool accepts(const QString &server) const override { return m_inner->accepts(server); }
    std::shared_ptr<Connection> connect(const ConnectParams &params) override
    {
        if (auto fault = injector().check(params.server)) {
            Health unused;
            raise(*fault, unused);
        }
        return std::make_shared<FaultConnection>(m_inner->connect(params));
    }

private:
    std::shared_ptr<Backend> m_inner;
};

} // namespace

bool FaultPlan::parse(const QString &text, FaultPlan *plan, QString *reason)
{
    FaultPlan p;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = int(part.indexOf(QLatin1Char('=')));
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1);
        bool ok = true;
        if (key == QLatin1String("call")) {
            p.failAtCall = value.trimmed().toInt(&ok);
            ok = ok && p.failAtCall > 0;
        } else if (key == QLatin1String("sql")) {
            p.sqlPattern = QRegularExpression(value, QRegularExpression::CaseInsensitiveOption);
            ok = p.sqlPattern.isValid();
        } else if (key == QLatin1String("error")) {
            const QString v = value.trimmed();
            if (v.compare(QLatin1String("dead"), Qt::CaseInsensitive) == 0)
                p.kind = Kind::DeadSession;
            else if (v.compare(QLatin1String("shortlob"), Qt::CaseInsensitive) == 0)
                p.kind = Kind::ShortLob;
            else if (v.compare(QLatin1String("emptylob"), Qt::CaseInsensitive) == 0)
                p.kind = Kind::EmptyLob;
            else {
                p.kind = Kind::Error;
                p.errorText = v;
                ok = !v.isEmpty();
            }
        } else if (key == QLatin1String("repeat")) {
            p.repeat = value.trimmed() == QLatin1String("1");
        } else {
            ok = false;
        }
        if (!ok) {
            if (reason)
                *reason = QStringLiteral("Cannot read the fault setting \"%1\"").arg(part);
            return false;
        }
    }
    if (p.failAtCall == 0 && p.sqlPattern.pattern().isEmpty()) {
        if (reason)
            *reason = QStringLiteral("The fault setting names neither call=N nor sql=PATTERN");
        return false;
    }
    *plan = p;
    return true;
}

void FaultInjection::install(const FaultPlan &plan)
{
    injector().install(plan);
    BackendRegistry::setWrapper([](std::shared_ptr<Backend> inner) { return wrap(std::move(inner)); });
}

void FaultInjection::uninstall()
{
    injector().uninstall();
    BackendRegistry::setWrapper(nullptr);
}

FaultState FaultInjection::state()
{
    return injector().state();
}

bool FaultInjection::installFromEnvironment(QString *reason)
{
    const QString text = qEnvironmentVariable("TESSARO_FAULT");
    if (text.isEmpty())
        return true;
    FaultPlan plan;
    if (!FaultPlan::parse(text, &plan, reason))
        return false;
    install(plan);
    return true;
}

std::shared_ptr<Backend> FaultInjection::wrap(std::shared_ptr<Backend> inner)
{
    return std::make_shared<FaultBackend>(std::move(inner));
}

} // namespace db
