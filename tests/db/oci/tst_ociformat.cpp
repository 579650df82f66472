// The pure conversions of the client library backend: connect identifiers and release numbers.
#include "db/oci/OciFormat.h"

#include <QTest>

// Data-driven checks of two functions in oci::format; each _data slot fills the rows that the slot
// of the same name reads back with QFETCH.
class TestOciFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectIdentifier_data();
    void connectIdentifier();
    void releaseText_data();
    void releaseText();
};

void TestOciFormat::connectIdentifier_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<QString>("expected");
    // Only a server text made of exactly a host, a numeric port and a SID, with direct set, is
    // expanded into this descriptor; every other row below expects the text back unchanged.
    const QString descriptor =
        QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2))(CONNECT_DATA=(SID=%3)))");
    QTest::newRow("host:port:SID direct") << "dbhost:1521:ORCL" << true << descriptor.arg("dbhost", "1521", "ORCL");
    // Leading and trailing blanks are dropped before the parts are placed, so the descriptor gets
    // db.example.com and not the padded text.
    QTest::newRow("dotted host, blanks trimmed")
        << "  db.example.com:1522:orcl_2 " << true << descriptor.arg("db.example.com", "1522", "orcl_2");
    QTest::newRow("IP address") << "10.0.0.5:1521:XE" << true << descriptor.arg("10.0.0.5", "1521", "XE");
    QTest::newRow("not direct stays as is") << "dbhost:1521:ORCL" << false << "dbhost:1521:ORCL";
    QTest::newRow("TNS alias") << "PROD" << true << "PROD";
    QTest::newRow("Easy Connect with service") << "dbhost:1521/orclpdb" << true << "dbhost:1521/orclpdb";
    QTest::newRow("Easy Connect with service and server")
        << "dbhost:1521/orcl:dedicated" << true << "dbhost:1521/orcl:dedicated";
    QTest::newRow("port not a number") << "dbhost:port:ORCL" << true << "dbhost:port:ORCL";
    // A host holding descriptor syntax is not expanded, so its parentheses never end up inside the
    // generated descriptor; the text passes through as given.
    QTest::newRow("descriptor text kept out of the descriptor") << "h)(PORT=1:1521:X" << true << "h)(PORT=1:1521:X";
    QTest::newRow("four parts") << "a:1:b:c" << true << "a:1:b:c";
}

void TestOciFormat::connectIdentifier()
{
    QFETCH(QString, server);
    QFETCH(bool, direct);
    QFETCH(QString, expected);
    QCOMPARE(oci::format::connectIdentifier(server, direct), expected);
}

void TestOciFormat::releaseText_data()
{
    QTest::addColumn<uint>("version");
    QTest::addColumn<QString>("expected");
    // Each row pairs a packed release number with its dotted text; in every row the top byte gives
    // the first field, so 0x09 gives 9 and 0x17 gives 23.
    QTest::newRow("9.2.0.8.0") << 0x09200800u << "9.2.0.8.0";
    QTest::newRow("10.2.0.5.0") << 0x0A200500u << "10.2.0.5.0";
    QTest::newRow("11.2.0.4.0") << 0x0B200400u << "11.2.0.4.0";
    QTest::newRow("12.1.0.2.0") << 0x0C100200u << "12.1.0.2.0";
    QTest::newRow("12.2.0.1.0") << 0x0C200100u << "12.2.0.1.0";
    QTest::newRow("17: last of the old layout") << 0x11200305u << "17.2.0.3.5";
    QTest::newRow("18.3.0.0.0: first of the new layout") << 0x12030000u << "18.3.0.0.0";
    QTest::newRow("19.3.0.0.0") << 0x13030000u << "19.3.0.0.0";
    // In the newer layout, 0x13150125 traces as follows: 0x13 is 19 and the second byte 0x15 is
    // 21, and the last twelve bits 0x125 split into 0x12 (18) and 0x5 (5).
    QTest::newRow("19.21 with port fields") << 0x13150125u << "19.21.0.18.5";
    QTest::newRow("23.4.0.24.5") << 0x17040185u << "23.4.0.24.5";
}

void TestOciFormat::releaseText()
{
    QFETCH(uint, version);
    QFETCH(QString, expected);
    QCOMPARE(oci::format::releaseText(version), expected);
}

QTEST_GUILESS_MAIN(TestOciFormat)
#include "tst_ociformat.moc"
