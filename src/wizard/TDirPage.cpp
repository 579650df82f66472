// The directory, files and link page of the job wizards.
#include "wizard/TDirPage.h"

#include "connect/Probes.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "files/ObjectDdl.h"
#include "files/TfrmNewDir.h"
#include "files/TfrmNewLink.h"
#include "navigator/DirListHelper.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "wizard/WizardControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace wizard {

// An import page builds the source type, dump file and SQL file fields. Any other page builds the
// file name, size and unit fields instead. choices and setChoices branch on m_kind so they touch
// only the fields this kind created.
TDirPage::TDirPage(const QString &linkCaption, DirPageKind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    const bool import = kind == DirPageKind::Import;
    setObjectName(QStringLiteral("dirPage"));
    // The default FileChoices value supplies the starting file type, size unit and log checkbox
    // state.
    const FileChoices defaults;
    m_dirList = editableCombo(QStringLiteral("cbDirList"), this);
    m_createDir = new QPushButton(QStringLiteral("Create"), this);
    m_createDir->setObjectName(QStringLiteral("bCreateDir"));
    m_createDir->setEnabled(false);
    m_createDir->setAutoDefault(false);
    m_dirPath = new QLabel(this);
    m_dirPath->setObjectName(QStringLiteral("stDirPath"));
    m_dirPath->setFrameShape(QFrame::StyledPanel);
    m_dirPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_dirPath->setTextFormat(Qt::PlainText);
    m_fileType = fixedCombo(QStringLiteral("cbFileType"), fileTypes(), this);
    m_fileType->setCurrentText(defaults.fileType);
    if (import) {
        m_sourceType = fixedCombo(QStringLiteral("cbSourceType"),
                                  {QStringLiteral("Dump Files Set"), QStringLiteral("Network Import")}, this);
        m_impFile = editableCombo(QStringLiteral("cbImpFile"), this);
        m_sqlFile = new QLineEdit(this);
        m_sqlFile->setObjectName(QStringLiteral("eSQLFile"));
    } else {
        m_files = new QLineEdit(this);
        m_files->setObjectName(QStringLiteral("eExpFile"));
        m_size = new QLineEdit(QStringLiteral("0"), this);
        m_size->setObjectName(QStringLiteral("seFileSize"));
        // 0 to 99999999999999: fourteen digits at most.
        m_size->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,14}")), m_size));
        m_size->setAlignment(Qt::AlignRight);
        m_unit = fixedCombo(QStringLiteral("cbFileSize"), sizeUnits(), this);
        m_unit->setCurrentText(defaults.sizeUnit);
    }
    m_writeLog = new QCheckBox(QStringLiteral("Write Log File?"), this);
    m_writeLog->setObjectName(QStringLiteral("cbLogFile"));
    m_writeLog->setChecked(defaults.writeLog);
    m_logFile = new QLineEdit(this);
    m_logFile->setObjectName(QStringLiteral("eLogFile"));
    m_link = editableCombo(QStringLiteral("cbNetworkLink"), this);
    m_createLink = new QPushButton(QStringLiteral("Create"), this);
    m_createLink->setObjectName(QStringLiteral("bCreateLink"));
    m_createLink->setEnabled(false);
    m_createLink->setAutoDefault(false);
    if (import)
        m_link->setEnabled(false); // until the import source is a network link

    // The grid has four columns: labels, main field, second field and Create buttons. The running
    // row counter lets the import-only rows slot in without gaps, and the row after the last one
    // stretches to keep the fields at the top.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 6, 0, 0);
    // Each label is the buddy of its field, so the label's mnemonic moves focus to that field.
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    int row = 0;
    grid->addWidget(label(QStringLiteral("Default Directory"), m_dirList), row, 0);
    grid->addWidget(m_dirList, row, 1, 1, 2);
    grid->addWidget(m_createDir, row++, 3);
    grid->addWidget(label(QStringLiteral("Directory Path"), m_dirPath), row, 0);
    grid->addWidget(m_dirPath, row++, 1, 1, 3);
    if (import) {
        grid->addWidget(label(QStringLiteral("Import Source"), m_sourceType), row, 0);
        grid->addWidget(m_sourceType, row++, 1);
    }
    grid->addWidget(label(QStringLiteral("File Type"), m_fileType), row, 0);
    grid->addWidget(m_fileType, row++, 1);
    if (import) {
        grid->addWidget(label(QStringLiteral("Dump File Name(s)"), m_impFile), row, 0);
        grid->addWidget(m_impFile, row++, 1, 1, 3);
        grid->addWidget(label(QStringLiteral("SQL File"), m_sqlFile), row, 0);
        grid->addWidget(m_sqlFile, row++, 1, 1, 3);
    } else {
        grid->addWidget(label(QStringLiteral("File Name(s)"), m_files), row, 0);
        grid->addWidget(m_files, row++, 1, 1, 3);
        grid->addWidget(label(QStringLiteral("File Size"), m_size), row, 0);
        grid->addWidget(m_size, row, 1);
        grid->addWidget(m_unit, row++, 2, Qt::AlignLeft);
    }
    grid->addWidget(m_writeLog, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Log File"), m_logFile), row, 0);
    grid->addWidget(m_logFile, row++, 1, 1, 3);
    grid->addWidget(label(linkCaption, m_link), row, 0);
    grid->addWidget(m_link, row, 1, 1, 2);
    grid->addWidget(m_createLink, row++, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row, 1);

    // On an import page, only picking an entry runs directoryPicked, which lists the server files.
    // textEdited fires for user typing only, not for setEditText. On other pages, both picks and
    // every edit-text change, including changes made by code, update the path.
    if (import) {
        connect(m_dirList, &QComboBox::activated, this,
                [this](int index) { ui::runCommand([this, index] { directoryPicked(index); }); });
        connect(m_dirList->lineEdit(), &QLineEdit::textEdited, this, [this] { cbDirListChange(); });
    } else {
        connect(m_dirList, &QComboBox::activated, this, [this] { cbDirListChange(); });
        connect(m_dirList, &QComboBox::editTextChanged, this, [this] { cbDirListChange(); });
    }
    // The log file field follows the checkbox whether the user clicks it or code calls setChecked.
    connect(m_writeLog, &QCheckBox::clicked, this, [this] { cbLogFileClick(); });
    connect(m_writeLog, &QCheckBox::toggled, this, [this] { cbLogFileClick(); });
    connect(m_createDir, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bCreateDirClick(); }); });
    connect(m_createLink, &QPushButton::clicked, this, [this] { ui::runCommand([this] { bCreateLinkClick(); }); });
}

