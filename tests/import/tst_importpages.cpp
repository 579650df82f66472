// The import wizard's page paths by mode and source, the checks each page makes on Next and the
// table page's entries.
#include "import/ImportPages.h"

#include <QtTest>

using namespace importwiz;

class tst_ImportPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paths_data();
    void paths();
    void checks_data();
    void checks();
    void tableEntries_data();
    void tableEntries();
};

void tst_ImportPages::paths_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<int>>("path");
    using L = QList<int>;
    QTest::newRow("full from files") << int(ImportMode::Full) << dumpFilesSource
                                     << L{tsMode, tsDir, tsContent, tsImpParams, tsFinish};
    QTest::newRow("schema from files") << int(ImportMode::Schema) << dumpFilesSource
                                       << L{tsMode, tsDir, tsSchema, tsContent, tsImpParams, tsFinish};
    QTest::newRow("transportable from files")
        << int(ImportMode::Transportable) << dumpFilesSource << L{tsMode, tsDir, tsTranspDatafile, tsFinish};
    QTest::newRow("full over a link") << int(ImportMode::Full) << networkSource
                                      << L{tsMode,        tsDir,        tsContent, tsImpParams,
                                           tsNetworkLink, tsMetaFilter, tsFinish};
    QTest::newRow("table over a link") << int(ImportMode::Table) << networkSource
                                       << L{tsMode,        tsDir,        tsTable,      tsContent, tsImpParams,
                                            tsNetworkLink, tsMetaFilter, tsDataFilter, tsFinish};
    QTest::newRow("tablespace over a link")
        << int(ImportMode::Tablespace) << networkSource
        << L{tsMode, tsDir, tsTablespace, tsContent, tsImpParams, tsNetworkLink, tsMetaFilter, tsDataFilter, tsFinish};
    QTest::newRow("transportable over a link") << int(ImportMode::Transportable) << networkSource
                                               << L{tsMode, tsDir, tsNetworkLink, tsTranspDatafile, tsFinish};
}

void tst_ImportPages::paths()
{
    QFETCH(int, mode);
    QFETCH(QString, source);
    QFETCH(QList<int>, path);
    ImportChoices c;
    c.mode = ImportMode(mode);
    c.sourceType = source;
    wizard::PageFlow flow(pageCount);
    QList<int> walked{flow.activePage()};
    while (flow.activePage() != tsFinish && walked.size() < pageCount) {
        flow.next({}, [&](int page) { return NextImportPage(page, c); });
        walked << flow.activePage();
    }
    QCOMPARE(walked, path);
    // Back retraces the path taken, not the page table's order.
    QList<int> back{flow.activePage()};
    while (flow.activePage() != tsMode) {
        flow.back();
        back.prepend(flow.activePage());
    }
    QCOMPARE(back, path);
    QCOMPARE(importPages()[tsDir].heading, QString("Directory && Files Specification"));
}

