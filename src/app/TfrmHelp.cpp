// The help window.
#include "app/TfrmHelp.h"

#include "ui/DialogParts.h"
#include "ui/ImageList.h"
#include "ui/Interaction.h"

#include <QAction>
#include <QKeySequence>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

using namespace ui;

TfrmHelp::TfrmHelp(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Tessaro Help"));
    setWindowIcon(ImageList::logoIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    resize(780, 600);
    centerOnScreen(this);

    m_tools = new QToolBar(this);
    m_tools->setObjectName(QStringLiteral("tbHelp"));
    m_tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back = m_tools->addAction(ImageList::named(u"go-back"), QStringLiteral("Back"));
    m_back->setObjectName(QStringLiteral("actBack"));
    m_back->setShortcut(QKeySequence::Back);
    m_back->setEnabled(false);
    m_forward = m_tools->addAction(ImageList::named(u"go-forward"), QStringLiteral("Forward"));
    m_forward->setObjectName(QStringLiteral("actForward"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setEnabled(false);
    m_contents = m_tools->addAction(ImageList::named(u"go-contents"), QStringLiteral("Contents"));
    m_contents->setObjectName(QStringLiteral("actContents"));

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("mHelp"));
    // Links are followed here: pages of the help in this window, everything else on the desktop.
    m_browser->setOpenLinks(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    layout->addWidget(m_browser, 1);

    connect(m_browser, &QTextBrowser::anchorClicked, this, &TfrmHelp::followLink);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QAction::triggered, this, [this] { showContents(m_indexFile); });
}

void TfrmHelp::showContents(const QString &indexFile)
{
    m_indexFile = indexFile;
    const QUrl index = QUrl::fromLocalFile(indexFile);
    if (m_browser->source() != index)
        m_browser->setSource(index);
    else
        m_browser->verticalScrollBar()->setValue(0); // already there: back to its top
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TfrmHelp::followLink(const QUrl &link)
{
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile())
        m_browser->setSource(target);
    else
        interaction().openUrl(target);
}

} // namespace app
