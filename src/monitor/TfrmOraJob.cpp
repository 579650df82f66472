// The job monitor window.
#include "monitor/TfrmOraJob.h"

#include "connect/JobCatalog.h"
#include "connect/Probes.h"
#include "db/DbError.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "files/FileReading.h"
#include "files/TfrmFileInfo.h"
#include "history/JobHistory.h"
#include "monitor/Inspector.h"
#include "monitor/JobFiles.h"
#include "monitor/JobControl.h"
#include "monitor/JobPoller.h"
#include "monitor/JobServices.h"
#include "ui/CommandRunner.h"
#include "ui/ImageList.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"
#include "ui/TextPane.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace monitor {

namespace {

const QStringList finishedStates = {QStringLiteral("COMPLETED"), QStringLiteral("STOPPED"),
                                    QStringLiteral("UNDEFINED")};

QLabel *titlePanel(const QString &caption, QWidget *parent)
{
    auto *title = new QLabel(caption, parent);
    title->setProperty("baseCaption", caption);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setMargin(4);
    title->setAutoFillBackground(true);
    QPalette colours = title->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Mid));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::BrightText));
    title->setPalette(colours);
    return title;
}

Inspector *inspector(const QString &name, const std::vector<InspectorRow> &rows, QWidget *parent)
{
    auto *grid = new Inspector(name, parent);
    for (const InspectorRow &row : rows)
        grid->addRow(row.caption, row.name);
    return grid;
}

