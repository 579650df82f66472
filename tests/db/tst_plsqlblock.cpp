// PL/SQL blocks: parameters found in the text and matched without case, in and out values of every
// type, re-runs with changed inputs, and the text length limit.
#include "FakeBackend.h"

#include "db/DbError.h"
#include "db/PlSqlBlock.h"
#include "db/Session.h"

#include <QtTest>

using testsupport::FakeBackend;

// Runs PlSqlBlock against a FakeBackend installed once for the whole case as server FAKE, and each
// test gets a fresh connected session.
class tst_PlSqlBlock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void paramsFromText();
    void newTextResetsParams();
    void outValues();
    void rerunWithChangedInputs();
    void nullInputs();
    void blobChunks();
    void largeClobOut();
    void textLength_data();
    void textLength();
    void serverError();

private:
    std::shared_ptr<FakeBackend> m_fake;
    db::SessionPtr m_session;
};

void tst_PlSqlBlock::initTestCase()
{
    m_fake = FakeBackend::install(QStringLiteral("FAKE"));
}

void tst_PlSqlBlock::cleanupTestCase()
{
    m_fake->uninstall();
}

void tst_PlSqlBlock::init()
{
    // Rules from the previous test are dropped and the calls of connect are cleared, so the calls
    // and statements a test sees are its own.
    m_fake->clearRules();
    m_session = db::Session::create();
    m_session->setServer("FAKE");
    m_session->connect();
    m_fake->clearCalls();
}

void tst_PlSqlBlock::paramsFromText()
{
    // Names are collected in order of first appearance and spelled as first written: :Handle,
    // :handle and :HANDLE are one parameter, while :b inside the quoted 'a:b' and :c in the --
    // comment are not parameters.
    db::PlSqlBlock b(m_session, "begin :Handle := dbms_datapump.open(:op, 'a:b'); -- :c\n"
                                "  :handle := :HANDLE; end;");
    QCOMPARE(b.params().size(), size_t(2));
    QCOMPARE(b.params()[0].name, QString("Handle"));
    QCOMPARE(b.params()[1].name, QString("op"));
    for (const db::Param &p : b.params()) {
        QCOMPARE(p.type, db::ParamType::Text);
        QCOMPARE(p.direction, db::ParamDirection::In);
        QVERIFY(p.isNull());
    }
    // Lookups ignore case and accept a leading colon.
    QVERIFY(b.hasParam("HANDLE"));
    QVERIFY(b.hasParam(":op"));
    QVERIFY(!b.hasParam("c"));
    QVERIFY(!b.hasParam("b"));
    // Every spelling returns a reference to the same Param object.
    QCOMPARE(&b.param(":HANDLE"), &b.param("handle"));
    try {
        b.param("c");
        QFAIL("an unknown parameter was found");
    } catch (const db::DbError &e) {
        // An unknown name throws a DbError whose message names it.
        QVERIFY(e.message().contains("c"));
    }
}

void tst_PlSqlBlock::newTextResetsParams()
{
    db::PlSqlBlock b(m_session, "begin :a := :b; end;");
    b.param("a").direction = db::ParamDirection::Out;
    b.param("a").type = db::ParamType::Float;
    b.param("b").setString("x");
    // setSql rebuilds the list from the new text: a is gone, and b, although it appears in both
    // texts, is back to In, Text and NULL.
    b.setSql("begin :b := :c; end;");
    QVERIFY(!b.hasParam("a"));
    QCOMPARE(b.params().size(), size_t(2));
    QCOMPARE(b.param("b").direction, db::ParamDirection::In);
    QCOMPARE(b.param("b").type, db::ParamType::Text);
    QVERIFY(b.param("b").isNull());
}

