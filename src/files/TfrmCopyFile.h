// The "Copy File To Remote Database" dialog: a server file copied without passing through the
// client, to a directory object of another database over a link (DBMS_FILE_TRANSFER.PUT_FILE) or
// to another directory object of the same database (COPY_FILE).
#pragma once

#include "db/Session.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class Shell;
}

namespace files {

// The exact texts of the dialog's statements and messages.
namespace copyfile {
inline const QString linksSql = QStringLiteral("select * from all_db_links");
inline const QString directoriesSql = QStringLiteral("select * from all_directories");
inline const QString noDirectoryMessage =
    QStringLiteral("There is no directory object you have access to. Please, ensure you have granted READ and WRITE "
                   "privileges on appropriate directories you want to perform Oracle Data Pump export to.");
inline const QString noLinkMessage = QStringLiteral("Destination Database Link is not specified.");
inline const QString noDirMessage = QStringLiteral("Destination Directory is not specified.");
inline const QString noFileMessage = QStringLiteral("Destination File Name is not specified.");
inline const QString copiedMessage = QStringLiteral("The file has been successfully copied.");
// The blocks, one item a line.
const QStringList &putFileBlock();
const QStringList &copyFileBlock();
} // namespace copyfile

class TfrmCopyFile : public QDialog {
    Q_OBJECT
public:
    enum class Variant { Remote, Local };

    // The dialog for one server file; the lists are filled by prepare().
    TfrmCopyFile(const db::SessionPtr &session, const QString &directory, const QString &fileName, Variant variant,
                 QWidget *parent = nullptr);

    // What the command does before showing the dialog: the remote variant lists the links and
    // enables Create by the link privileges; the local variant lists the other directories (and
    // says so when there is none).
    void prepare();

    // A link chosen: the destination directories of that database. Errors propagate.
    void cbLinkChange();
    // Create (a link): the link dialog, the statement, the list again with the new link chosen.
    // Statement errors propagate.
    void bCreateClick();
    // Copy: the checks, then the block. True when the file was copied (the dialog then closes).
    // Block errors propagate; the dialog stays open.
    bool bCopyClick();

    // Receives the tree refresh after a copy; may be null.
    void setShell(ui::Shell *shell) { m_shell = shell; }

    Variant variant() const { return m_variant; }
    QComboBox *cbLink() const { return m_link; }
    QComboBox *cbDestDir() const { return m_destDir; }
    QLineEdit *eFile() const { return m_file; }
    QPushButton *bCreate() const { return m_create; }
    QPushButton *bCopy() const { return m_copy; }
    QLabel *lCopyDir() const { return m_copyDirLabel; }

private:
    void fillLinks();

    db::SessionPtr m_session;
    QString m_directory;
    QString m_fileName;
    Variant m_variant;
    ui::Shell *m_shell = nullptr;
    QLabel *m_linkLabel = nullptr;
    QComboBox *m_link = nullptr;
    QPushButton *m_create = nullptr;
    QLabel *m_dirLabel = nullptr;
    QLabel *m_copyDirLabel = nullptr;
    QComboBox *m_destDir = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_copy = nullptr;
};

} // namespace files
