// The job monitor: one Data Pump job seen through one session. It attaches to the job when opened and
// keeps the handle for its life, shows the job's description, status and messages (on demand and on
// its automatic refresh), starts, stops and removes the job, changes its degree, adds dump files,
// writes a message into its log, shows its log file and opens its SQL file; closing detaches.
#pragma once

#include "db/Session.h"
#include "monitor/StatusBlock.h"
#include "ui/TfrmRootForm.h"

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace db {
class PlSqlBlock;
}
namespace ui {
class Shell;
}

namespace monitor {

class Inspector;
class JobPoller;

class TfrmOraJob : public ui::TfrmRootForm {
    Q_OBJECT
public:
    // A detached monitor of the job (owner and name are upper-cased); the version prefix decides the
    // inspectors' layout.
    TfrmOraJob(ui::Shell &shell, const db::SessionPtr &session, const QString &owner, const QString &jobName,
               QWidget *parent = nullptr);
    ~TfrmOraJob() override;

    const db::SessionPtr &session() const { return m_session; }
    const QString &owner() const { return m_owner; }
    const QString &jobName() const { return m_jobName; }
    double jobHandle() const { return m_handle; }
    double logReadPosition() const { return m_logPosition; }
    QString lastAttachError() const { return m_lastAttachError; }
    StatusLayout layout() const { return m_layout; }
    // True once the window has been closed (it is freed when control returns to the event loop).
    bool isClosing() const { return m_closing; }

    // The steps of opening after a successful attach and first refresh: caption, titles, pages and
    // buttons by the job's files and link, auto refresh on, the status page in front.
    void prepareShow(const QString &captionSuffix);

    // Attaches unless a handle is held; false (with the reason in lastAttachError) when that failed.
    bool AttachToJob();
    // Reads and shows the job's status (nothing while detached).
    void RefreshJobStatus();

    // Toolbar and page handlers.
    void bbRefreshClick();
    void bbRefreshSwitchClick();
    void tRefreshTimer();
    void bbStartStopClick();
    // fromToolbar: ask first; the main window's remove command has asked already.
    void bbRemoveClick(bool fromToolbar = true);
    void bbViewLogClick();
    void bbViewSQLFileClick();
    void rLog102ButtonClick();
    void rLog101ButtonClick();
    void rSQL102ButtonClick();
    void rSQL101ButtonClick();
    void pcJobChange();
    void bApplyClick();
    void Button3Click();
    void bSaveLogClick();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton5Click();

    db::SessionPtr boundSession() const override { return m_session; }
    ui::SessionBinding sessionBinding() const override { return ui::SessionBinding::JobMonitor; }

    // Controls, for the window's users and tests.
    QTabWidget *pages() const { return m_pages; }
    QWidget *logFilePage() const { return m_logPage; }
    QWidget *modifyPage() const { return m_modifyPage; }
    Inspector *iJobDesc102() const { return m_desc102; }
    Inspector *iJobDesc101() const { return m_desc101; }
    Inspector *iJobStatus102() const { return m_status102; }
    Inspector *iJobStatus101() const { return m_status101; }
    Inspector *iJobChange() const { return m_change; }
    QLabel *titleLabel(const QString &base) const;
    QToolButton *bbStartStop() const { return m_startStop; }
    QToolButton *bbRefreshSwitch() const { return m_refreshSwitch; }
    QAction *actViewLog() const { return m_viewLog; }
    QAction *actViewSQL() const { return m_viewSql; }
    QSpinBox *seRefresh() const { return m_rate; }
    QProgressBar *pbJobStatus() const { return m_progress; }
    QLabel *statusText() const { return m_statusText; }
    QLabel *refreshState() const { return m_refreshState; }
    QTextEdit *mLog() const { return m_log; }
    QTextEdit *mError() const { return m_error; }
    QTextEdit *mLogFile() const { return m_logFile; }
    QLineEdit *rNewFile() const { return m_newFile; }
    QLineEdit *rFileSize() const { return m_fileSize; }
    QComboBox *rSizeUnit() const { return m_sizeUnit; }
    QSpinBox *rDegree() const { return m_degree; }
    QPlainTextEdit *mLogMessage() const { return m_logMessage; }
    JobPoller &poller() const { return *m_poller; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildToolbar(QWidget *top);
    QWidget *buildStatusPage();
    QWidget *buildDescriptionPage();
    QWidget *buildFeedbackPage();
    QWidget *buildLogPage();
    QWidget *buildModifyPage();
    void fillInspectors(const JobStatus &status);
    // Adds what was seen of the job to the job history, once.
    void recordEnd(const QString &state);
    void switchAutoRefreshOff();
    // The session is gone: auto refresh off, and the user told once.
    void reportLostSession(const QString &error);
    void showRefreshState(bool on);
    void setStartStop(const QString &state);
    // The command's end with the window open: the tree refreshes (start and stop) and the timer runs
    // again while the switch is on.
    void resumePolling();
    void startJob();
    void stopJob();
    void removeJob();
    QString explain(const std::exception &e) const;
    void runHandleBlock(const QStringList &lines, const std::function<void(db::PlSqlBlock &)> &bind = {});
    // The Log File and SQL File paths of the server's layout.
    QString logFilePath() const;
    QString sqlFilePath() const;
    QString degreeRowText() const;
    void readLog();
    void openSqlFile();
    void savePane(QTextEdit *pane);
    void printPane(QTextEdit *pane, const QString &title);

    ui::Shell &m_shell;
    db::SessionPtr m_session;
    QString m_owner;
    QString m_jobName;
    QString m_versionPrefix;
    StatusLayout m_layout = StatusLayout::None;
    double m_handle = -1;
    double m_logPosition = -1;
    QString m_lastAttachError;
    bool m_closing = false;
    // What the monitor saw of the job, for the job history once it ends.
    QString m_seenLog;
    QString m_seenErrors;
    qint64 m_seenBytes = -1;
    bool m_endRecorded = false;

    JobPoller *m_poller = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_logPage = nullptr;
    QWidget *m_modifyPage = nullptr;
    Inspector *m_desc102 = nullptr;
    Inspector *m_desc101 = nullptr;
    Inspector *m_status102 = nullptr;
    Inspector *m_status101 = nullptr;
    Inspector *m_change = nullptr;
    QList<QLabel *> m_titles;
    QAction *m_viewLog = nullptr;
    QAction *m_viewSql = nullptr;
    QToolButton *m_startStop = nullptr;
    QToolButton *m_refreshSwitch = nullptr;
    QSpinBox *m_rate = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_refreshIcon = nullptr;
    QLabel *m_refreshState = nullptr;
    QTextEdit *m_log = nullptr;
    QTextEdit *m_error = nullptr;
    QTextEdit *m_logFile = nullptr;
    QLineEdit *m_newFile = nullptr;
    QLineEdit *m_fileSize = nullptr;
    QComboBox *m_sizeUnit = nullptr;
    QSpinBox *m_degree = nullptr;
    QPlainTextEdit *m_logMessage = nullptr;
};

} // namespace monitor
