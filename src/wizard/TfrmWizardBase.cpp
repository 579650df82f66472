// The page stack, headings, notes and buttons of a job wizard, driven by its PageFlow.
#include "wizard/TfrmWizardBase.h"

#include "ui/CommandRunner.h"
#include "ui/DialogParts.h"
#include "ui/Interaction.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wizard {

namespace {
// The designed client area of a wizard window.
constexpr int designedWidth = 594;
constexpr int designedHeight = 439;

QPushButton *makeButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

TfrmWizardBase::TfrmWizardBase(const PageDef *pages, int pageCount, QWidget *parent)
    : QDialog(parent), m_flow(pageCount)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("pcPages"));
    for (int i = 0; i < pageCount; ++i) {
        auto *page = new QWidget(m_stack);
        page->setObjectName(QString::fromLatin1(pages[i].name));
        auto *heading = new QLabel(QString(pages[i].heading).replace(QStringLiteral("&&"), QStringLiteral("&")), page);
        heading->setObjectName(QStringLiteral("lHeading"));
        heading->setTextFormat(Qt::PlainText);
        QFont bold = heading->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.25);
        heading->setFont(bold);
        auto *note = new QLabel(page);
        note->setObjectName(QStringLiteral("lNote"));
        note->setWordWrap(true);
        note->setTextFormat(Qt::PlainText);
        note->setFrameShape(QFrame::StyledPanel);
        note->setMargin(4);
        note->setAutoFillBackground(true);
        QPalette pale = note->palette();
        pale.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1)); // the tooltip yellow
        pale.setColor(QPalette::WindowText, Qt::black);
        note->setPalette(pale);
        note->setVisible(false); // until the wizard gives it a text
        auto *body = new QWidget(page);
        body->setObjectName(QStringLiteral("body"));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(heading);
        layout->addWidget(note);
        layout->addWidget(body, 1);
        m_stack->addWidget(page);
        m_headings << heading;
        m_notes << note;
        m_bodies << body;
    }

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("bCancel"), this);
    m_back = makeButton(QStringLiteral("&Back"), QStringLiteral("bBack"), this);
    m_next = makeButton(QStringLiteral("&Next"), QStringLiteral("bNext"), this);
    m_finish = makeButton(QStringLiteral("&Finish"), QStringLiteral("bFinish"), this);
    m_next->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addSpacing(12);
    buttons->addWidget(m_finish);
    auto *top = new QVBoxLayout(this);
    top->addWidget(m_stack, 1);
    top->addWidget(line);
    top->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &TfrmWizardBase::bCancelClick);
    connect(m_back, &QPushButton::clicked, this, &TfrmWizardBase::bBackClick);
    connect(m_next, &QPushButton::clicked, this, &TfrmWizardBase::bNextClick);
    connect(m_finish, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bFinishClick(); }); });

    m_flow.pageEntered = [this](int page) {
        m_stack->setCurrentIndex(page);
        pageEntered(page);
    };
    showFlowState();
}

QWidget *TfrmWizardBase::page(int index) const
{
    return m_stack->widget(index);
}

QWidget *TfrmWizardBase::pageBody(int index) const
{
    return m_bodies.value(index);
}

QLabel *TfrmWizardBase::heading(int index) const
{
    return m_headings.value(index);
}

QLabel *TfrmWizardBase::note(int index) const
{
    return m_notes.value(index);
}

void TfrmWizardBase::setNote(int index, const QString &text)
{
    m_notes[index]->setText(text);
    m_notes[index]->setVisible(!text.isEmpty());
}

void TfrmWizardBase::bNextClick()
{
    QString message;
    ui::runCommand([&] {
        message =
            m_flow.next([this](int page) { return checkPage(page); }, [this](int page) { return nextPageOf(page); });
    });
    showFlowState();
    if (!message.isEmpty())
        ui::interaction().message(ui::MessageIcon::Warning, message);
}

void TfrmWizardBase::bBackClick()
{
    ui::runCommand([this] { m_flow.back(); });
    showFlowState();
}

void TfrmWizardBase::bCancelClick()
{
    m_flow.resultMarker = QStringLiteral("mrCancel");
    reject();
}

void TfrmWizardBase::fixSize()
{
    // The bodies got their controls after the pages were laid out: their sizes are asked anew.
    for (QWidget *body : std::as_const(m_bodies))
        body->updateGeometry();
    m_stack->updateGeometry();
    layout()->invalidate();
    // Wrapped notes need more height at the window's width than their plain size hint says: the
    // tallest page at the pages' width decides.
    const QSize hint = sizeHint();
    const int width = qMax(designedWidth, hint.width());
    const QMargins margins = layout()->contentsMargins();
    const int pageWidth = width - margins.left() - margins.right();
    int pagesHeight = m_stack->sizeHint().height();
    for (int i = 0; i < m_stack->count(); ++i) {
        const QLayout *pageLayout = m_stack->widget(i)->layout();
        pagesHeight = qMax(pagesHeight, pageLayout->hasHeightForWidth() ? pageLayout->totalHeightForWidth(pageWidth)
                                                                        : pageLayout->totalSizeHint().height());
    }
    const int height = qMax(designedHeight, hint.height() - m_stack->sizeHint().height() + pagesHeight);
    setFixedSize(width, height);
    ui::centerOnScreen(this);
}

void TfrmWizardBase::keyPressEvent(QKeyEvent *e)
{
    // Escape is Cancel, with its marker; closing by the frame leaves the marker empty.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmWizardBase::showFlowState()
{
    m_stack->setCurrentIndex(m_flow.activePage());
    const ButtonStates b = m_flow.buttons();
    m_back->setEnabled(b.back);
    m_next->setEnabled(b.next);
    m_finish->setEnabled(b.finish);
}

} // namespace wizard