QToolButton *smallButton(const QString &text, const QString &name, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

TfrmOraJob::TfrmOraJob(ui::Shell &shell, const db::SessionPtr &session, const QString &owner, const QString &jobName,
                       QWidget *parent)
    : ui::TfrmRootForm(parent), m_shell(shell), m_session(session), m_owner(owner.toUpper()),
      m_jobName(jobName.toUpper())
{
    setObjectName(QStringLiteral("frmOraJob"));
    setWindowIcon(ui::ImageList::named(u"job-open"));
    m_versionPrefix = conn::ServerVersionPrefix(session);
    m_layout = layoutFor(m_versionPrefix);
    m_poller = new JobPoller(this);
    connect(m_poller, &JobPoller::tick, this, [this] { tRefreshTimer(); });

    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    buildToolbar(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcJob"));
    m_pages->addTab(buildStatusPage(), QStringLiteral("Job Status"));
    m_pages->addTab(buildDescriptionPage(), QStringLiteral("Job Description"));
    m_pages->addTab(buildFeedbackPage(), QStringLiteral("Job Work && Error Messages"));
    m_logPage = buildLogPage();
    m_pages->addTab(m_logPage, QStringLiteral("Log File"));
    m_modifyPage = buildModifyPage();
    m_pages->addTab(m_modifyPage, QStringLiteral("Modify Job Properties"));
    top->addWidget(m_pages, 1);

    auto *bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    m_statusText = new QLabel(QStringLiteral("Ready"), bar);
    m_statusText->setObjectName(QStringLiteral("statusText"));
    auto *refreshPanel = new QWidget(bar);
    auto *refreshLayout = new QHBoxLayout(refreshPanel);
    refreshLayout->setContentsMargins(0, 0, 0, 0);
    m_refreshIcon = new QLabel(refreshPanel);
    m_refreshState = new QLabel(QStringLiteral("Auto Refresh OFF"), refreshPanel);
    m_refreshState->setObjectName(QStringLiteral("refreshState"));
    refreshLayout->addWidget(m_refreshIcon);
    refreshLayout->addWidget(m_refreshState);
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("pbJobStatus"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    bar->addWidget(m_statusText, 1);
    bar->addPermanentWidget(refreshPanel);
    bar->addPermanentWidget(m_progress, 1);
    top->addWidget(bar);
    showRefreshState(false);

    connect(m_pages, &QTabWidget::currentChanged, this, [this] { ui::runCommand([this] { pcJobChange(); }); });
}

TfrmOraJob::~TfrmOraJob() = default;

void TfrmOraJob::buildToolbar(QWidget *owner)
{
    auto *bar = new QToolBar(QStringLiteral("Job"), owner);
    bar->setObjectName(QStringLiteral("tbJob"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto command = [this](QAction *a, const std::function<void()> &handler) {
        connect(a, &QAction::triggered, this, [handler] { ui::runCommand(handler); });
    };
    QAction *refresh = bar->addAction(ui::ImageList::icon(79), QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("bbRefresh"));
    command(refresh, [this] { bbRefreshClick(); });
    m_viewLog = bar->addAction(ui::ImageList::named(u"log-view"), QStringLiteral("View/Refresh Log"));
    m_viewLog->setObjectName(QStringLiteral("bbViewLog"));
    command(m_viewLog, [this] { bbViewLogClick(); });
    m_viewSql = bar->addAction(ui::ImageList::named(u"sql-view"), QStringLiteral("View SQL File"));
    m_viewSql->setObjectName(QStringLiteral("bbViewSQLFile"));
    command(m_viewSql, [this] { bbViewSQLFileClick(); });
    m_startStop = new QToolButton(bar);
    m_startStop->setObjectName(QStringLiteral("bbStartStop"));
    m_startStop->setText(QStringLiteral("Stop"));
    m_startStop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addWidget(m_startStop);
    connect(m_startStop, &QToolButton::clicked, this, [this] { ui::runCommand([this] { bbStartStopClick(); }); });
    QAction *remove = bar->addAction(ui::ImageList::icon(47), QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("bbRemove"));
    command(remove, [this] { bbRemoveClick(true); });
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Refresh Rate (sec) "), bar));
    m_rate = new QSpinBox(bar);
    m_rate->setObjectName(QStringLiteral("seRefresh"));
    m_rate->setRange(2, 3600);
    m_rate->setValue(2);
    bar->addWidget(m_rate);
    m_refreshSwitch = new QToolButton(bar);
    m_refreshSwitch->setObjectName(QStringLiteral("bbRefreshSwitch"));
    m_refreshSwitch->setCheckable(true);
    m_refreshSwitch->setToolTip(QStringLiteral("Toggle job status refresh ON/OFF"));
    m_refreshSwitch->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addWidget(m_refreshSwitch);
    connect(m_refreshSwitch, &QToolButton::clicked, this,
            [this] { ui::runCommand([this] { bbRefreshSwitchClick(); }); });
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    QAction *closeAction = bar->addAction(ui::ImageList::named(u"window-close"), QStringLiteral("Close"));
    closeAction->setObjectName(QStringLiteral("bbClose"));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    owner->layout()->addWidget(bar);
}

QWidget *TfrmOraJob::buildStatusPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *title = titlePanel(QStringLiteral("Job"), page);
    m_titles << title;
    m_status102 = inspector(QStringLiteral("iJobStatus102"), statusRows(StatusLayout::V102), page);
    m_status101 = inspector(QStringLiteral("iJobStatus101"), statusRows(StatusLayout::V101), page);
    layout->addWidget(title);
    layout->addWidget(m_status102, 1);
    layout->addWidget(m_status101, 1);
    m_status102->hide();
    m_status101->hide();
    return page;
}

QWidget *TfrmOraJob::buildDescriptionPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *title = titlePanel(QStringLiteral("Job Description"), page);
    m_titles << title;
    m_desc102 = inspector(QStringLiteral("iJobDesc102"), descriptionRows(StatusLayout::V102), page);
    m_desc101 = inspector(QStringLiteral("iJobDesc101"), descriptionRows(StatusLayout::V101), page);
    const std::tuple<Inspector *, QString, void (TfrmOraJob::*)()> buttonRows[] = {
        {m_desc102, QStringLiteral("rLog102"), &TfrmOraJob::rLog102ButtonClick},
        {m_desc102, QStringLiteral("rSQL102"), &TfrmOraJob::rSQL102ButtonClick},
        {m_desc101, QStringLiteral("rLog101"), &TfrmOraJob::rLog101ButtonClick},
        {m_desc101, QStringLiteral("rSQL101"), &TfrmOraJob::rSQL101ButtonClick}};
    for (const auto &[grid, name, handler] : buttonRows) {
        QToolButton *button = grid->addButton(grid->rowNamed(name));
        connect(button, &QToolButton::clicked, this,
                [this, handler = handler] { ui::runCommand([this, handler] { (this->*handler)(); }); });
    }
    layout->addWidget(title);
    layout->addWidget(m_desc102, 1);
    layout->addWidget(m_desc101, 1);
    m_desc102->hide();
    m_desc101->hide();
    return page;
}

QWidget *TfrmOraJob::buildFeedbackPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *title = titlePanel(QStringLiteral("Job Feedback"), page);
    m_titles << title;
    layout->addWidget(title);
    auto *panes = new QHBoxLayout;
    auto pane = [this, page, panes](const QString &caption, const QString &name, QTextEdit *&edit,
                                    const QString &saveName, const QString &printName) {
        auto *column = new QVBoxLayout;
        auto *head = new QHBoxLayout;
        head->addWidget(new QLabel(caption, page), 1);
        QToolButton *save = smallButton(QStringLiteral("Save"), saveName, QStringLiteral("Save log file"), page);
        QToolButton *print = smallButton(QStringLiteral("Print"), printName, QString(), page);
        head->addWidget(save);
        head->addWidget(print);
        edit = ui::infoPane(page, name);
        column->addLayout(head);
        column->addWidget(edit, 1);
        panes->addLayout(column, 1);
        return std::pair{save, print};
    };
    const auto [saveLog, printLog] = pane(QStringLiteral("Log Messages"), QStringLiteral("mLog"), m_log,
                                          QStringLiteral("ToolButton2"), QStringLiteral("ToolButton3"));
    const auto [saveError, printError] = pane(QStringLiteral("Error Messages"), QStringLiteral("mError"), m_error,
                                              QStringLiteral("ToolButton4"), QStringLiteral("ToolButton5"));
    connect(saveLog, &QToolButton::clicked, this, [this] { ui::runCommand([this] { ToolButton2Click(); }); });
    connect(printLog, &QToolButton::clicked, this, [this] { ui::runCommand([this] { ToolButton3Click(); }); });
    connect(saveError, &QToolButton::clicked, this, [this] { ui::runCommand([this] { ToolButton4Click(); }); });
    connect(printError, &QToolButton::clicked, this, [this] { ui::runCommand([this] { ToolButton5Click(); }); });
    layout->addLayout(panes, 1);
    return page;
}

QWidget *TfrmOraJob::buildLogPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *head = new QHBoxLayout;
    head->addWidget(titlePanel(QStringLiteral("Log File Messages"), page), 1);
    QToolButton *save = smallButton(QStringLiteral("Save"), QStringLiteral("bSaveLog"),
                                    QStringLiteral("Save log file to local disk"), page);
    QToolButton *print = smallButton(QStringLiteral("Print"), QStringLiteral("ToolButton1"),
                                     QStringLiteral("Print log file content"), page);
    QToolButton *next = smallButton(QStringLiteral("Get Next Lines"), QStringLiteral("tbRefreshLog"),
                                    QStringLiteral("Get next log file lines"), page);
    head->addWidget(save);
    head->addWidget(print);
    head->addWidget(next);
    m_logFile = ui::infoPane(page, QStringLiteral("mLogFile"));
    layout->addLayout(head);
    layout->addWidget(m_logFile, 1);
    connect(save, &QToolButton::clicked, this, [this] { ui::runCommand([this] { bSaveLogClick(); }); });
    connect(print, &QToolButton::clicked, this, [this] { ui::runCommand([this] { ToolButton1Click(); }); });
    connect(next, &QToolButton::clicked, this, [this] { ui::runCommand([this] { bbViewLogClick(); }); });
    return page;
}

QWidget *TfrmOraJob::buildModifyPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(titlePanel(QStringLiteral("Change Job Properties"), page));
    m_change = new Inspector(QStringLiteral("iJobChange"), page);
    m_newFile = new QLineEdit(m_change);
    m_newFile->setObjectName(QStringLiteral("rNewFile"));
    m_change->setEditor(m_change->addRow(QStringLiteral("Add New Dump File"), QStringLiteral("rNewFile")), m_newFile);
    auto *sizeBox = new QWidget(m_change);
    auto *sizeLayout = new QHBoxLayout(sizeBox);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(0);
    m_fileSize = new QLineEdit(QStringLiteral("0"), sizeBox);
    m_fileSize->setObjectName(QStringLiteral("rFileSize"));
    sizeLayout->addWidget(m_fileSize, 1);
    sizeLayout->addWidget(smallButton(QStringLiteral("..."), QStringLiteral("rFileSizeButton"), QString(), sizeBox));
    m_change->setEditor(m_change->addRow(QStringLiteral("New Dump File Size"), QStringLiteral("rFileSize")), sizeBox);
    m_sizeUnit = new QComboBox(m_change);
    m_sizeUnit->setObjectName(QStringLiteral("rSizeUnit"));
    m_sizeUnit->addItems({QStringLiteral("Bytes"), QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB")});
    m_sizeUnit->setCurrentText(QStringLiteral("MB"));
    m_change->setEditor(m_change->addRow(QStringLiteral("Size unit"), QStringLiteral("rSizeUnit")), m_sizeUnit);
    m_degree = new QSpinBox(m_change);
    m_degree->setObjectName(QStringLiteral("rDegree"));
    m_degree->setRange(1, 128);
    m_degree->setValue(1);
    m_change->setEditor(m_change->addRow(QStringLiteral("Parallel Degree"), QStringLiteral("rDegree")), m_degree);
    m_change->setMaximumHeight(m_change->verticalHeader()->length() + 4 * m_change->frameWidth() + 60);
    layout->addWidget(m_change);
    layout->addWidget(new QLabel(QStringLiteral("Add Custom Message To Log File"), page));
    m_logMessage = new QPlainTextEdit(page);
    m_logMessage->setObjectName(QStringLiteral("mLogMessage"));
    m_logMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_logMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_logMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_logMessage, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *apply = new QPushButton(QStringLiteral("&Apply"), page);
    apply->setObjectName(QStringLiteral("bApply"));
    auto *revert = new QPushButton(QStringLiteral("R&evert"), page);
    revert->setObjectName(QStringLiteral("Button3"));
    buttons->addWidget(apply);
    buttons->addWidget(revert);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bApplyClick(); }); });
    connect(revert, &QPushButton::clicked, this, [this] { ui::runCommand([this] { Button3Click(); }); });
    return page;
}

