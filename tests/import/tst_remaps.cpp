// The remap and transform lists of the import wizard: what ">>" adds or refuses, and the calls each
// entry makes, from its record and rebuilt from its line alone.
#include "import/Remaps.h"

#include <QtTest>

using namespace importwiz;

class tst_Remaps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addRemap_data();
    void addRemap();
    void addTransform_data();
    void addTransform();
    void duplicates();
};

namespace {

const QString remapCall = " DBMS_DATAPUMP.METADATA_REMAP ( handle => hd, name => %1 ); ";
const QString transformCall = "  DBMS_DATAPUMP.METADATA_TRANSFORM( handle => hd, name => %1 );";

QStringList remapCalls(const QList<RemapEntry> &list)
{
    QStringList block;
    EmitRemaps(block, list);
    return block;
}

QStringList transformCalls(const QList<TransformEntry> &list)
{
    QStringList block;
    EmitTransforms(block, list);
    return block;
}

} // namespace

void tst_Remaps::addRemap_data()
{
    QTest::addColumn<QStringList>("input"); // type, old, new, object type
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("call");        // from the record
    QTest::addColumn<QString>("rebuiltCall"); // from the line alone
    QTest::newRow("no type") << QStringList{" ", "hr", "x", ""} << "Remap Type is not specified."
                             << ""
                             << ""
                             << "";
    QTest::newRow("no old value") << QStringList{"REMAP_SCHEMA", "  ", "x", ""} << "Old value is not specified."
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("no new value") << QStringList{"REMAP_SCHEMA", "hr", "", ""} << "New value is not specified."
                                  << ""
                                  << ""
                                  << "";
    const QString schema = "'REMAP_SCHEMA', old_value => 'HR', value => 'HR_TEST', object_type => 'TABLE'";
    QTest::newRow("schema for tables") << QStringList{"REMAP_SCHEMA", "hr", "hr_test", "table"} << ""
                                       << "REMAP_SCHEMA:HR->HR_TEST(TABLE)" << remapCall.arg(schema)
                                       << remapCall.arg(schema);
    const QString datafile = "'REMAP_DATAFILE', old_value => 'C:\\ORADATA\\A.DBF', value => 'D:\\NEW\\A.DBF'";
    QTest::newRow("data file paths with colons")
        << QStringList{"REMAP_DATAFILE", "c:\\oradata\\a.dbf", "d:\\new\\a.dbf", ""} << ""
        << "REMAP_DATAFILE:C:\\ORADATA\\A.DBF->D:\\NEW\\A.DBF" << remapCall.arg(datafile) << remapCall.arg(datafile);
    const QString quoted = "'REMAP_TABLESPACE', old_value => 'USERS', value => 'O''BRIEN', object_type => 'INDEX'";
    QTest::newRow("quote in a value") << QStringList{"REMAP_TABLESPACE", "users", "o'brien", "index"} << ""
                                      << "REMAP_TABLESPACE:USERS->O'BRIEN(INDEX)" << remapCall.arg(quoted)
                                      << remapCall.arg(quoted);
}

void tst_Remaps::addRemap()
{
    QFETCH(QStringList, input);
    QFETCH(QString, message);
    QFETCH(QString, line);
    QFETCH(QString, call);
    QFETCH(QString, rebuiltCall);
    QList<RemapEntry> list;
    const AddOutcome outcome = AddRemap(list, {input[0], input[1], input[2], input[3]});
    QCOMPARE(outcome.message, message);
    QCOMPARE(outcome.added, message.isEmpty());
    if (!message.isEmpty()) {
        QVERIFY(list.isEmpty());
        return;
    }
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].line, line);
    QCOMPARE(remapCalls(list), QStringList{call});
    list[0].record.reset();
    QCOMPARE(remapCalls(list), QStringList{rebuiltCall});
}

