// The about box.
#include "app/TfrmAbout.h"

#include "app/BrandLabels.h"
#include "app/TfrmSoftInfo.h"
#include "ui/CommandRunner.h"
#include "ui/DialogParts.h"
#include "ui/ImageList.h"
#include "ui/Interaction.h"
#include "ui/Paths.h"
#include "ui/Version.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

using namespace ui;

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About..."));
    setFixedSize(347, 273);
    setAttribute(Qt::WA_StyledBackground);

    auto *logo = new QLabel(this);
    logo->setPixmap(ImageList::logo(72));
    const BrandLabels brand = BrandLabels::create(this);
    m_version = brand.version;
    m_build = brand.build;
    m_bInfo = new QPushButton(QStringLiteral("Information"), this);
    m_bInfo->setObjectName(QStringLiteral("bInfo"));
    m_bOK = new QPushButton(QStringLiteral("OK"), this);
    m_bOK->setObjectName(QStringLiteral("bOK"));
    m_bOK->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    auto *top = new QHBoxLayout;
    top->addWidget(logo);
    top->addWidget(brand.caption, 1);
    layout->addLayout(top);
    layout->addSpacing(16);
    layout->addWidget(brand.versionLabel);
    layout->addWidget(m_version);
    layout->addWidget(m_build);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_bInfo);
    buttons->addStretch();
    buttons->addWidget(m_bOK);
    layout->addLayout(buttons);

    connect(m_bInfo, &QPushButton::clicked, this, [this] { runCommand([this] { bInfoClick(); }); });
    connect(m_bOK, &QPushButton::clicked, this, &QDialog::accept);

    centerOnScreen(this);
}

QString TfrmAbout::versionText() const
{
    return m_version->text();
}

QString TfrmAbout::buildText() const
{
    return m_build->text();
}

void TfrmAbout::bInfoClick()
{
    TfrmSoftInfo info(this);
    interaction().exec(info);
}

void TfrmAbout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(36, 72, 120));
    g.setColorAt(1, QColor(20, 34, 58));
    p.fillRect(rect(), g);
    p.setPen(QColor(232, 140, 48));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace app