QLabel *TfrmOraJob::titleLabel(const QString &base) const
{
    for (QLabel *title : findChildren<QLabel *>())
        if (title->property("baseCaption").toString() == base)
            return title;
    return nullptr;
}

// ---- Opening, attaching, status ----

void TfrmOraJob::prepareShow(const QString &captionSuffix)
{
    const QString job = m_owner + QLatin1Char('.') + m_jobName + captionSuffix;
    setWindowTitle(QStringLiteral("Oracle Data Pump Job Properties :: ") + job + QStringLiteral(" :: ")
                   + m_session->userName().toUpper() + QLatin1Char('@') + m_session->server().toUpper());
    for (QLabel *title : std::as_const(m_titles))
        title->setText(title->property("baseCaption").toString() + QStringLiteral(" - ") + job);
    const bool hasLog = !logFilePath().isEmpty();
    m_viewLog->setVisible(hasLog);
    if (!hasLog)
        m_pages->removeTab(m_pages->indexOf(m_logPage));
    m_viewSql->setVisible(!sqlFilePath().isEmpty());
    Inspector *desc = m_layout == StatusLayout::V102 ? m_desc102 : m_desc101;
    const QString link = desc->value(
        desc->rowNamed(m_layout == StatusLayout::V102 ? QStringLiteral("rLink102") : QStringLiteral("rLink101")));
    if (!link.isEmpty())
        m_pages->removeTab(m_pages->indexOf(m_modifyPage));
    m_refreshSwitch->setChecked(true);
    bbRefreshSwitchClick();
    m_pages->setCurrentIndex(0);
    registerInWindowList();
}

