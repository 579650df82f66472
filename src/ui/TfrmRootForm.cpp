// Window-list bookkeeping shared by all child windows.
#include "ui/TfrmRootForm.h"

#include "ui/Check.h"
#include "ui/Shell.h"

#include <QCloseEvent>

namespace ui {

TfrmRootForm::TfrmRootForm(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

TfrmRootForm::~TfrmRootForm()
{
    if (m_registered && shell())
        shell()->removeWindowEntry(this);
}

void TfrmRootForm::registerInWindowList()
{
    TS_CHECK(shell(), return );
    if (m_registered)
        return;
    shell()->addWindowEntry(this);
    m_registered = true;
}

void TfrmRootForm::closeEvent(QCloseEvent *e)
{
    if (m_registered && shell())
        shell()->removeWindowEntry(this);
    m_registered = false;
    QWidget::closeEvent(e);
}

} // namespace ui
