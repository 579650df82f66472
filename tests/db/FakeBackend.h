// A scriptable in-memory backend for tests. It serves the server texts that start with its prefix,
// records every statement with its binds or parameters, and answers from what the test set up:
// result sets and out values for statements matching a pattern, procedures to describe, errors.
#pragma once

#include "db/Backend.h"

#include <QList>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

class FakeBackend : public db::Backend, public std::enable_shared_from_this<FakeBackend> {
public:
    struct Call {
        enum Kind { Connect, Query, Execute, Describe, Close };
        Kind kind;
        QString sql;          // the statement; the procedure name for Describe; the server for Connect
        db::BindList binds;   // Query: the binds as received
        db::ParamList params; // Execute: the parameters as received, before any out value is set
    };
    // Called for a matching Execute; may set out values or throw db::DbError.
    using Handler = std::function<void(const QString &sql, db::ParamList &params)>;

    // Creates a fake for the server texts starting with prefix (case ignored) and registers it.
    static std::shared_ptr<FakeBackend> install(const QString &prefix = QStringLiteral("FAKE"));
    void uninstall();

    explicit FakeBackend(const QString &prefix);

    // Patterns are regular expressions searched in the statement text, case ignored. For every
    // kind of rule the most recently added matching one wins; rules stay until clearRules().
    // A query without a matching result gets an empty result without columns.
    void addResult(const QString &pattern, const QStringList &columns, const QList<QVariantList> &rows = {});
    // A result used once, before any addResult rule; queued results of one pattern answer in the
    // order they were queued (for example successive polls of a status view).
    void queueResult(const QString &pattern, const QStringList &columns, const QList<QVariantList> &rows = {});
    void onExecute(const QString &pattern, Handler handler);
    // Shorthand for onExecute: sets the named parameter (case ignored) of a matching statement.
    void setOut(const QString &pattern, const QString &param, const QVariant &value);
    // A matching query, statement, described procedure name or connect server text fails with text.
    void failOn(const QString &pattern, const QString &errorText);
    // Like failOn, for the next matching call only.
    void failOnce(const QString &pattern, const QString &errorText);
    void addProcedure(const QString &name, const db::ParamList &params);
    void clearRules();

    const std::vector<Call> &calls() const { return m_calls; }
    // The statements received (queries and executes), in order.
    QStringList statements() const;
    // The last Execute call whose statement matches pattern; throws std::logic_error when none.
    const Call &lastExecute(const QString &pattern = QStringLiteral(".")) const;
    void clearCalls() { m_calls.clear(); }
    int openConnections() const { return m_open; }

    // What connections report.
    QString version = QStringLiteral("11.2.0.4.0");

    // db::Backend
    QString name() const override { return QStringLiteral("fake:") + m_prefix; }
    bool accepts(const QString &server) const override;
    std::shared_ptr<db::Connection> connect(const db::ConnectParams &params) override;

private:
    friend class FakeConnection;
    struct Rule {
        QRegularExpression pattern;
        QStringList columns;
        QList<QVariantList> rows;
        Handler handler;
        QString error;
        bool once = false;
    };
    static Rule makeRule(const QString &pattern);
    // The matching rule: the oldest matching one-shot rule (taken out), else the newest other one.
    static std::optional<Rule> match(std::vector<Rule> &rules, const QString &text);
    void failIfAsked(const QString &text);

    QString m_prefix;
    std::vector<Rule> m_results;
    std::vector<Rule> m_handlers;
    std::vector<Rule> m_failures;
    std::vector<std::pair<QString, db::ParamList>> m_procedures;
    std::vector<Call> m_calls;
    int m_open = 0;
};

} // namespace testsupport