bool TfrmOraJob::AttachToJob()
{
    if (m_handle > 0 || !m_session)
        return false;
    if (!conn::JobExists(m_session, m_owner, m_jobName)) {
        ui::interaction().message(ui::MessageIcon::Error, QStringLiteral("Unable to find the job \"")
                                                              + (m_owner + QLatin1Char('.') + m_jobName).toUpper()
                                                              + QStringLiteral("\" you want to attach to."));
        m_lastAttachError.clear();
        return false;
    }
    try {
        db::PlSqlBlock block(m_session, attachBlockLines().join(QLatin1Char('\n')));
        db::Param &out = block.param(QStringLiteral("outHandle"));
        out.direction = db::ParamDirection::Out;
        out.type = db::ParamType::Float;
        out.setFloat(-1);
        block.param(QStringLiteral("jName")).setString(m_jobName);
        block.param(QStringLiteral("jOwner")).setString(m_owner);
        block.execute();
        m_handle = block.param(QStringLiteral("outHandle")).asFloat();
        return true;
    } catch (const std::exception &e) {
        m_lastAttachError = ui::exceptionText(e);
        m_handle = -1;
        return false;
    }
}

void TfrmOraJob::RefreshJobStatus()
{
    if (m_handle < 0)
        return;
    const QString state = conn::JobState(m_session, m_owner, m_jobName);
    if (finishedStates.contains(state)) {
        switchAutoRefreshOff();
        m_handle = -1;
        recordEnd(state);
        ui::interaction().message(
            ui::MessageIcon::Information,
            QStringLiteral("Unable to get the job status. This job may be removed or has any of the following states: "
                           "completed, stopped, undefined. Please, review the log file to see more details."));
        if (QWidget *frame = parentWidget())
            frame->raise(); // the window in the frame comes to the front
        return;
    }
    setStartStop(state);
    JobStatus status;
    try {
        db::PlSqlBlock block(m_session, statusBlockLines(m_layout, true).join(QLatin1Char('\n')));
        for (const db::Param &p : statusBlockParams(m_layout, m_handle))
            block.param(p.name) = p;
        block.execute();
        status = parseStatus(m_layout, block.params());
    } catch (const std::exception &e) {
        if (const auto *dbError = dynamic_cast<const db::DbError *>(&e); dbError && dbError->sessionLost()) {
            reportLostSession(dbError->message()); // nothing can be attached through a lost session
            return;
        }
        switchAutoRefreshOff();
        const QString question = QStringLiteral(" Unable to get job status because of error: ") + explain(e)
                                 + QLatin1Char('\r')
                                 + QStringLiteral("Would you like to try to re-attach to this job?");
        if (!ui::interaction().askYesNo(ui::MessageIcon::Question, question))
            return;
        DetachJob(m_session, m_handle);
        m_handle = -1;
        if (!AttachToJob()) {
            close();
            return;
        }
        ui::interaction().message(ui::MessageIcon::Information, QStringLiteral("Successfully attached to the job \"")
                                                                    + m_owner + QLatin1Char('.') + m_jobName
                                                                    + QLatin1Char('"'));
        RefreshJobStatus();
        return;
    }
    fillInspectors(status);
    if (m_layout == StatusLayout::V101) {
        const int logRow = m_desc101->rowNamed(QStringLiteral("rLog101"));
        if (m_desc101->value(logRow).isEmpty())
            m_desc101->setValue(logRow,
                                MasterTableFilePath(m_session, m_owner, m_jobName, QStringLiteral("LOG_FILE_DIRECTORY"),
                                                    QStringLiteral("LOG_FILE_NAME")));
        const int sqlRow = m_desc101->rowNamed(QStringLiteral("rSQL101"));
        if (m_desc101->value(sqlRow).isEmpty()
            && m_desc101->value(m_desc101->rowNamed(QStringLiteral("rOperation101"))) == QLatin1String("SQL_FILE"))
            m_desc101->setValue(sqlRow,
                                MasterTableFilePath(m_session, m_owner, m_jobName, QStringLiteral("SQL_FILE_DIRECTORY"),
                                                    QStringLiteral("SQL_FILE_NAME")));
    }
}

