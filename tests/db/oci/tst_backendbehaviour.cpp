// Behaviour every backend shares, seen through the data layer: logon and its errors, the server
// version and user, queries with binds and typed columns, statements with parameters, scripts,
// procedure descriptions, server errors and disconnect. TESSARO_TEST_BACKEND chooses the backend:
// "sandbox" directly, or "oci" through the client library backend (loaded from TESSARO_OCI_LIB).
#include "SandboxTestSupport.h"

#include "db/BackendRegistry.h"
#include "db/DbError.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Session.h"
#include "db/StoredProc.h"
#include "db/oci/OciBackend.h"
#include "sandbox/SandboxBackend.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using sandboxtest::logon;

QString errorOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const db::DbError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestBackendBehaviour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void logon_data();
    void logon();
    void logonErrors_data();
    void logonErrors();
    void queryWithBinds();
    void queryErrors_data();
    void queryErrors();
    void statementsAndScripts();
    void lobsThroughStatements();
    void blockParameters();
    void describeProcedures_data();
    void describeProcedures();
    void describeStandAlone();
    void disconnect();
};

void TestBackendBehaviour::initTestCase()
{
    QVERIFY(sandboxtest::pointAtTemporaryRoot().isValid());
    const QByteArray backend = qgetenv("TESSARO_TEST_BACKEND");
    if (backend == "oci")
        db::BackendRegistry::setDefault(std::make_shared<oci::OciBackend>());
    else
        sandbox::registerBackend();
}

void TestBackendBehaviour::logon_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("sysdba");
    QTest::addColumn<QString>("serverUser");
    QTest::addColumn<QString>("version");
    QTest::newRow("scott") << "scott"
                           << "tiger"
                           << "SANDBOX" << false << "SCOTT"
                           << "11.2.0.4.0";
    QTest::newRow("10.2") << "scott"
                          << "tiger"
                          << "SANDBOX-10.2" << false << "SCOTT"
                          << "10.2.0.5.0";
    QTest::newRow("sysdba") << "sys"
                            << "change_on_install"
                            << "SANDBOX" << true << "SYS"
                            << "11.2.0.4.0";
}

void TestBackendBehaviour::logon()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, server);
    QFETCH(bool, sysdba);
    QFETCH(QString, serverUser);
    QFETCH(QString, version);
    db::SessionPtr s = ::logon(user, password, server, sysdba);
    QCOMPARE(s->serverUserName(), serverUser);
    QCOMPARE(s->serverVersion(), version);
    QCOMPARE(db::Query::scalar(s, QStringLiteral("select user from dual")), serverUser);
    s->disconnect();
}

void TestBackendBehaviour::logonErrors_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("wrong password") << "scott"
                                    << "lion"
                                    << "SANDBOX"
                                    << "ORA-01017:";
    QTest::newRow("unknown sandbox") << "scott"
                                     << "tiger"
                                     << "SANDBOX-0.1"
                                     << "ORA-12154:";
}

void TestBackendBehaviour::logonErrors()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, server);
    QFETCH(QString, prefix);
    const QString message = errorOf([&] { ::logon(user, password, server); });
    QVERIFY2(message.startsWith(prefix), qPrintable(message));
}

void TestBackendBehaviour::queryWithBinds()
{
    db::SessionPtr s = ::logon(QStringLiteral("scott"), QStringLiteral("tiger"));
    db::Query q(s, QStringLiteral("select ename, sal, comm, deptno from emp where deptno = :dept and job = :job "
                                  "order by ename"));
    q.bind(QStringLiteral("dept"), QStringLiteral("30"));
    q.bind(QStringLiteral(":JOB"), QStringLiteral("SALESMAN"));
    q.open();
    QCOMPARE(q.columnCount(), 4);
    QCOMPARE(q.columnName(0), QStringLiteral("ENAME"));
    QStringList rows;
    while (!q.eof()) {
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(q.asString(QStringLiteral("ename")), q.asString(1),
                         q.isNull(2) ? QStringLiteral("null") : q.asString(2))
                    .arg(q.asInteger(QStringLiteral("DEPTNO")));
        q.next();
    }
    QCOMPARE(rows, (QStringList{"ALLEN|1600|300|30", "MARTIN|1250|1400|30", "TURNER|1500|0|30", "WARD|1250|500|30"}));

    // A NULL bind matches nothing; an empty result is at its end at once.
    q.bindNull(QStringLiteral("job"));
    q.open();
    QVERIFY(q.eof());
    // A float column read as float and text.
    QCOMPARE(db::Query::scalar(s, QStringLiteral("select sal / 2 from emp where ename = :n"),
                               {db::Bind{QStringLiteral("n"), QStringLiteral("SMITH")}}),
             QStringLiteral("400"));
}

