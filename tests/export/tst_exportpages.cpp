// The export wizard's page paths by mode and server version, and the checks each page makes.
#include "export/ExportPages.h"

#include <QtTest>

using namespace exportwiz;

class tst_ExportPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paths_data();
    void paths();
    void checks_data();
    void checks();
};

void tst_ExportPages::paths_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QList<int>>("path");
    using L = QList<int>;
    QTest::newRow("full") << int(ExportMode::Full) << "11.2."
                          << L{tsMode, tsDir, tsMetaCompr, tsContent, tsEstimate, tsMetaFilter, tsFinish};
    QTest::newRow("full on 10.1") << int(ExportMode::Full) << "10.1."
                                  << L{tsMode, tsDir, tsContent, tsEstimate, tsMetaFilter, tsFinish};
    QTest::newRow("schema") << int(ExportMode::Schema) << "10.2."
                            << L{tsMode,     tsDir,        tsSchema,     tsMetaCompr, tsContent,
                                 tsEstimate, tsMetaFilter, tsDataFilter, tsFinish};
    QTest::newRow("schema on 10.1") << int(ExportMode::Schema) << "10.1."
                                    << L{tsMode,     tsDir,        tsSchema,     tsContent,
                                         tsEstimate, tsMetaFilter, tsDataFilter, tsFinish};
    QTest::newRow("table") << int(ExportMode::Table) << "12.1."
                           << L{tsMode,     tsDir,        tsTable,      tsMetaCompr, tsContent,
                                tsEstimate, tsMetaFilter, tsDataFilter, tsFinish};
    QTest::newRow("tablespace") << int(ExportMode::Tablespace) << "11.1."
                                << L{tsMode,     tsDir,        tsTablespace, tsMetaCompr, tsContent,
                                     tsEstimate, tsMetaFilter, tsDataFilter, tsFinish};
    QTest::newRow("transportable") << int(ExportMode::Transportable) << "11.2."
                                   << L{tsMode, tsDir, tsTranspTbs, tsFinish};
}

void tst_ExportPages::paths()
{
    QFETCH(int, mode);
    QFETCH(QString, version);
    QFETCH(QList<int>, path);
    ExportChoices c;
    c.mode = ExportMode(mode);
    const SessionFacts f{"SYSTEM", version, true};
    wizard::PageFlow flow(pageCount);
    QList<int> walked{flow.activePage()};
    while (flow.activePage() != tsFinish) {
        flow.next({}, [&](int page) { return NextExportPage(page, c, f); });
        walked << flow.activePage();
    }
    QCOMPARE(walked, path);
    // Back retraces the same path.
    QList<int> back{flow.activePage()};
    while (flow.activePage() != tsMode) {
        flow.back();
        back.prepend(flow.activePage());
    }
    QCOMPARE(back, path);
}