void tst_Remaps::addTransform_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("setting"); // the setting of the type's editor
    QTest::addColumn<QString>("objectType");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("call");        // from the record
    QTest::addColumn<QString>("rebuiltCall"); // from the line alone
    QTest::newRow("no type") << " "
                             << "Yes"
                             << ""
                             << "Transform Type is not specified."
                             << ""
                             << ""
                             << "";
    QTest::newRow("percentage for an object type")
        << "PCTSPACE"
        << "70"
        << "Index"
        << ""
        << "PCTSPACE:70(INDEX)" << transformCall.arg("'PCTSPACE', value => 70, object_type => 'Index'")
        << transformCall.arg("'PCTSPACE', value => 70, object_type => 'INDEX'");
    QTest::newRow("segment attributes no")
        << "SEGMENT_ATTRIBUTES"
        << "No"
        << ""
        << ""
        << "SEGMENT_ATTRIBUTES:No" << transformCall.arg("'SEGMENT_ATTRIBUTES', value => 0")
        << transformCall.arg("'SEGMENT_ATTRIBUTES', value => 0");
    QTest::newRow("oid yes for tables") << "OID"
                                        << "Yes"
                                        << "table"
                                        << ""
                                        << "OID:Yes(TABLE)"
                                        << transformCall.arg("'OID', value => 1, object_type => 'table'")
                                        << transformCall.arg("'OID', value => 1, object_type => 'TABLE'");
    // The line of an INMEMORY setting shows no object type: only the record carries it.
    QTest::newRow("inmemory for tables") << "INMEMORY"
                                         << "Yes"
                                         << "TABLE"
                                         << ""
                                         << "INMEMORY:1"
                                         << transformCall.arg("'INMEMORY', value => 1, object_type => 'TABLE'")
                                         << transformCall.arg("'INMEMORY', value => 1");
    QTest::newRow("archive logging no") << "DISABLE_ARCHIVE_LOGGING"
                                        << "No"
                                        << ""
                                        << ""
                                        << "DISABLE_ARCHIVE_LOGGING:0"
                                        << transformCall.arg("'DISABLE_ARCHIVE_LOGGING', value => 0")
                                        << transformCall.arg("'DISABLE_ARCHIVE_LOGGING', value => 0");
    const QString clause = "'INMEMORY_CLAUSE', value => 'INMEMORY MEMCOMPRESS FOR QUERY (''x'')'";
    QTest::newRow("inmemory clause with quotes and parentheses")
        << "INMEMORY_CLAUSE"
        << " INMEMORY MEMCOMPRESS FOR QUERY ('x') "
        << ""
        << ""
        << "INMEMORY_CLAUSE:INMEMORY MEMCOMPRESS FOR QUERY ('x')" << transformCall.arg(clause)
        << transformCall.arg(clause);
    QTest::newRow("compression clause") << "TABLE_COMPRESSION_CLAUSE"
                                        << "COMPRESS FOR OLTP"
                                        << ""
                                        << ""
                                        << "TABLE_COMPRESSION_CLAUSE:COMPRESS FOR OLTP"
                                        << transformCall.arg("'TABLE_COMPRESSION_CLAUSE', value => 'COMPRESS FOR OLTP'")
                                        << transformCall.arg(
                                               "'TABLE_COMPRESSION_CLAUSE', value => 'COMPRESS FOR OLTP'");
    QTest::newRow("lob storage") << "LOB_STORAGE"
                                 << "SECUREFILE"
                                 << ""
                                 << ""
                                 << "LOB_STORAGE:SECUREFILE"
                                 << transformCall.arg("'LOB_STORAGE', value => 'SECUREFILE'")
                                 << transformCall.arg("'LOB_STORAGE', value => 'SECUREFILE'");
}

void tst_Remaps::addTransform()
{
    QFETCH(QString, type);
    QFETCH(QString, setting);
    QFETCH(QString, objectType);
    QFETCH(QString, message);
    QFETCH(QString, line);
    QFETCH(QString, call);
    QFETCH(QString, rebuiltCall);
    TransformInput input{type};
    input.objectType = objectType;
    switch (transformEditorOf(type)) {
    case TransformEditor::Percentage: input.percentage = setting.toInt(); break;
    case TransformEditor::YesNo: input.yesNo = setting; break;
    case TransformEditor::Text: input.text = setting; break;
    case TransformEditor::LobStorage: input.lobStorage = setting; break;
    }
    QList<TransformEntry> list;
    const AddOutcome outcome = AddTransform(list, input);
    QCOMPARE(outcome.message, message);
    QCOMPARE(outcome.added, message.isEmpty());
    if (!message.isEmpty()) {
        QVERIFY(list.isEmpty());
        return;
    }
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].line, line);
    QCOMPARE(transformCalls(list), QStringList{call});
    list[0].record.reset();
    QCOMPARE(transformCalls(list), QStringList{rebuiltCall});
}

void tst_Remaps::duplicates()
{
    // A remap line already listed (in any letter case) is not added again.
    QList<RemapEntry> remaps;
    QVERIFY(AddRemap(remaps, {"REMAP_SCHEMA", "hr", "hr_test", ""}).added);
    const AddOutcome again = AddRemap(remaps, {"REMAP_SCHEMA", "HR", "Hr_Test", ""});
    QCOMPARE(again.message, QString());
    QVERIFY(!again.added);
    QVERIFY(AddRemap(remaps, {"REMAP_SCHEMA", "hr", "hr_test", "table"}).added);
    QCOMPARE(remaps.size(), 2);

    // The same setting twice leaves one entry, except for the types whose line is rewritten: their
    // check compares the first form of the line ("INMEMORY:Yes") with the listed "INMEMORY:1".
    const auto addTwice = [](TransformInput input) {
        QList<TransformEntry> list;
        AddTransform(list, input);
        AddTransform(list, input);
        return list.size();
    };
    TransformInput pct{"PCTSPACE"};
    pct.percentage = 40;
    QCOMPARE(addTwice(pct), 1);
    QCOMPARE(addTwice(TransformInput{"SEGMENT_ATTRIBUTES"}), 1);
    QCOMPARE(addTwice(TransformInput{"STORAGE"}), 1);
    QCOMPARE(addTwice(TransformInput{"OID"}), 1);
    QCOMPARE(addTwice(TransformInput{"INMEMORY"}), 2);
    TransformInput lob{"LOB_STORAGE"};
    lob.lobStorage = "SECUREFILE";
    QCOMPARE(addTwice(lob), 2);
}

QTEST_GUILESS_MAIN(tst_Remaps)
#include "tst_remaps.moc"
