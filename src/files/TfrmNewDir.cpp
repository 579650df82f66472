// The directory dialog's controls.
#include "files/TfrmNewDir.h"

#include "files/ObjectDdl.h"
#include "ui/DialogParts.h"
#include "ui/Interaction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace files {

TfrmNewDir::TfrmNewDir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewDir"));
    setWindowTitle(QStringLiteral("Create New Directory"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *group = new QGroupBox(QStringLiteral("New Directory Properties"), this);
    group->setObjectName(QStringLiteral("gbProperties"));
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("eName"));
    m_path = new QLineEdit(group);
    m_path->setObjectName(QStringLiteral("ePath"));
    auto *grid = new QGridLayout(group);
    auto label = [group](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, group);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Directory Name"), m_name), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(label(QStringLiteral("Directory Path"), m_path), 1, 0);
    grid->addWidget(m_path, 1, 1);

    const ui::OkCancel buttons =
        ui::addOkCancel(this, group, QStringLiteral("&OK"), QStringLiteral("bOK"), QStringLiteral("bCancel"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    setFixedSize(qMax(360, sizeHint().width()), sizeHint().height());
    connect(m_ok, &QPushButton::clicked, this, &TfrmNewDir::bOKClick);
    ui::centerOnScreen(this);
}

void TfrmNewDir::bOKClick()
{
    const QString problem = directoryNameProblem(m_name->text());
    if (!problem.isEmpty()) {
        ui::interaction().message(ui::MessageIcon::Warning, problem);
        m_name->setFocus();
        return;
    }
    accept();
}

} // namespace files
