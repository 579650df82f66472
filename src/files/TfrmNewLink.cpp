// The database link dialog's controls and field check.
#include "files/TfrmNewLink.h"

#include "ui/DialogParts.h"
#include "ui/Interaction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace files {

TfrmNewLink::TfrmNewLink(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewLink"));
    setWindowTitle(QStringLiteral("Create New Database Link"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *group = new QGroupBox(QStringLiteral("Database Link Properties"), this);
    group->setObjectName(QStringLiteral("gbProperties"));
    m_type = new QComboBox(group);
    m_type->setObjectName(QStringLiteral("cbLinkType"));
    m_type->addItems({QStringLiteral("PUBLIC"), QStringLiteral("PRIVATE")});
    m_type->setCurrentIndex(0);
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("eName"));
    m_connectTo = new QComboBox(group);
    m_connectTo->setObjectName(QStringLiteral("cbConnectTo"));
    m_connectTo->setEditable(true);
    m_connectTo->setInsertPolicy(QComboBox::NoInsert);
    m_connectTo->addItem(QStringLiteral("CURRENT_USER"));
    m_connectTo->setCurrentIndex(-1);
    m_connectTo->setEditText(QString());
    m_password = new QLineEdit(group);
    m_password->setObjectName(QStringLiteral("ePwd"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // '*'
    m_connStr = new QLineEdit(group);
    m_connStr->setObjectName(QStringLiteral("eConnStr"));

    auto *grid = new QGridLayout(group);
    int row = 0;
    auto addRow = [group, grid, &row](const QString &text, QWidget *field) {
        auto *l = new QLabel(text, group);
        l->setBuddy(field);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    addRow(QStringLiteral("Type"), m_type);
    addRow(QStringLiteral("Name"), m_name);
    addRow(QStringLiteral("Connect To"), m_connectTo);
    addRow(QStringLiteral("Identified By"), m_password);
    addRow(QStringLiteral("Connect String"), m_connStr);

    const ui::OkCancel buttons =
        ui::addOkCancel(this, group, QStringLiteral("&OK"), QStringLiteral("bOK"), QStringLiteral("bCancel"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    setFixedSize(qMax(360, sizeHint().width()), sizeHint().height());
    connect(m_ok, &QPushButton::clicked, this, &TfrmNewLink::bOKClick);
    ui::centerOnScreen(this);
}

DbLinkFields TfrmNewLink::link() const
{
    DbLinkFields fields;
    fields.isPublic = m_type->currentText() == QLatin1String("PUBLIC");
    fields.name = m_name->text();
    fields.connectTo = m_connectTo->currentText();
    fields.password = m_password->text();
    fields.connectString = m_connStr->text();
    return fields;
}

void TfrmNewLink::bOKClick()
{
    const DbLinkFields fields = link();
    QString problem;
    if (fields.name.isEmpty())
        problem = QStringLiteral("Database link name is not specified.");
    else if (fields.connectTo.isEmpty())
        problem = QStringLiteral("Remote user name is not specified.");
    else if (fields.password.isEmpty())
        problem = QStringLiteral("Remote user password is not specified.");
    else if (fields.connectString.isEmpty())
        problem = QStringLiteral("Connect string is not specified.");
    else
        problem = dbLinkProblem(fields);
    if (!problem.isEmpty()) {
        ui::interaction().message(ui::MessageIcon::Warning, problem);
        return;
    }
    accept();
}

} // namespace files
