// Data Pump parameter file syntax and the value forms both mappings share.
#include "wizard/ParFile.h"

#include <QRegularExpression>
#include <QSet>

namespace wizard {

namespace {

bool isQuote(QChar ch)
{
    return ch == QLatin1Char('"') || ch == QLatin1Char('\'');
}

// The end of the quoted run that starts at `from` (the index of its closing quote), or -1 when it
// is not closed.
qsizetype closingQuote(const QString &text, qsizetype from)
{
    const QChar quote = text.at(from);
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        if (quote == QLatin1Char('"') && text.at(i) == QLatin1Char('\\') && i + 1 < text.size()
            && text.at(i + 1) == QLatin1Char('"')) {
            ++i;
            continue;
        }
        if (text.at(i) == quote)
            return i;
    }
    return -1;
}

// True when only blanks follow `from` up to the end of its line.
bool restOfLineBlank(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size() && text.at(i) != QLatin1Char('\n'); ++i)
        if (text.at(i) != QLatin1Char(' ') && text.at(i) != QLatin1Char('\t') && text.at(i) != QLatin1Char('\r'))
            return false;
    return true;
}

bool isSeparator(QChar ch)
{
    return ch == QLatin1Char(',') || ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\r');
}

// The parameters only expdp takes and those only impdp takes (12.1 and earlier).
const QSet<QString> &exportOnlyKeywords()
{
    static const QSet<QString> words = {QStringLiteral("COMPRESSION"),     QStringLiteral("COMPRESSION_ALGORITHM"),
                                        QStringLiteral("ENCRYPTION"),      QStringLiteral("ENCRYPTION_ALGORITHM"),
                                        QStringLiteral("ENCRYPTION_MODE"), QStringLiteral("ESTIMATE_ONLY"),
                                        QStringLiteral("FILESIZE"),        QStringLiteral("SAMPLE"),
                                        QStringLiteral("REUSE_DUMPFILES")};
    return words;
}

const QSet<QString> &importOnlyKeywords()
{
    static const QSet<QString> words = {QStringLiteral("SQLFILE"),
                                        QStringLiteral("REMAP_SCHEMA"),
                                        QStringLiteral("REMAP_TABLESPACE"),
                                        QStringLiteral("REMAP_DATAFILE"),
                                        QStringLiteral("REMAP_TABLE"),
                                        QStringLiteral("TABLE_EXISTS_ACTION"),
                                        QStringLiteral("TRANSFORM"),
                                        QStringLiteral("REUSE_DATAFILES"),
                                        QStringLiteral("SKIP_UNUSABLE_INDEXES"),
                                        QStringLiteral("PARTITION_OPTIONS"),
                                        QStringLiteral("TRANSPORT_DATAFILES"),
                                        QStringLiteral("TARGET_EDITION"),
                                        QStringLiteral("STREAMS_CONFIGURATION")};
    return words;
}

const QSet<QString> &importOnlyDataOptions()
{
    static const QSet<QString> words = {QStringLiteral("SKIP_CONSTRAINT_ERRORS"), QStringLiteral("DISABLE_APPEND_HINT"),
                                        QStringLiteral("REJECT_ROWS_WITH_REPL_CHAR")};
    return words;
}

QString firstWord(const QString &value)
{
    return Unquoted(value).trimmed().toUpper();
}

bool plainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    return plain.match(name).hasMatch();
}

bool plainValue(const QString &value)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$#.%/+-]+$"));
    return plain.match(value).hasMatch();
}

} // namespace

ParFileError::ParFileError(int line, const QString &problem)
    : std::runtime_error(QStringLiteral("Line %1: %2").arg(line).arg(problem).toStdString()), m_line(line),
      m_message(QStringLiteral("Line %1: %2").arg(line).arg(problem))
{}

