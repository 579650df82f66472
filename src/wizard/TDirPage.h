// The controls of the wizards' "Directory & Files Specification" page: the default directory with its
// server path, the dump files with their size, the log file and the network link, and the buttons
// that create a directory object or a database link without leaving the wizard. The page reads and
// writes a FileChoices value; the lists come from the wizard's session.
#pragma once

#include "db/Session.h"
#include "wizard/FileSpec.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wizard {

// A directory object as the catalogue lists it.
struct TDirectory {
    QString owner;
    QString name;
    QString path;
    bool operator==(const TDirectory &) const = default;
};

// The exact catalogue texts and messages of the page.
namespace dirpage {
inline const QString directoriesSql = QStringLiteral("select * from all_directories");
inline const QString linksSql = QStringLiteral("select * from all_db_links");
inline const QString noDirectoryMessage =
    QStringLiteral("There is no directory object you have access to. Please, ensure you have granted READ and WRITE "
                   "privileges on appropriate directories you want to perform Oracle Data Pump export to.");
inline const QString noDirectoryMessageImport =
    QStringLiteral("There is no directory object you have access to. Please, ensure you have granted READ and WRITE "
                   "privileges on appropriate directories you want to perform Oracle Data Pump import from.");
inline const QString directoryCreated = QStringLiteral("Directory has been created.");
inline const QString linkCreated = QStringLiteral("Database link has been created.");
} // namespace dirpage

// The export page names its dump files in a text field with a size limit; the import page has an
// import source (dump files or a network link), a drop-down of the chosen directory's files and a SQL
// file, and its link field is enabled by the import source.
enum class DirPageKind { Export, Import };

class TDirPage : public QWidget {
    Q_OBJECT
public:
    // `linkCaption` labels the network link ("Network Export Link" in the export wizard).
    explicit TDirPage(const QString &linkCaption, DirPageKind kind = DirPageKind::Export, QWidget *parent = nullptr);

    DirPageKind kind() const { return m_kind; }

    void setSession(const db::SessionPtr &session) { m_session = session; }

    // The page's settings as the controls hold them, and the reverse.
    FileChoices choices() const;
    void setChoices(const FileChoices &files);

    // Page entry, in this order: the directory list, Create (directory) by CREATE ANY DIRECTORY, the
    // link list, Create (link) by CREATE DATABASE LINK or CREATE PUBLIC DATABASE LINK, and on 10.1
    // no sequential device. Privilege questions may throw; the list reloads swallow their errors.
    void enter(const QString &versionPrefix);

    // Lists the directory objects anew; the typed directory stays when it still names one of them
    // (compared in capitals). An empty list is reported to the user.
    void ReloadDirectoryList();
    // Lists the database links anew; the typed link stays.
    void ReloadLinkList();
    // The path of the chosen directory, or nothing. On the import page a directory picked from the
    // list also fills the dump-file list with its files (the dump-file text is replaced); a typed
    // directory only empties that list, the text staying.
    void cbDirListChange();
    void directoryPicked(int index);
    void cbLogFileClick();
    // Create buttons: the dialog of the files module, the statement on the wizard's session, the
    // message, the list reloaded and the new entry chosen. Statement errors propagate.
    void bCreateDirClick();
    void bCreateLinkClick();

    // The directory objects behind the list's entries, in list order.
    const QList<TDirectory> &directories() const { return m_directories; }

    QComboBox *cbDirList() const { return m_dirList; }
    QPushButton *bCreateDir() const { return m_createDir; }
    QLabel *stDirPath() const { return m_dirPath; }
    QComboBox *cbFileType() const { return m_fileType; }
    QLineEdit *eExpFile() const { return m_files; }
    QLineEdit *seFileSize() const { return m_size; }
    QComboBox *cbFileSize() const { return m_unit; }
    QCheckBox *cbLogFile() const { return m_writeLog; }
    QLineEdit *eLogFile() const { return m_logFile; }
    QComboBox *cbNetworkLink() const { return m_link; }
    // Import page only (null on the export page).
    QComboBox *cbSourceType() const { return m_sourceType; }
    QComboBox *cbImpFile() const { return m_impFile; }
    QLineEdit *eSQLFile() const { return m_sqlFile; }
    QPushButton *bCreateLink() const { return m_createLink; }

private:
    void showPathOf(int index);

    DirPageKind m_kind;
    db::SessionPtr m_session;
    QList<TDirectory> m_directories;
    QComboBox *m_dirList = nullptr;
    QPushButton *m_createDir = nullptr;
    QLabel *m_dirPath = nullptr;
    QComboBox *m_fileType = nullptr;
    QLineEdit *m_files = nullptr;
    QLineEdit *m_size = nullptr;
    QComboBox *m_unit = nullptr;
    QCheckBox *m_writeLog = nullptr;
    QLineEdit *m_logFile = nullptr;
    QComboBox *m_link = nullptr;
    QPushButton *m_createLink = nullptr;
    QComboBox *m_sourceType = nullptr;
    QComboBox *m_impFile = nullptr;
    QLineEdit *m_sqlFile = nullptr;
};

} // namespace wizard
