// Shared set-up of the tests that use the practice server: a private TESSARO_SANDBOX_DIR for the test
// process, sessions opened through the data layer, and query results as text rows for compact
// comparisons.
#pragma once

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "sandbox/SandboxBackend.h"

#include <QStringList>
#include <QTemporaryDir>

namespace sandboxtest {

// Points the sandbox's databases at a fresh temporary folder of the test process.
inline QTemporaryDir &pointAtTemporaryRoot()
{
    static QTemporaryDir dir;
    qputenv("TESSARO_SANDBOX_DIR", dir.path().toUtf8());
    return dir;
}

// The same, with the sandbox answering its database texts; call from initTestCase before any connect.
inline QTemporaryDir &useTemporaryRoot()
{
    QTemporaryDir &dir = pointAtTemporaryRoot();
    sandbox::registerBackend();
    return dir;
}

inline db::SessionPtr logon(const QString &user, const QString &password,
                            const QString &server = QStringLiteral("SANDBOX"), bool sysdba = false)
{
    db::SessionPtr s = db::Session::create();
    s->setUserName(user);
    s->setPassword(password);
    s->setServer(server);
    s->setMode(sysdba ? db::ConnectMode::SysDba : db::ConnectMode::Normal);
    s->connect();
    return s;
}

// "A=1,B=x" into binds.
inline void bindAll(db::Query &q, const QString &binds)
{
    for (const QString &pair : binds.split(QLatin1Char(','), Qt::SkipEmptyParts))
        q.bind(pair.section(QLatin1Char('='), 0, 0).trimmed(), pair.section(QLatin1Char('='), 1));
}

// Each row as its values joined by '|' (NULL as empty text); only the named columns when given.
inline QStringList rows(const db::SessionPtr &s, const QString &sql, const QString &binds = QString(),
                        const QStringList &columns = {})
{
    db::Query q(s, sql);
    bindAll(q, binds);
    q.open();
    QStringList out;
    while (!q.eof()) {
        QStringList values;
        if (columns.isEmpty()) {
            for (int i = 0; i < q.columnCount(); ++i)
                values << q.asString(i);
        } else {
            for (const QString &c : columns)
                values << q.asString(c);
        }
        out << values.join(QLatin1Char('|'));
        q.next();
    }
    q.close();
    return out;
}

inline QStringList columnNames(const db::SessionPtr &s, const QString &sql)
{
    db::Query q(s, sql);
    q.open();
    QStringList out;
    for (int i = 0; i < q.columnCount(); ++i)
        out << q.columnName(i);
    return out;
}

// The ORA number of the error the call throws, or 0.
template <typename F> int oraCodeOf(F &&f, QString *message = nullptr)
{
    try {
        f();
    } catch (const db::DbError &e) {
        if (message)
            *message = e.message();
        return e.oraCode();
    }
    return 0;
}

} // namespace sandboxtest
