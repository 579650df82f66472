// "Clean Up Jobs": the jobs of a session that no session is attached to and that wait in the NOT
// RUNNING or DEFINING state, with the size of their master tables; the user ticks some, confirms, and
// each is removed with its result shown in its row.
#pragma once

#include "db/Session.h"
#include "monitor/JobCleanup.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace monitor {

namespace cleanup {
inline const QString nothingMessage =
    QStringLiteral("There are no stopped or failed Data Pump jobs without an attached session.");
// The question before removing; %1 is the number of jobs.
inline const QString confirmQuestion =
    QStringLiteral("Remove %1 job(s)? Their master tables are dropped and the jobs cannot be restarted. Their dump "
                   "and log files stay on the server.");
} // namespace cleanup

class TfrmCleanUpJobs : public QDialog {
    Q_OBJECT
public:
    TfrmCleanUpJobs(const db::SessionPtr &session, const QList<LeftoverJob> &jobs, QWidget *parent = nullptr);

    QTreeWidget *tlJobs() const { return m_jobs; }
    QPushButton *bRemove() const { return m_remove; }
    // Ticks (or, when all are ticked, unticks) every job still listed.
    void bSelectAllClick();
    // Asks once, then removes the ticked jobs one by one and shows each result.
    void bRemoveClick();
    // True once a job was removed (the tree needs a refresh).
    bool removedAny() const { return m_removedAny; }

private:
    void updateButtons();

    db::SessionPtr m_session;
    QList<LeftoverJob> m_list;
    QTreeWidget *m_jobs = nullptr;
    QPushButton *m_remove = nullptr;
    bool m_removedAny = false;
};

} // namespace monitor
