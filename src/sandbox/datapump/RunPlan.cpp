// The log a job writes over its run, planned when it starts: estimate, object types, errors of
// single objects, the tables (when their rows moved at once), the master table and the dump file set.
#include "sandbox/datapump/RunPlan.h"

#include "sandbox/datapump/ApiRules.h"

#include <algorithm>

namespace sandbox::datapump {

namespace {

const QString kRule = QStringLiteral("******************************************************************************");

QString sizeText(double bytes)
{
    if (bytes >= 1024.0 * 1024)
        return QString::number(bytes / (1024.0 * 1024), 'f', 3) + QStringLiteral(" MB");
    return QString::number(bytes / 1024, 'f', 3) + QStringLiteral(" KB");
}

class Planner {
public:
    Planner(const Site &site, Job &j, const WorkResult &work)
        : m_site(site), m_job(j), m_work(work), m_exporting(j.isExport()),
          m_estimateOnly(j.numberParam(QStringLiteral("ESTIMATE_ONLY"), 0) != 0),
          // An import loads its rows as it runs (see advance()); its tables log themselves when loaded.
          m_loading(j.operation == QLatin1String("IMPORT") || !work.writerState.isEmpty()),
          m_who(quotedName(j.owner, j.name))
    {}

    void plan()
    {
        m_job.plan.clear();
        m_job.planDone = 0;
        stageData();
        if (!m_exporting && m_job.link.isEmpty())
            line(0, QStringLiteral("Master table %1 successfully loaded/unloaded").arg(m_who));
        line(0, QStringLiteral("Starting %1:  ").arg(m_who));
        if (m_exporting || !m_job.link.isEmpty())
            estimate();
        if (!m_estimateOnly)
            for (int i = 0; i < m_work.objectTypes.size(); ++i)
                line(0.1 + 0.25 * i / std::max<qsizetype>(1, m_work.objectTypes.size()),
                     QStringLiteral("Processing object type %1").arg(m_work.objectTypes[i]));
        for (const auto &[code, text] : m_work.errors)
            line(0.38, text, code);
        if (!m_estimateOnly && m_exporting && !m_loading)
            exportedTables();
        if (m_exporting)
            dumpFileSet();
        // The last line counts the errors of the whole run (see writePlanLines()).
        line(1, QStringLiteral("%END%"));
    }

private:
    void line(double at, const QString &text, int error = 0) { m_job.plan.push_back({at, text, error}); }

    // The tables whose rows the job moves as it runs, and the size of the job.
    void stageData()
    {
        m_job.writer = m_work.writerState;
        m_job.loads.clear();
        if (m_loading)
            for (const TableResult &t : m_work.tables) {
                // Rows loaded at once (a job without run time) count as loaded before the data phase.
                const double loaded = std::max(0.0, t.bytes - 4096);
                TableLoad load{t.owner, t.name,   t.insertSql, t.staged,   t.stagedBytes + loaded, 0, t.rows,
                               loaded,  t.failed, false,       t.dumpTable};
                load.rowidMark = t.rowidMark;
                load.rejected = t.rejected;
                load.rejectedError = t.rejectedError;
                m_job.loads.push_back(load);
            }
        m_job.totalBytes = m_loading ? TableLoads::totalBytes(m_job.loads) : m_work.totalBytes;
    }

    void estimate()
    {
        const JobSetting *estimate = m_job.setting(QStringLiteral("PARAM"), QStringLiteral("ESTIMATE"));
        const QString method = estimate ? estimate->text : QStringLiteral("BLOCKS");
        const QString total =
            QStringLiteral("Total estimation using %1 method: %2")
                .arg(method, QString::number(m_work.totalBytes / 1024, 'f', 0) + QStringLiteral(" KB"));
        line(0.02, QStringLiteral("Estimate in progress using %1 method...").arg(method));
        if (!m_estimateOnly) {
            line(0.05, total);
            return;
        }
        // An estimate alone names each table's share before the total.
        for (const QString &type : m_work.objectTypes)
            if (type.endsWith(QLatin1String("/TABLE_DATA")))
                line(0.03, QStringLiteral("Processing object type %1").arg(type));
        const size_t count = m_work.tables.size();
        for (size_t i = 0; i < count; ++i) {
            const TableResult &t = m_work.tables[i];
            line(0.05 + 0.8 * double(i + 1) / double(count),
                 QStringLiteral(".  estimated %1%2")
                     .arg(quotedName(t.owner, t.name).leftJustified(40),
                          sizeText(std::max(65536.0, t.bytes)).rightJustified(12)));
        }
        line(0.9, total);
    }

    // An export whose rows were written at once logs its tables over the data phase.
    void exportedTables()
    {
        const size_t count = m_work.tables.size();
        for (size_t i = 0; i < count; ++i) {
            const TableResult &t = m_work.tables[i];
            line(0.4 + 0.5 * double(i + 1) / double(count),
                 QStringLiteral(". . exported %1%2%3 rows")
                     .arg(quotedName(t.owner, t.name).leftJustified(40), sizeText(t.bytes).rightJustified(12))
                     .arg(t.rows, 8));
        }
    }

    void dumpFileSet()
    {
        line(0.95, QStringLiteral("Master table %1 successfully loaded/unloaded").arg(m_who));
        if (m_estimateOnly || m_work.files.isEmpty())
            return;
        line(0.96, kRule);
        line(0.97, QStringLiteral("Dump file set for %1.%2 is:").arg(m_job.owner, m_job.name));
        // A set written as the job runs is known at its end.
        if (m_loading)
            line(0.98, QStringLiteral("%FILES%"));
        else
            for (const QString &server : serverPathsOf(m_site, m_job, m_work.files))
                line(0.98, QStringLiteral("  ") + server);
        // A transportable set needs the tablespaces' own data files beside it.
        for (const auto &[tablespace, paths] : m_work.datafiles) {
            line(0.98, kRule);
            line(0.98, QStringLiteral("Datafiles required for transportable tablespace %1:").arg(tablespace));
            for (const QString &path : paths)
                line(0.98, QStringLiteral("  ") + path);
        }
    }

    const Site &m_site;
    Job &m_job;
    const WorkResult &m_work;
    const bool m_exporting;
    const bool m_estimateOnly;
    const bool m_loading;
    const QString m_who;
};

} // namespace

void planRun(const Site &site, Job &j, const WorkResult &work)
{
    Planner(site, j, work).plan();
}

} // namespace sandbox::datapump