void tst_ImportPages::checks_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<ImportChoices>("choices");
    QTest::addColumn<QString>("message");
    // Passes every check.
    ImportChoices ok;
    ok.jobName = "J";
    ok.files.directory = "DP";
    ok.files.fileNames = "a.dmp";
    ok.files.logFile = "a.log";
    ok.schemas.selected = {"SCOTT"};
    ok.tables.selected = {"SCOTT.EMP"};
    ok.tablespaces.selected = {"USERS"};
    ok.content = "ALL";
    ok.tableExists = "SKIP";
    ok.datafiles = {"/u01/a.dbf"};
    for (int page = 0; page < pageCount; ++page)
        QTest::addRow("%s passes", importPages()[page].name) << page << ok << "";

    const auto with = [&](auto change) {
        ImportChoices c = ok;
        change(c);
        return c;
    };
    QTest::newRow("job name blank") << int(tsMode) << with([](ImportChoices &c) { c.jobName = " "; })
                                    << "Import job name is not specified.";
    QTest::newRow("job name used") << int(tsMode) << with([](ImportChoices &c) { c.jobName = "used"; })
                                   << "Import job name is already used by another schema object.";

    // The directory page's ten checks, each the first to fail.
    QTest::newRow("no source") << int(tsDir) << with([](ImportChoices &c) {
        c.sourceType = " ";
        c.files.directory = "NOWHERE";
    }) << "Import Source is not specified.";
    QTest::newRow("unknown directory") << int(tsDir) << with([](ImportChoices &c) {
        c.files.directory = "nowhere";
        c.files.fileNames.clear();
    }) << "Database directory specified does not exist.";
    QTest::newRow("unknown link") << int(tsDir) << with([](ImportChoices &c) {
        c.sourceType = networkSource;
        c.files.networkLink = " nolink ";
        c.files.logFile.clear();
    }) << "Database link specified does not exist.";
    QTest::newRow("no dump file") << int(tsDir) << with([](ImportChoices &c) {
        c.files.fileNames = "  ";
        c.files.fileType.clear();
    }) << "Dump file name is not specified.";
    QTest::newRow("device with a directory") << int(tsDir) << with([](ImportChoices &c) {
        c.files.fileType = wizard::sequentialDeviceType;
        c.files.fileNames = "DP:/dev/nst0";
    }) << "You can specify only one device name and cannot specify directory name for the sequential device.";
    QTest::newRow("two devices") << int(tsDir) << with([](ImportChoices &c) {
        c.files.fileType = wizard::sequentialDeviceType;
        c.files.fileNames = "/dev/nst0,/dev/nst1";
    }) << "You can specify only one device name and cannot specify directory name for the sequential device.";
    QTest::newRow("no file type") << int(tsDir) << with([](ImportChoices &c) {
        c.files.fileType.clear();
        c.files.logFile.clear();
    }) << "File type is not specified.";
    QTest::newRow("network without link") << int(tsDir) << with([](ImportChoices &c) {
        c.sourceType = networkSource;
        c.files.fileNames.clear();
        c.files.logFile.clear();
    }) << "Network Link is not specified.";
    QTest::newRow("no log file") << int(tsDir) << with([](ImportChoices &c) {
        c.files.logFile = " ";
        c.sqlFile = "a,b";
    }) << "Log file name is not specified.";
    QTest::newRow("two log files, log off") << int(tsDir) << with([](ImportChoices &c) {
        c.files.writeLog = false;
        c.files.logFile = "a.log,b.log";
        c.sqlFile = "a,b";
    }) << "You can specify only one log file.";
    QTest::newRow("two SQL files") << int(tsDir) << with([](ImportChoices &c) { c.sqlFile = "a.sql, b.sql"; })
                                   << "You can specify only one SQL file.";
    QTest::newRow("network source passes without dump file") << int(tsDir) << with([](ImportChoices &c) {
        c.sourceType = networkSource;
        c.files.networkLink = "SRC";
        c.files.fileNames.clear();
    }) << "";

    QTest::newRow("no schema") << int(tsSchema) << with([](ImportChoices &c) { c.schemas.selected.clear(); })
                               << "No schemas selected to import.";
    QTest::newRow("no table") << int(tsTable) << with([](ImportChoices &c) { c.tables.selected.clear(); })
                              << "No tables selected to import.";
    QTest::newRow("no tablespace") << int(tsTablespace)
                                   << with([](ImportChoices &c) { c.tablespaces.selected.clear(); })
                                   << "No tablespaces selected to import.";
    QTest::newRow("no content") << int(tsContent) << with([](ImportChoices &c) {
        c.content = " ";
        c.tableExists.clear();
    }) << "Content type is not specified.";
    QTest::newRow("no table exists action") << int(tsContent) << with([](ImportChoices &c) { c.tableExists.clear(); })
                                            << "Table Exists Action is not specified..";
    QTest::newRow("no data file") << int(tsTranspDatafile) << with([](ImportChoices &c) { c.datafiles.clear(); })
                                  << "No datafiles for transporable tablespaces selected.";
    QTest::newRow("partition filter without partition") << int(tsDataFilter) << with([](ImportChoices &c) {
        c.dataFilters.selected = {wizard::DataFilterRow{"PARTITION_EXPR"}};
    }) << "You must specify partition for the \"PARTITION_EXPR\" filter.";

    // The network page checks the transportable tablespaces only, in list order, over the link.
    const auto transportable = [&](QStringList selected) {
        return with([selected](ImportChoices &c) {
            c.mode = ImportMode::Transportable;
            c.sourceType = networkSource;
            c.files.networkLink = " SRC ";
            c.transportable.selected = selected;
        });
    };
    QTest::newRow("no transportable tablespace")
        << int(tsNetworkLink) << transportable({}) << "No transportable tablespaces selected.";
    QTest::newRow("read write tablespace")
        << int(tsNetworkLink) << transportable({"ARCHIVE", "users", "missing"})
        << "Unable to proceed because the tablespace \"users\" does not have the status \"READ ONLY\"";
    QTest::newRow("missing tablespace")
        << int(tsNetworkLink) << transportable({"ARCHIVE", "missing"})
        << "Unable to proceed because the tablespace \"missing\" does not have the status \"READ ONLY\"";
    QTest::newRow("read only tablespaces") << int(tsNetworkLink) << transportable({"ARCHIVE", "hist"}) << "";
    QTest::newRow("other modes not checked") << int(tsNetworkLink) << with([](ImportChoices &c) {
        c.sourceType = networkSource;
        c.files.networkLink = "SRC";
    }) << "";
}

void tst_ImportPages::checks()
{
    QFETCH(int, page);
    QFETCH(ImportChoices, choices);
    QFETCH(QString, message);
    CheckQuestions ask;
    ask.objectNameUsed = [](const QString &name) { return name == "USED"; };
    ask.directoryExists = [](const QString &directory) { return directory.toUpper() == "DP"; };
    ask.linkExists = [](const QString &link) { return link == "SRC"; };
    ask.sourceTablespaceStatus = [](const QString &link, const QString &tablespace) {
        if (link != "SRC")
            return QString("no link");
        if (tablespace == "ARCHIVE" || tablespace == "HIST")
            return QString("READ ONLY");
        return tablespace == "USERS" ? QString("ONLINE") : QString();
    };
    QCOMPARE(CheckImportPage(page, choices, ask), message);
}

void tst_ImportPages::tableEntries_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("own schema") << QStringList{} << " emp "
                                << "SCOTT.EMP"
                                << "";
    QTest::newRow("schema given") << QStringList{} << "hr.jobs"
                                  << "HR.JOBS"
                                  << "";
    QTest::newRow("same schema") << QStringList{"HR.JOBS"} << "Hr.Employees"
                                 << "HR.EMPLOYEES"
                                 << "";
    QTest::newRow("second schema") << QStringList{"HR.JOBS"} << "dept"
                                   << "SCOTT.DEPT" << oneSchemaMessage;
}

void tst_ImportPages::tableEntries()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    QFETCH(QString, refusal);
    const SessionFacts facts{"scott", "11.2.", false};
    QCOMPARE(TableEntryFor(typed, facts), entry);
    QCOMPARE(CheckTableSchema(selected, entry), refusal);
}

QTEST_GUILESS_MAIN(tst_ImportPages)
#include "tst_importpages.moc"