void tst_PlSqlBlock::outValues()
{
    // The handler plays the server: it sets h to 42 and appends to the value that state carried
    // in.
    m_fake->onExecute("dbms_datapump.open", [](const QString &, db::ParamList &params) {
        for (db::Param &p : params) {
            if (p.name == "h")
                p.setFloat(42);
            else if (p.name == "state")
                p.setString(p.asString() + "-DEFINING");
        }
    });
    db::PlSqlBlock b(m_session, "begin :h := dbms_datapump.open('EXPORT', 'FULL'); :state := :state; end;");
    b.param("H").direction = db::ParamDirection::Out;
    b.param("h").type = db::ParamType::Float;
    b.param("state").direction = db::ParamDirection::InOut;
    b.param("state").setString("JOB");
    b.execute();
    // A Float 42 reads back as the integer 42 and as the text 42, with no decimal part.
    QCOMPARE(b.param("h").asFloat(), 42.0);
    QCOMPARE(b.param("h").asInteger(), qint64(42));
    QCOMPARE(b.param("h").asString(), QString("42"));
    QCOMPARE(b.param("state").asString(), QString("JOB-DEFINING"));

    // Out parameters go out NULL on every run, whatever they held.
    b.execute();
    // Parameters are sent in text order, h first and then state; state, being InOut, sends the
    // value the first run returned.
    const db::ParamList &sent = m_fake->lastExecute().params;
    QVERIFY(sent[0].isNull());
    QCOMPARE(sent[1].asString(), QString("JOB-DEFINING"));
}

void tst_PlSqlBlock::rerunWithChangedInputs()
{
    // params[0] is degree and params[1] is twice, in text order, and the handler writes twice as
    // double the degree it received.
    m_fake->onExecute("set_parallel",
                      [](const QString &, db::ParamList &params) { params[1].setFloat(params[0].asFloat() * 2); });
    db::PlSqlBlock b(m_session, "begin dbms_datapump.set_parallel(:degree); :twice := 0; end;");
    b.param("degree").type = db::ParamType::Float;
    b.param("twice").type = db::ParamType::Float;
    b.param("twice").direction = db::ParamDirection::Out;
    for (int degree = 1; degree <= 4; ++degree) {
        b.param("degree").setFloat(degree);
        b.execute();
        QCOMPARE(m_fake->lastExecute().params[0].asFloat(), double(degree));
        QCOMPARE(b.param("twice").asFloat(), 2.0 * degree);
    }
    // Each execute makes one statement, and init cleared connect, so four runs give exactly four.
    QCOMPARE(m_fake->statements().size(), 4);
}

void tst_PlSqlBlock::nullInputs()
{
    db::PlSqlBlock b(m_session, "begin p(:text, :direct, :num, :bytes); end;");
    // Four ways to an empty input: empty text through setString, empty text set straight into
    // value, setNull after a value, and an empty byte array; each must reach the backend as an
    // invalid QVariant.
    b.param("text").setString("");
    b.param("direct").value = QString("");
    b.param("num").type = db::ParamType::Float;
    b.param("num").setFloat(1.5);
    b.param("num").setNull();
    b.param("bytes").type = db::ParamType::Blob;
    b.param("bytes").setBytes(QByteArray());
    b.execute();
    for (const db::Param &p : m_fake->lastExecute().params) {
        QVERIFY2(!p.value.isValid(), qPrintable(p.name));
        QVERIFY(p.isNull());
        QCOMPARE(p.asString(), QString());
        QCOMPARE(p.asFloat(), 0.0);
    }

    // A NULL float comes back as NULL.
    m_fake->setOut("q\\(", "num", QVariant());
    b.setSql("begin q(:num); end;");
    b.param("num").type = db::ParamType::Float;
    b.param("num").direction = db::ParamDirection::InOut;
    b.param("num").setFloat(3);
    b.execute();
    // An InOut float that returns NULL is null afterwards and reads as 0.0, not as its old 3.
    QVERIFY(b.param("num").isNull());
    QCOMPARE(b.param("num").asFloat(), 0.0);
}

