// The details pane of the main window's client area.
#include "app/TDetailsPane.h"

#include "navigator/Navigator.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace app {

namespace {

// The pane keeps clear of the logo drawn at the client area's top left corner.
constexpr int leftMargin = 10;
constexpr int topMargin = 84;
constexpr int widest = 520;

QString itemsHtml(const NodeDetails &d)
{
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const auto &[label, value] : d.items)
        html += QStringLiteral("<tr><td style=\"color:#555555; padding-right:12px\">%1</td><td><b>%2</b></td></tr>")
                    .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
    return html + QStringLiteral("</table>");
}

} // namespace

TDetailsPane::TDetailsPane(nav::Navigator &navigator, QMdiArea *area)
    : QFrame(area->viewport()), m_navigator(navigator), m_area(area)
{
    setObjectName(QStringLiteral("DetailsPane"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 250, 235));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("DetailsTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_items = new QLabel(this);
    m_items->setObjectName(QStringLiteral("DetailsItems"));
    m_items->setTextFormat(Qt::RichText);
    m_items->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_items->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("DetailsProgress"));
    m_progress->setRange(0, 100);
    m_header = new QPlainTextEdit(this);
    m_header->setObjectName(QStringLiteral("DetailsHeader"));
    m_header->setReadOnly(true);
    m_header->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_header->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("DetailsError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #a02020"));
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_title);
    layout->addWidget(m_items);
    layout->addWidget(m_progress);
    layout->addWidget(m_header, 1);
    layout->addWidget(m_error);
    layout->addStretch(0);
    hide();

    area->viewport()->installEventFilter(this);
    if (QWidget *frame = area->window())
        frame->installEventFilter(this);
    for (QMdiSubWindow *sub : area->subWindowList())
        watchChild(sub);
    connect(&navigator, &nav::Navigator::focusChanged, this, [this] { refresh(); });
}

bool TDetailsPane::canBeSeen() const
{
    const QWidget *frame = m_area->window();
    if (!frame->isVisible() || frame->isMinimized())
        return false;
    for (const QMdiSubWindow *sub : m_area->subWindowList())
        if (sub->isVisible() && sub->isMaximized())
            return false;
    return true;
}

void TDetailsPane::refresh()
{
    if (!canBeSeen()) {
        m_stale = true;
        hide();
        return;
    }
    m_stale = false;
    display(ReadNodeDetails(m_navigator.refreshing() ? nullptr : m_navigator.focusedNode()));
}

void TDetailsPane::catchUp()
{
    if (!canBeSeen()) {
        hide();
        return;
    }
    if (m_stale)
        refresh();
    else if (!m_details.isEmpty())
        show();
}

void TDetailsPane::display(const NodeDetails &details)
{
    m_details = details;
    if (details.isEmpty() && details.error.isEmpty()) {
        hide();
        return;
    }
    m_title->setText(details.title);
    m_items->setText(itemsHtml(details));
    m_items->setVisible(!details.items.isEmpty());
    m_progress->setVisible(details.percentDone >= 0);
    m_progress->setValue(qMax(0, details.percentDone));
    m_header->setPlainText(details.header);
    m_header->setVisible(!details.header.isEmpty());
    m_error->setText(details.error.isEmpty() ? QString()
                                             : QStringLiteral("The details could not be read: %1").arg(details.error));
    m_error->setVisible(!details.error.isEmpty());
    place();
    show();
    lower(); // child windows stay in front
}

void TDetailsPane::place()
{
    const QRect room = m_area->viewport()->rect().adjusted(leftMargin, topMargin, -leftMargin, -leftMargin);
    const int width = qMin(widest, room.width());
    int height = room.height();
    if (!m_header->isVisibleTo(this))
        height = qMin(height, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                            : layout()->totalSizeHint().height());
    setGeometry(room.left(), room.top(), qMax(width, 0), qMax(height, 0));
}

void TDetailsPane::watchChild(QObject *child)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(child))
        connect(sub, &QMdiSubWindow::windowStateChanged, this, &TDetailsPane::catchUp, Qt::UniqueConnection);
}

bool TDetailsPane::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_area->viewport()) {
        switch (e->type()) {
        case QEvent::Resize:
            if (isVisible())
                place();
            break;
        // A child window is whole only once polished (when added it may still be in construction).
        case QEvent::ChildPolished: watchChild(static_cast<QChildEvent *>(e)->child()); break;
        case QEvent::ChildRemoved: catchUp(); break;
        default: break;
        }
    } else if (e->type() == QEvent::WindowStateChange || e->type() == QEvent::Show) {
        catchUp();
    }
    return QFrame::eventFilter(watched, e);
}

} // namespace app
