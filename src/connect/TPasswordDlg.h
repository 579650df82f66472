// The connect dialog: user name, password and database, the profile drop-down and its delete
// button, "Save Password?". OK saves the profiles before the dialog closes.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace conn {

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget *parent = nullptr);

    QLineEdit *edUsername() const { return m_user; }
    QLineEdit *edPassword() const { return m_password; }
    QLineEdit *edDatabase() const { return m_database; }
    QCheckBox *cbSavePwd() const { return m_savePwd; }
    QToolButton *bProfiles() const { return m_profiles; }
    QToolButton *bDelete() const { return m_delete; }
    QPushButton *OKBtn() const { return m_ok; }
    QPushButton *CancelBtn() const { return m_cancel; }
    QMenu *popConn() const { return m_popConn; }

    // Run by OK before the dialog closes (the profile file is saved there); not run, and the dialog
    // not closed, while the user name is empty.
    std::function<void()> onOk;
    // Run by the delete button.
    std::function<void()> onDelete;

    void OKBtnClick();

private:
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_database = nullptr;
    QCheckBox *m_savePwd = nullptr;
    QToolButton *m_profiles = nullptr;
    QToolButton *m_delete = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QMenu *m_popConn = nullptr;
};

} // namespace conn
