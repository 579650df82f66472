// The Job History window.
#include "app/TfrmJobHistory.h"

#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/TextPane.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace app {

namespace {

enum Column { cSubmitted, cConnection, cOperation, cMode, cJob, cState, cRunTime, cRows, cBytes, columnCount };

constexpr int entryRole = Qt::UserRole + 1; // the entry's index in the list
constexpr int sortKeyRole = Qt::UserRole + 2;

QString runTimeText(qint64 seconds)
{
    if (seconds < 0)
        return QString();
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QStandardItem *cell(const QString &text, const QVariant &sortKey = QVariant())
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey.isValid() ? sortKey : QVariant(text), sortKeyRole);
    return item;
}

// The proxy: the search text over the whole entry, sorting by each column's key.
class HistoryFilter : public QSortFilterProxyModel {
public:
    HistoryFilter(const QList<history::HistoryEntry> &entries, QObject *parent)
        : QSortFilterProxyModel(parent), m_entries(entries)
    {
        setSortRole(sortKeyRole);
    }
    void setText(const QString &text)
    {
        m_text = text;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const int index = sourceModel()->index(row, 0, parent).data(entryRole).toInt();
        return history::EntryMatches(m_entries.at(index), m_text);
    }

private:
    const QList<history::HistoryEntry> &m_entries;
    QString m_text;
};

} // namespace

TfrmJobHistory::TfrmJobHistory(const QList<history::HistoryEntry> &entries, QWidget *parent)
    : QDialog(parent), m_entries(entries)
{
    setObjectName(QStringLiteral("frmJobHistory"));
    setWindowTitle(jobhistory::title);
    m_model = new QStandardItemModel(0, columnCount, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Submitted"), QStringLiteral("Connection"),
                                        QStringLiteral("Operation"), QStringLiteral("Mode"), QStringLiteral("Job Name"),
                                        QStringLiteral("State"), QStringLiteral("Run Time"), QStringLiteral("Rows"),
                                        QStringLiteral("Bytes")});
    for (int i = 0; i < m_entries.size(); ++i) {
        const history::HistoryEntry &e = m_entries.at(i);
        const auto number = [](qint64 n) { return n < 0 ? QString() : QLocale().toString(n); };
        QList<QStandardItem *> row = {cell(e.submitted.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), e.submitted),
                                      cell(e.user.toUpper() + QLatin1Char('@') + e.database.toUpper()),
                                      cell(e.operation),
                                      cell(e.mode),
                                      cell(e.jobName),
                                      cell(e.finalState),
                                      cell(runTimeText(e.runSeconds()), e.runSeconds()),
                                      cell(number(e.rows), e.rows),
                                      cell(number(e.bytes), e.bytes)};
        row.first()->setData(i, entryRole);
        for (int c : {int(cRunTime), int(cRows), int(cBytes)})
            row.at(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow(row);
    }
    auto *filter = new HistoryFilter(m_entries, this);
    m_proxy = filter;
    m_proxy->setSourceModel(m_model);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("eSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search job name, user, database, state, error..."));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [filter](const QString &text) { filter->setText(text); });

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("tvJobs"));
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(cSubmitted, Qt::DescendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->resizeColumnsToContents();
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showSelected(); });
    connect(m_view, &QTableView::doubleClicked, this, [this] { bOpenClick(); });

    const auto pane = [this](const QString &name) {
        auto *p = new QPlainTextEdit(this);
        p->setObjectName(name);
        p->setReadOnly(true);
        p->setLineWrapMode(QPlainTextEdit::NoWrap);
        p->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        return p;
    };
    m_script = pane(QStringLiteral("mScript"));
    m_messages = pane(QStringLiteral("mMessages"));
    auto *tabs = new QTabWidget(this);
    tabs->addTab(m_script, QStringLiteral("Script"));
    tabs->addTab(m_messages, QStringLiteral("Messages"));
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_view);
    split->addWidget(tabs);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    m_open = new QPushButton(QStringLiteral("&Open in Wizard"), this);
    m_open->setObjectName(QStringLiteral("bOpen"));
    m_open->setToolTip(QStringLiteral("Define the selected job again, in its wizard"));
    auto *exportCsv = new QPushButton(QStringLiteral("&Export CSV..."), this);
    exportCsv->setObjectName(QStringLiteral("bExport"));
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("bClose"));
    connect(m_open, &QPushButton::clicked, this, [this] { bOpenClick(); });
    connect(exportCsv, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bExportClick(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(exportCsv);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(900, 600);
    if (m_proxy->rowCount() > 0)
        selectRow(0);
    showSelected();
}

QList<history::HistoryEntry> TfrmJobHistory::shownEntries() const
{
    QList<history::HistoryEntry> out;
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        out << m_entries.at(m_proxy->index(row, 0).data(entryRole).toInt());
    return out;
}

void TfrmJobHistory::selectRow(int row)
{
    m_view->selectRow(row);
    m_view->setCurrentIndex(m_proxy->index(row, 0));
}

std::optional<history::HistoryEntry> TfrmJobHistory::selectedEntry() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return m_entries.at(m_proxy->index(current.row(), 0).data(entryRole).toInt());
}

void TfrmJobHistory::showSelected()
{
    const std::optional<history::HistoryEntry> e = selectedEntry();
    m_script->setPlainText(e ? e->script : QString());
    QString messages;
    if (e) {
        messages = e->messages;
        if (!e->error.isEmpty())
            messages += (messages.isEmpty() ? QString() : QStringLiteral("\n\n")) + e->error;
        if (e->finalState.isEmpty())
            messages =
                QStringLiteral("The end of this job was not seen: no monitor or tessaro-job --wait followed it.");
    }
    m_messages->setPlainText(messages);
    m_open->setEnabled(e && !e->choices.isEmpty());
}

void TfrmJobHistory::bOpenClick()
{
    const std::optional<history::HistoryEntry> e = selectedEntry();
    if (!e || e->choices.isEmpty())
        return;
    m_chosen = e;
    accept();
}

void TfrmJobHistory::bExportClick()
{
    ui::FileDialogSpec spec;
    spec.title = jobhistory::csvTitle;
    spec.fileName = jobhistory::csvFile;
    spec.filter = jobhistory::csvFilter;
    spec.defaultExt = QStringLiteral("csv");
    ui::saveBytes(spec, history::toCsv(shownEntries()).toUtf8());
}

} // namespace app