QList<ParParameter> ParseParFile(const QString &source)
{
    QString text = source;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    static const QRegularExpression keywordAhead(QStringLiteral("\\G([A-Za-z_][A-Za-z0-9_]*)[ \\t]*="));
    QList<ParParameter> parameters;
    QString token;
    int line = 1;
    int tokenLine = 1;
    const auto finishToken = [&] {
        if (token.isEmpty())
            return;
        if (parameters.isEmpty())
            throw ParFileError(tokenLine, QStringLiteral("«%1» comes before any KEYWORD=value.").arg(token));
        parameters.last().values << token;
        token.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (isQuote(ch)) {
            const qsizetype close = closingQuote(text, i);
            if (close < 0)
                throw ParFileError(line, QStringLiteral("the quotation mark %1 is not closed.").arg(ch));
            if (token.isEmpty())
                tokenLine = line;
            const QString run = text.mid(i, close - i + 1);
            line += int(run.count(QLatin1Char('\n')));
            token += run;
            i = close;
            continue;
        }
        if (ch == QLatin1Char('\\') && restOfLineBlank(text, i + 1)) {
            // A line continued: the value goes on at the start of the next one.
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                break;
            i = end;
            ++line;
            continue;
        }
        if (ch == QLatin1Char('\n')) {
            finishToken();
            ++line;
            continue;
        }
        if (ch == QLatin1Char('#') && token.isEmpty()) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = (end < 0 ? text.size() : end) - 1;
            continue;
        }
        if (isSeparator(ch)) {
            finishToken();
            continue;
        }
        if (token.isEmpty()) {
            const QRegularExpressionMatch keyword = keywordAhead.match(text, i);
            if (keyword.hasMatch()) {
                parameters << ParParameter{keyword.captured(1).toUpper(), {}, line};
                i += keyword.capturedLength() - 1;
                continue;
            }
            tokenLine = line;
        }
        token += ch;
    }
    finishToken();
    for (ParParameter &p : parameters) {
        if (!p.values.isEmpty() && p.values.first().startsWith(QLatin1Char('('))) {
            if (!p.values.last().endsWith(QLatin1Char(')')))
                throw ParFileError(p.line, QStringLiteral("the parenthesis after %1= is not closed.").arg(p.keyword));
            p.values.first().remove(0, 1);
            p.values.last().chop(1);
            p.values.removeAll(QString());
        }
        if (p.values.isEmpty())
            throw ParFileError(p.line, QStringLiteral("%1 has no value.").arg(p.keyword));
    }
    return parameters;
}

ParFileKind ParFileKindOf(const QList<ParParameter> &parameters)
{
    const ParParameter *exportOnly = nullptr;
    const ParParameter *importOnly = nullptr;
    for (const ParParameter &p : parameters) {
        bool forExport = exportOnlyKeywords().contains(p.keyword);
        bool forImport = importOnlyKeywords().contains(p.keyword);
        if (p.keyword == QLatin1String("DATA_OPTIONS"))
            for (const QString &v : p.values) {
                forExport = forExport || firstWord(v) == QLatin1String("XML_CLOBS");
                forImport = forImport || importOnlyDataOptions().contains(firstWord(v));
            }
        if (forExport && !exportOnly)
            exportOnly = &p;
        if (forImport && !importOnly)
            importOnly = &p;
    }
    if (exportOnly && importOnly)
        throw ParFileError(importOnly->line, QStringLiteral("%1 is an import parameter, but %2 on line %3 is an export "
                                                            "parameter; a parameter file is for one of them.")
                                                 .arg(importOnly->keyword, exportOnly->keyword)
                                                 .arg(exportOnly->line));
    if (exportOnly)
        return ParFileKind::Export;
    if (importOnly)
        return ParFileKind::Import;
    return ParFileKind::Unknown;
}

QString Unquoted(const QString &value)
{
    if (value.size() < 2 || !isQuote(value.front()) || closingQuote(value, 0) != value.size() - 1)
        return value;
    QString inside = value.mid(1, value.size() - 2);
    if (value.front() == QLatin1Char('"'))
        inside.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return inside;
}

QStringList SplitOutsideQuotes(const QString &value, QChar separator)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (isQuote(value.at(i))) {
            const qsizetype close = closingQuote(value, i);
            const qsizetype end = close < 0 ? value.size() - 1 : close;
            part += value.mid(i, end - i + 1);
            i = end;
        } else if (value.at(i) == separator) {
            parts << part;
            part.clear();
        } else {
            part += value.at(i);
        }
    }
    parts << part;
    return parts;
}

