// The privileges information window.
#include "app/TfrmInfo.h"

#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/Settings.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace app {

using namespace ui;

QString TfrmInfo::documentHtml()
{
    initResources();
    QFile file(QStringLiteral(":/tessaro/privileges.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

TfrmInfo::TfrmInfo(QWidget *parent) : TfrmRootForm(parent)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Tessaro Privileges Information"));

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("mInfo"));
    m_text->setReadOnly(true);
    m_text->setOpenExternalLinks(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    m_text->setPalette(pal);
    m_text->setHtml(documentHtml());

    m_cbStartup = new QCheckBox(QStringLiteral("Display At Startup?"), this);
    m_cbStartup->setObjectName(QStringLiteral("cbStartup"));
    m_bClose = new QPushButton(QStringLiteral("Close"), this);
    m_bClose->setObjectName(QStringLiteral("bClose"));
    m_bClose->setDefault(true);
    m_bPrint = new QPushButton(QStringLiteral("Print"), this);
    m_bPrint->setObjectName(QStringLiteral("bPrint"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_cbStartup);
    bottom->addStretch();
    bottom->addWidget(m_bPrint);
    bottom->addWidget(m_bClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(bottom);

    registerInWindowList();
    m_cbStartup->setChecked(settings().showHint);

    connect(m_cbStartup, &QCheckBox::clicked, this, [this] { runCommand([this] { cbStartupClick(); }); });
    connect(m_bClose, &QPushButton::clicked, this, [this] { runCommand([this] { bCloseClick(); }); });
    connect(m_bPrint, &QPushButton::clicked, this, [this] { runCommand([this] { bPrintClick(); }); });
    // Escape closes the window like "Close", wherever the focus is inside it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { runCommand([this] { bCloseClick(); }); });
}

void TfrmInfo::setInitialFocus()
{
    m_bClose->setFocus();
}

void TfrmInfo::cbStartupClick()
{
    settings().showHint = m_cbStartup->isChecked();
}

void TfrmInfo::bCloseClick()
{
    // The frame's sub-window closes with its content.
    if (QWidget *frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        close();
}

void TfrmInfo::bPrintClick()
{
    printDocument(*m_text->document(), QStringLiteral("Tessaro Privileges Information"));
}

} // namespace app
