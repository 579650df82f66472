// The splash window.
#include "app/TfrmSplash.h"

#include "app/ImageList.h"
#include "app/Paths.h"
#include "app/Version.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(348, 273);

    auto *caption = new QLabel(productCaption, this);
    QFont big = caption->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    caption->setFont(big);
    auto *versionLabel = new QLabel(QStringLiteral("Version"), this);
    m_version = new QLabel(programVersion, this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_build = new QLabel(QStringLiteral("Built: ") + programBuildDate(), this);
    m_build->setObjectName(QStringLiteral("lblBuild"));
    m_status = new QLabel(QStringLiteral("Loading..."), this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    auto *logo = new QLabel(this);
    logo->setPixmap(ImageList::logo(40));
    for (QLabel *l : {caption, versionLabel, m_version, m_build, m_status})
        l->setStyleSheet(QStringLiteral("color: white;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(caption);
    layout->addSpacing(20);
    layout->addWidget(versionLabel);
    layout->addWidget(m_version);
    layout->addWidget(m_build);
    layout->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(logo);
    layout->addLayout(bottom);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::setStatus(const QString &text)
{
    m_status->setText(text);
    m_status->repaint();
}

QString TfrmSplash::status() const
{
    return m_status->text();
}

QString TfrmSplash::versionText() const
{
    return m_version->text();
}

QString TfrmSplash::buildText() const
{
    return m_build->text();
}

void TfrmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(52, 104, 160));
    g.setColorAt(0.6, QColor(36, 72, 120));
    g.setColorAt(1, QColor(196, 84, 36));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 255, 255, 60));
    for (int x = -height(); x < width(); x += 24)
        p.drawLine(x, height(), x + height(), 0);
}

} // namespace app