QString NameOf(const QString &value)
{
    QStringList names;
    for (const QString &part : SplitOutsideQuotes(value, QLatin1Char('.'))) {
        const QString trimmed = part.trimmed();
        const QString inside = Unquoted(trimmed);
        names << (inside.size() != trimmed.size() || trimmed.isEmpty() ? inside : trimmed.toUpper());
    }
    return names.join(QLatin1Char('.'));
}

QString FileEntryOf(const QString &value)
{
    const QStringList parts = SplitOutsideQuotes(value, QLatin1Char(':'));
    if (parts.size() == 2)
        return NameOf(parts.at(0)) + QLatin1Char(':') + Unquoted(parts.at(1).trimmed());
    return Unquoted(value.trimmed());
}

QString SingleValue(const ParParameter &p)
{
    if (p.values.size() != 1)
        throw ParFileError(p.line, QStringLiteral("%1 takes one value.").arg(p.keyword));
    return p.values.first();
}

QStringList NameListOf(const ParParameter &p)
{
    QStringList out;
    for (const QString &v : p.values)
        out << NameOf(v);
    return out;
}

bool FileParameters::read(const ParParameter &p, FileChoices &files)
{
    const QString &k = p.keyword;
    if (k == QLatin1String("DIRECTORY")) {
        files.directory = NameOf(SingleValue(p));
    } else if (k == QLatin1String("DUMPFILE")) {
        QStringList entries = dumpFileGiven ? QStringList{files.fileNames} : QStringList();
        for (const QString &v : p.values)
            entries << FileEntryOf(v);
        files.fileNames = entries.join(QStringLiteral(", "));
        dumpFileGiven = true;
    } else if (k == QLatin1String("LOGFILE")) {
        files.logFile = FileEntryOf(SingleValue(p));
        logFileGiven = true;
    } else if (k == QLatin1String("NOLOGFILE")) {
        files.writeLog = !YesNoOf(p);
    } else if (k == QLatin1String("NETWORK_LINK")) {
        files.networkLink = Unquoted(SingleValue(p));
    } else {
        return false;
    }
    return true;
}

bool YesNoOf(const ParParameter &p)
{
    const QString word = firstWord(SingleValue(p));
    if (word == QLatin1String("Y") || word == QLatin1String("YES"))
        return true;
    if (word == QLatin1String("N") || word == QLatin1String("NO"))
        return false;
    throw ParFileError(p.line, QStringLiteral("%1 must be YES or NO.").arg(p.keyword));
}

qint64 WholeNumberOf(const ParParameter &p, qint64 low, qint64 high)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QString text = Unquoted(SingleValue(p)).trimmed();
    const qint64 number = digits.match(text).hasMatch() ? text.toLongLong() : -1;
    if (number < low || number > high)
        throw ParFileError(p.line, QStringLiteral("%1 must be a whole number from %2 to %3, not «%4».")
                                       .arg(p.keyword)
                                       .arg(low)
                                       .arg(high)
                                       .arg(text));
    return number;
}

QString WordOf(const ParParameter &p, const QStringList &words)
{
    const QString word = firstWord(SingleValue(p));
    if (!words.contains(word))
        throw ParFileError(p.line,
                           QStringLiteral("%1 must be one of %2.").arg(p.keyword, words.join(QStringLiteral(", "))));
    return word;
}

MetadataFilterRow MetadataFilterOf(const QString &value)
{
    MetadataFilterRow row;
    const qsizetype colon = SplitOutsideQuotes(value, QLatin1Char(':')).first().size();
    row.objectType = Unquoted(value.left(colon).trimmed()).toUpper();
    row.kind = nameExpressionKind;
    if (colon < value.size()) {
        row.expression = Unquoted(value.mid(colon + 1).trimmed());
        row.named = QStringLiteral("Y");
    }
    return row;
}

