// Data Pump parameter files, the files expdp and impdp read with PARFILE=: cutting their text into
// parameters and values, the quoting of names, clauses and file entries both ways, and the pieces
// the export and import mappings share (file entries, name filters, QUERY, flashback time, Y/N).
// The syntax follows Oracle's: "#" starts a comment, KEYWORD=value with keywords in any case, several
// values separated by commas or blanks (optionally in parentheses), every line break an implicit
// comma, a backslash at the end of a line continuing it, and values in single or double quotes kept
// whole, also over line breaks. Unquoted names are taken in capitals, quoted ones as written.
#pragma once

#include "wizard/FileSpec.h"
#include "wizard/Filters.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace wizard {

// A parameter file as a wizard writes it, with the choices that have no parameter.
struct WrittenParFile {
    QString text;
    QStringList notes;
};

// One parameter as the file gives it.
struct ParParameter {
    QString keyword;    // in capitals
    QStringList values; // each as written, its quotes kept
    int line = 0;       // the keyword's line, from 1
    bool operator==(const ParParameter &) const = default;
};

// A file that cannot be read as a parameter file; the message names the line.
class ParFileError : public std::runtime_error {
public:
    ParFileError(int line, const QString &problem);
    const QString &message() const { return m_message; }
    int line() const { return m_line; }

private:
    int m_line;
    QString m_message;
};

// The file's parameters in their order. Throws ParFileError for a quotation mark left open, a value
// before the first keyword, a keyword without a value or a parenthesis left open.
QList<ParParameter> ParseParFile(const QString &text);

// Which program a file is for, by the parameters only one of them takes.
enum class ParFileKind { Unknown, Export, Import };
// Throws ParFileError when the file holds parameters of both.
ParFileKind ParFileKindOf(const QList<ParParameter> &parameters);

// ---- Reading values

// A value wholly in quotes: what is inside (a \" inside double quotes is a quote); anything else as
// it is.
QString Unquoted(const QString &value);
// The value cut at each separator outside quotes.
QStringList SplitOutsideQuotes(const QString &value, QChar separator);
// A name or dotted name: quoted parts as written, the rest in capitals (hr."Emp" gives HR.Emp).
QString NameOf(const QString &value);
// "DIR:file" or "file": the directory as a name, the file as written.
QString FileEntryOf(const QString &value);
// The parameter's only value; throws when it has several.
QString SingleValue(const ParParameter &p);
// Y, YES, N or NO in any case; throws otherwise.
bool YesNoOf(const ParParameter &p);
// Each value as a name (NameOf).
QStringList NameListOf(const ParParameter &p);

// The file parameters both kinds of job share, read into the directory page's choices: DIRECTORY,
// DUMPFILE (repeated ones add their files), LOGFILE, NOLOGFILE and NETWORK_LINK. Remembers which
// files were named, so that the reader can put in the utilities' defaults for the others.
struct FileParameters {
    bool dumpFileGiven = false;
    bool logFileGiven = false;
    // True when the parameter is one of these (read into files); false for any other keyword.
    bool read(const ParParameter &p, FileChoices &files);
};
// A whole number from low to high; throws otherwise.
qint64 WholeNumberOf(const ParParameter &p, qint64 low, qint64 high);
// The value in capitals when it is one of the words; throws naming them otherwise.
QString WordOf(const ParParameter &p, const QStringList &words);
// An INCLUDE or EXCLUDE value, TYPE or TYPE:"name clause", as a name-expression row.
MetadataFilterRow MetadataFilterOf(const QString &value);
// A QUERY value, [[schema.]table:]"clause", as a SUBQUERY row.
DataFilterRow QueryFilterOf(const QString &value);
// A FLASHBACK_TIME value the wizards can take: TO_TIMESTAMP('...', 'DD-MM-YYYY HH24:MI:SS') or
// with 'YYYY-MM-DD HH24:MI:SS', TIMESTAMP '...' or the bare '...' in the latter form.
std::optional<QDateTime> FlashbackTimeOf(const QString &value);

// ---- Writing values

// A name as written in the file: bare when it is in capitals and needs no quotes, else in double quotes.
QString ParName(const QString &name);
// A dotted name, each part through ParName.
QString ParDottedName(const QString &name);
// A value bare when it holds only letters, digits and _$#.%/+-, else in double quotes (in single ones
// when it holds a double quote).
QString ParValue(const QString &value);
// A "DIR:file" or "file" entry: the directory as a name, the file through ParValue.
QString ParFileEntry(const QString &entry);
// A clause in double quotes, a double quote inside written \".
QString ParClause(const QString &clause);
// "YES"/"NO" for 11g and later, "Y"/"N" before (as each release documents it).
QString ParYesNo(bool on, bool is11gOrLater);
// The INCLUDE or EXCLUDE value of a row: the object type, then its name clause (a name list as the
// IN clause it stands for).
QString ParMetadataFilter(const MetadataFilterRow &row);
// The QUERY value of a SUBQUERY row.
QString ParQuery(const DataFilterRow &row);
// The FLASHBACK_TIME value: "TO_TIMESTAMP('dd-mm-yyyy hh24:mi:ss', 'DD-MM-YYYY HH24:MI:SS')".
QString ParFlashbackTime(const QDateTime &time);
// Each item in the given form.
QStringList ParNames(const QStringList &items, QString (*form)(const QString &));
// "KEYWORD=v1,v2".
QString ParLine(const QString &keyword, const QStringList &values);
// The file: the notes as comment lines, then the parameter lines, each line ended.
QString ParFileText(const QStringList &notes, const QStringList &lines);

// ---- Writing a file

// A parameter file being written from a wizard's choices: its parameter lines, and the notes on the
// choices no parameter can say. Holds the runs both kinds of job write alike.
class ParWriter {
public:
    explicit ParWriter(bool is11gOrLater) : m_is11gOrLater(is11gOrLater) {}

    void line(const QString &keyword, const QStringList &values) { m_lines << ParLine(keyword, values); }
    void note(const QString &text) { m_notes << text; }
    // The release's form of yes or no.
    QString yesNo(bool on) const { return ParYesNo(on, m_is11gOrLater); }
    // KEYWORD=item1,item2 with each item in the given form; nothing when there are no items.
    void names(const QString &keyword, const QStringList &items, QString (*form)(const QString &));
    // JOB_NAME when one is given, VERSION unless COMPATIBLE, DIRECTORY unless the default one.
    void jobAndDirectory(const QString &jobName, const QString &objectVersion, const FileChoices &files);
    // DUMPFILE with every entry that names a file; a note for a sequential device, which has no parameter.
    void dumpFiles(const FileChoices &files);
    // LOGFILE, or NOLOGFILE when the job writes no log.
    void logFile(const FileChoices &files);
    // FLASHBACK_SCN or FLASHBACK_TIME, as the kind says.
    void flashback(const QString &kind, const QString &scn, const QDateTime &time);
    // INCLUDE or EXCLUDE for each row, with a note for a name list (it reads back as a name expression).
    void metadataFilters(const MetadataFilters &filters);
    // QUERY for each subquery row; a note for INCLUDE_ROWS and PARTITION_EXPR, which have no
    // parameter. A SAMPLE row goes to `sample` with the table it is for ("every table" without one).
    void dataFilters(const QList<DataFilterRow> &rows,
                     const std::function<void(const DataFilterRow &row, const QString &target)> &sample);

    const QStringList &notes() const { return m_notes; }
    QString text() const { return ParFileText(m_notes, m_lines); }

private:
    bool m_is11gOrLater;
    QStringList m_lines;
    QStringList m_notes;
};

} // namespace wizard
