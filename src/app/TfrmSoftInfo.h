// The program information window: version, build, Oracle client location and contacts, with save,
// copy and print.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QToolButton;

namespace app {

class TfrmSoftInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSoftInfo(QWidget *parent = nullptr);

    // The lines the window shows.
    static QStringList informationLines();

    QPlainTextEdit *text() const { return m_text; }
    void bSaveClick();
    void bCopyClick();
    void bPrintClick();

private:
    QPlainTextEdit *m_text = nullptr;
};

} // namespace app