DataFilterRow QueryFilterOf(const QString &value)
{
    DataFilterRow row;
    row.name = QStringLiteral("SUBQUERY");
    const QStringList parts = SplitOutsideQuotes(value, QLatin1Char(':'));
    const qsizetype colon = parts.size() > 1 ? parts.first().size() : -1;
    if (colon >= 0) {
        const QStringList names = SplitOutsideQuotes(value.left(colon).trimmed(), QLatin1Char('.'));
        row.table = NameOf(names.last());
        if (names.size() > 1)
            row.schema = NameOf(names.first());
    }
    row.subquery = Unquoted(value.mid(colon + 1).trimmed());
    return row;
}

std::optional<QDateTime> FlashbackTimeOf(const QString &value)
{
    const QString text = Unquoted(value.trimmed()).trimmed();
    static const QRegularExpression toTimestamp(
        QStringLiteral("^TO_TIMESTAMP\\s*\\(\\s*'([^']*)'\\s*,\\s*'([^']*)'\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression timestamp(QStringLiteral("^(?:TIMESTAMP\\s*)?'([^']*)'$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString when;
    QString format;
    if (const QRegularExpressionMatch m = toTimestamp.match(text); m.hasMatch()) {
        when = m.captured(1).trimmed();
        format = m.captured(2).trimmed().toUpper();
    } else if (const QRegularExpressionMatch t = timestamp.match(text); t.hasMatch()) {
        when = t.captured(1).trimmed();
        format = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
    }
    QString qtFormat;
    if (format == QLatin1String("DD-MM-YYYY HH24:MI:SS"))
        qtFormat = QStringLiteral("dd-MM-yyyy HH:mm:ss");
    else if (format == QLatin1String("YYYY-MM-DD HH24:MI:SS"))
        qtFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    else
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(when, qtFormat);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString ParName(const QString &name)
{
    return plainName(name) ? name : QLatin1Char('"') + name + QLatin1Char('"');
}

QString ParDottedName(const QString &name)
{
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('.')))
        parts << ParName(part);
    return parts.join(QLatin1Char('.'));
}

