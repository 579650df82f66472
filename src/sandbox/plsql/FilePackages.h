// The file packages of the sandbox's PL/SQL: UTL_FILE (open, line and raw reads and writes, seek,
// position, close) and DBMS_LOB on BFILEs and BLOBs (existence, length, open, read, close, substr).
// Files live in the real folders behind directory objects; READ and WRITE on the directory are
// checked as Oracle does. Open files and opened BFILEs belong to the session, so one object lives
// as long as the session. Errors carry Oracle's codes and the package's ORA-06512 frames.
#pragma once

#include "sandbox/plsql/PlsqlValue.h"

#include <QFile>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace sandbox {

struct SessionContext;

class FilePackages {
public:
    explicit FilePackages(const SessionContext &ctx);
    ~FilePackages();

    // True for the routines provided here ("UTL_FILE.FOPEN", "DBMS_LOB.READ", ...).
    static bool provides(const QString &routine);
    // True for the routines that are functions (FOPEN, GETLENGTH, ...), false for procedures.
    static bool isFunction(const QString &routine);
    // The formal parameter names of a routine, upper case, in order.
    static QStringList formals(const QString &routine);

    // Calls a routine with its arguments in formal order (missing trailing ones NULL). Arguments of
    // OUT and IN OUT parameters are updated in place and flagged in changed. Returns the function
    // result (NULL for procedures).
    plsql::Value call(const QString &routine, std::vector<plsql::Value> &args, std::vector<bool> &changed);
    // The catalogue changed (a grant, a directory created or dropped): the folders of directory
    // objects and the privileges on them are looked up again.
    void forgetFolders() { m_folders.clear(); }

private:
    struct OpenFile {
        std::unique_ptr<QFile> file;
        QString mode;
        int maxLineSize = 1024;
    };

    // Makes the error to throw; errors are only made when thrown, as a transfer calls these paths
    // in every round.
    using ErrorMaker = std::function<db::DbError()>;
    // The real folder of a directory object; throws the error made by `missing` when it does not
    // exist, by `denied` when the privilege is missing.
    QString folderOf(const QString &directory, const QString &privilege, const ErrorMaker &missing,
                     const ErrorMaker &denied) const;
    OpenFile &handle(const plsql::Value &file);
    QString bfilePath(const plsql::Value &locator, const QString &operation) const;
    // The file of an opened BFILE ("DIRECTORY/file"), or null when it is not open.
    QFile *openBfile(const QString &key) const;

    plsql::Value utlFile(const QString &name, std::vector<plsql::Value> &args, std::vector<bool> &changed);
    plsql::Value dbmsLob(const QString &name, std::vector<plsql::Value> &args, std::vector<bool> &changed);

    const SessionContext &m_ctx;
    // folderOf's answers while the catalogue stays as it is, by directory and privilege: the host
    // folder, or which error it gave.
    struct Folder {
        enum class State { Found, Missing, Denied } state = State::Found;
        QString path;
    };
    mutable std::map<std::pair<QString, QString>, Folder> m_folders;
    std::map<int, OpenFile> m_files;
    int m_nextHandle = 1;
    // The opened BFILEs: "DIRECTORY/file" and its file held open, once per FILEOPEN
    // (SESSION_MAX_OPEN_FILES is 10).
    struct OpenBfile {
        QString key;
        std::unique_ptr<QFile> file;
    };
    std::vector<OpenBfile> m_openBfiles;
};

} // namespace sandbox
