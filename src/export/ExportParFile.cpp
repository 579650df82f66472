// Export choices to and from expdp parameter files.
#include "export/ExportParFile.h"

#include "export/ExportPages.h"
#include "export/ExportScript.h"

#include <QRegularExpression>
#include <QSet>

namespace exportwiz {

namespace {

using wizard::ParFileError;
using wizard::ParParameter;

// True only when estimate-only is asked for and the job moves rows, so not in Transportable mode
// and not for METADATA_ONLY content. For example, estimateOnly with METADATA_ONLY gives false:
// ToParFile then writes the dump files and a note instead of ESTIMATE and ESTIMATE_ONLY.
bool estimateTakesEffect(const ExportChoices &c)
{
    return c.estimateOnly && c.mode != ExportMode::Transportable && c.content != QLatin1String("METADATA_ONLY");
}

// Builds the FILESIZE value from the wizard's size and unit letter. For example, size 500 with
// unit M gives 500MB on 12.1 and 500M otherwise, and unit Bytes gives a bare 500. readFileSize
// produces the same unit letters when it reads a file back.
QString fileSizeValue(const ExportChoices &c, const SessionFacts &f)
{
    const QString number = QString::number(c.files.size);
    if (c.files.sizeUnit == QLatin1String("Bytes"))
        return number;
    // 12.1 documents KB, MB and GB; earlier releases K, M and G.
    return number + c.files.sizeUnit + (f.is121() ? QStringLiteral("B") : QString());
}

// Metadata filters are written in every mode. Data filters are written only outside Transportable
// mode; there, any selected rows become a note instead.
void writeFilters(wizard::ParWriter &w, const ExportChoices &c)
{
    w.metadataFilters(c.metadataFilters);
    if (c.mode == ExportMode::Transportable) {
        if (!c.dataFilters.selected.isEmpty())
            w.note(QStringLiteral("The data filters are not written: a transportable export moves no rows."));
        return;
    }
    // Builds each row's SAMPLE value from its whole percent and its optional table and schema. For
    // example, 30 with table EMP and no schema gives "EMP":30, and a row with no table gives just
    // 30.
    w.dataFilters(c.dataFilters.selected, [&](const wizard::DataFilterRow &row, const QString &) {
        QString value = QString::number(row.samplePercent);
        // Oracle's own form quotes the names: SAMPLE="HR"."EMPLOYEES":50.
        if (!row.table.isEmpty())
            value = (row.schema.isEmpty() ? QString() : QStringLiteral("\"%1\".").arg(row.schema))
                    + QStringLiteral("\"%1\":").arg(row.table) + value;
        w.line(QStringLiteral("SAMPLE"), {value});
    });
}

} // namespace

// Writes the parameters in a fixed order: the mode keyword, the job and directory, the files, the
// run options, compression, content, encryption and estimate, then the filters. Each choice that
// has no parameter, or that the job would not use, becomes a note instead of a line. The caller
// gets the notes only when notesOut is not null.
QString ToParFile(const ExportChoices &c, const SessionFacts &f, QStringList *notesOut)
{
    wizard::ParWriter w(f.is11gOrLater());
    const wizard::FileChoices &files = c.files;
    const bool transportable = c.mode == ExportMode::Transportable;

    // Exactly one mode keyword is written. Only Transportable mode also writes
    // TRANSPORT_FULL_CHECK.
    switch (c.mode) {
    case ExportMode::Full: w.line(QStringLiteral("FULL"), {w.yesNo(true)}); break;
    case ExportMode::Schema: w.names(QStringLiteral("SCHEMAS"), c.schemas.selected, wizard::ParName); break;
    case ExportMode::Table: w.names(QStringLiteral("TABLES"), c.tables.selected, wizard::ParDottedName); break;
    case ExportMode::Tablespace:
        w.names(QStringLiteral("TABLESPACES"), c.tablespaces.selected, wizard::ParName);
        break;
    case ExportMode::Transportable:
        w.line(QStringLiteral("TRANSPORT_TABLESPACES"), wizard::ParNames(c.transportable.selected, wizard::ParName));
        w.line(QStringLiteral("TRANSPORT_FULL_CHECK"), {w.yesNo(c.transportCheck)});
        break;
    }
    w.jobAndDirectory(c.jobName, c.objectVersion, files);
    // Dump files are left out only when the file type is the dump type and the estimate takes
    // effect. The note names the files so the user sees what was dropped; in every other case they
    // are written.
    if (files.fileType == wizard::dumpFileType && estimateTakesEffect(c))
        w.note(QStringLiteral("The dump files (%1) are not written: an estimate-only job writes none.")
                   .arg(files.fileNames.trimmed()));
    else
        w.dumpFiles(files);
    // A size of 0 writes no FILESIZE. FILESIZE is also skipped whenever the dump files were not
    // written above.
    if (files.size != 0 && files.fileType == wizard::dumpFileType && !estimateTakesEffect(c))
        w.line(QStringLiteral("FILESIZE"), {fileSizeValue(c, f)});
    w.logFile(files);
    // A blank or whitespace-only link writes nothing; otherwise the trimmed link is written.
    if (!files.networkLink.trimmed().isEmpty())
        w.line(QStringLiteral("NETWORK_LINK"), {wizard::ParValue(files.networkLink.trimmed())});

    // Degree 1 writes no PARALLEL. In Transportable mode, PARALLEL and flashback are never
    // written; the note below replaces them.
    if (!transportable && c.degree > 1)
        w.line(QStringLiteral("PARALLEL"), {QString::number(c.degree)});
    if (!transportable && c.flashback)
        w.flashback(c.flashbackKind, c.flashbackScn, c.flashbackTime);
    if (transportable && (c.degree > 1 || c.flashback))
        w.note(QStringLiteral("The parallel degree and flashback are not written: the wizard's transportable "
                              "export does not use them."));
    // On 10.2, CompressionValue returns PL/SQL constant names, so the file writes the keyword
    // itself here. METADATA_ONLY stays as it is, and any other choice becomes NONE.
    if (f.is102())
        w.line(QStringLiteral("COMPRESSION"), {c.compression == QLatin1String("METADATA_ONLY")
                                                   ? QStringLiteral("METADATA_ONLY")
                                                   : QStringLiteral("NONE")});
    if (f.is11gOrLater())
        w.line(QStringLiteral("COMPRESSION"), {CompressionValue(c, f)});
    if (compressionAlgorithmInUse(f))
        w.line(QStringLiteral("COMPRESSION_ALGORITHM"), {c.compressionAlgorithm});
    // CONTENT is left out in Transportable mode and when no content type was chosen.
    if (!transportable && !c.content.isEmpty())
        w.line(QStringLiteral("CONTENT"), {c.content});
    if (f.is11gOrLater() && c.xmlAsClob)
        w.line(QStringLiteral("DATA_OPTIONS"), {QStringLiteral("XML_CLOBS")});
    // The PL/SQL job sets USER_METADATA for this choice, but the parameter file can only note it.
    if (f.is11gOrLater() && c.mode == ExportMode::Schema && c.recreateSchemas)
        w.note(QStringLiteral("Re-creating the schemas (the user definitions and grants exported with them) has "
                              "no parameter and is not written."));
    // The encryption lines need 11g or later, encryption switched on, and content other than NONE.
    // ENCRYPTION_ALGORITHM is skipped for ENCRYPTED_COLUMNS_ONLY, as algorithmApplies does for the
    // PL/SQL job. The password is never written, but every mode except TRANSPARENT needs one at
    // run time, so those modes get a note.
    if (f.is11gOrLater() && c.encrypt && c.encryptContent != QLatin1String("NONE")) {
        w.line(QStringLiteral("ENCRYPTION"), {c.encryptContent});
        if (c.encryptContent != QLatin1String("ENCRYPTED_COLUMNS_ONLY"))
            w.line(QStringLiteral("ENCRYPTION_ALGORITHM"), {c.encryptAlgorithm});
        w.line(QStringLiteral("ENCRYPTION_MODE"), {c.encryptMode});
        if (c.encryptMode != QLatin1String("TRANSPARENT"))
            w.note(QStringLiteral("ENCRYPTION_PASSWORD is never written: give it when the job runs."));
    }
    // The estimate type is trimmed before it is written. When estimate-only was asked for but
    // cannot take effect, only a note is left.
    if (estimateTakesEffect(c)) {
        w.line(QStringLiteral("ESTIMATE"), {c.estimateType.trimmed()});
        w.line(QStringLiteral("ESTIMATE_ONLY"), {w.yesNo(true)});
    } else if (c.estimateOnly) {
        w.note(QStringLiteral("Estimate only is not written: the job exports no rows to estimate."));
    }
    writeFilters(w, c);
    // The notes are copied only when the caller passes a list.
    if (notesOut)
        *notesOut = w.notes();
    return w.text();
}

namespace {

// The parameters expdp takes that the wizard has no counterpart for.
const QSet<QString> &unsupportedKeywords()
{
    // A keyword in this set gives a note, and reading goes on. A keyword neither handled in
    // FromParFile nor listed here stops the whole read with a ParFileError.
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
                                        QStringLiteral("REUSE_DUMPFILES"),
                                        QStringLiteral("SERVICE_NAME"),
                                        QStringLiteral("SOURCE_EDITION"),
                                        QStringLiteral("STATUS"),
                                        QStringLiteral("TRANSPORTABLE"),
                                        QStringLiteral("VIEWS_AS_TABLES"),
                                        QStringLiteral("USERID"),
                                        QStringLiteral("ENCRYPTION_PWD_PROMPT")};
    return words;
}

// FILESIZE=integer[B|K|KB|M|MB|G|GB|T|TB] as the wizard's size and unit.
void readFileSize(const ParParameter &p, wizard::FileChoices &files)
{
    // Takes 1 to 15 digits, optional spaces, then an optional unit, in any letter case; KB?
    // matches K or KB. Fifteen digits keep toLongLong in range, and even 999999999999999 times
    // 1024 (about 1.0e18) stays below the qint64 limit.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,15})\\s*(B|KB?|MB?|GB?|TB?)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(wizard::Unquoted(wizard::SingleValue(p)).trimmed());
    if (!m.hasMatch())
        throw ParFileError(p.line, QStringLiteral("FILESIZE must be a whole number with B, KB, MB, GB or TB."));
    qint64 size = m.captured(1).toLongLong();
    // Only the unit's first letter is kept, upper-cased, and no unit means bytes. For example,
    // 20kb gives K and a bare 4096 gives B.
    const QChar unit = m.captured(2).isEmpty() ? QLatin1Char('B') : m.captured(2).at(0).toUpper();
    // The wizard has no terabyte unit, so a terabyte size is turned into gigabytes: 2TB becomes
    // 2048 with unit G.
    if (unit == QLatin1Char('T')) {
        size *= 1024;
        files.sizeUnit = QStringLiteral("G");
    } else {
        // B becomes "Bytes", the unit for which fileSizeValue writes the bare number. K, M and G
        // are kept as single letters.
        files.sizeUnit = unit == QLatin1Char('B') ? QStringLiteral("Bytes") : QString(unit);
    }
    // The limit is checked after the terabyte conversion and is the same for every unit, so 2TB is
    // checked as 2048.
    if (size > wizard::maxFileSize)
        throw ParFileError(p.line, QStringLiteral("FILESIZE is larger than the wizard takes."));
    files.size = size;
}

// A VERSION value as one of the wizard's versions: an exact one, or a release that starts with one.
QString versionOf(const QString &value)
{
    // The value is trimmed and upper-cased, then compared with objectVersions() in order; the
    // first match wins. A known entry that does not start with a digit matches only exactly.
    const QString v = value.trimmed().toUpper();
    for (const QString &known : objectVersions()) {
        if (v == known)
            return known;
        if (known.front().isDigit()) {
            QString stem = known;
            while (stem.endsWith(QLatin1Char('.')) || stem.endsWith(QLatin1String(".0")))
                stem.chop(stem.endsWith(QLatin1Char('.')) ? 1 : 2);
            if (v == stem || v.startsWith(stem + QLatin1Char('.')))
                return known;
        }
    }
    // An empty result makes FromParFile keep the current object version and add a note.
    return {};
}

} // namespace