QString ParValue(const QString &value)
{
    if (plainValue(value))
        return value;
    if (value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    return ParClause(value);
}

QString ParFileEntry(const QString &entry)
{
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return ParValue(entry.trimmed());
    return ParName(entry.left(colon).trimmed().toUpper()) + QLatin1Char(':') + ParValue(entry.mid(colon + 1).trimmed());
}

QString ParClause(const QString &clause)
{
    return QLatin1Char('"') + QString(clause).replace(QLatin1Char('"'), QStringLiteral("\\\"")) + QLatin1Char('"');
}

QString ParYesNo(bool on, bool is11gOrLater)
{
    if (is11gOrLater)
        return on ? QStringLiteral("YES") : QStringLiteral("NO");
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

QString ParMetadataFilter(const MetadataFilterRow &row)
{
    const QString expression = row.expression.trimmed();
    if (expression.isEmpty())
        return row.objectType;
    if (row.kind != nameListKind)
        return row.objectType + QLatin1Char(':') + ParClause(expression);
    QStringList names;
    for (const QString &name : expression.split(QLatin1Char(',')))
        names << QLatin1Char('\'') + name.trimmed().replace(QLatin1Char('\''), QStringLiteral("''"))
                     + QLatin1Char('\'');
    return row.objectType + QLatin1Char(':')
           + ParClause(QStringLiteral("IN (") + names.join(QLatin1Char(',')) + QLatin1Char(')'));
}

QString ParQuery(const DataFilterRow &row)
{
    QString target;
    if (!row.table.isEmpty())
        target = (row.schema.isEmpty() ? QString() : ParName(row.schema) + QLatin1Char('.')) + ParName(row.table)
                 + QLatin1Char(':');
    return target + ParClause(row.subquery.trimmed());
}

QString ParFlashbackTime(const QDateTime &time)
{
    return QStringLiteral("\"TO_TIMESTAMP('%1', 'DD-MM-YYYY HH24:MI:SS')\"")
        .arg(time.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")));
}

QString ParLine(const QString &keyword, const QStringList &values)
{
    return keyword + QLatin1Char('=') + values.join(QLatin1Char(','));
}

QString ParFileText(const QStringList &notes, const QStringList &lines)
{
    QString text;
    for (const QString &note : notes)
        text +=
            QStringLiteral("# ") + QString(note).replace(QLatin1Char('\n'), QStringLiteral("\n# ")) + QLatin1Char('\n');
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QStringList ParNames(const QStringList &items, QString (*form)(const QString &))
{
    QStringList values;
    values.reserve(items.size());
    for (const QString &item : items)
        values << form(item);
    return values;
}

void ParWriter::names(const QString &keyword, const QStringList &items, QString (*form)(const QString &))
{
    if (!items.isEmpty())
        line(keyword, ParNames(items, form));
}

void ParWriter::jobAndDirectory(const QString &jobName, const QString &objectVersion, const FileChoices &files)
{
    if (!jobName.trimmed().isEmpty())
        line(QStringLiteral("JOB_NAME"), {ParName(jobName.trimmed().toUpper())});
    if (objectVersion != QLatin1String("COMPATIBLE"))
        line(QStringLiteral("VERSION"), {objectVersion});
    if (!DefaultDirectory(files.directory).isEmpty())
        line(QStringLiteral("DIRECTORY"), {ParName(DefaultDirectory(files.directory))});
}

void ParWriter::dumpFiles(const FileChoices &files)
{
    if (files.fileType != dumpFileType) {
        note(QStringLiteral("The sequential device %1 has no parameter and is not written.")
                 .arg(files.fileNames.trimmed()));
        return;
    }
    QStringList entries;
    for (const QString &piece : files.fileNames.split(QLatin1Char(','))) {
        const QString entry = piece.trimmed();
        if (!FilePartOf(entry).trimmed().isEmpty())
            entries << ParFileEntry(entry);
    }
    if (!entries.isEmpty())
        line(QStringLiteral("DUMPFILE"), entries);
}

void ParWriter::logFile(const FileChoices &files)
{
    if (files.writeLog && !files.logFile.trimmed().isEmpty())
        line(QStringLiteral("LOGFILE"), {ParFileEntry(files.logFile.trimmed())});
    else if (!files.writeLog)
        line(QStringLiteral("NOLOGFILE"), {yesNo(true)});
}

void ParWriter::flashback(const QString &kind, const QString &scn, const QDateTime &time)
{
    if (kind == QLatin1String("FLASHBACK_SCN"))
        line(QStringLiteral("FLASHBACK_SCN"), {scn});
    else
        line(QStringLiteral("FLASHBACK_TIME"), {ParFlashbackTime(time)});
}

void ParWriter::metadataFilters(const MetadataFilters &filters)
{
    for (const MetadataFilterRow &row : filters.selected) {
        line(filters.mode, {ParMetadataFilter(row)});
        if (row.kind == nameListKind && !row.expression.trimmed().isEmpty())
            note(QStringLiteral("The name list of %1 (%2) is written as its IN clause; it reads back as a name "
                                "expression.")
                     .arg(row.objectType, row.expression.trimmed()));
    }
}

void ParWriter::dataFilters(const QList<DataFilterRow> &rows,
                            const std::function<void(const DataFilterRow &, const QString &)> &sample)
{
    for (const DataFilterRow &row : rows) {
        const QString table = row.schema.isEmpty() ? row.table : row.schema + QLatin1Char('.') + row.table;
        const QString target = row.table.isEmpty() ? QStringLiteral("every table") : table;
        if (row.name == QLatin1String("SUBQUERY"))
            line(QStringLiteral("QUERY"), {ParQuery(row)});
        else if (row.name == QLatin1String("SAMPLE"))
            sample(row, target);
        else if (row.name == QLatin1String("INCLUDE_ROWS"))
            note(QStringLiteral("INCLUDE_ROWS %1 for %2 has no parameter and is not written.")
                     .arg(row.includeRows, target));
        else
            note(QStringLiteral("PARTITION_EXPR (%1) for %2 has no parameter and is not written.")
                     .arg(row.partitions, target));
    }
}

} // namespace wizard