void TestBackendBehaviour::queryErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("missing table") << "select * from no_such_table"
                                   << "ORA-00942: table or view does not exist";
    QTest::newRow("missing column") << "select no_such_column from emp"
                                    << "ORA-00904:";
    QTest::newRow("unbound variable") << "select ename from emp where empno = :e"
                                      << "ORA-01008:";
}

void TestBackendBehaviour::queryErrors()
{
    QFETCH(QString, sql);
    QFETCH(QString, prefix);
    db::SessionPtr s = ::logon(QStringLiteral("scott"), QStringLiteral("tiger"));
    const QString message = errorOf([&] {
        db::Query q(s, sql);
        q.open();
    });
    QVERIFY2(message.startsWith(prefix), qPrintable(message));
}

void TestBackendBehaviour::statementsAndScripts()
{
    db::SessionPtr s = ::logon(QStringLiteral("scott"), QStringLiteral("tiger"));
    db::Script(s, QStringLiteral("create table behaviour_t (id number(5), name varchar2(20));\n"
                                 "insert into behaviour_t values (1, 'one');\n"
                                 "select count(*) from behaviour_t;\n"))
        .execute();
    db::PlSqlBlock insert(s, QStringLiteral("insert into behaviour_t values (:id, :name)"));
    insert.param(QStringLiteral("id")).type = db::ParamType::Float;
    for (int i = 2; i <= 3; ++i) {
        insert.param(QStringLiteral("id")).setFloat(i);
        insert.param(QStringLiteral("name")).setString(QStringLiteral("n%1 ünïcode").arg(i));
        insert.execute();
    }
    db::Query q(s, QStringLiteral("select id, name from behaviour_t order by id"));
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << QStringLiteral("%1=%2").arg(q.asInteger(0)).arg(q.asString(1));
    QCOMPARE(rows, (QStringList{"1=one", "2=n2 ünïcode", "3=n3 ünïcode"}));
    const QString message = errorOf([&] {
        db::Script(s, QStringLiteral("insert into behaviour_t values (4, 'four');\ninsert into no_such values (1);\n"))
            .execute();
    });
    QVERIFY2(message.startsWith(QLatin1String("ORA-00942:")), qPrintable(message));
    QCOMPARE(db::Query::scalar(s, QStringLiteral("select count(*) from behaviour_t")), QStringLiteral("4"));
    db::Script(s, QStringLiteral("drop table behaviour_t;")).execute();
}

void TestBackendBehaviour::lobsThroughStatements()
{
    db::SessionPtr s = ::logon(QStringLiteral("scott"), QStringLiteral("tiger"));
    db::Script(s, QStringLiteral("create table behaviour_lob (id number(5), b blob, c clob);")).execute();
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes.append(char(i * 7 % 256)); // zero bytes and every high byte included
    const QString text = QStringLiteral("Grüße, 東京 \U0001F600 ").repeated(3000);
    db::PlSqlBlock insert(s, QStringLiteral("insert into behaviour_lob values (:id, :b, :c)"));
    insert.param(QStringLiteral("id")).type = db::ParamType::Float;
    insert.param(QStringLiteral("b")).type = db::ParamType::Blob;
    insert.param(QStringLiteral("c")).type = db::ParamType::Clob;
    insert.param(QStringLiteral("id")).setFloat(1);
    insert.param(QStringLiteral("b")).setBytes(bytes);
    insert.param(QStringLiteral("c")).setString(text);
    insert.execute();
    insert.param(QStringLiteral("id")).setFloat(2);
    insert.param(QStringLiteral("b")).setNull();
    insert.param(QStringLiteral("c")).setString(QStringLiteral("short"));
    insert.execute();

    std::unique_ptr<db::Cursor> cursor =
        s->connection().query(QStringLiteral("select id, b, c from behaviour_lob order by id"), {});
    std::vector<QVariant> row;
    QVERIFY(cursor->fetch(row));
    QCOMPARE(row.at(1).toByteArray(), bytes);
    QCOMPARE(row.at(2).toString(), text);
    QVERIFY(cursor->fetch(row));
    QVERIFY(!row.at(1).isValid() || row.at(1).isNull());
    QCOMPARE(row.at(2).toString(), QStringLiteral("short"));
    QVERIFY(!cursor->fetch(row));
    cursor.reset();
    db::Script(s, QStringLiteral("drop table behaviour_lob;")).execute();
}

