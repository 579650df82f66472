// The "Create New Directory" dialog: the directory object's name and server path, OK and Cancel.
// It checks nothing; the command decides what may be sent.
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

private:
    QLineEdit *m_name = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace files