FileChoices TDirPage::choices() const
{
    FileChoices f;
    f.directory = m_dirList->currentText();
    f.fileType = m_fileType->currentText();
    if (m_kind == DirPageKind::Import) {
        f.fileNames = m_impFile->currentText();
    } else {
        f.fileNames = m_files->text();
        // Empty or unreadable size text converts to 0.
        f.size = m_size->text().toLongLong();
        f.sizeUnit = m_unit->currentText();
    }
    f.writeLog = m_writeLog->isChecked();
    f.logFile = m_logFile->text();
    f.networkLink = m_link->currentText();
    return f;
}

void TDirPage::setChoices(const FileChoices &files)
{
    m_dirList->setEditText(files.directory);
    m_fileType->setCurrentText(files.fileType);
    if (m_kind == DirPageKind::Import) {
        m_impFile->setEditText(files.fileNames);
    } else {
        m_files->setText(files.fileNames);
        // The size is shown within 0 to maxFileSize, so a stored -5 appears as "0".
        m_size->setText(QString::number(qBound<qint64>(0, files.size, maxFileSize)));
        m_unit->setCurrentText(files.sizeUnit);
    }
    m_writeLog->setChecked(files.writeLog);
    m_logFile->setText(files.logFile);
    m_link->setEditText(files.networkLink);
    cbLogFileClick();
}

// Both lists are read again on every entry. Each Create button is enabled only when the session
// holds a matching privilege.
void TDirPage::enter(const QString &versionPrefix)
{
    ReloadDirectoryList();
    m_createDir->setEnabled(conn::HasSessionPrivilege(m_session, QStringLiteral("CREATE ANY DIRECTORY")));
    ReloadLinkList();
    m_createLink->setEnabled(conn::HasSessionPrivilege(m_session, QStringLiteral("CREATE DATABASE LINK"))
                             || conn::HasSessionPrivilege(m_session, QStringLiteral("CREATE PUBLIC DATABASE LINK")));
    // The findText check makes a repeated entry on version prefix "10.1." harmless once the device
    // type is gone.
    if (versionPrefix == QLatin1String("10.1.")) {
        const int device = m_fileType->findText(sequentialDeviceType);
        if (device >= 0)
            m_fileType->removeItem(device);
    }
}

