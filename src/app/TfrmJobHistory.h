// The "Job History" window: every job submitted from this computer, newest first, with a search field
// and sortable columns; the selected job's script and messages below; its choices opened again in a
// wizard; the list written as CSV.
#pragma once

#include "history/JobHistory.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace app {

namespace jobhistory {
inline const QString title = QStringLiteral("Job History");
// The CSV file dialog.
inline const QString csvTitle = QStringLiteral("Export Job History");
inline const QString csvFile = QStringLiteral("jobhistory.csv");
inline const QString csvFilter = QStringLiteral("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
} // namespace jobhistory

class TfrmJobHistory : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJobHistory(const QList<history::HistoryEntry> &entries, QWidget *parent = nullptr);

    QLineEdit *eSearch() const { return m_search; }
    QTableView *tvJobs() const { return m_view; }
    QPlainTextEdit *mScript() const { return m_script; }
    QPlainTextEdit *mMessages() const { return m_messages; }
    QPushButton *bOpen() const { return m_open; }

    // The entries the list shows now, in the order shown.
    QList<history::HistoryEntry> shownEntries() const;
    // Selects the shown row.
    void selectRow(int row);
    // "Open in Wizard": the window closes with the selected job chosen.
    void bOpenClick();
    // "Export CSV...": the entries shown, through the save dialog.
    void bExportClick();
    // The job chosen with "Open in Wizard".
    const std::optional<history::HistoryEntry> &chosen() const { return m_chosen; }

private:
    std::optional<history::HistoryEntry> selectedEntry() const;
    void showSelected();

    QList<history::HistoryEntry> m_entries;
    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QLineEdit *m_search = nullptr;
    QTableView *m_view = nullptr;
    QPlainTextEdit *m_script = nullptr;
    QPlainTextEdit *m_messages = nullptr;
    QPushButton *m_open = nullptr;
    std::optional<history::HistoryEntry> m_chosen;
};

} // namespace app
