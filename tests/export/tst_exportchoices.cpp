// The JSON form of the export choices: every setting round-trips, the password never goes out,
// and malformed documents are refused naming the key.
#include "export/ExportChoices.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace exportwiz;

class tst_ExportChoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip();
    void defaultsFromAMinimalFile();
    void refused_data();
    void refused();
    void largeScn();
};

namespace {

ExportChoices everything()
{
    ExportChoices c;
    c.mode = ExportMode::Table;
    c.jobName = "Nightly 'tables'";
    c.objectVersion = "10.2.0";
    c.degree = 128;
    c.recreateSchemas = true;
    c.flashback = true;
    c.flashbackKind = "FLASHBACK_TIME";
    c.flashbackScn = "42";
    c.flashbackTime = QDateTime(QDate(2026, 12, 13), QTime(8, 15, 30));
    c.files = {"dpump_dir", wizard::sequentialDeviceType, "/dev/nst0", wizard::maxFileSize, "Bytes", false, "x.log",
               "REMOTE"};
    c.compression = "DATA_ONLY";
    c.compressionAlgorithm = "HIGH";
    c.contentChoices = {"ALL", "DATA_ONLY"};
    c.content = "DATA_ONLY";
    c.xmlAsClob = true;
    c.encrypt = true;
    c.encryptContent = "ENCRYPTED_COLUMNS_ONLY";
    c.encryptAlgorithm = "AES192";
    c.encryptMode = "DUAL";
    c.estimateOnly = true;
    c.estimateType = "STATISTICS";
    c.schemas = {{"HR", "SCOTT"}, {"SCOTT"}};
    c.tables = {{"SCOTT.BONUS"}, {"SCOTT.DEPT", "SCOTT.EMP"}};
    c.tableSchema = "SCOTT";
    c.tablespaces = {{"USERS"}, {"EXAMPLE"}};
    c.transportable = {{"ARCHIVE"}, {}};
    c.transportCheck = false;
    c.metadataFilters.mode = "EXCLUDE";
    c.metadataFilters.available = {{"TABLE", "Tables", "Y"}, {"GRANT", "Grants\non objects", "N"}};
    c.metadataFilters.selected = {{"TABLE", wizard::nameListKind, "EMP,DEPT", "Y"}};
    wizard::DataFilterRow row{"SUBQUERY"};
    row.includeRows = "No";
    row.partitions = "P1";
    row.samplePercent = 100;
    row.subquery = "WHERE sal > 1000";
    row.schema = "SCOTT";
    row.table = "EMP";
    c.dataFilters.available = {"INCLUDE_ROWS", "PARTITION_EXPR", "SUBQUERY"};
    c.dataFilters.selected = {row};
    c.dataFilters.schemaChoices = {"SCOTT"};
    c.dataFilters.tableChoices = {"DEPT", "EMP"};
    return c;
}

QByteArray withKey(const QString &path, const QJsonValue &value)
{
    QJsonObject root = QJsonDocument::fromJson(toJson(ExportChoices())).object();
    const QStringList parts = path.split('.');
    if (parts.size() == 1) {
        root.insert(parts[0], value);
    } else {
        QJsonObject inner = root.value(parts[0]).toObject();
        inner.insert(parts[1], value);
        root.insert(parts[0], inner);
    }
    return QJsonDocument(root).toJson();
}

} // namespace

void tst_ExportChoices::roundTrip()
{
    ExportChoices c = everything();
    c.password = "secret";
    c.passwordConfirm = "secret";
    const QByteArray json = toJson(c);
    QVERIFY(!json.contains("secret"));
    ExportChoices back = fromJson(json);
    QVERIFY(back.password.isEmpty());
    c.password.clear();
    c.passwordConfirm.clear();
    QCOMPARE(toJson(back), json);
    QVERIFY(back == c);
    // Every mode word reads back as its mode.
    for (ExportMode mode :
         {ExportMode::Full, ExportMode::Schema, ExportMode::Table, ExportMode::Tablespace, ExportMode::Transportable}) {
        c.mode = mode;
        QCOMPARE(fromJson(toJson(c)).mode, mode);
    }
}