void TfrmOraJob::fillInspectors(const JobStatus &status)
{
    Inspector *desc = m_layout == StatusLayout::V102 ? m_desc102 : m_layout == StatusLayout::V101 ? m_desc101 : nullptr;
    Inspector *stat = m_layout == StatusLayout::V102   ? m_status102
                      : m_layout == StatusLayout::V101 ? m_status101
                                                       : nullptr;
    m_desc102->setVisible(desc == m_desc102);
    m_desc101->setVisible(desc == m_desc101);
    m_status102->setVisible(stat == m_status102);
    m_status101->setVisible(stat == m_status101);
    if (desc) {
        for (int row = 0; row < desc->rowCount() && row < status.description.size(); ++row) {
            const QString caption = desc->caption(row);
            const bool fileRow = caption == QLatin1String("Log File") || caption == QLatin1String("SQL File");
            if (!fileRow)
                desc->setValue(row, status.description.at(row));
            else if (desc->value(row).isEmpty())
                desc->setValue(row, status.description.at(row)); // the names read first stay
        }
    }
    if (stat)
        for (int row = 0; row < stat->rowCount() && row < status.status.size(); ++row)
            stat->setValue(row, status.status.at(row));
    if (const std::optional<int> percent = status.percentDone(m_layout))
        m_progress->setValue(*percent);
    if (!status.log.isEmpty()) {
        ui::appendServerText(m_log, status.log);
        m_seenLog += status.log.trimmed() + QLatin1Char('\n');
    }
    if (!status.error.isEmpty()) {
        ui::appendServerText(m_error, status.error);
        m_seenErrors += status.error.trimmed() + QLatin1Char('\n');
    }
    bool number = false;
    const qint64 bytes = status.statusValue(QStringLiteral("Bytes Processed"), m_layout).toLongLong(&number);
    if (number)
        m_seenBytes = bytes;
}

void TfrmOraJob::recordEnd(const QString &state)
{
    if (m_endRecorded)
        return;
    m_endRecorded = true;
    history::JobOutcome end;
    // A job that left the job views was not seen ending: it completed, or someone removed it.
    end.state = state == QLatin1String("UNDEFINED") ? QStringLiteral("ENDED") : state;
    end.finished = QDateTime::currentDateTime();
    end.rows = history::RowsInLog(m_seenLog);
    end.bytes = m_seenBytes;
    end.error = m_seenErrors.trimmed();
    end.messages = m_seenLog.trimmed();
    history::RecordOutcome(m_session->server(), m_owner, m_jobName, end);
}

