// The SQL trace: every statement sent is written, passwords never are.
#include "FakeBackend.h"

#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Session.h"

#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

using testsupport::FakeBackend;

class tst_Trace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void statementsWithoutPasswords();

private:
    std::shared_ptr<FakeBackend> m_fake;
};

void tst_Trace::initTestCase()
{
    // Read once, at the first trace call: nothing has traced yet.
    qputenv("TESSARO_TRACE", "6");
    m_fake = FakeBackend::install(QStringLiteral("FAKE"));
}

void tst_Trace::cleanupTestCase()
{
    m_fake->uninstall();
}

void tst_Trace::statementsWithoutPasswords()
{
    const QString secret = QStringLiteral("Sup3rSecret");
    QTemporaryFile capture;
    QVERIFY(capture.open());
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    QVERIFY(savedStderr >= 0);
    QVERIFY(dup2(capture.handle(), STDERR_FILENO) >= 0);

    db::SessionPtr s = db::Session::create();
    s->setUserName("scott");
    s->setPassword(secret);
    s->setServer("FAKE");
    s->connect();
    db::Script(s, "create database link l connect to u identified by " + secret
                      + " using 'orcl';\nalter user u identified by \"" + secret + "\";")
        .execute();
    db::PlSqlBlock b(s, "begin DBMS_DATAPUMP.SET_PARAMETER( handle => :hd, name => "
                        "'ENCRYPTION_PASSWORD', value => '"
                            + secret + "' ); end;");
    b.param("hd").setFloat(1);
    b.execute();
    db::PlSqlBlock bound(s, "begin set_pwd(:pwd); end;");
    bound.param("pwd").setString(secret);
    bound.execute();
    db::Query q(s, "select * from t where a = :a");
    q.bind("a", secret);
    q.open();

    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    capture.seek(0);
    const QString trace = QString::fromUtf8(capture.readAll());

    QVERIFY2(!trace.contains(secret), qPrintable(trace));
    QVERIFY(trace.contains("connect scott@FAKE"));
    QVERIFY(trace.contains("create database link l connect to u identified by ******** using 'orcl'"));
    QVERIFY(trace.contains("alter user u identified by ********"));
    QVERIFY(trace.contains("'ENCRYPTION_PASSWORD', value => '********' ); end;"));
    QVERIFY(trace.contains("begin set_pwd(:pwd); end;"));
    QVERIFY(trace.contains("select * from t where a = :a"));
}

QTEST_GUILESS_MAIN(tst_Trace)
#include "tst_trace.moc"
