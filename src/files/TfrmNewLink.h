// The "Create New Database Link" dialog: type, name, remote user, password and connect string.
// OK checks the fields (bOKClick) and stays open on the first one missing or unusable.
#pragma once

#include "files/ObjectDdl.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace files {

class TfrmNewLink : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewLink(QWidget *parent = nullptr);

    QComboBox *cbLinkType() const { return m_type; }
    QLineEdit *eName() const { return m_name; }
    QComboBox *cbConnectTo() const { return m_connectTo; }
    QLineEdit *ePwd() const { return m_password; }
    QLineEdit *eConnStr() const { return m_connStr; }
    QPushButton *bOK() const { return m_ok; }
    QPushButton *bCancel() const { return m_cancel; }

    // The fields as typed; public exactly when the type reads "PUBLIC".
    DbLinkFields link() const;

    // OK: the first failing check shows its message and keeps the dialog open; otherwise the
    // dialog closes with OK. Empty fields are checked first (name, remote user, password, connect
    // string), then whether the statement can carry the name, user and password.
    void bOKClick();

private:
    QComboBox *m_type = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_connectTo = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_connStr = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace files
