// The pre-flight check list a wizard shows on Finish when a check did not pass: one row per check
// with its outcome's icon and reason. With a failure only Close is offered (the job cannot go);
// with warnings alone, Continue (accepts) and Cancel.
#pragma once

#include "db/Session.h"
#include "wizard/Preflight.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace wizard {

inline const QString preflightCaption = QStringLiteral("Pre-flight Checks");

class TfrmPreflight : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPreflight(const QList<CheckLine> &lines, QWidget *parent = nullptr);

    const QList<CheckLine> &lines() const { return m_lines; }
    QTreeWidget *lvChecks() const { return m_list; }
    // Null when there is a failure.
    QPushButton *bContinue() const { return m_continue; }
    // "Close" with a failure, "Cancel" otherwise.
    QPushButton *bClose() const { return m_close; }

    // The word shown for an outcome: "Passed", "Warning", "Failed".
    static QString outcomeText(Outcome outcome);

private:
    QList<CheckLine> m_lines;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_close = nullptr;
};

// Shows the list through the interaction seam when a line did not pass; true when the job may go
// on (every line passed, or the user chose Continue past warnings).
bool ConfirmPreflight(const QList<CheckLine> &lines, QWidget *parent);
// What a wizard's Finish does first: the checks of the job asked on the session under the busy
// cursor, then ConfirmPreflight.
bool PreflightAllows(const PreflightJob &job, const db::SessionPtr &session, QWidget *parent);

} // namespace wizard