// ---- Automatic refresh ----

void TfrmOraJob::showRefreshState(bool on)
{
    const QString text = on ? QStringLiteral("Auto Refresh ON") : QStringLiteral("Auto Refresh OFF");
    m_refreshSwitch->setText(text);
    m_refreshSwitch->setIcon(ui::ImageList::named(on ? u"auto-refresh-on" : u"auto-refresh-off"));
    m_refreshState->setText(text);
    m_refreshIcon->setPixmap(ui::ImageList::icon(on ? 116 : 118).pixmap(16, 16));
}

void TfrmOraJob::bbRefreshSwitchClick()
{
    const bool on = m_refreshSwitch->isChecked();
    m_rate->setEnabled(!on);
    m_poller->setRate(m_rate->value());
    m_poller->setOn(on);
    showRefreshState(on);
}

void TfrmOraJob::switchAutoRefreshOff()
{
    m_refreshSwitch->setChecked(false);
    m_rate->setEnabled(true);
    m_poller->setOn(false);
    showRefreshState(false);
}

void TfrmOraJob::tRefreshTimer()
{
    m_statusText->setText(QStringLiteral("Refreshing..."));
    try {
        RefreshJobStatus();
    } catch (const db::DbError &e) {
        if (e.sessionLost())
            reportLostSession(e.message());
    } catch (const std::exception &) {
        // a timer-driven refresh swallows its failures; the next tick tries again
    }
    m_statusText->setText(QStringLiteral("Ready."));
    if (!m_closing)
        m_poller->resume();
}

void TfrmOraJob::reportLostSession(const QString &error)
{
    switchAutoRefreshOff();
    ui::interaction().message(ui::MessageIcon::Error,
                              QStringLiteral("The connection to the database has been lost: ") + error
                                  + QLatin1Char('\r')
                                  + QStringLiteral("Auto refresh is switched off. Close this window and connect "
                                                   "again to watch the job."));
}

void TfrmOraJob::bbRefreshClick()
{
    RefreshJobStatus();
}

// ---- Start, stop, remove ----

void TfrmOraJob::setStartStop(const QString &state)
{
    const std::optional<StartStopOffer> offer = startStopOffer(state);
    m_startStop->setEnabled(offer.has_value());
    if (offer) {
        m_startStop->setText(offer->caption);
        m_startStop->setIcon(ui::ImageList::named(offer->start ? u"job-start" : u"job-stop"));
    }
}

QString TfrmOraJob::explain(const std::exception &e) const
{
    return ExplainDataPumpError(ui::exceptionText(e), m_session, m_owner, m_jobName, m_handle);
}

void TfrmOraJob::runHandleBlock(const QStringList &lines, const std::function<void(db::PlSqlBlock &)> &bind)
{
    db::PlSqlBlock block(m_session, lines.join(QLatin1Char('\n')));
    db::Param &hd = block.param(block.hasParam(QStringLiteral("hndl")) ? QStringLiteral("hndl") : QStringLiteral("hd"));
    hd.type = db::ParamType::Float;
    hd.setFloat(m_handle);
    if (bind)
        bind(block);
    block.execute();
}

void TfrmOraJob::resumePolling()
{
    if (!m_closing)
        m_poller->resume();
}

void TfrmOraJob::bbStartStopClick()
{
    m_poller->pause();
    auto resume = qScopeGuard([this] { resumePolling(); });
    const QString state = conn::JobState(m_session, m_owner, m_jobName);
    if (startStopOffer(state) && !startStopOffer(state)->start)
        stopJob();
    else if (startStopOffer(state))
        startJob();
    if (m_closing)
        return;
    RefreshJobStatus();
    m_shell.requestRefresh(false);
}

void TfrmOraJob::stopJob()
{
    if (!ui::interaction().askYesNo(ui::MessageIcon::Question,
                                    QStringLiteral("Are you sure to stop execution of this job?")))
        return;
    try {
        runHandleBlock(stopBlockLines());
    } catch (const std::exception &e) {
        ui::interaction().errorBox(QStringLiteral("Unable to stop the job:") + QLatin1Char('\r') + explain(e));
        return;
    }
    m_handle = -1;
    ui::interaction().message(ui::MessageIcon::Information, QStringLiteral("The job \"") + m_jobName
                                                                + QStringLiteral("\" has been successfully stopped."));
    if (!AttachToJob()) {
        ui::interaction().errorBox(QStringLiteral("Unable to attach to the job: ") + m_lastAttachError);
        close();
    }
}

