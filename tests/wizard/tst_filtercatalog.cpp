// The filter pages' catalogue questions: type and name queries, the name column, name lists, and
// which schemas and tables data filters may address.
#include "wizard/FilterCatalog.h"

#include <QtTest>

using namespace wizard;

class tst_FilterCatalog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typeQueries();
    void nameQueries_data();
    void nameQueries();
    void nameLists();
    void schemasOffered_data();
    void schemasOffered();
    void tablesOffered_data();
    void tablesOffered();
};

void tst_FilterCatalog::typeQueries()
{
    // Each export mode reads its own export-object view; tablespace mode gets a fixed list of four
    // types, and any other mode a single empty row.
    QCOMPARE(ObjectTypeQuery(FilterMode::Full), QString("select * from database_export_objects"));
    QCOMPARE(ObjectTypeQuery(FilterMode::Schema), QString("select * from schema_export_objects"));
    QCOMPARE(ObjectTypeQuery(FilterMode::Table), QString("select * from table_export_objects"));
    QCOMPARE(ObjectTypeQuery(FilterMode::Tablespace),
             QString("select 'TABLE' from dual union all select 'CLUSTER' from dual union all select 'INDEX' from dual "
                     "union all select 'ROLLBACK_SEGMENT' from dual"));
    QCOMPARE(ObjectTypeQuery(FilterMode::Other), QString("select '' from dual"));
}

void tst_FilterCatalog::nameQueries_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("column");
    // ALTER_FUNCTION is looked up as a FUNCTION in all_source; the link text goes straight after
    // the view name, so a blank link " " leaves two spaces before where.
    QTest::newRow("function")
        << "ALTER_FUNCTION"
        << " "
        << "select distinct owner, name from all_source  where type = 'FUNCTION'  order by 1,2 asc" << 1;
    // A package body is listed under the PACKAGE type, and a link such as "@REMOTE " is joined
    // directly to the view name.
    QTest::newRow("package body, remote")
        << "PACKAGE_BODY"
        << "@REMOTE "
        << "select distinct owner, name from all_source@REMOTE  where type = 'PACKAGE'  order by 1,2 asc" << 1;
    // Constraints and Java source come out with two blanks after from, and the expected text holds
    // that spacing; JAVA_SOURCE's underscore becomes a space.
    QTest::newRow("constraint, two blanks") << "REF_CONSTRAINT"
                                            << " "
                                            << "select * from  all_constraints  order by 1,2 asc" << 1;
    QTest::newRow("java source")
        << "JAVA_SOURCE"
        << " "
        << "select distinct owner, name from  all_source  where type = 'JAVA SOURCE'  order by 1,2 asc" << 1;
    QTest::newRow("table") << "TABLE"
                           << "@L "
                           << "select * from all_tables@L  order by 1,2 asc" << 1;
    // Profiles and users come from dba_ views with the name in column 0; the owner-and-name
    // queries above put it in column 1.
    QTest::newRow("profile: no owner column") << "PROFILE"
                                              << " "
                                              << "select * from dba_profiles  order by 1,2 asc" << 0;
    QTest::newRow("user") << "USER"
                          << " "
                          << "select * from dba_users  order by 1,2 asc" << 0;
    QTest::newRow("type spec") << "TYPE_SPEC"
                               << " "
                               << "select distinct owner, name from all_source  where type = 'TYPE'  order by 1,2 asc"
                               << 1;
    // Types with no name query give a null string, and column -1 skips the column check below.
    QTest::newRow("views as tables: none") << "VIEWS_AS_TABLES"
                                           << " " << QString() << -1;
    // Only upper-case type names are recognised: table gives no query.
    QTest::newRow("letter case counts") << "table"
                                        << " " << QString() << -1;
    // A slash-separated object path is not a type name and gets no query.
    QTest::newRow("object path: none") << "SCHEMA_EXPORT/TABLE"
                                       << " " << QString() << -1;
}

void tst_FilterCatalog::nameQueries()
{
    QFETCH(QString, type);
    QFETCH(QString, link);
    QFETCH(QString, query);
    QFETCH(int, column);
    QCOMPARE(ObjectNameQuery(type, link), query);
    // NameColumnOf works from the query text itself, so it is checked only when a query exists.
    if (column >= 0)
        QCOMPARE(NameColumnOf(query), column);
}