void tst_PlSqlBlock::blobChunks()
{
    // An upload appends one 32,700-byte chunk per run; a download reads the whole LOB at once.
    QByteArray server;
    m_fake->onExecute("writeappend",
                      [&server](const QString &, db::ParamList &params) { server.append(params[0].asBytes()); });
    db::PlSqlBlock up(m_session, "begin dbms_lob.writeappend(g_lob, 32700, :chunk); end;");
    up.param("chunk").type = db::ParamType::Blob;
    QByteArray expected;
    // 2000 runs of 32700 bytes send 65,400,000 bytes in all.
    const int runs = 2000;
    for (int run = 0; run < runs; ++run) {
        QByteArray chunk(32700, '\0');
        // The byte pattern shifts with the run number, so a chunk that is lost, doubled or out of
        // order makes the comparison fail.
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char((i * 7 + run) % 256);
        up.param("chunk").setBytes(chunk);
        up.execute();
        expected.append(chunk);
        // Clearing after each run keeps the fake's call log to the calls of one run.
        m_fake->clearCalls();
    }
    QCOMPARE(server.size(), qsizetype(32700) * runs);
    QVERIFY(server == expected);

    m_fake->setOut("select_lob", "lob", server);
    db::PlSqlBlock down(m_session, "begin select_lob(:lob); end;");
    down.param("lob").type = db::ParamType::Blob;
    down.param("lob").direction = db::ParamDirection::Out;
    down.execute();
    QVERIFY(down.param("lob").asBytes() == expected);
}

void tst_PlSqlBlock::largeClobOut()
{
    QString text;
    // Grows the text to at least 6 MiB, that is 6,291,456 characters, with non-ASCII letters on
    // every line.
    for (int line = 0; text.size() < 6 * 1024 * 1024; ++line)
        text += QStringLiteral("line %1 of the SQL file, with ÄÖÜ\n").arg(line);
    m_fake->setOut("get_sql_file", "text", text);
    db::PlSqlBlock b(m_session, "begin :text := get_sql_file(:name); end;");
    b.param("text").type = db::ParamType::Clob;
    b.param("text").direction = db::ParamDirection::Out;
    b.param("name").setString("expdp.sql");
    b.execute();
    // Both the length and the full content must survive the trip out of the block.
    QCOMPARE(b.param("text").asString().size(), text.size());
    QVERIFY(b.param("text").asString() == text);
}

void tst_PlSqlBlock::textLength_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    const int text = int(db::ParamType::Text);
    // Text parameters are limited to 32767 bytes, not characters: U+00E9 counts as two bytes, so
    // 16384 of them are 32768 bytes and rejected, while 16383 are 32766 bytes and accepted.
    QTest::newRow("32767 bytes") << text << QString(32767, 'x') << true;
    QTest::newRow("32768 bytes") << text << QString(32768, 'x') << false;
    QTest::newRow("16384 two-byte characters") << text << QString(16384, QChar(0xE9)) << false;
    QTest::newRow("16383 two-byte characters") << text << QString(16383, QChar(0xE9)) << true;
    QTest::newRow("CLOB has no such limit") << int(db::ParamType::Clob) << QString(100000, 'x') << true;
}

void tst_PlSqlBlock::textLength()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, accepted);

    db::PlSqlBlock b(m_session, "begin utl_file.put_line(g_file, :line); end;");
    b.param("line").type = db::ParamType(type);
    b.param("line").setString(text);
    try {
        b.execute();
        QVERIFY(accepted);
        // An accepted text must reach the backend unchanged.
        QCOMPARE(m_fake->lastExecute().params[0].asString(), text);
    } catch (const db::DbError &e) {
        QVERIFY2(!accepted, qPrintable(e.message()));
        // A rejected text fails with ORA-01460 before any statement reaches the fake.
        QCOMPARE(e.oraCode(), 1460);
        QVERIFY(m_fake->statements().isEmpty());
    }
}

void tst_PlSqlBlock::serverError()
{
    // The fake fails the block with a two-line server text.
    m_fake->failOn("raise_application_error", "ORA-20001: job failed\nORA-06512: at line 1");
    db::PlSqlBlock b(m_session, "begin raise_application_error(-20001, 'job failed'); end;");
    try {
        b.execute();
        QFAIL("the block succeeded");
    } catch (const db::DbError &e) {
        // The code comes from the first line, and the message keeps both lines.
        QCOMPARE(e.oraCode(), 20001);
        QCOMPARE(e.message(), QString("ORA-20001: job failed\nORA-06512: at line 1"));
    }
}

QTEST_GUILESS_MAIN(tst_PlSqlBlock)
#include "tst_plsqlblock.moc"