void TfrmOraJob::startJob()
{
    if (!ui::interaction().askYesNo(ui::MessageIcon::Question,
                                    QStringLiteral("Are you sure to start execution of this job?")))
        return;
    const bool import = conn::JobOperation(m_session, m_owner, m_jobName) == QLatin1String("IMPORT");
    double skip = 0;
    if (import)
        skip = ui::interaction().askYesNo(ui::MessageIcon::Question,
                                          QStringLiteral("Skip incomplete actions from the previous import job?"))
                   ? 1
                   : 0;
    try {
        runHandleBlock(startBlockLines(import), [import, skip](db::PlSqlBlock &block) {
            if (!import)
                return;
            db::Param &p = block.param(QStringLiteral("skip"));
            p.type = db::ParamType::Float;
            p.setFloat(skip);
        });
    } catch (const std::exception &e) {
        ui::interaction().errorBox(QStringLiteral("Unable to start the job:") + QLatin1Char('\r') + explain(e));
        return;
    }
    ui::interaction().message(ui::MessageIcon::Information, QStringLiteral("The job \"") + m_jobName
                                                                + QStringLiteral("\" has been successfully started."));
}

void TfrmOraJob::bbRemoveClick(bool fromToolbar)
{
    m_poller->pause();
    auto resume = qScopeGuard([this] { resumePolling(); });
    if (fromToolbar
        && !ui::interaction().askYesNo(ui::MessageIcon::Question, QStringLiteral("Are you sure to remove this job?")))
        return;
    try {
        runHandleBlock(removeBlockLines());
    } catch (const std::exception &e) {
        ui::interaction().errorBox(QStringLiteral("Unable to remove the job:") + QLatin1Char('\r') + explain(e));
        return;
    }
    m_handle = -1; // the job is gone with its master table: nothing left to detach from
    ui::interaction().message(ui::MessageIcon::Information, QStringLiteral("The job \"") + m_jobName
                                                                + QStringLiteral("\" has been successfully removed."));
    close();
}

// ---- Modify Job Properties ----

QString TfrmOraJob::degreeRowText() const
{
    if (m_layout == StatusLayout::V102)
        return m_status102->value(m_status102->rowNamed(QStringLiteral("rJobDegree102")));
    if (m_layout == StatusLayout::V101)
        return m_status101->value(m_status101->rowNamed(QStringLiteral("rJobDegree101")));
    return QString();
}

void TfrmOraJob::pcJobChange()
{
    if (m_pages->currentWidget() == m_modifyPage && m_layout != StatusLayout::None)
        m_degree->setValue(degreeRowText().toInt());
}

void TfrmOraJob::Button3Click()
{
    if (ui::interaction().askYesNo(ui::MessageIcon::Question,
                                   QStringLiteral("Are you sure to revert all job changes made?")))
        RefreshJobStatus();
}

void TfrmOraJob::bApplyClick()
{
    const QString degree = m_degree->text();
    if (m_layout != StatusLayout::None
        && noJobChanges(m_newFile->text(), degree, degreeRowText(), m_logMessage->toPlainText())) {
        ui::interaction().message(ui::MessageIcon::Information,
                                  QStringLiteral("There are no changed job properties to save."));
        return;
    }
    if (!ui::interaction().askYesNo(ui::MessageIcon::Question,
                                    QStringLiteral("Are you sure to change job properties or add log file message?")))
        return;
    runHandleBlock(setParallelBlockLines(), [degree](db::PlSqlBlock &block) {
        db::Param &dg = block.param(QStringLiteral("dg"));
        dg.type = db::ParamType::Float;
        dg.setFloat(degree.toDouble());
    });
    if (!m_newFile->text().isEmpty()) {
        if (m_fileSize->text().isEmpty()) {
            ui::interaction().message(ui::MessageIcon::Warning,
                                      QStringLiteral("The size of new dump file(s) is not specified."));
            return;
        }
        if (!isWholeNumber(m_fileSize->text())) {
            ui::interaction().message(ui::MessageIcon::Warning,
                                      QStringLiteral("The size of new dump file(s) must be a whole number."));
            return;
        }
        runHandleBlock(addFileBlockLines(parseNewDumpFiles(m_newFile->text()),
                                         NewDumpFileSize(m_fileSize->text(), m_sizeUnit->currentText())));
    }
    const QString logFile = m_desc102->value(m_desc102->rowNamed(QStringLiteral("rLog102")));
    if (!logFile.isEmpty() && !m_logMessage->toPlainText().isEmpty()) {
        const QString message = logEntryMessage(m_logMessage->toPlainText());
        runHandleBlock(logEntryBlockLines(),
                       [message](db::PlSqlBlock &block) { block.param(QStringLiteral("msg")).setString(message); });
        m_logMessage->clear();
    }
    m_newFile->clear();
    RefreshJobStatus();
    ui::interaction().message(ui::MessageIcon::Information,
                              QStringLiteral("Job properties have been successfully changed."));
}