// The typed text is kept before the list is cleared. Signals are blocked so that clearing and
// filling do not run cbDirListChange against a half-filled list.
void TDirPage::ReloadDirectoryList()
{
    const QString typed = m_dirList->currentText();
    {
        const QSignalBlocker quiet(m_dirList);
        m_dirList->clear();
        m_dirList->setEditText(QString());
    }
    m_directories.clear();
    m_dirPath->clear();
    try {
        db::Query q(m_session, dirpage::directoriesSql);
        q.open();
        while (!q.eof()) {
            // m_directories grows in step with the combo's items. showPathOf and directoryPicked
            // rely on an item's index being its index in m_directories.
            const TDirectory dir{q.asString(QStringLiteral("owner")), q.asString(QStringLiteral("directory_name")),
                                 q.asString(QStringLiteral("directory_path"))};
            m_directories << dir;
            const QSignalBlocker quiet(m_dirList);
            m_dirList->addItem(dir.name);
            q.next();
        }
    } catch (const db::DbError &) {
        // The list stays as far as it was filled.
    }
    {
        // No entry is chosen; the typed text comes back when it still names a directory.
        const QSignalBlocker quiet(m_dirList);
        // The typed text returns only when its upper-case form is an exact entry. For example,
        // "dump_dir" comes back as typed when "DUMP_DIR" is listed. The path stays cleared because
        // signals are blocked here.
        m_dirList->setCurrentIndex(-1);
        m_dirList->setEditText(
            m_dirList->findText(typed.toUpper(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 ? typed : QString());
    }
    // An empty list, whether the query found nothing or failed at once, brings an information
    // message.
    if (m_dirList->count() == 0)
        ui::interaction().message(ui::MessageIcon::Information, m_kind == DirPageKind::Import
                                                                    ? dirpage::noDirectoryMessageImport
                                                                    : dirpage::noDirectoryMessage);
}

// Unlike the directory list, the typed link text always comes back, whether or not the list names
// it.
void TDirPage::ReloadLinkList()
{
    const QString typed = m_link->currentText();
    m_link->clear();
    m_dirPath->clear();
    try {
        db::Query q(m_session, dirpage::linksSql);
        q.open();
        while (!q.eof()) {
            m_link->addItem(q.asString(QStringLiteral("db_link")));
            q.next();
        }
    } catch (const db::DbError &) {
        // The list stays as far as it was filled.
    }
    m_link->setCurrentIndex(-1);
    m_link->setEditText(typed);
}

void TDirPage::cbDirListChange()
{
    if (m_kind == DirPageKind::Import) {
        // A typed directory is no entry of the list: no path, no files offered; the text stays.
        showPathOf(-1);
        const QString typed = m_impFile->currentText();
        m_impFile->clear();
        m_impFile->setEditText(typed);
        return;
    }
    // The match is exact and case-sensitive, so "DUMP_DIR" shows its path and "dump_dir" shows
    // none.
    showPathOf(m_dirList->findText(m_dirList->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TDirPage::directoryPicked(int index)
{
    showPathOf(index);
    if (m_kind != DirPageKind::Import)
        return;
    // The dump file list is emptied first, so an index outside m_directories leaves no files
    // offered.
    m_impFile->clear();
    m_impFile->setEditText(QString());
    if (index < 0 || index >= m_directories.size())
        return;
    ui::BusyCursor busy;
    // The offered dump files are the names that nav::ServerFileNames returns for the picked
    // directory's server path.
    const QStringList names = nav::ServerFileNames(m_session, m_directories.at(index).path);
    m_impFile->addItems(names);
    m_impFile->setCurrentIndex(-1);
    m_impFile->setEditText(QString());
}

void TDirPage::showPathOf(int index)
{
    m_dirPath->setText(index >= 0 && index < m_directories.size() ? m_directories.at(index).path : QString());
}

void TDirPage::cbLogFileClick()
{
    m_logFile->setEnabled(m_writeLog->isChecked());
}

// Script errors are not caught here, so a failed creation skips the message and the reload.
void TDirPage::bCreateDirClick()
{
    files::TfrmNewDir dialog(this);
    if (ui::interaction().exec(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.eName()->text();
    {
        ui::BusyCursor busy;
        db::Script(m_session, files::createDirectoryScript(name, dialog.ePath()->text())).execute();
    }
    ui::interaction().message(ui::MessageIcon::Information, dirpage::directoryCreated);
    ReloadDirectoryList();
    // The new name is looked up in upper case among the reloaded entries. Setting the index from
    // code does not emit activated, so directoryPicked is called directly to show the path and
    // files.
    const int index = m_dirList->findText(name.toUpper(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_dirList->setCurrentIndex(index);
        directoryPicked(index);
    }
}

void TDirPage::bCreateLinkClick()
{
    files::TfrmNewLink dialog(this);
    if (ui::interaction().exec(dialog) != QDialog::Accepted)
        return;
    const files::DbLinkFields link = dialog.link();
    {
        ui::BusyCursor busy;
        db::Script(m_session, files::createDbLinkScript(link)).execute();
    }
    ui::interaction().message(ui::MessageIcon::Information, dirpage::linkCreated);
    ReloadLinkList();
    // The new link is looked up in upper case among the reloaded entries and becomes the current
    // one when found.
    const int index = m_link->findText(link.name.toUpper(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_link->setCurrentIndex(index);
}

} // namespace wizard
