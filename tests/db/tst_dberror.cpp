// The data layer's exception: the ORA number read from the server's text.
#include "db/DbError.h"

#include <QtTest>

// Checks that the ORA number is read from the message text when no code is given, and kept as
// given when one is.
class tst_DbError : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oraCode_data();
    void oraCode();
    void explicitCode();
};

void tst_DbError::oraCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    // Leading zeros are dropped, so ORA-00942 gives 942.
    QTest::newRow("server text") << "ORA-00942: table or view does not exist" << 942;
    QTest::newRow("several lines") << "ORA-06550: line 2, column 1:\nPLS-00201: identifier 'X' must be declared"
                                   << 6550;
    QTest::newRow("five-digit code") << "ORA-12154: TNS:could not resolve" << 12154;
    QTest::newRow("client text") << "Parameter 'X' not found" << 0;
    // A code counts only at the very start, and only after upper-case ORA- followed by digits;
    // every other row here gives 0.
    QTest::newRow("code not at start") << "error ORA-00942: x" << 0;
    QTest::newRow("no digits") << "ORA-: nothing" << 0;
    QTest::newRow("lower case") << "ora-00942: x" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_DbError::oraCode()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(db::DbError::parseOraCode(text), code);
    // The text-only constructor must agree with parseOraCode and keep the text unchanged in
    // message() and what().
    const db::DbError error(text);
    QCOMPARE(error.oraCode(), code);
    QCOMPARE(error.message(), text);
    QCOMPARE(QString::fromStdString(error.what()), text);
}

void tst_DbError::explicitCode()
{
    const db::DbError error(20001, "ORA-20001: custom failure");
    QCOMPARE(error.oraCode(), 20001);
    QCOMPARE(error.message(), QString("ORA-20001: custom failure"));
}

QTEST_GUILESS_MAIN(tst_DbError)
#include "tst_dberror.moc"
