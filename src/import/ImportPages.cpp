// The import wizard's pages, flow and checks.
#include "import/ImportPages.h"

namespace importwiz {

namespace {

bool blank(const QString &s)
{
    return s.trimmed().isEmpty();
}

QString schemaPart(const QString &entry)
{
    const qsizetype dot = entry.indexOf(QLatin1Char('.'));
    return dot < 0 ? entry : entry.left(dot);
}

QString checkDirPage(const ImportChoices &c, const CheckQuestions &ask)
{
    const wizard::FileChoices &f = c.files;
    const bool dumpFiles = c.sourceType == dumpFilesSource;
    if (blank(c.sourceType))
        return QStringLiteral("Import Source is not specified.");
    if (!blank(f.directory) && !ask.directoryExists(f.directory.trimmed()))
        return QStringLiteral("Database directory specified does not exist.");
    if (c.sourceType == networkSource && !c.link().isEmpty() && !ask.linkExists(c.link()))
        return QStringLiteral("Database link specified does not exist.");
    if (dumpFiles && blank(f.fileNames))
        return QStringLiteral("Dump file name is not specified.");
    if (dumpFiles && f.fileType == wizard::sequentialDeviceType
        && (f.fileNames.contains(QLatin1Char(',')) || f.fileNames.contains(QLatin1Char(':'))))
        return QStringLiteral("You can specify only one device name and cannot specify directory name for the "
                              "sequential device.");
    if (dumpFiles && blank(f.fileType))
        return QStringLiteral("File type is not specified.");
    if (!dumpFiles && c.link().isEmpty())
        return QStringLiteral("Network Link is not specified.");
    if (f.writeLog && blank(f.logFile))
        return QStringLiteral("Log file name is not specified.");
    if (f.logFile.contains(QLatin1Char(',')))
        return QStringLiteral("You can specify only one log file.");
    if (c.sqlFile.contains(QLatin1Char(',')))
        return QStringLiteral("You can specify only one SQL file.");
    return {};
}

QString checkNetworkPage(const ImportChoices &c, const CheckQuestions &ask)
{
    if (c.mode != ImportMode::Transportable)
        return {};
    if (c.transportable.selected.isEmpty())
        return QStringLiteral("No transportable tablespaces selected.");
    for (const QString &name : c.transportable.selected)
        if (ask.sourceTablespaceStatus(c.link(), name.toUpper()) != QLatin1String("READ ONLY"))
            return QStringLiteral("Unable to proceed because the tablespace \"%1\" does not have the status "
                                  "\"READ ONLY\"")
                .arg(name);
    return {};
}

} // namespace

const std::array<wizard::PageDef, pageCount> &importPages()
{
    static const std::array<wizard::PageDef, pageCount> pages = {{
        {"tsMode", QStringLiteral("Choose Import Mode")},
        {"tsDir", QStringLiteral("Directory && Files Specification")},
        {"tsContent", QStringLiteral("Import Data Content")},
        {"tsImpParams", QStringLiteral("Import Parameters")},
        {"tsNetworkLink", QStringLiteral("Network Import Setup")},
        {"tsMetaFilter", QStringLiteral("Metadata Filters Setup")},
        {"tsDataFilter", QStringLiteral("Table Data Filters Setup")},
        {"tsSchema", QStringLiteral("Schemas To Import")},
        {"tsTable", QStringLiteral("Tables To Import")},
        {"tsTablespace", QStringLiteral("Tablespaces To Import")},
        {"tsTranspDatafile", QStringLiteral("Transportable Datafiles To Import")},
        {"tsFinish", QStringLiteral("Data Pump Import Job Summary")},
    }};
    return pages;
}

int NextImportPage(int page, const ImportChoices &c)
{
    switch (page) {
    case tsMode: return tsDir;
    case tsDir:
        switch (c.mode) {
        case ImportMode::Full: return tsContent;
        case ImportMode::Schema: return tsSchema;
        case ImportMode::Table: return tsTable;
        case ImportMode::Tablespace: return tsTablespace;
        case ImportMode::Transportable: return c.sourceType == networkSource ? tsNetworkLink : tsTranspDatafile;
        }
        return tsFinish;
    case tsSchema:
    case tsTable:
    case tsTablespace: return tsContent;
    case tsContent: return tsImpParams;
    case tsImpParams: return c.sourceType == dumpFilesSource ? tsFinish : tsNetworkLink;
    case tsNetworkLink: return c.mode == ImportMode::Transportable ? tsTranspDatafile : tsMetaFilter;
    case tsMetaFilter: return c.mode == ImportMode::Full ? tsFinish : tsDataFilter;
    default: return tsFinish;
    }
}

QString CheckImportPage(int page, const ImportChoices &c, const CheckQuestions &ask)
{
    switch (page) {
    case tsMode:
        if (blank(c.jobName))
            return QStringLiteral("Import job name is not specified.");
        if (ask.objectNameUsed(c.jobName.toUpper()))
            return QStringLiteral("Import job name is already used by another schema object.");
        return {};
    case tsDir: return checkDirPage(c, ask);
    case tsSchema: return c.schemas.selected.isEmpty() ? QStringLiteral("No schemas selected to import.") : QString();
    case tsTablespace:
        return c.tablespaces.selected.isEmpty() ? QStringLiteral("No tablespaces selected to import.") : QString();
    case tsTable: return c.tables.selected.isEmpty() ? QStringLiteral("No tables selected to import.") : QString();
    case tsContent:
        if (blank(c.content))
            return QStringLiteral("Content type is not specified.");
        if (blank(c.tableExists))
            return QStringLiteral("Table Exists Action is not specified..");
        if (c.passwordNeeded && c.password.isEmpty())
            return passwordNeededMessage;
        return {};
    case tsNetworkLink: return checkNetworkPage(c, ask);
    case tsTranspDatafile:
        return c.datafiles.isEmpty() ? QStringLiteral("No datafiles for transporable tablespaces selected.")
                                     : QString();
    case tsDataFilter: return wizard::CheckDataFilters(c.dataFilters.selected);
    default: return {};
    }
}

QString TableEntryFor(const QString &typed, const SessionFacts &facts)
{
    const QString name = typed.trimmed().toUpper();
    if (name.isEmpty())
        return {};
    return name.contains(QLatin1Char('.')) ? name : facts.userUpper() + QLatin1Char('.') + name;
}

QString CheckTableSchema(const QStringList &selected, const QString &entry)
{
    if (!selected.isEmpty() && schemaPart(entry) != schemaPart(selected.first()))
        return oneSchemaMessage;
    return {};
}

} // namespace importwiz
