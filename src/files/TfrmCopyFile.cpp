// Copying a server file to another directory object, here or in another database.
#include "files/TfrmCopyFile.h"

#include "connect/Probes.h"
#include "db/DbError.h"
#include "db/PlSqlBlock.h"
#include "db/Query.h"
#include "db/Script.h"
#include "files/FileTransfer.h"
#include "files/ObjectDdl.h"
#include "files/TfrmNewLink.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/Shell.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace files {

namespace copyfile {

const QStringList &putFileBlock()
{
    static const QStringList lines = {
        QStringLiteral("begin"),
        QStringLiteral("  dbms_file_transfer.put_file(source_directory_object => :sDir, source_file_name=> :sFile, "
                       "destination_directory_object=> :dDir, destination_file_name=> :dFile, destination_database=> "
                       ":dDB );"),
        QStringLiteral("end;")};
    return lines;
}

const QStringList &copyFileBlock()
{
    static const QStringList lines = {
        QStringLiteral("begin"),
        QStringLiteral("  dbms_file_transfer.copy_file(source_directory_object => :sDir, source_file_name=> :sFile, "
                       "destination_directory_object=> :dDir, destination_file_name=> :dFile );"),
        QStringLiteral("end;")};
    return lines;
}

} // namespace copyfile

TfrmCopyFile::TfrmCopyFile(const db::SessionPtr &session, const QString &directory, const QString &fileName,
                           Variant variant, QWidget *parent)
    : QDialog(parent), m_session(session), m_directory(directory), m_fileName(fileName), m_variant(variant)
{
    setObjectName(QStringLiteral("frmCopyFile"));
    setWindowTitle(QStringLiteral("Copy File To Remote Database"));
    auto *group = new QGroupBox(QStringLiteral("Copy Properties"), this);
    m_linkLabel = new QLabel(QStringLiteral("Destination Database Link"), group);
    m_link = new QComboBox(group);
    m_link->setObjectName(QStringLiteral("cbLink"));
    m_create = new QPushButton(QStringLiteral("Create"), group);
    m_create->setObjectName(QStringLiteral("bCreate"));
    m_create->setAutoDefault(false);
    m_create->setEnabled(false);
    m_dirLabel = new QLabel(QStringLiteral("Destination Directory"), group);
    m_copyDirLabel = new QLabel(QStringLiteral("Destination Directory"), group);
    m_copyDirLabel->setObjectName(QStringLiteral("lCopyDir"));
    m_destDir = new QComboBox(group);
    m_destDir->setObjectName(QStringLiteral("cbDestDir"));
    m_file = new QLineEdit(fileName, group);
    m_file->setObjectName(QStringLiteral("eFile"));
    m_linkLabel->setBuddy(m_link);
    m_dirLabel->setBuddy(m_destDir);
    m_copyDirLabel->setBuddy(m_destDir);

    auto *grid = new QGridLayout(group);
    grid->addWidget(m_linkLabel, 0, 0);
    grid->addWidget(m_link, 0, 1);
    grid->addWidget(m_create, 0, 2);
    grid->addWidget(m_dirLabel, 1, 0);
    grid->addWidget(m_copyDirLabel, 1, 0);
    grid->addWidget(m_destDir, 1, 1, 1, 2);
    auto *fileLabel = new QLabel(QStringLiteral("Destination File Name"), group);
    fileLabel->setBuddy(m_file);
    grid->addWidget(fileLabel, 2, 0);
    grid->addWidget(m_file, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    m_copy = new QPushButton(QStringLiteral("&Copy"), this);
    m_copy->setObjectName(QStringLiteral("bCopy"));
    m_copy->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_copy);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    const bool local = variant == Variant::Local;
    m_linkLabel->setVisible(!local);
    m_link->setVisible(!local);
    m_create->setVisible(!local);
    m_dirLabel->setVisible(!local);
    m_copyDirLabel->setVisible(local);
    setMinimumWidth(460);
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));

    connect(m_link, &QComboBox::activated, this, [this] { ui::runCommand([this] { cbLinkChange(); }); });
    connect(m_create, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bCreateClick(); }); });
    connect(m_copy, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bCopyClick(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCopyFile::fillLinks()
{
    m_link->clear();
    try {
        db::Query q(m_session, copyfile::linksSql);
        q.open();
        while (!q.eof()) {
            m_link->addItem(q.asString(QStringLiteral("db_link")));
            q.next();
        }
    } catch (const db::DbError &) {
        // The list stays as far as it was filled.
    }
    m_link->setCurrentIndex(-1);
}

void TfrmCopyFile::prepare()
{
    if (m_variant == Variant::Remote) {
        fillLinks();
        m_create->setEnabled(conn::HasSessionPrivilege(m_session, QStringLiteral("CREATE DATABASE LINK"))
                             || conn::HasSessionPrivilege(m_session, QStringLiteral("CREATE PUBLIC DATABASE LINK")));
        return;
    }
    m_destDir->clear();
    try {
        db::Query q(m_session, copyfile::directoriesSql);
        q.open();
        while (!q.eof()) {
            const QString name = q.asString(QStringLiteral("directory_name"));
            if (name != m_directory)
                m_destDir->addItem(name);
            q.next();
        }
    } catch (const db::DbError &) {
        // The list stays as far as it was filled.
    }
    m_destDir->setCurrentIndex(-1);
    if (m_destDir->count() == 0)
        ui::interaction().message(ui::MessageIcon::Information, copyfile::noDirectoryMessage);
}

void TfrmCopyFile::cbLinkChange()
{
    const QString link = m_link->currentText();
    if (link.isEmpty())
        return;
    m_destDir->clear();
    ui::BusyCursor busy;
    // The link is one of the list's names, as the dictionary gave it.
    db::Query q(m_session, copyfile::directoriesSql + QLatin1Char('@') + link);
    q.open();
    while (!q.eof()) {
        m_destDir->addItem(q.asString(QStringLiteral("directory_name")));
        q.next();
    }
    m_destDir->setCurrentIndex(-1);
}

void TfrmCopyFile::bCreateClick()
{
    TfrmNewLink dialog(this);
    if (ui::interaction().exec(dialog) != QDialog::Accepted)
        return;
    const DbLinkFields link = dialog.link();
    {
        ui::BusyCursor busy;
        db::Script(m_session, createDbLinkScript(link)).execute();
    }
    fillLinks();
    m_link->setCurrentIndex(m_link->findText(link.name.toUpper(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

bool TfrmCopyFile::bCopyClick()
{
    const bool remote = m_variant == Variant::Remote;
    QString missing;
    if (remote && m_link->currentText().isEmpty())
        missing = copyfile::noLinkMessage;
    else if (m_destDir->currentText().isEmpty())
        missing = copyfile::noDirMessage;
    else if (m_file->text().isEmpty())
        missing = copyfile::noFileMessage;
    else
        missing = serverFileNameProblem(m_file->text()); // a name only, never a path
    if (!missing.isEmpty()) {
        ui::interaction().message(ui::MessageIcon::Warning, missing);
        return false;
    }
    db::PlSqlBlock block(m_session, (remote ? copyfile::putFileBlock() : copyfile::copyFileBlock()).join('\n'));
    block.param(QStringLiteral("sDir")).setString(m_directory.toUpper());
    block.param(QStringLiteral("sFile")).setString(m_fileName);
    block.param(QStringLiteral("dDir")).setString(m_destDir->currentText().toUpper());
    block.param(QStringLiteral("dFile")).setString(m_file->text());
    if (remote)
        block.param(QStringLiteral("dDB")).setString(m_link->currentText().toUpper());
    {
        ui::BusyCursor busy;
        block.execute();
    }
    ui::interaction().message(ui::MessageIcon::Information, copyfile::copiedMessage);
    if (m_shell)
        m_shell->requestRefresh(true);
    accept();
    return true;
}

} // namespace files
