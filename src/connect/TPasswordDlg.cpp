// The connect dialog's controls.
#include "connect/TPasswordDlg.h"

#include "ui/CommandRunner.h"
#include "ui/DialogParts.h"
#include "ui/ImageList.h"
#include "ui/Interaction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace conn {

TPasswordDlg::TPasswordDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Connect Dialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *group = new QGroupBox(QStringLiteral("Connection Properties"), this);
    auto withHint = [](QWidget *w, const QString &name, const QString &hint) {
        w->setObjectName(name);
        w->setToolTip(hint);
        w->setStatusTip(hint);
    };
    m_user = new QLineEdit(group);
    withHint(m_user, QStringLiteral("edUsername"), QStringLiteral("Database user name"));
    m_password = new QLineEdit(group);
    withHint(m_password, QStringLiteral("edPassword"), QStringLiteral("User password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_database = new QLineEdit(group);
    withHint(m_database, QStringLiteral("edDatabase"), QStringLiteral("Database alias or thin connection string"));
    m_savePwd = new QCheckBox(QStringLiteral("Save Password?"), group);
    withHint(m_savePwd, QStringLiteral("cbSavePwd"), QStringLiteral("Store password for the given user?"));
    m_savePwd->setChecked(true);

    m_popConn = new QMenu(this);
    m_popConn->setObjectName(QStringLiteral("popConn"));
    m_profiles = new QToolButton(group);
    withHint(m_profiles, QStringLiteral("bProfiles"), QStringLiteral("Click to select connection profile"));
    m_profiles->setIcon(ui::ImageList::icon(39));
    m_profiles->setMenu(m_popConn);
    m_profiles->setPopupMode(QToolButton::InstantPopup);
    m_delete = new QToolButton(group);
    m_delete->setObjectName(QStringLiteral("bDelete"));
    m_delete->setAutoRaise(true);
    m_delete->setIcon(ui::ImageList::named(u"delete"));

    auto label = [group](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, group);
        l->setBuddy(buddy);
        return l;
    };
    auto *grid = new QGridLayout(group);
    grid->addWidget(label(QStringLiteral("&User name :"), m_user), 0, 0);
    grid->addWidget(m_user, 0, 1);
    grid->addWidget(m_profiles, 0, 2);
    grid->addWidget(label(QStringLiteral("&Password :"), m_password), 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(label(QStringLiteral("&Database :"), m_database), 2, 0);
    grid->addWidget(m_database, 2, 1);
    grid->addWidget(m_savePwd, 3, 1);
    grid->addWidget(m_delete, 3, 2);

    const ui::OkCancel buttons =
        ui::addOkCancel(this, group, QStringLiteral("O&K"), QStringLiteral("OKBtn"), QStringLiteral("CancelBtn"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    resize(301, 170);

    connect(m_ok, &QPushButton::clicked, this, [this] { ui::runCommand([this] { OKBtnClick(); }); });
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (onDelete)
            ui::runCommand(onDelete);
    });

    ui::centerOnScreen(this);
}

// Without a user name nothing is tried or saved: the user is asked for one and the dialog stays
// open with what was typed. Saving the profiles may fail (a read-only data folder, say); the
// failure is shown and the dialog still ends with OK, so the connection is attempted.
void TPasswordDlg::OKBtnClick()
{
    if (m_user->text().trimmed().isEmpty()) {
        ui::interaction().message(ui::MessageIcon::Warning, QStringLiteral("Please enter a user name."));
        m_user->setFocus();
        return;
    }
    if (onOk)
        ui::runCommand(onOk);
    accept();
}

} // namespace conn
