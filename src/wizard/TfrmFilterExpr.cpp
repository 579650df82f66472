// The filter expression dialog.
#include "wizard/TfrmFilterExpr.h"

#include "ui/Interaction.h"
#include "wizard/SqlHighlighter.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wizard {

TfrmFilterExpr::TfrmFilterExpr(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFilterExpr"));
    setWindowTitle(QStringLiteral("Filter Expression"));
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("mExpr"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    m_editor->setFont(font);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setTabChangesFocus(false);
    m_highlighter = new SqlHighlighter(m_editor->document());

    m_load = new QPushButton(QStringLiteral("Load"), this);
    m_load->setObjectName(QStringLiteral("bLoad"));
    m_load->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("bOK"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    cancel->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_load, QDialogButtonBox::ActionRole);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(buttons);
    setFixedSize(688, 391);

    connect(m_load, &QPushButton::clicked, this, &TfrmFilterExpr::bLoadClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TfrmFilterExpr::setExpression(const QString &text)
{
    m_editor->setPlainText(text);
}

QString TfrmFilterExpr::expression() const
{
    return m_editor->toPlainText();
}

void TfrmFilterExpr::bLoadClick()
{
    const QString path = ui::interaction().openFileName(
        {QStringLiteral("Load Filter Expression From Text File"), QString(),
         QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt"), QStringLiteral("txt"), QString()});
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::interaction().message(ui::MessageIcon::Error,
                                  QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return;
    }
    m_editor->setPlainText(QString::fromUtf8(file.readAll()));
}

} // namespace wizard