// Anonymous blocks with every parameter kind the client binds: float in, out and in/out, a CLOB
// out, a BLOB in and out; run twice with changed inputs, as the download and status blocks are.
void TestBackendBehaviour::blockParameters()
{
    db::SessionPtr s = ::logon(QStringLiteral("scott"), QStringLiteral("tiger"));
    db::PlSqlBlock b(s, QStringLiteral("declare\n  c clob;\nbegin\n"
                                       "  :total := :a + :b;\n  :counter := :counter * 2;\n"
                                       "  c := 'items: ' || :a || ' ' || :label;\n  :text := c;\n"
                                       "  :copy := :data;\n  :size := dbms_lob.getlength(:data);\nend;"));
    for (const char *n : {"a", "b"})
        b.param(QString::fromLatin1(n)).type = db::ParamType::Float;
    db::Param &total = b.param(QStringLiteral("total"));
    total.type = db::ParamType::Float;
    total.direction = db::ParamDirection::Out;
    db::Param &counter = b.param(QStringLiteral("counter"));
    counter.type = db::ParamType::Float;
    counter.direction = db::ParamDirection::InOut;
    db::Param &text = b.param(QStringLiteral("text"));
    text.type = db::ParamType::Clob;
    text.direction = db::ParamDirection::Out;
    b.param(QStringLiteral("data")).type = db::ParamType::Blob;
    db::Param &copy = b.param(QStringLiteral("copy"));
    copy.type = db::ParamType::Blob;
    copy.direction = db::ParamDirection::Out;
    db::Param &size = b.param(QStringLiteral("size"));
    size.type = db::ParamType::Float;
    size.direction = db::ParamDirection::Out;

    struct Round {
        double a, b, counter;
        QString label;
        int bytes;
    };
    const Round rounds[] = {{1.5, 2.25, 3, QStringLiteral("first"), 32700},
                            {-4, 0.125, 10, QStringLiteral("zweite Runde ü"), 5}};
    for (const Round &r : rounds) {
        b.param(QStringLiteral("a")).setFloat(r.a);
        b.param(QStringLiteral("b")).setFloat(r.b);
        b.param(QStringLiteral("counter")).setFloat(r.counter);
        b.param(QStringLiteral("label")).setString(r.label);
        QByteArray data;
        for (int i = 0; i < r.bytes; ++i)
            data.append(char((i * 13 + r.bytes) % 256));
        b.param(QStringLiteral("data")).setBytes(data);
        b.execute();
        QCOMPARE(b.param(QStringLiteral("total")).asFloat(), r.a + r.b);
        QCOMPARE(b.param(QStringLiteral("counter")).asFloat(), r.counter * 2);
        QCOMPARE(b.param(QStringLiteral("text")).asString(),
                 QStringLiteral("items: %1 %2").arg(r.a == -4 ? QStringLiteral("-4") : QStringLiteral("1.5"), r.label));
        QCOMPARE(b.param(QStringLiteral("copy")).asBytes(), data);
        QCOMPARE(b.param(QStringLiteral("size")).asFloat(), double(r.bytes));
    }
}

