// The "Create New Directory" dialog: the directory object's name and server path, OK and Cancel.
// OK refuses a name that cannot go into the statement and keeps the dialog open with the input.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace files {

class TfrmNewDir : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewDir(QWidget *parent = nullptr);

    QLineEdit *eName() const { return m_name; }
    QLineEdit *ePath() const { return m_path; }
    QPushButton *bOK() const { return m_ok; }
    QPushButton *bCancel() const { return m_cancel; }

    // OK: closes with OK when the name is a valid identifier; otherwise says why and stays open.
    void bOKClick();

private:
    QLineEdit *m_name = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace files