// Reads the parameters in file order into a fresh set of choices. A repeated single-value keyword
// overwrites the earlier value, while INCLUDE/EXCLUDE, QUERY and SAMPLE append. The first bad
// value or unknown keyword throws a ParFileError carrying its line, and no result is returned.
// Once every line is read, the encryption switch, the content list and the default file names are
// settled, because these depend on several keywords together.
ParFileResult FromParFile(const QString &text, const QString &user)
{
    ParFileResult result;
    ExportChoices &c = result.choices;
    QStringList &notes = result.notes;
    const QList<ParParameter> parameters = wizard::ParseParFile(text);
    // These point into `parameters`, which is const and outlives the loop, so they remain valid
    // for the error messages.
    const ParParameter *modeParameter = nullptr;
    const ParParameter *includeParameter = nullptr;
    wizard::FileParameters fileParameters;
    bool encryptionGiven = false, encryptionOptionGiven = false;
    // The same mode keyword may repeat, and the later value wins. Two different mode keywords
    // throw; for example, SCHEMAS followed by TABLES names both keywords and the earlier line.
    const auto setMode = [&](const ParParameter &p, ExportMode mode) {
        if (modeParameter && modeParameter->keyword != p.keyword)
            throw ParFileError(p.line, QStringLiteral("%1 and %2 (line %3) both choose the job mode; a job has one.")
                                           .arg(p.keyword, modeParameter->keyword)
                                           .arg(modeParameter->line));
        modeParameter = &p;
        c.mode = mode;
    };
    for (const ParParameter &p : parameters) {
        const QString &k = p.keyword;
        // File keywords are handled first. fileParameters records which ones were given, and the
        // defaults at the end rely on that record.
        if (fileParameters.read(p, c.files)) {
            // a file parameter: read
        } else if (k == QLatin1String("FILESIZE")) {
            readFileSize(p, c.files);
        } else if (k == QLatin1String("FULL")) {
            // FULL=NO does not count as a mode choice, so it neither sets the mode nor conflicts
            // with another mode keyword.
            if (wizard::YesNoOf(p))
                setMode(p, ExportMode::Full);
        } else if (k == QLatin1String("SCHEMAS")) {
            setMode(p, ExportMode::Schema);
            c.schemas.selected = wizard::NameListOf(p);
        } else if (k == QLatin1String("TABLES")) {
            setMode(p, ExportMode::Table);
            // Cleared so that a repeated TABLES line replaces the earlier list instead of
            // appending to it.
            c.tables.selected.clear();
            for (QString table : wizard::NameListOf(p)) {
                // The partition after a colon is dropped with a note. For example, HR.SALES:Q1 is
                // taken as HR.SALES.
                const qsizetype colon = table.indexOf(QLatin1Char(':'));
                if (colon >= 0) {
                    notes << QStringLiteral("Line %1: the partition in %2 has no counterpart; the whole table is "
                                            "taken.")
                                 .arg(p.line)
                                 .arg(table);
                    table.truncate(colon);
                }
                // An unqualified table gets the connected user's schema in capitals; for example,
                // EMP for user hr becomes HR.EMP. With an empty user, the name stays bare.
                if (!table.contains(QLatin1Char('.')) && !user.isEmpty())
                    table = user.toUpper() + QLatin1Char('.') + table;
                c.tables.selected << table;
            }
            // The table schema comes from the first entry only, matching SchemaListValue. An empty
            // list or an unqualified first entry leaves it empty.
            const QString first = c.tables.selected.value(0);
            c.tableSchema = first.contains(QLatin1Char('.')) ? first.left(first.indexOf(QLatin1Char('.'))) : QString();
        } else if (k == QLatin1String("TABLESPACES")) {
            setMode(p, ExportMode::Tablespace);
            c.tablespaces.selected = wizard::NameListOf(p);
        } else if (k == QLatin1String("TRANSPORT_TABLESPACES")) {
            setMode(p, ExportMode::Transportable);
            c.transportable.selected = wizard::NameListOf(p);
        } else if (k == QLatin1String("TRANSPORT_FULL_CHECK")) {
            c.transportCheck = wizard::YesNoOf(p);
        } else if (k == QLatin1String("INCLUDE") || k == QLatin1String("EXCLUDE")) {
            // INCLUDE and EXCLUDE exclude each other. Repeating the same one appends its filters
            // to those already read.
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
        } else if (k == QLatin1String("SAMPLE")) {
            for (const QString &v : p.values) {
                wizard::DataFilterRow row;
                row.name = QStringLiteral("SAMPLE");
                // The split on colons skips quoted text. The last part is the percent, and an
                // earlier part, if present, names the table. For example, "HR"."EMPLOYEES":50
                // gives the schema HR, the table EMPLOYEES and 50.
                const QStringList parts = wizard::SplitOutsideQuotes(v, QLatin1Char(':'));
                const QString percent = parts.last().trimmed();
                bool ok = false;
                const double number = percent.toDouble(&ok);
                // The percent must be greater than 0 and no more than 100. Anything else, or text
                // that is not a number, stops the read.
                if (!ok || number <= 0 || number > 100)
                    throw ParFileError(p.line, QStringLiteral("SAMPLE must be a percentage above 0 and up to 100, "
                                                              "not «%1».")
                                                   .arg(percent));
                // A fractional percent such as 12.5 is dropped with a note, not treated as an
                // error, because rows hold whole percents.
                if (number != double(int(number))) {
                    notes << QStringLiteral("Line %1: SAMPLE %2 is not a whole percentage, which the wizard takes; "
                                            "it is left out.")
                                 .arg(p.line)
                                 .arg(percent);
                    continue;
                }
                row.samplePercent = int(number);
                if (parts.size() > 1) {
                    // The dot split also skips quoted text. The last part is the table; when there
                    // are at least two parts, the first is the schema.
                    const QStringList target = wizard::SplitOutsideQuotes(parts.first().trimmed(), QLatin1Char('.'));
                    row.table = wizard::NameOf(target.last());
                    if (target.size() > 1)
                        row.schema = wizard::NameOf(target.first());
                }
                c.dataFilters.selected << row;
            }
        } else if (k == QLatin1String("CONTENT")) {
            // Each of these one-word keywords overwrites the earlier value when it is repeated.
            c.content = wizard::WordOf(p, contentTypes());
        } else if (k == QLatin1String("COMPRESSION")) {
            c.compression = wizard::WordOf(p, compressionModes());
        } else if (k == QLatin1String("COMPRESSION_ALGORITHM")) {
            c.compressionAlgorithm = wizard::WordOf(p, compressionAlgorithms());
        } else if (k == QLatin1String("ENCRYPTION")) {
            c.encryptContent = wizard::WordOf(p, encryptContents());
            // Whether ENCRYPTION itself was given decides, after the loop, how the other
            // encryption keywords count.
            encryptionGiven = true;
        } else if (k == QLatin1String("ENCRYPTION_ALGORITHM")) {
            c.encryptAlgorithm = wizard::WordOf(p, encryptAlgorithms());
            encryptionOptionGiven = true;
        } else if (k == QLatin1String("ENCRYPTION_MODE")) {
            c.encryptMode = wizard::WordOf(p, encryptModes());
            encryptionOptionGiven = true;
        } else if (k == QLatin1String("ENCRYPTION_PASSWORD")) {
            notes << QStringLiteral("Line %1: ENCRYPTION_PASSWORD is not taken from a file; the wizard asks for the "
                                    "password.")
                         .arg(p.line);
            // The password is not kept, but it still counts as an encryption option, so encryption
            // is switched on after the loop.
            encryptionOptionGiven = true;
        } else if (k == QLatin1String("ESTIMATE")) {
            c.estimateType = wizard::WordOf(p, estimateTypes());
        } else if (k == QLatin1String("ESTIMATE_ONLY")) {
            c.estimateOnly = wizard::YesNoOf(p);
        } else if (k == QLatin1String("FLASHBACK_SCN")) {
            const QString scn = wizard::Unquoted(wizard::SingleValue(p)).trimmed();
            if (!validScn(scn))
                throw ParFileError(p.line, QStringLiteral("FLASHBACK_SCN must be a whole number from 1 to 1e27."));
            // FLASHBACK_SCN and FLASHBACK_TIME both set flashbackKind, so whichever comes later in
            // the file decides the kind.
            c.flashback = true;
            c.flashbackKind = QStringLiteral("FLASHBACK_SCN");
            c.flashbackScn = scn;
        } else if (k == QLatin1String("FLASHBACK_TIME")) {
            // A time that cannot be read gives a note, not an error, and leaves the flashback
            // choices as they were.
            if (const std::optional<QDateTime> time = wizard::FlashbackTimeOf(wizard::SingleValue(p))) {
                c.flashback = true;
                c.flashbackKind = QStringLiteral("FLASHBACK_TIME");
                c.flashbackTime = *time;
            } else {
                notes << QStringLiteral("Line %1: FLASHBACK_TIME %2 is not a date and time the wizard can take; set "
                                        "it on the mode page.")
                             .arg(p.line)
                             .arg(wizard::SingleValue(p));
            }
        } else if (k == QLatin1String("PARALLEL")) {
            c.degree = int(wizard::WholeNumberOf(p, 1, 128));
        } else if (k == QLatin1String("VERSION")) {
            // An unknown release leaves whatever object version the choices already hold.
            const QString version = versionOf(wizard::Unquoted(wizard::SingleValue(p)));
            if (version.isEmpty())
                notes << QStringLiteral("Line %1: VERSION=%2 is not one the wizard offers; %3 is kept.")
                             .arg(p.line)
                             .arg(wizard::SingleValue(p), c.objectVersion);
            else
                c.objectVersion = version;
        } else if (k == QLatin1String("JOB_NAME")) {
            c.jobName = wizard::NameOf(wizard::SingleValue(p));
        } else if (k == QLatin1String("DATA_OPTIONS")) {
            for (const QString &v : p.values) {
                // Only XML_CLOBS has a counterpart. Each other value on the line gives its own
                // note.
                if (wizard::Unquoted(v).trimmed().toUpper() == QLatin1String("XML_CLOBS"))
                    c.xmlAsClob = true;
                else
                    notes << QStringLiteral("Line %1: DATA_OPTIONS=%2 has no counterpart in the wizard and is left "
                                            "out.")
                                 .arg(p.line)
                                 .arg(v);
            }
        } else if (unsupportedKeywords().contains(k)) {
            notes << QStringLiteral("Line %1: %2 has no counterpart in the wizard and is left out.").arg(p.line).arg(k);
        } else {
            // An unknown keyword aborts the whole read; no partial choices are returned.
            throw ParFileError(p.line, QStringLiteral("%1 is not an expdp parameter.").arg(k));
        }
    }
    // An explicit ENCRYPTION=NONE keeps encryption off even when other encryption options were
    // given. Without ENCRYPTION, any option switches encryption on for ALL; for example,
    // ENCRYPTION_MODE=PASSWORD alone gives encrypt true with content ALL.
    if (encryptionGiven)
        c.encrypt = c.encryptContent != QLatin1String("NONE");
    else if (encryptionOptionGiven) {
        // Without ENCRYPTION, a password or an encryption option encrypts everything.
        c.encrypt = true;
        c.encryptContent = QStringLiteral("ALL");
    }
    // A content type comes with the content page's list, which the wizard otherwise fills (and sets
    // to ALL) when the page is first shown.
    if (!c.content.isEmpty()) {
        // The mode is final here because the loop is done. METADATA_ONLY is left out of the list
        // in Transportable mode.
        c.contentChoices = {QStringLiteral("ALL"), QStringLiteral("DATA_ONLY")};
        if (c.mode != ExportMode::Transportable)
            c.contentChoices << QStringLiteral("METADATA_ONLY");
    }
    // What expdp does when the file names none. An estimate-only job writes no dump file, but the
    // wizard's directory page still takes a name.
    if (!fileParameters.dumpFileGiven)
        c.files.fileNames = QStringLiteral("expdat.dmp");
    // The default log name is set only when a log is written and the file named none.
    if (!fileParameters.logFileGiven && c.files.writeLog)
        c.files.logFile = QStringLiteral("export.log");
    return result;
}

} // namespace exportwiz