void TestBackendBehaviour::describeProcedures_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // "NAME dir type" joined by ", ", or an error prefix
    QTest::newRow("packaged procedure") << "system"
                                        << "manager"
                                        << "DBMS_DATAPUMP.ADD_FILE"
                                        << "HANDLE";
    QTest::newRow("missing procedure") << "system"
                                       << "manager"
                                       << "NO_SUCH_PROCEDURE"
                                       << "ORA-04043:";
    QTest::newRow("missing package") << "system"
                                     << "manager"
                                     << "NO_SUCH_PACKAGE.RUN"
                                     << "ORA-04043:";
    QTest::newRow("granted package procedure") << "scott"
                                               << "tiger"
                                               << "DBMS_DATAPUMP.START_JOB"
                                               << "HANDLE";
    QTest::newRow("owner, package and procedure") << "scott"
                                                  << "tiger"
                                                  << "SYS.DBMS_DATAPUMP.START_JOB"
                                                  << "HANDLE";
    QTest::newRow("package not granted") << "no_pump"
                                         << "nopump"
                                         << "DBMS_DATAPUMP.START_JOB"
                                         << "ORA-04043:";
    QTest::newRow("no such procedure in the package") << "scott"
                                                      << "tiger"
                                                      << "DBMS_DATAPUMP.NO_SUCH"
                                                      << "ORA-04043:";
}

void TestBackendBehaviour::describeProcedures()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    db::SessionPtr s = ::logon(user, password);
    db::StoredProc proc(s, name);
    const QString message = errorOf([&] { proc.prepare(); });
    if (expected.startsWith(QLatin1String("ORA-"))) {
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QVERIFY(!proc.params().empty());
    QCOMPARE(proc.params().front().name, expected);
    QCOMPARE(proc.params().front().type, db::ParamType::Float);
    QCOMPARE(proc.params().front().direction, db::ParamDirection::In);
}

void TestBackendBehaviour::describeStandAlone()
{
    db::SessionPtr scott = ::logon(QStringLiteral("scott"), QStringLiteral("tiger"));
    db::Script(scott, QStringLiteral("create or replace procedure behaviour_p (cmd in varchar2, n out number, "
                                     "doc in out clob) as language java name 'Behaviour.run(java.lang.String)';"))
        .execute();
    auto signature = [](const db::ParamList &params) {
        QStringList out;
        for (const db::Param &p : params)
            out << QStringLiteral("%1 %2 %3").arg(p.name).arg(int(p.direction)).arg(int(p.type));
        return out.join(QStringLiteral(", "));
    };
    db::StoredProc own(scott, QStringLiteral("behaviour_p"));
    own.prepare();
    QCOMPARE(signature(own.params()), QStringLiteral("CMD 0 0, N 1 1, DOC 2 3"));
    db::StoredProc qualified(scott, QStringLiteral("SCOTT.BEHAVIOUR_P"));
    qualified.prepare();
    QCOMPARE(signature(qualified.params()), signature(own.params()));

    // Another user without EXECUTE on it is told it does not exist.
    db::SessionPtr hr = ::logon(QStringLiteral("hr"), QStringLiteral("hr"));
    db::StoredProc foreign(hr, QStringLiteral("scott.behaviour_p"));
    const QString message = errorOf([&] { foreign.prepare(); });
    QVERIFY2(message.startsWith(QLatin1String("ORA-04043:")), qPrintable(message));
    db::Script(scott, QStringLiteral("drop procedure behaviour_p;")).execute();
}

void TestBackendBehaviour::disconnect()
{
    db::SessionPtr s = ::logon(QStringLiteral("scott"), QStringLiteral("tiger"));
    auto q = std::make_unique<db::Query>(s, QStringLiteral("select ename from emp order by ename"));
    q->open();
    QVERIFY(!q->eof());
    s->disconnect();
    QVERIFY(errorOf([&] { q->next(); }).startsWith(QLatin1String("ORA-03114:")));
    q.reset(); // a cursor left open across the disconnect goes away safely
    QVERIFY(errorOf([&] {
                db::Query::scalar(s, QStringLiteral("select 1 from dual"));
            }).startsWith(QLatin1String("ORA-03114:")));
    s->connect();
    QCOMPARE(db::Query::scalar(s, QStringLiteral("select count(*) from emp")), QStringLiteral("14"));
}

QTEST_GUILESS_MAIN(TestBackendBehaviour)
#include "tst_backendbehaviour.moc"
