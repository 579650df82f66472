// The export wizard's pages, flow and checks.
#include "export/ExportPages.h"

namespace exportwiz {

const std::array<wizard::PageDef, pageCount> &exportPages()
{
    static const std::array<wizard::PageDef, pageCount> pages = {{
        {"tsMode", QStringLiteral("Choose Export Mode")},
        {"tsDir", QStringLiteral("Directory && Files Specification")},
        {"tsMetaCompr", QStringLiteral("Data Compression")},
        {"tsContent", QStringLiteral("Export Data Content && Data Encryption")},
        {"tsEstimate", QStringLiteral("Estimate Dump Files Size Mode")},
        {"tsMetaFilter", QStringLiteral("Setup Metadata Filters")},
        {"tsDataFilter", QStringLiteral("Setup Table Data Filters")},
        {"tsSchema", QStringLiteral("Schemas To Export Setup")},
        {"tsTable", QStringLiteral("Tables To Export Setup")},
        {"tsTablespace", QStringLiteral("Tablespaces To Export Setup")},
        {"tsTranspTbs", QStringLiteral("Transportable Tablespaces To Export Setup")},
        {"tsFinish", QStringLiteral("Data Pump Export Job Summary")},
    }};
    return pages;
}

bool compressionAlgorithmInUse(const SessionFacts &facts)
{
    return facts.is121();
}

int NextExportPage(int page, const ExportChoices &choices, const SessionFacts &facts)
{
    const int afterSelection = facts.is101() ? tsContent : tsMetaCompr;
    switch (page) {
    case tsMode: return tsDir;
    case tsDir:
        switch (choices.mode) {
        case ExportMode::Full: return afterSelection;
        case ExportMode::Schema: return tsSchema;
        case ExportMode::Table: return tsTable;
        case ExportMode::Tablespace: return tsTablespace;
        case ExportMode::Transportable: return tsTranspTbs;
        }
        return tsFinish;
    case tsSchema:
    case tsTable:
    case tsTablespace: return afterSelection;
    case tsTranspTbs: return tsFinish;
    case tsMetaCompr: return tsContent;
    case tsContent: return tsEstimate;
    case tsEstimate: return choices.mode == ExportMode::Transportable ? tsFinish : tsMetaFilter;
    case tsMetaFilter: return choices.mode == ExportMode::Full ? tsFinish : tsDataFilter;
    default: return tsFinish;
    }
}

QString CheckExportPage(int page, const ExportChoices &c, const SessionFacts &facts, const CheckQuestions &ask)
{
    const auto blank = [](const QString &s) { return s.trimmed().isEmpty(); };
    switch (page) {
    case tsMode:
        if (blank(c.jobName))
            return QStringLiteral("Export job name is not specified.");
        if (ask.objectNameUsed(c.jobName.toUpper()))
            return QStringLiteral("Export job name is already used by another schema object.");
        return {};
    case tsDir: return wizard::CheckDirPage(c.files, ask.directoryPage);
    case tsSchema: return c.schemas.selected.isEmpty() ? QStringLiteral("No schemas selected to export.") : QString();
    case tsTablespace:
        return c.tablespaces.selected.isEmpty() ? QStringLiteral("No tablespaces selected to export.") : QString();
    case tsTranspTbs:
        if (c.transportable.selected.isEmpty())
            return QStringLiteral("No tablespaces selected to export.");
        for (const QString &name : c.transportable.selected)
            if (ask.tablespaceStatus(name.toUpper()) != QLatin1String("READ ONLY"))
                return QStringLiteral("Unable to proceed because the tablespace \"%1\" does not have the status "
                                      "\"READ ONLY\"")
                    .arg(name);
        return {};
    case tsTable: return c.tables.selected.isEmpty() ? QStringLiteral("No tables selected to export.") : QString();
    case tsMetaCompr:
        if (blank(c.compression))
            return QStringLiteral("Compression mode is not specified.");
        if (compressionAlgorithmInUse(facts) && blank(c.compressionAlgorithm))
            return QStringLiteral("Compression algorithm is not specified.");
        return {};
    case tsContent:
        if (blank(c.content))
            return QStringLiteral("Content type is not specified.");
        if (facts.is11gOrLater() && c.encrypt && c.encryptContent != QLatin1String("NONE")
            && (c.encryptMode == QLatin1String("PASSWORD") || c.encryptMode == QLatin1String("DUAL"))
            && (c.password.isEmpty() || c.passwordConfirm.isEmpty() || c.password != c.passwordConfirm))
            return QStringLiteral("Empty or not matching passwords are specified.");
        return {};
    case tsDataFilter: return wizard::CheckDataFilters(c.dataFilters.selected);
    default: return {};
    }
}

} // namespace exportwiz