void tst_ExportChoices::defaultsFromAMinimalFile()
{
    const ExportChoices c = fromJson(R"({"kind": "export", "format": 1, "jobName": "J"})");
    ExportChoices fresh;
    fresh.jobName = "J";
    fresh.flashbackTime = c.flashbackTime;
    QVERIFY(c == fresh);
}

void tst_ExportChoices::refused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("{kind") << "Not a JSON document";
    QTest::newRow("an array") << QByteArray("[]") << "Not a JSON object.";
    QTest::newRow("no kind") << QByteArray(R"({"format": 1})") << "kind: is missing";
    QTest::newRow("import kind") << withKey("kind", "import") << "kind: is \"import\"; this is not an export job";
    QTest::newRow("no format") << QByteArray(R"({"kind": "export"})") << "format: is missing";
    QTest::newRow("newer format") << withKey("format", 2) << "format: is 2: the file was written by a newer version";
    QTest::newRow("format zero") << withKey("format", 0) << "format: must be a whole number from 1 to 1";
    QTest::newRow("unknown key") << withKey("colour", "red") << "colour: is not a known key";
    QTest::newRow("unknown nested key") << withKey("files.sizeUnit", "M") << "files.sizeUnit: is not a known key";
    QTest::newRow("password kept") << withKey("encryption.password", "x") << "encryption.password: is not kept";
    QTest::newRow("degree too high") << withKey("degree", 129) << "degree: must be a whole number from 1 to 128";
    QTest::newRow("degree a string") << withKey("degree", "4") << "degree: must be a whole number from 1 to 128";
    QTest::newRow("degree a fraction") << withKey("degree", 1.5) << "degree: must be a whole number";
    QTest::newRow("size negative") << withKey("files.size", -1)
                                   << "files.size: must be a whole number from 0 to 99999999999999";
    QTest::newRow("scn zero") << withKey("flashback.scn", 0) << "flashback.scn: must be a whole number from 1 to 1e27";
    QTest::newRow("scn letters") << withKey("flashback.scn", "12a") << "flashback.scn: must be a whole number";
    QTest::newRow("scn too long") << withKey("flashback.scn", "1" + QString(27, '0') + "1") << "flashback.scn: must be";
    QTest::newRow("bad mode") << withKey("mode", "schema") << "mode: must be one of \"FULL\", \"SCHEMA\"";
    QTest::newRow("bad compression") << withKey("compression.mode", "HIGH") << "compression.mode: must be one of";
    QTest::newRow("bad content") << withKey("content.type", "SOME") << "content.type: must be one of";
    QTest::newRow("bad encryption") << withKey("encryption.mode", "NONE") << "encryption.mode: must be one of";
    QTest::newRow("bad estimate") << withKey("estimate.type", "ROWS") << "estimate.type: must be one of";
    QTest::newRow("flag as text") << withKey("files.writeLog", "yes") << "files.writeLog: must be true or false";
    QTest::newRow("bad time") << withKey("flashback.time", "13.12.2026") << "flashback.time: must be a local date";
    QTest::newRow("list of numbers") << withKey("schemas.selected", QJsonArray{1})
                                     << "schemas.selected: must be a list of strings";
    QTest::newRow("sample out of range")
        << withKey("dataFilters.selected", QJsonArray{QJsonObject{{"name", "SAMPLE"}, {"samplePercent", 0}}})
        << "dataFilters.selected[0].samplePercent: must be a whole number from 1 to 100";
    QTest::newRow("unknown filter key") << withKey("metadataFilters.selected",
                                                   QJsonArray{QJsonObject{{"objectType", "TABLE"}, {"kinds", "x"}}})
                                        << "metadataFilters.selected[0].kinds: is not a known key";
}

void tst_ExportChoices::refused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    try {
        fromJson(json);
        QFAIL("accepted");
    } catch (const ChoicesError &e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
}

void tst_ExportChoices::largeScn()
{
    ExportChoices c;
    for (const QString &scn : {QString("9007199254740992"), QString("9007199254740993"), "1" + QString(27, '0')}) {
        c.flashbackScn = scn;
        QCOMPARE(fromJson(toJson(c)).flashbackScn, scn);
    }
    QCOMPARE(fromJson(withKey("flashback.scn", 77)).flashbackScn, QString("77"));
}

QTEST_GUILESS_MAIN(tst_ExportChoices)
#include "tst_exportchoices.moc"
