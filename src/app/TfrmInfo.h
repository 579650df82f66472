// The privileges information window: a child window showing which grants an Oracle account needs,
// with "Display At Startup?" bound to the showHint setting.
#pragma once

#include "ui/TfrmRootForm.h"

class QCheckBox;
class QPushButton;
class QTextBrowser;

namespace app {

class TfrmInfo : public ui::TfrmRootForm {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget *parent = nullptr);

    void setInitialFocus();
    QCheckBox *cbStartup() const { return m_cbStartup; }
    QPushButton *bClose() const { return m_bClose; }
    QPushButton *bPrint() const { return m_bPrint; }
    QTextBrowser *document() const { return m_text; }

    // The embedded document.
    static QString documentHtml();

    void cbStartupClick();
    void bCloseClick();
    void bPrintClick();

private:
    QTextBrowser *m_text = nullptr;
    QCheckBox *m_cbStartup = nullptr;
    QPushButton *m_bClose = nullptr;
    QPushButton *m_bPrint = nullptr;
};

} // namespace app
