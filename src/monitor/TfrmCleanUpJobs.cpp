// The Clean Up Jobs dialog.
#include "monitor/TfrmCleanUpJobs.h"

#include "ui/CommandRunner.h"
#include "ui/Interaction.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace monitor {

namespace {

enum Column { cOwner, cJob, cOperation, cMode, cState, cSize, cResult };

} // namespace

TfrmCleanUpJobs::TfrmCleanUpJobs(const db::SessionPtr &session, const QList<LeftoverJob> &jobs, QWidget *parent)
    : QDialog(parent), m_session(session), m_list(jobs)
{
    setObjectName(QStringLiteral("frmCleanUpJobs"));
    setWindowTitle(
        QStringLiteral("Clean Up Jobs :: %1@%2").arg(session->userName().toUpper(), session->server().toUpper()));
    auto *note = new QLabel(
        QStringLiteral("Data Pump jobs that stopped or failed and that no session is attached to. Removing a job drops "
                       "its master table; its dump and log files stay on the server."),
        this);
    note->setWordWrap(true);
    m_jobs = new QTreeWidget(this);
    m_jobs->setObjectName(QStringLiteral("tlJobs"));
    m_jobs->setRootIsDecorated(false);
    m_jobs->setHeaderLabels({QStringLiteral("Owner"), QStringLiteral("Job Name"), QStringLiteral("Operation"),
                             QStringLiteral("Mode"), QStringLiteral("State"), QStringLiteral("Master Table"),
                             QStringLiteral("Result")});
    for (const LeftoverJob &job : m_list) {
        auto *item = new QTreeWidgetItem(
            {job.owner, job.jobName, job.operation, job.jobMode, job.state, sizeText(job.masterBytes), QString()});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(cOwner, Qt::Unchecked);
        item->setTextAlignment(cSize, Qt::AlignRight | Qt::AlignVCenter);
        m_jobs->addTopLevelItem(item);
    }
    for (int column = cOwner; column < cResult; ++column)
        m_jobs->resizeColumnToContents(column);
    m_jobs->header()->setStretchLastSection(true);
    connect(m_jobs, &QTreeWidget::itemChanged, this, [this] { updateButtons(); });

    auto *selectAll = new QPushButton(QStringLiteral("Select &All"), this);
    selectAll->setObjectName(QStringLiteral("bSelectAll"));
    m_remove = new QPushButton(QStringLiteral("&Remove Selected"), this);
    m_remove->setObjectName(QStringLiteral("bRemove"));
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("bClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(selectAll);
    buttons->addStretch(1);
    buttons->addWidget(m_remove);
    buttons->addWidget(close);
    connect(selectAll, &QPushButton::clicked, this, [this] { bSelectAllClick(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bRemoveClick(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_jobs, 1);
    layout->addLayout(buttons);
    resize(760, 360);
    updateButtons();
}

void TfrmCleanUpJobs::bSelectAllClick()
{
    QList<QTreeWidgetItem *> open;
    for (int i = 0; i < m_jobs->topLevelItemCount(); ++i)
        if (m_jobs->topLevelItem(i)->flags() & Qt::ItemIsUserCheckable)
            open << m_jobs->topLevelItem(i);
    const bool allTicked =
        std::all_of(open.begin(), open.end(), [](QTreeWidgetItem *i) { return i->checkState(cOwner) == Qt::Checked; });
    for (QTreeWidgetItem *item : open)
        item->setCheckState(cOwner, allTicked ? Qt::Unchecked : Qt::Checked);
}

void TfrmCleanUpJobs::bRemoveClick()
{
    QList<int> ticked;
    for (int i = 0; i < m_jobs->topLevelItemCount(); ++i)
        if (m_jobs->topLevelItem(i)->checkState(cOwner) == Qt::Checked)
            ticked << i;
    if (ticked.isEmpty())
        return;
    if (!ui::interaction().askYesNo(ui::MessageIcon::Question, cleanup::confirmQuestion.arg(ticked.size())))
        return;
    ui::BusyCursor busy;
    for (int row : ticked) {
        QTreeWidgetItem *item = m_jobs->topLevelItem(row);
        const CleanupOutcome outcome = RemoveLeftoverJob(m_session, m_list.at(row));
        item->setText(cResult, outcome.text);
        item->setToolTip(cResult, outcome.text);
        if (outcome.result == CleanupResult::Failed)
            continue;
        m_removedAny = true;
        // A removed job stays listed with its result but can no longer be ticked.
        item->setCheckState(cOwner, Qt::Unchecked);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    updateButtons();
}

void TfrmCleanUpJobs::updateButtons()
{
    bool any = false;
    for (int i = 0; i < m_jobs->topLevelItemCount() && !any; ++i)
        any = m_jobs->topLevelItem(i)->checkState(cOwner) == Qt::Checked;
    m_remove->setEnabled(any);
}

} // namespace monitor
