// The job history file.
#include "history/JobHistory.h"

#include "sandbox/storage/SqliteDb.h"
#include "ui/Interaction.h"
#include "ui/Paths.h"
#include "ui/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace history {

namespace {

constexpr int historyVersion = 1;

const char schema[] = "CREATE TABLE IF NOT EXISTS jobs (\n"
                      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                      "  submitted TEXT NOT NULL, user_name TEXT, database_name TEXT, operation TEXT,\n"
                      "  job_mode TEXT, job_name TEXT, script TEXT, template TEXT, choices TEXT, source TEXT,\n"
                      "  final_state TEXT, finished TEXT, rows_done INTEGER, bytes_done INTEGER,\n"
                      "  error TEXT, messages TEXT)";

const char columns[] = "id, submitted, user_name, database_name, operation, job_mode, job_name, script, template, "
                       "choices, source, final_state, finished, rows_done, bytes_done, error, messages";

QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(Qt::ISODate) : QString();
}

QDateTime timeOf(const QVariant &v)
{
    return v.isNull() ? QDateTime() : QDateTime::fromString(v.toString(), Qt::ISODate);
}

qint64 numberOr(const QVariant &v, qint64 none)
{
    return v.isNull() ? none : v.toLongLong();
}

QVariant numberValue(qint64 n)
{
    return n < 0 ? QVariant() : QVariant(n);
}

HistoryEntry entryOf(const std::vector<QVariant> &r)
{
    HistoryEntry e;
    e.id = r[0].toLongLong();
    e.submitted = timeOf(r[1]);
    e.user = r[2].toString();
    e.database = r[3].toString();
    e.operation = r[4].toString();
    e.mode = r[5].toString();
    e.jobName = r[6].toString();
    e.script = r[7].toString();
    e.templatePath = r[8].toString();
    e.choices = r[9].toString();
    e.source = r[10].toString();
    e.finalState = r[11].toString();
    e.finished = timeOf(r[12]);
    e.rows = numberOr(r[13], -1);
    e.bytes = numberOr(r[14], -1);
    e.error = r[15].toString();
    e.messages = r[16].toString();
    return e;
}

