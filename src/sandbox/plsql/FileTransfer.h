// DBMS_FILE_TRANSFER for the sandbox: binary copies between directory objects of one database
// (COPY_FILE) and, over a database link, of two sandbox databases (PUT_FILE, GET_FILE). The
// source needs READ, the destination WRITE (on a remote database: for the link's user); sizes
// must be multiples of 512 bytes and a destination file must not exist yet.
#pragma once

#include "db/DbError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sandbox {

struct SessionContext;

class FileTransfer {
public:
    explicit FileTransfer(const SessionContext &ctx) : m_ctx(ctx) {}

    // The formal parameter names of COPY_FILE, GET_FILE and PUT_FILE, upper case.
    static QStringList formals(const QString &procedure);
    // A directory argument as Oracle reads it: upper-cased unless written in double quotes.
    static QString directoryName(const QString &argument);

    // The content of a source file; throws ORA-06564 for a directory that is missing or not
    // readable, ORA-19505 for a missing file or a size that is no multiple of 512 bytes.
    // The server's own path of a file in a directory object, as its messages show it.
    QString serverFilePath(const QString &directory, const QString &file) const;
    QByteArray readSource(const QString &directory, const QString &file) const;
    // Creates the destination file; throws ORA-06564 as above (WRITE), ORA-19504 when it exists.
    void writeDestination(const QString &directory, const QString &file, const QByteArray &bytes) const;

    // The stack lines of the package, appended to its errors.
    static db::DbError withFrames(const db::DbError &e);

private:
    QString folderOf(const QString &directory, const QString &privilege) const;
    QString osLines() const;

    const SessionContext &m_ctx;
};

} // namespace sandbox
