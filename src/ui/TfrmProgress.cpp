// The progress window.
#include "ui/TfrmProgress.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

TfrmProgress::TfrmProgress(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(396, 97);
    setWindowTitle(QStringLiteral("Operation progress..."));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("pnlProgress"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(
        QStringLiteral("#pnlProgress { border: 1px solid #5a6e8c; border-radius: 10px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f7fb, stop:1 #c9d5e6); }"));
    outer->addWidget(m_panel);

    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(12, 8, 12, 8);
    m_title = new QLabel(QStringLiteral("Operation progress..."), m_panel);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_bar = new QProgressBar(m_panel);
    m_bar->setObjectName(QStringLiteral("pbProgress"));
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    // Fifty segments across the bar.
    m_bar->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid #7a8aa0; border-radius: 3px; background: white; height: 14px; }"
        "QProgressBar::chunk { background: #3a78c8; width: 6px; margin: 1px; }"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_panel);
    m_cancel->setObjectName(QStringLiteral("bCancel"));
    m_cancel->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addWidget(m_title);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
    m_panel->installEventFilter(this);

    if (owner) {
        const QRect g = owner->window()->geometry();
        move(g.center() - rect().center());
    }
}

void TfrmProgress::setCancelEnabled(bool enabled)
{
    m_cancel->setEnabled(enabled);
}

void TfrmProgress::setTitle(const QString &title)
{
    m_title->setText(title);
}

void TfrmProgress::setPercent(int percent)
{
    m_bar->setValue(qBound(0, percent, 100));
}

QString TfrmProgress::title() const
{
    return m_title->text();
}

int TfrmProgress::percent() const
{
    return m_bar->value();
}

// Over the panel the cursor is the normal arrow; leaving it brings the hourglass back.
bool TfrmProgress::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_panel && QGuiApplication::overrideCursor()) {
        if (e->type() == QEvent::Enter)
            QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
        else if (e->type() == QEvent::Leave)
            QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    }
    return QWidget::eventFilter(watched, e);
}

// Escape presses Cancel, as the cancel button of a dialog would.
void TfrmProgress::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && m_cancel->isEnabled()) {
        m_cancel->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace ui
