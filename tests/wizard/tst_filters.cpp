// Metadata and data filter calls, their summary sections and the data-filter checks.
#include "wizard/Filters.h"

#include <QtTest>

using namespace wizard;

class tst_Filters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quotedNameList_data();
    void quotedNameList();
    void metadataCalls_data();
    void metadataCalls();
    void dataCalls_data();
    void dataCalls();
    void summaries();
    void checks_data();
    void checks();
};

void tst_Filters::quotedNameList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two names") << "EMP, DEPT"
                               << "''EMP'',''DEPT''";
    QTest::newRow("one name") << " EMP "
                              << "''EMP''";
    QTest::newRow("empty") << "  "
                           << "NULL";
    QTest::newRow("quote in a name") << "O'HARA"
                                     << "''O''''HARA''";
}

void tst_Filters::quotedNameList()
{
    QFETCH(QString, list);
    QFETCH(QString, expected);
    QCOMPARE(QuotedNameList(list), expected);
}

void tst_Filters::metadataCalls_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("version");
    QTest::addColumn<MetadataFilterRow>("row");
    QTest::addColumn<QString>("expected");
    const QString head = "  DBMS_DATAPUMP.METADATA_FILTER( handle => hd, ";
    QTest::newRow("whole type, include") << "INCLUDE"
                                         << "11.2." << MetadataFilterRow{"INDEX", nameExpressionKind, "", ""}
                                         << head + "name => 'INCLUDE_PATH_EXPR', value => 'IN (''INDEX'')' );";
    QTest::newRow("whole type, exclude") << "EXCLUDE"
                                         << "11.2." << MetadataFilterRow{"INDEX", nameListKind, " ", "Y"}
                                         << head + "name => 'EXCLUDE_PATH_EXPR', value => 'IN (''INDEX'')' );";
    QTest::newRow("name list, include")
        << "INCLUDE"
        << "11.2." << MetadataFilterRow{"TABLE", nameListKind, "EMP,DEPT", "Y"}
        << head + "name => 'NAME_EXPR', value => 'IN (''EMP'',''DEPT'')', object_path => 'TABLE');";
    QTest::newRow("name list, exclude, 10.1")
        << "EXCLUDE"
        << "10.1." << MetadataFilterRow{"TABLE", nameListKind, "EMP", "Y"}
        << head + "name => 'INCLUDE_NAME_EXPR', value => 'not in (''EMP'') ', object_type => 'TABLE');";
    QTest::newRow("expression, include")
        << "INCLUDE"
        << "10.2." << MetadataFilterRow{"VIEW", nameExpressionKind, "LIKE 'V%'", ""}
        << head + "name => 'NAME_EXPR', value => 'LIKE ''V%''', object_path => 'VIEW');";
    QTest::newRow("expression, exclude")
        << "exclude"
        << "12.1." << MetadataFilterRow{"VIEW", nameExpressionKind, "= 'X'", ""}
        << head + "name => 'NAME_EXPR', value => 'not (= ''X'') ', object_path => 'VIEW');";
    QTest::newRow("quote in an object type") << "INCLUDE"
                                             << "11.2." << MetadataFilterRow{"TA'B", nameExpressionKind, "", ""}
                                             << head + "name => 'INCLUDE_PATH_EXPR', value => 'IN (''TA''''B'')' );";
}

void tst_Filters::metadataCalls()
{
    QFETCH(QString, mode);
    QFETCH(QString, version);
    QFETCH(MetadataFilterRow, row);
    QFETCH(QString, expected);
    MetadataFilters filters;
    filters.mode = mode;
    filters.selected = {row};
    QStringList block;
    EmitMetadataFilters(block, filters, version);
    QCOMPARE(block, QStringList{expected});
}

