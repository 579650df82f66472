// The pre-flight check list dialog.
#include "wizard/TfrmPreflight.h"

#include "ui/CommandRunner.h"
#include "ui/ImageList.h"
#include "ui/Interaction.h"
#include "wizard/PreflightQuestions.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wizard {

namespace {

QIcon outcomeIcon(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Pass: return ui::ImageList::named(u"check-passed");
    case Outcome::Warning: return ui::ImageList::named(u"message-warning");
    case Outcome::Failure: return ui::ImageList::named(u"message-error");
    }
    return {};
}

} // namespace

QString TfrmPreflight::outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Pass: return QStringLiteral("Passed");
    case Outcome::Warning: return QStringLiteral("Warning");
    case Outcome::Failure: return QStringLiteral("Failed");
    }
    return {};
}

TfrmPreflight::TfrmPreflight(const QList<CheckLine> &lines, QWidget *parent) : QDialog(parent), m_lines(lines)
{
    setObjectName(QStringLiteral("frmPreflight"));
    setWindowTitle(preflightCaption);
    const bool failed = WorstOutcome(lines) == Outcome::Failure;

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(failed ? QStringLiteral("The job cannot be submitted: a check failed. Correct what "
                                                     "the list names and press Finish again.")
                                    : QStringLiteral("A check gave a warning. The job may still be submitted."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvChecks"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Check"), QStringLiteral("Outcome"), QStringLiteral("Reason")});
    for (const CheckLine &line : lines) {
        auto *item = new QTreeWidgetItem(m_list, {line.what, outcomeText(line.outcome), line.reason});
        item->setIcon(0, outcomeIcon(line.outcome));
        item->setToolTip(2, line.reason);
    }
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->setWordWrap(true);
    layout->addWidget(m_list);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!failed) {
        m_continue = new QPushButton(QStringLiteral("Continue"), this);
        m_continue->setObjectName(QStringLiteral("bContinue"));
        m_continue->setDefault(true);
        connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(m_continue);
    }
    m_close = new QPushButton(failed ? QStringLiteral("Close") : QStringLiteral("Cancel"), this);
    m_close->setObjectName(QStringLiteral("bClose"));
    if (failed)
        m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    resize(760, 360);
}

bool ConfirmPreflight(const QList<CheckLine> &lines, QWidget *parent)
{
    const Outcome worst = WorstOutcome(lines);
    if (worst == Outcome::Pass)
        return true;
    TfrmPreflight dialog(lines, parent);
    const int result = ui::interaction().exec(dialog);
    return worst == Outcome::Warning && result == QDialog::Accepted;
}

bool PreflightAllows(const PreflightJob &job, const db::SessionPtr &session, QWidget *parent)
{
    QList<CheckLine> lines;
    {
        ui::BusyCursor busy;
        lines = RunPreflight(job, SessionPreflightQuestions(session));
    }
    return ConfirmPreflight(lines, parent);
}

} // namespace wizard