// ---- Log and SQL files ----

QString TfrmOraJob::logFilePath() const
{
    if (m_layout == StatusLayout::V102)
        return m_desc102->value(m_desc102->rowNamed(QStringLiteral("rLog102")));
    if (m_layout == StatusLayout::V101)
        return m_desc101->value(m_desc101->rowNamed(QStringLiteral("rLog101")));
    return QString();
}

QString TfrmOraJob::sqlFilePath() const
{
    if (m_layout == StatusLayout::V102)
        return m_desc102->value(m_desc102->rowNamed(QStringLiteral("rSQL102")));
    if (m_layout == StatusLayout::V101)
        return m_desc101->value(m_desc101->rowNamed(QStringLiteral("rSQL101")));
    return QString();
}

void TfrmOraJob::readLog()
{
    const QString path = logFilePath();
    if (path.isEmpty())
        return;
    const files::LinesRead read =
        files::readLines(m_session, DirectoryOfServerPath(m_session, path), FileNameOfPath(path), m_logPosition);
    m_logPosition = read.lastPos;
    if (m_logPosition == 0) {
        m_logPosition = -1;
    } else if (!read.text.isEmpty()) {
        ui::appendServerText(m_logFile, read.text);
    }
    if (m_pages->indexOf(m_logPage) >= 0)
        m_pages->setCurrentWidget(m_logPage);
}

void TfrmOraJob::bbViewLogClick()
{
    readLog();
}

void TfrmOraJob::rLog102ButtonClick()
{
    if (m_layout == StatusLayout::V102)
        readLog();
}

void TfrmOraJob::rLog101ButtonClick()
{
    if (m_layout == StatusLayout::V101)
        readLog();
}

void TfrmOraJob::openSqlFile()
{
    const QString path = sqlFilePath();
    if (path.isEmpty())
        return;
    auto *viewer = new files::TfrmFileInfo;
    viewer->setWindowTitle(viewer->windowTitle() + QStringLiteral(" - ") + path);
    viewer->setFile(m_session, DirectoryOfServerPath(m_session, path), FileNameOfPath(path));
    viewer->showGetNextLines();
    if (!viewer->ReadNextLines()) {
        viewer->close();
        return;
    }
    if (QWidget *frame = m_shell.addChild(viewer))
        frame->resize(640, qMax(frame->height(), 400));
}

void TfrmOraJob::bbViewSQLFileClick()
{
    openSqlFile();
}

void TfrmOraJob::rSQL102ButtonClick()
{
    if (m_layout == StatusLayout::V102)
        openSqlFile();
}

void TfrmOraJob::rSQL101ButtonClick()
{
    if (m_layout == StatusLayout::V101)
        openSqlFile();
}

void TfrmOraJob::savePane(QTextEdit *pane)
{
    if (pane->document()->isEmpty())
        return;
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("Save Export Log");
    spec.fileName = QStringLiteral("log.txt");
    spec.filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    spec.defaultExt = QStringLiteral("txt");
    ui::saveLines(spec, pane->toPlainText().split(QLatin1Char('\n')));
}

void TfrmOraJob::printPane(QTextEdit *pane, const QString &title)
{
    if (pane->document()->isEmpty())
        return;
    ui::printDocument(*pane->document(), title);
}

void TfrmOraJob::bSaveLogClick()
{
    savePane(m_logFile);
}

void TfrmOraJob::ToolButton1Click()
{
    printPane(m_logFile, QStringLiteral("Log file"));
}

void TfrmOraJob::ToolButton2Click()
{
    savePane(m_log);
}

void TfrmOraJob::ToolButton3Click()
{
    printPane(m_log, QStringLiteral("Log file"));
}

void TfrmOraJob::ToolButton4Click()
{
    savePane(m_error);
}

void TfrmOraJob::ToolButton5Click()
{
    printPane(m_error, QStringLiteral("Error file"));
}

// ---- Closing ----

void TfrmOraJob::closeEvent(QCloseEvent *e)
{
    m_closing = true;
    m_poller->setOn(false);
    if (m_handle > 0)
        DetachJob(m_session, m_handle);
    m_handle = -1;
    ui::TfrmRootForm::closeEvent(e);
}

} // namespace monitor
