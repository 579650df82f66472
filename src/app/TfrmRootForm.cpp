// Window-list bookkeeping shared by all child windows.
#include "app/TfrmRootForm.h"

#include "app/Check.h"
#include "app/TfrmMain.h"

#include <QCloseEvent>

namespace app {

TfrmRootForm::TfrmRootForm(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

TfrmRootForm::~TfrmRootForm()
{
    if (m_registered && frmMain())
        frmMain()->removeWindowEntry(this);
}

void TfrmRootForm::registerInWindowList()
{
    TS_CHECK(frmMain(), return);
    if (m_registered)
        return;
    frmMain()->addWindowEntry(this);
    m_registered = true;
}

void TfrmRootForm::closeEvent(QCloseEvent *e)
{
    if (m_registered && frmMain())
        frmMain()->removeWindowEntry(this);
    m_registered = false;
    QWidget::closeEvent(e);
}

} // namespace app