void tst_ExportPages::checks_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<ExportChoices>("choices");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("message");
    ExportChoices ok;
    ok.jobName = "J";
    ok.schemas.selected = {"SCOTT"};
    ok.tables.selected = {"SCOTT.EMP"};
    ok.tablespaces.selected = {"USERS"};
    ok.transportable.selected = {"ARCHIVE"};
    ok.content = "ALL";
    ok.files.fileNames = "a.dmp";
    ok.files.logFile = "a.log";
    for (int page = 0; page < pageCount; ++page)
        QTest::addRow("page %d passes", page) << page << ok << "11.2." << QString();

    ExportChoices c = ok;
    c.jobName = "  ";
    QTest::newRow("job name") << int(tsMode) << c << "11.2."
                              << "Export job name is not specified.";
    c.jobName = "used_name";
    QTest::newRow("job name used") << int(tsMode) << c << "11.2."
                                   << "Export job name is already used by another schema object.";
    c = ok;
    c.files.fileNames.clear();
    QTest::newRow("directory page") << int(tsDir) << c << "11.2."
                                    << "Dump file name is not specified.";
    c = ok;
    c.schemas.selected.clear();
    QTest::newRow("schemas") << int(tsSchema) << c << "11.2."
                             << "No schemas selected to export.";
    c = ok;
    c.tables.selected.clear();
    QTest::newRow("tables") << int(tsTable) << c << "11.2."
                            << "No tables selected to export.";
    c = ok;
    c.tablespaces.selected.clear();
    QTest::newRow("tablespaces") << int(tsTablespace) << c << "11.2."
                                 << "No tablespaces selected to export.";
    c = ok;
    c.transportable.selected.clear();
    QTest::newRow("transportable set") << int(tsTranspTbs) << c << "11.2."
                                       << "No tablespaces selected to export.";
    c.transportable.selected = {"ARCHIVE", "Users", "unknown"};
    QTest::newRow("first tablespace not read-only")
        << int(tsTranspTbs) << c << "11.2."
        << "Unable to proceed because the tablespace \"Users\" does not have the status \"READ ONLY\"";
    c.transportable.selected = {"unknown"};
    QTest::newRow("unknown tablespace")
        << int(tsTranspTbs) << c << "11.2."
        << "Unable to proceed because the tablespace \"unknown\" does not have the status \"READ ONLY\"";
    c = ok;
    c.compression = " ";
    QTest::newRow("compression") << int(tsMetaCompr) << c << "11.2."
                                 << "Compression mode is not specified.";
    c = ok;
    c.compressionAlgorithm.clear();
    QTest::newRow("algorithm on 11.2 not asked") << int(tsMetaCompr) << c << "11.2." << QString();
    QTest::newRow("algorithm on 12.1") << int(tsMetaCompr) << c << "12.1."
                                       << "Compression algorithm is not specified.";
    c = ok;
    c.content.clear();
    QTest::newRow("content") << int(tsContent) << c << "11.2."
                             << "Content type is not specified.";
    const QString passwords = "Empty or not matching passwords are specified.";
    c = ok;
    c.encrypt = true;
    QTest::newRow("no password") << int(tsContent) << c << "11.2." << passwords;
    QTest::newRow("no password check on 10.2") << int(tsContent) << c << "10.2." << QString();
    c.password = "a";
    c.passwordConfirm = "b";
    QTest::newRow("passwords differ") << int(tsContent) << c << "12.1." << passwords;
    c.encryptMode = "DUAL";
    QTest::newRow("dual needs them too") << int(tsContent) << c << "11.1." << passwords;
    c.encryptMode = "TRANSPARENT";
    QTest::newRow("transparent needs none") << int(tsContent) << c << "11.2." << QString();
    c.encryptMode = "PASSWORD";
    c.encryptContent = "NONE";
    QTest::newRow("nothing encrypted needs none") << int(tsContent) << c << "11.2." << QString();
    c = ok;
    c.dataFilters.selected = {wizard::DataFilterRow{"SUBQUERY"}};
    QTest::newRow("data filters") << int(tsDataFilter) << c << "11.2."
                                  << "You must specify condition for the \"SUBQUERY\" filter.";
}

void tst_ExportPages::checks()
{
    QFETCH(int, page);
    QFETCH(ExportChoices, choices);
    QFETCH(QString, version);
    QFETCH(QString, message);
    CheckQuestions ask;
    ask.directoryPage.directoryExists = [](const QString &) { return true; };
    ask.directoryPage.linkExists = [](const QString &) { return true; };
    ask.objectNameUsed = [](const QString &name) { return name == "USED_NAME"; };
    ask.tablespaceStatus = [](const QString &name) {
        return name == "ARCHIVE" ? QString("READ ONLY") : name == "USERS" ? QString("ONLINE") : QString();
    };
    QCOMPARE(CheckExportPage(page, choices, SessionFacts{"SCOTT", version, false}, ask), message);
}

QTEST_GUILESS_MAIN(tst_ExportPages)
#include "tst_exportpages.moc"