// The free name beside the file for a copy set aside: ".damaged", ".damaged2", ...
QString asideName(const QString &path)
{
    QString kept = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = path + QStringLiteral(".damaged%1").arg(n);
    return kept;
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

JobHistory::JobHistory(const QString &path)
{
    try {
        open(path);
    } catch (const std::exception &) {
        m_db.reset();
        // SQLite keeps a write-ahead log beside the file: it goes aside with it.
        const QString kept = asideName(path);
        if (!QFile::rename(path, kept))
            throw;
        for (const char *suffix : {"-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        ui::platform::restrictToOwner(kept);
        m_setAside = QStringLiteral("The job history file \"%1\" could not be read; it was kept as \"%2\" and a new "
                                    "history was started.")
                         .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept));
        open(path);
    }
}

JobHistory::~JobHistory() = default;

QString JobHistory::defaultPath()
{
    return ui::CommonDataFolder() + QStringLiteral("jobhistory.sqlite");
}

void JobHistory::open(const QString &path)
{
    const bool fresh = !QFileInfo::exists(path);
    m_db = std::make_unique<sandbox::SqliteDb>(path);
    if (fresh)
        ui::platform::restrictToOwner(path); // the scripts name the user's schemas and files
    const int version = m_db->scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (version > historyVersion)
        throw std::runtime_error("the history was written by a newer version");
    m_db->exec(QString::fromLatin1(schema));
    if (version < historyVersion)
        m_db->exec(QStringLiteral("PRAGMA user_version = %1").arg(historyVersion));
    // A file that merely opens is not yet a history: its table must hold the columns read here.
    m_db->rows(QStringLiteral("SELECT %1 FROM jobs LIMIT 1").arg(QLatin1String(columns)));
}

qint64 JobHistory::add(const HistoryEntry &e)
{
    sandbox::SqliteTransaction tx(*m_db);
    m_db->rows(QStringLiteral("INSERT INTO jobs (submitted, user_name, database_name, operation, job_mode, job_name, "
                              "script, template, choices, source, final_state, finished, rows_done, bytes_done, error, "
                              "messages) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {timeText(e.submitted), e.user, e.database, e.operation, e.mode, e.jobName.toUpper(), e.script,
                e.templatePath, e.choices, e.source, e.finalState, timeText(e.finished), numberValue(e.rows),
                numberValue(e.bytes), e.error, e.messages});
    const qint64 id = m_db->scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    tx.commit();
    return id;
}

bool JobHistory::complete(const QString &database, const QString &user, const QString &jobName,
                          const JobOutcome &outcome)
{
    sandbox::SqliteTransaction tx(*m_db);
    const QVariant id = m_db->scalar(
        QStringLiteral("SELECT id FROM jobs WHERE upper(database_name) = ? AND upper(user_name) = ? AND job_name = ? "
                       "AND (final_state IS NULL OR final_state = '') ORDER BY id DESC LIMIT 1"),
        {database.toUpper(), user.toUpper(), jobName.toUpper()});
    if (!id.isValid() || id.isNull())
        return false;
    m_db->rows(
        QStringLiteral("UPDATE jobs SET final_state = ?, finished = ?, rows_done = ?, bytes_done = ?, error = ?, "
                       "messages = ? WHERE id = ?"),
        {outcome.state, timeText(outcome.finished), numberValue(outcome.rows), numberValue(outcome.bytes),
         outcome.error, outcome.messages, id});
    tx.commit();
    return true;
}

QList<HistoryEntry> JobHistory::entries() const
{
    QList<HistoryEntry> out;
    for (const auto &r : m_db->rows(QStringLiteral("SELECT %1 FROM jobs ORDER BY id DESC").arg(QLatin1String(columns))))
        out << entryOf(r);
    return out;
}

std::optional<HistoryEntry> JobHistory::entry(qint64 id) const
{
    const auto r = m_db->rows(QStringLiteral("SELECT %1 FROM jobs WHERE id = ?").arg(QLatin1String(columns)), {id});
    if (r.empty())
        return std::nullopt;
    return entryOf(r.front());
}

bool EntryMatches(const HistoryEntry &e, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    for (const QString &field :
         {e.jobName, e.user, e.database, e.operation, e.mode, e.finalState, e.templatePath, e.error, e.source})
        if (field.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}

qint64 RowsInLog(const QString &log)
{
    static const QRegularExpression moved(
        QStringLiteral("^\\s*\\. \\. (?:exported|imported) .*?\\b(\\d+)(?: out of \\d+)? rows\\s*$"),
        QRegularExpression::MultilineOption);
    qint64 rows = -1;
    for (auto it = moved.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        rows = std::max<qint64>(rows, 0) + m.captured(1).toLongLong();
    }
    return rows;
}

QString toCsv(const QList<HistoryEntry> &entries)
{
    QStringList lines = {QStringLiteral("Submitted,User,Database,Operation,Mode,Job Name,Source,Template,Final State,"
                                        "Finished,Run Seconds,Rows,Bytes,Error")};
    const auto number = [](qint64 n) { return n < 0 ? QString() : QString::number(n); };
    for (const HistoryEntry &e : entries) {
        QStringList fields = {timeText(e.submitted),
                              e.user,
                              e.database,
                              e.operation,
                              e.mode,
                              e.jobName,
                              e.source,
                              e.templatePath,
                              e.finalState,
                              timeText(e.finished),
                              number(e.runSeconds()),
                              number(e.rows),
                              number(e.bytes),
                              e.error};
        for (QString &field : fields)
            field = csvField(field);
        lines << fields.join(QLatin1Char(','));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

qint64 RecordSubmission(const HistoryEntry &entry)
{
    try {
        JobHistory history;
        if (!history.setAside().isEmpty())
            ui::interaction().message(ui::MessageIcon::Warning, history.setAside());
        return history.add(entry);
    } catch (const std::exception &e) {
        ui::interaction().message(ui::MessageIcon::Warning,
                                  QStringLiteral("The job was not added to the job history: %1").arg(e.what()));
        return 0;
    }
}

void RecordOutcome(const QString &database, const QString &user, const QString &jobName, const JobOutcome &outcome)
{
    try {
        JobHistory history;
        if (!history.setAside().isEmpty())
            ui::interaction().message(ui::MessageIcon::Warning, history.setAside());
        history.complete(database, user, jobName, outcome);
    } catch (const std::exception &e) {
        ui::interaction().message(
            ui::MessageIcon::Warning,
            QStringLiteral("The end of the job was not added to the job history: %1").arg(e.what()));
    }
}

} // namespace history