void tst_Filters::dataCalls_data()
{
    QTest::addColumn<DataFilterRow>("row");
    QTest::addColumn<QString>("expected");
    const QString head = "  DBMS_DATAPUMP.DATA_FILTER( handle => hd, ";
    DataFilterRow sample{"SAMPLE"};
    sample.schema = "SCOTT";
    sample.table = "EMP";
    QTest::newRow("sample left at 30")
        << sample << head + "name => 'SAMPLE', value => 30, schema_name => 'SCOTT', table_name => 'EMP' );";
    DataFilterRow partitions{"PARTITION_EXPR"};
    partitions.partitions = "P1,P2";
    partitions.schema = "SH";
    partitions.table = "SALES";
    QTest::newRow("partitions") << partitions
                                << head
                                       + "name => 'PARTITION_EXPR', value => ' IN ( ''P1'',''P2'' ) ', schema_name => "
                                         "'SH', table_name => 'SALES' );";
    DataFilterRow quoted = partitions;
    quoted.partitions = "P'1";
    QTest::newRow("quote in a partition name") << quoted
                                               << head
                                                      + "name => 'PARTITION_EXPR', value => ' IN ( ''P''''1'' ) ', "
                                                        "schema_name => 'SH', table_name => 'SALES' );";
    DataFilterRow rows{"INCLUDE_ROWS"};
    rows.includeRows = "No";
    QTest::newRow("no rows, all tables")
        << rows << head + "name => 'INCLUDE_ROWS', value => 0, schema_name => NULL, table_name => NULL );";
    DataFilterRow subquery{"SUBQUERY"};
    subquery.subquery = "WHERE c = 'Null'";
    subquery.table = "T";
    QTest::newRow("subquery keeps its quoted Null, table without schema")
        << subquery
        << head + "name => 'SUBQUERY', value => 'WHERE c = ''Null''', schema_name => NULL, table_name => 'T' );";
}

void tst_Filters::dataCalls()
{
    QFETCH(DataFilterRow, row);
    QFETCH(QString, expected);
    DataFilters filters;
    filters.selected = {row};
    QStringList block;
    EmitDataFilters(block, filters);
    QCOMPARE(block, QStringList{expected});
}

void tst_Filters::summaries()
{
    QCOMPARE(MetadataFilterSummary({}), QStringList{""});
    QCOMPARE(DataFilterSummary({}), QStringList{""});
    MetadataFilters meta;
    meta.mode = "EXCLUDE";
    meta.selected = {{"TABLE", nameListKind, "EMP,DEPT", "Y"}, {"INDEX", nameExpressionKind, "", ""}};
    QCOMPARE(MetadataFilterSummary(meta),
             (QStringList{"", "Metadata Filters", "Mode - EXCLUDE", "----------",
                          " Object Type - TABLE, Filter Type - Name List, Expression Used - EMP,DEPT",
                          " Object Type - INDEX, Filter Type - Name Expression, Expression Used - ", ""}));
    DataFilters data;
    DataFilterRow all{"INCLUDE_ROWS"};
    DataFilterRow sample{"SAMPLE"};
    sample.schema = "SCOTT";
    sample.table = "EMP";
    DataFilterRow tableOnly{"SUBQUERY"};
    tableOnly.table = "T";
    tableOnly.subquery = "WHERE 1=1";
    data.selected = {all, sample, tableOnly};
    QCOMPARE(DataFilterSummary(data),
             (QStringList{"", "Table Data Filters", "----------",
                          " Filter Name - INCLUDE_ROWS, Apply Filter To -  All Tables In Job  Yes",
                          " Filter Name - SAMPLE, Apply Filter To - SCOTT.EMP 30",
                          " Filter Name - SUBQUERY, Apply Filter To - .T WHERE 1=1", ""}));
}

void tst_Filters::checks_data()
{
    QTest::addColumn<QList<DataFilterRow>>("rows");
    QTest::addColumn<QString>("message");
    DataFilterRow partitions{"PARTITION_EXPR"};
    DataFilterRow subquery{"SUBQUERY"};
    DataFilterRow schemaOnly{"SAMPLE"};
    schemaOnly.schema = "SCOTT";
    DataFilterRow tableOnly{"SAMPLE"};
    tableOnly.table = "EMP";
    QTest::newRow("none") << QList<DataFilterRow>{} << QString();
    QTest::newRow("table without schema") << QList<DataFilterRow>{tableOnly} << QString();
    QTest::newRow("partitions") << QList<DataFilterRow>{tableOnly, partitions}
                                << "You must specify partition for the \"PARTITION_EXPR\" filter.";
    QTest::newRow("subquery") << QList<DataFilterRow>{subquery, partitions}
                              << "You must specify condition for the \"SUBQUERY\" filter.";
    QTest::newRow("schema without table") << QList<DataFilterRow>{schemaOnly}
                                          << "You must specify the table for the filter where the schema is specified.";
}

void tst_Filters::checks()
{
    QFETCH(QList<DataFilterRow>, rows);
    QFETCH(QString, message);
    QCOMPARE(CheckDataFilters(rows), message);
}

QTEST_GUILESS_MAIN(tst_Filters)
#include "tst_filters.moc"