void tst_FilterCatalog::nameLists()
{
    // Names are split on commas, trimmed and upper-cased, with empty items dropped; an empty
    // string yields an empty list.
    QCOMPARE(SplitNameList("emp ,dept"), (QStringList{"EMP", "DEPT"}));
    QCOMPARE(SplitNameList(" , a,,b "), (QStringList{"A", "B"}));
    QCOMPARE(SplitNameList(""), QStringList());
}

void tst_FilterCatalog::schemasOffered_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("role");
    QTest::addColumn<bool>("offered");
    // The call adds selected schemas {HR} and session user SCOTT. In schema mode only a selected
    // schema is offered, role or not, not even the session user's own.
    QTest::newRow("selected schema") << "HR" << int(FilterMode::Schema) << false << true;
    QTest::newRow("other schema, schema mode") << "OE" << int(FilterMode::Schema) << true << false;
    // Table mode offers the session user's schema and no other, role or not; tablespace mode
    // offers any schema exactly when the role is held.
    QTest::newRow("session user, table mode") << "SCOTT" << int(FilterMode::Table) << false << true;
    QTest::newRow("session user, schema mode, not selected") << "SCOTT" << int(FilterMode::Schema) << false << false;
    QTest::newRow("anyone, tablespace mode with role") << "OE" << int(FilterMode::Tablespace) << true << true;
    QTest::newRow("anyone, tablespace mode without role") << "OE" << int(FilterMode::Tablespace) << false << false;
    QTest::newRow("anyone, table mode with role") << "OE" << int(FilterMode::Table) << true << false;
}

void tst_FilterCatalog::schemasOffered()
{
    QFETCH(QString, user);
    QFETCH(int, mode);
    QFETCH(bool, role);
    QFETCH(bool, offered);
    QCOMPARE(DataFilterSchemaOffered(user, FilterMode(mode), {"HR"}, "SCOTT", role), offered);
}

void tst_FilterCatalog::tablesOffered_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("tablespace");
    QTest::addColumn<QString>("partitioned");
    QTest::addColumn<bool>("offered");
    QTest::newRow("schema mode: every table") << int(FilterMode::Schema) << "BONUS"
                                              << "USERS"
                                              << "NO" << true;
    // In table mode EMP is offered against the selected SCOTT.EMP with session user SCOTT, while
    // BONUS is not.
    QTest::newRow("table mode: selected") << int(FilterMode::Table) << "EMP"
                                          << "USERS"
                                          << "NO" << true;
    QTest::newRow("table mode: not selected") << int(FilterMode::Table) << "BONUS"
                                              << "USERS"
                                              << "NO" << false;
    // Tablespace mode offers tables in a selected tablespace; a partitioned table with an empty
    // tablespace is offered as well, and full mode offers none.
    QTest::newRow("tablespace mode: in a selected one") << int(FilterMode::Tablespace) << "BONUS"
                                                        << "USERS"
                                                        << "NO" << true;
    QTest::newRow("tablespace mode: elsewhere") << int(FilterMode::Tablespace) << "BONUS"
                                                << "APPDATA"
                                                << "NO" << false;
    QTest::newRow("tablespace mode: partitioned elsewhere") << int(FilterMode::Tablespace) << "SALES_HIST"
                                                            << ""
                                                            << "YES" << true;
    QTest::newRow("full mode: none") << int(FilterMode::Full) << "EMP"
                                     << "USERS"
                                     << "NO" << false;
}

void tst_FilterCatalog::tablesOffered()
{
    QFETCH(int, mode);
    QFETCH(QString, table);
    QFETCH(QString, tablespace);
    QFETCH(QString, partitioned);
    QFETCH(bool, offered);
    // The row is name, tablespace and partitioned flag; the session user is SCOTT, the selected
    // tables {SCOTT.EMP} and the selected tablespaces {USERS}.
    QCOMPARE(
        DataFilterTableOffered({table, tablespace, partitioned}, FilterMode(mode), "SCOTT", {"SCOTT.EMP"}, {"USERS"}),
        offered);
}

QTEST_GUILESS_MAIN(tst_FilterCatalog)
#include "tst_filtercatalog.moc"
