// The splash window.
#include "app/TfrmSplash.h"

#include "app/BrandLabels.h"
#include "ui/DialogParts.h"
#include "ui/ImageList.h"
#include "ui/Paths.h"
#include "ui/Version.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace app {

using namespace ui;

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(348, 273);

    const BrandLabels brand = BrandLabels::create(this);
    m_version = brand.version;
    m_build = brand.build;
    m_status = new QLabel(QStringLiteral("Loading..."), this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setStyleSheet(QStringLiteral("color: white;"));
    auto *logo = new QLabel(this);
    logo->setPixmap(ImageList::logo(40));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(brand.caption);
    layout->addSpacing(20);
    layout->addWidget(brand.versionLabel);
    layout->addWidget(m_version);
    layout->addWidget(m_build);
    layout->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(logo);
    layout->addLayout(bottom);

    centerOnScreen(this);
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
