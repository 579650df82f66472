// Import choices to and from impdp parameter files.
#include "import/ImportParFile.h"

#include <QSet>

namespace importwiz {

namespace {

using wizard::ParFileError;
using wizard::ParParameter;

bool loadsRows(const ImportChoices &c)
{
    return !c.isSqlFileJob() && c.mode != ImportMode::Transportable;
}

QString singleQuoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A PL/SQL literal's text: 'a''b' gives a'b.
QString literalText(const QString &literal)
{
    QString text = literal;
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        text = text.mid(1, text.size() - 2);
    return text.replace(QStringLiteral("''"), QStringLiteral("'"));
}

// The TRANSFORM value of an entry: NAME:value[:object_type], with Y or N for a switch.
QString transformValue(const TMetaObj &t)
{
    QString value;
    switch (transformEditorOf(t.transformName)) {
    case TransformEditor::Percentage: value = t.value; break;
    case TransformEditor::YesNo:
        value = t.value == QLatin1String("1") ? QStringLiteral("Y") : QStringLiteral("N");
        break;
    case TransformEditor::Text: value = wizard::ParClause(literalText(t.value)); break;
    case TransformEditor::LobStorage: value = literalText(t.value); break;
    }
    QString line = t.transformName.toUpper() + QLatin1Char(':') + value;
    if (!t.objectType.isEmpty())
        line += QLatin1Char(':') + t.objectType.toUpper();
    return line;
}

void writeRemaps(wizard::ParWriter &w, const ImportChoices &c)
{
    for (const RemapEntry &entry : c.remaps) {
        const TRemapObj r = remapRecordOf(entry);
        if (!r.objectType.isEmpty()) {
            w.note(QStringLiteral("The remap %1 is for one object type only, which no parameter says; it is not "
                                  "written.")
                       .arg(entry.line));
            continue;
        }
        if (r.remapType == QLatin1String("REMAP_DATAFILE"))
            w.line(r.remapType, {singleQuoted(r.oldValue) + QLatin1Char(':') + singleQuoted(r.newValue)});
        else
            w.line(r.remapType, {wizard::ParName(r.oldValue) + QLatin1Char(':') + wizard::ParName(r.newValue)});
    }
}

void writeFilters(wizard::ParWriter &w, const ImportChoices &c)
{
    w.metadataFilters(c.metadataFilters);
    if (!loadsRows(c)) {
        if (!c.dataFilters.selected.isEmpty())
            w.note(QStringLiteral("The data filters are not written: the job loads no rows."));
        return;
    }
    w.dataFilters(c.dataFilters.selected, [&](const wizard::DataFilterRow &row, const QString &target) {
        w.note(QStringLiteral("SAMPLE %1 for %2 has no impdp parameter and is not written.")
                   .arg(row.samplePercent)
                   .arg(target));
    });
}

} // namespace

QString ToParFile(const ImportChoices &c, const SessionFacts &f, QStringList *notesOut)
{
    wizard::ParWriter w(f.is11gOrLater());
    const wizard::FileChoices &files = c.files;
    const bool link = c.isNetwork() && !c.link().isEmpty();

    switch (c.mode) {
    case ImportMode::Full: w.line(QStringLiteral("FULL"), {w.yesNo(true)}); break;
    case ImportMode::Schema: w.names(QStringLiteral("SCHEMAS"), c.schemas.selected, wizard::ParName); break;
    case ImportMode::Table: w.names(QStringLiteral("TABLES"), c.tables.selected, wizard::ParDottedName); break;
    case ImportMode::Tablespace:
        w.names(QStringLiteral("TABLESPACES"), c.tablespaces.selected, wizard::ParName);
        break;
    case ImportMode::Transportable:
        if (link) {
            w.line(QStringLiteral("TRANSPORT_TABLESPACES"),
                   wizard::ParNames(c.transportable.selected, wizard::ParName));
            w.line(QStringLiteral("TRANSPORT_FULL_CHECK"), {w.yesNo(c.transportCheck)});
        }
        w.names(QStringLiteral("TRANSPORT_DATAFILES"), c.datafiles, singleQuoted);
        break;
    }
    w.jobAndDirectory(c.jobName, c.objectVersion, files);
    if (c.sourceType == dumpFilesSource)
        w.dumpFiles(files);
    w.logFile(files);
    if (link)
        w.line(QStringLiteral("NETWORK_LINK"), {wizard::ParValue(c.link())});
    if (c.isSqlFileJob())
        w.line(QStringLiteral("SQLFILE"), {wizard::ParFileEntry(c.sqlFile.trimmed())});

    if (c.mode == ImportMode::Full && !c.isSqlFileJob())
        w.line(QStringLiteral("REUSE_DATAFILES"), {w.yesNo(c.reuseDatafiles)});
    if (loadsRows(c)) {
        w.line(QStringLiteral("SKIP_UNUSABLE_INDEXES"), {w.yesNo(c.skipUnusableIndexes)});
        if (c.degree > 1)
            w.line(QStringLiteral("PARALLEL"), {QString::number(c.degree)});
        if (!c.content.isEmpty())
            w.line(QStringLiteral("CONTENT"), {c.content});
        if (!c.tableExists.trimmed().isEmpty())
            w.line(QStringLiteral("TABLE_EXISTS_ACTION"), {c.tableExists.trimmed()});
    }
    writeRemaps(w, c);
    if (f.is11gOrLater() && c.skipConstraintErrors)
        w.line(QStringLiteral("DATA_OPTIONS"), {QStringLiteral("SKIP_CONSTRAINT_ERRORS")});
    if (f.is11gOrLater() && c.usesPassword())
        w.note(QStringLiteral("ENCRYPTION_PASSWORD is never written: give it when the job runs."));
    if (f.is11gOrLater() && c.partitionOptions != QLatin1String("NONE"))
        w.line(QStringLiteral("PARTITION_OPTIONS"), {c.partitionOptions.trimmed()});
    for (const TransformEntry &entry : c.transforms)
        w.line(QStringLiteral("TRANSFORM"), {transformValue(transformRecordOf(entry))});
    if (loadsRows(c) && link && c.flashback)
        w.flashback(c.flashbackKind, QString::number(c.flashbackScn), c.flashbackTime);
    if (loadsRows(c) && link && c.estimate == QLatin1String("Yes"))
        w.line(QStringLiteral("ESTIMATE"), {c.estimateType.trimmed()});
    writeFilters(w, c);
    if (notesOut)
        *notesOut = w.notes();
    return w.text();
}

namespace {

// The parameters impdp takes that the wizard has no counterpart for.
const QSet<QString> &unsupportedKeywords()
{
    static const QSet<QString> words = {QStringLiteral("ABORT_STEP"),
                                        QStringLiteral("ACCESS_METHOD"),
                                        QStringLiteral("ATTACH"),
                                        QStringLiteral("CLUSTER"),
                                        QStringLiteral("HELP"),
                                        QStringLiteral("KEEP_MASTER"),
                                        QStringLiteral("LOGTIME"),
                                        QStringLiteral("METRICS"),
                                        QStringLiteral("PARFILE"),
                                        QStringLiteral("REMAP_DATA"),
                                        QStringLiteral("REMAP_TABLE"),
                                        QStringLiteral("SERVICE_NAME"),
                                        QStringLiteral("SOURCE_EDITION"),
                                        QStringLiteral("STATUS"),
                                        QStringLiteral("STREAMS_CONFIGURATION"),
                                        QStringLiteral("TARGET_EDITION"),
                                        QStringLiteral("TRANSPORTABLE"),
                                        QStringLiteral("VIEWS_AS_TABLES"),
                                        QStringLiteral("USERID"),
                                        QStringLiteral("ENCRYPTION_PWD_PROMPT")};
    return words;
}

const QStringList &contentWords()
{
    static const QStringList words = {QStringLiteral("ALL"), QStringLiteral("DATA_ONLY"),
                                      QStringLiteral("METADATA_ONLY")};
    return words;
}

const QStringList &tableExistsWords()
{
    static const QStringList words = {QStringLiteral("SKIP"), QStringLiteral("APPEND"), QStringLiteral("TRUNCATE"),
                                      QStringLiteral("REPLACE")};
    return words;
}

void readRemap(const ParParameter &p, const QString &value, QList<RemapEntry> &remaps)
{
    const QStringList parts = wizard::SplitOutsideQuotes(value, QLatin1Char(':'));
    if (parts.size() != 2)
        throw ParFileError(p.line, p.keyword == QLatin1String("REMAP_DATAFILE")
                                       ? QStringLiteral("REMAP_DATAFILE takes 'source':'target', each name in quotes.")
                                       : QStringLiteral("%1 takes source:target.").arg(p.keyword));
    const bool datafile = p.keyword == QLatin1String("REMAP_DATAFILE");
    const auto side = [&](const QString &text) {
        return datafile ? wizard::Unquoted(text.trimmed()) : wizard::NameOf(text);
    };
    AddRemap(remaps, {p.keyword, side(parts.at(0)), side(parts.at(1)), QString()});
}

// TRANSFORM=name:value[:object_type] as the wizard's entry; false for a transform the wizard does not offer.
bool readTransform(const ParParameter &p, const QString &value, QList<TransformEntry> &transforms)
{
    const QStringList parts = wizard::SplitOutsideQuotes(value, QLatin1Char(':'));
    const QString type = parts.first().trimmed().toUpper();
    if (!basicTransformTypes().contains(type) && !transformTypes121().contains(type))
        return false;
    if (parts.size() < 2 || parts.size() > 3)
        throw ParFileError(p.line, QStringLiteral("TRANSFORM takes name:value or name:value:object_type."));
    const QString setting = wizard::Unquoted(parts.at(1).trimmed());
    TransformInput input;
    input.transformType = type;
    input.objectType = parts.size() == 3 ? parts.at(2).trimmed().toUpper() : QString();
    switch (transformEditorOf(type)) {
    case TransformEditor::Percentage: {
        bool ok = false;
        input.percentage = setting.toInt(&ok);
        if (!ok || input.percentage < 1)
            throw ParFileError(p.line, QStringLiteral("TRANSFORM=%1 takes a whole percentage.").arg(type));
        break;
    }
    case TransformEditor::YesNo: {
        const QString word = setting.toUpper();
        if (word != QLatin1String("Y") && word != QLatin1String("N") && word != QLatin1String("YES")
            && word != QLatin1String("NO"))
            throw ParFileError(p.line, QStringLiteral("TRANSFORM=%1 takes Y or N.").arg(type));
        input.yesNo = word.startsWith(QLatin1Char('Y')) ? QStringLiteral("Yes") : QStringLiteral("No");
        break;
    }
    case TransformEditor::Text: input.text = setting; break;
    case TransformEditor::LobStorage:
        input.lobStorage = setting.toUpper();
        if (!lobStorageChoices().contains(input.lobStorage))
            throw ParFileError(p.line, QStringLiteral("TRANSFORM=LOB_STORAGE takes one of %1.")
                                           .arg(lobStorageChoices().join(QStringLiteral(", "))));
        break;
    }
    AddTransform(transforms, input);
    return true;
}

} // namespace

ParFileResult FromParFile(const QString &text, const QString &user)
{
    ParFileResult result;
    ImportChoices &c = result.choices;
    QStringList &notes = result.notes;
    const QList<ParParameter> parameters = wizard::ParseParFile(text);
    const ParParameter *modeParameter = nullptr;
    const ParParameter *includeParameter = nullptr;
    wizard::FileParameters fileParameters;
    int tableExistsLine = 0;
    const auto setMode = [&](const ParParameter &p, ImportMode mode) {
        // TRANSPORT_DATAFILES goes with TRANSPORT_TABLESPACES in a network transportable import.
        const bool transportPair =
            mode == ImportMode::Transportable && modeParameter && c.mode == ImportMode::Transportable;
        if (modeParameter && modeParameter->keyword != p.keyword && !transportPair)
            throw ParFileError(p.line, QStringLiteral("%1 and %2 (line %3) both choose the job mode; a job has one.")
                                           .arg(p.keyword, modeParameter->keyword)
                                           .arg(modeParameter->line));
        modeParameter = &p;
        c.mode = mode;
    };
    for (const ParParameter &p : parameters) {
        const QString &k = p.keyword;
        if (fileParameters.read(p, c.files)) {
            if (k == QLatin1String("NETWORK_LINK"))
                c.sourceType = networkSource;
        } else if (k == QLatin1String("SQLFILE")) {
            c.sqlFile = wizard::FileEntryOf(wizard::SingleValue(p));
        } else if (k == QLatin1String("FULL")) {
            if (wizard::YesNoOf(p))
                setMode(p, ImportMode::Full);
        } else if (k == QLatin1String("SCHEMAS")) {
            setMode(p, ImportMode::Schema);
            c.schemas.selected = wizard::NameListOf(p);
        } else if (k == QLatin1String("TABLES")) {
            setMode(p, ImportMode::Table);
            c.tables.selected.clear();
            for (QString table : wizard::NameListOf(p)) {
                const qsizetype colon = table.indexOf(QLatin1Char(':'));
                if (colon >= 0) {
                    notes << QStringLiteral("Line %1: the partition in %2 has no counterpart; the whole table is "
                                            "taken.")
                                 .arg(p.line)
                                 .arg(table);
                    table.truncate(colon);
                }
                if (!table.contains(QLatin1Char('.')) && !user.isEmpty())
                    table = user.toUpper() + QLatin1Char('.') + table;
                c.tables.selected << table;
            }
        } else if (k == QLatin1String("TABLESPACES")) {
            setMode(p, ImportMode::Tablespace);
            c.tablespaces.selected = wizard::NameListOf(p);
        } else if (k == QLatin1String("TRANSPORT_TABLESPACES")) {
            setMode(p, ImportMode::Transportable);
            c.transportable.selected = wizard::NameListOf(p);
        } else if (k == QLatin1String("TRANSPORT_DATAFILES")) {
            setMode(p, ImportMode::Transportable);
            for (const QString &v : p.values)
                c.datafiles << wizard::Unquoted(v.trimmed());
        } else if (k == QLatin1String("TRANSPORT_FULL_CHECK")) {
            c.transportCheck = wizard::YesNoOf(p);
        } else if (k == QLatin1String("INCLUDE") || k == QLatin1String("EXCLUDE")) {
            if (includeParameter && includeParameter->keyword != k)
                throw ParFileError(
                    p.line,
                    QStringLiteral("INCLUDE and EXCLUDE cannot both be given (line %1).").arg(includeParameter->line));
            includeParameter = &p;
            c.metadataFilters.mode = k;
            for (const QString &v : p.values)
                c.metadataFilters.selected << wizard::MetadataFilterOf(v);
        } else if (k == QLatin1String("QUERY")) {
            for (const QString &v : p.values)
                c.dataFilters.selected << wizard::QueryFilterOf(v);
        } else if (k == QLatin1String("CONTENT")) {
            c.content = wizard::WordOf(p, contentWords());
        } else if (k == QLatin1String("TABLE_EXISTS_ACTION")) {
            c.tableExists = wizard::WordOf(p, tableExistsWords());
            tableExistsLine = p.line;
        } else if (k == QLatin1String("REMAP_SCHEMA") || k == QLatin1String("REMAP_TABLESPACE")
                   || k == QLatin1String("REMAP_DATAFILE")) {
            for (const QString &v : p.values)
                readRemap(p, v, c.remaps);
        } else if (k == QLatin1String("TRANSFORM")) {
            for (const QString &v : p.values)
                if (!readTransform(p, v, c.transforms))
                    notes << QStringLiteral("Line %1: TRANSFORM=%2 is not a transform the wizard offers and is left "
                                            "out.")
                                 .arg(p.line)
                                 .arg(v);
        } else if (k == QLatin1String("PARTITION_OPTIONS")) {
            c.partitionOptions = wizard::WordOf(p, partitionOptions());
        } else if (k == QLatin1String("DATA_OPTIONS")) {
            for (const QString &v : p.values) {
                if (wizard::Unquoted(v).trimmed().toUpper() == QLatin1String("SKIP_CONSTRAINT_ERRORS"))
                    c.skipConstraintErrors = true;
                else
                    notes << QStringLiteral("Line %1: DATA_OPTIONS=%2 has no counterpart in the wizard and is left "
                                            "out.")
                                 .arg(p.line)
                                 .arg(v);
            }
        } else if (k == QLatin1String("REUSE_DATAFILES")) {
            c.reuseDatafiles = wizard::YesNoOf(p);
        } else if (k == QLatin1String("SKIP_UNUSABLE_INDEXES")) {
            c.skipUnusableIndexes = wizard::YesNoOf(p);
        } else if (k == QLatin1String("ENCRYPTION_PASSWORD")) {
            notes << QStringLiteral("Line %1: ENCRYPTION_PASSWORD is not taken from a file; the wizard asks for the "
                                    "password.")
                         .arg(p.line);
            c.passwordNeeded = true;
        } else if (k == QLatin1String("ESTIMATE")) {
            c.estimateType = wizard::WordOf(p, estimateTypes());
            c.estimate = QStringLiteral("Yes");
        } else if (k == QLatin1String("FLASHBACK_SCN")) {
            c.flashbackScn = wizard::WholeNumberOf(p, 1, maxFlashbackScn);
            c.flashback = true;
            c.flashbackKind = QStringLiteral("FLASHBACK_SCN");
        } else if (k == QLatin1String("FLASHBACK_TIME")) {
            if (const std::optional<QDateTime> time = wizard::FlashbackTimeOf(wizard::SingleValue(p))) {
                c.flashback = true;
                c.flashbackKind = QStringLiteral("FLASHBACK_TIME");
                c.flashbackTime = *time;
            } else {
                notes << QStringLiteral("Line %1: FLASHBACK_TIME %2 is not a date and time the wizard can take; set "
                                        "it on the network page.")
                             .arg(p.line)
                             .arg(wizard::SingleValue(p));
            }
        } else if (k == QLatin1String("PARALLEL")) {
            c.degree = int(wizard::WholeNumberOf(p, 1, 128));
        } else if (k == QLatin1String("VERSION")) {
            const QString version = wizard::Unquoted(wizard::SingleValue(p)).trimmed().toUpper();
            const qsizetype at = objectVersions().indexOf(version);
            if (at < 0)
                notes << QStringLiteral("Line %1: VERSION=%2 is not one the wizard offers; %3 is kept.")
                             .arg(p.line)
                             .arg(version, c.objectVersion);
            else
                c.objectVersion = objectVersions().at(at);
        } else if (k == QLatin1String("JOB_NAME")) {
            c.jobName = wizard::NameOf(wizard::SingleValue(p));
        } else if (unsupportedKeywords().contains(k)) {
            notes << QStringLiteral("Line %1: %2 has no counterpart in the wizard and is left out.").arg(p.line).arg(k);
        } else {
            throw ParFileError(p.line, QStringLiteral("%1 is not an impdp parameter.").arg(k));
        }
    }
    // The content page's lists come with its choices, which the wizard otherwise fills (ALL, with its
    // table actions) when the page is first shown. A table action alone goes with impdp's default
    // content, ALL.
    if (!c.tableExists.isEmpty() && c.content.isEmpty())
        c.content = QStringLiteral("ALL");
    if (!c.content.isEmpty()) {
        c.contentChoices = contentChoicesFor(c.mode);
        const auto [actions, chosen] = tableExistsChoicesFor(c.content);
        c.tableExistsChoices = actions;
        if (c.tableExists.isEmpty()) {
            c.tableExists = chosen;
        } else if (!actions.contains(c.tableExists)) {
            notes << QStringLiteral("Line %1: TABLE_EXISTS_ACTION=%2 does not go with CONTENT=%3 in the wizard; %4 "
                                    "is taken.")
                         .arg(tableExistsLine)
                         .arg(c.tableExists, c.content, chosen);
            c.tableExists = chosen;
        }
    }
    // What impdp does when the file says nothing: a network import takes the user's schema, an
    // import from files the whole dump file set (expdat.dmp); the log is import.log.
    if (!modeParameter && c.isNetwork())
        c.mode = ImportMode::Schema;
    if (!fileParameters.dumpFileGiven && !c.isNetwork())
        c.files.fileNames = QStringLiteral("expdat.dmp");
    if (!fileParameters.logFileGiven && c.files.writeLog)
        c.files.logFile = QStringLiteral("import.log");
    return result;
}

} // namespace importwiz
