// The one gateway to the Oracle client library: it is found at run time in a written search order,
// each entry point is resolved on first use into one table, and every call's status goes through
// one checker that turns a failure into db::DbError with the server's ORA- text. Nothing else in the
// program calls the client library.
#pragma once

#include "db/DbError.h"
#include "db/oci/OciApi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace oci {

// The files tried when loading the client library, in order: the file named by TESSARO_OCI_LIB
// (or the library's names in the folder it names), the bare names for the system's library search
// (LD_LIBRARY_PATH, ldconfig), then the names in $ORACLE_HOME/lib. The names in each place:
// libclntsh.so, then libclntsh.so.21.1, .19.1, .18.1, .12.1 and .11.1. On Windows: oci.dll, then
// %ORACLE_HOME%\bin\oci.dll.
QStringList candidateLibraryPaths();

// What OciLibrary::load throws when no file of the client library could be loaded, so that a caller
// can tell that case from every other failure (it is a db::DbError like them).
class LibraryMissingError : public db::DbError {
public:
    using db::DbError::DbError;
};

class OciLibrary {
public:
    // Loads the client library unless loaded. Throws LibraryMissingError naming the library, every
    // file tried with the system's reason, and how to install Oracle Instant Client. A failed load
    // is not remembered: the next call searches again.
    static void load();
    static bool isLoaded();
    // The file that was loaded; empty when none is.
    static QString loadedPath();
    // Forgets the resolved entry points and unloads the library. Only for tests and shutdown, with
    // no handle of the library alive.
    static void unload();

    // Throws db::DbError for a status other than success: the error text of errhp (an error handle,
    // or the environment handle with htype HTYPE_ENV), with its ORA- code.
    static void check(sword status, Handle errhp, ub4 htype = HTYPE_ERROR);

    // A new UTF-8 (AL32UTF8) environment for threaded use.
    static Handle envCreate();
    static Handle handleAlloc(Handle env, ub4 type);
    static void handleFree(Handle handle, ub4 type) noexcept;
    static Handle descriptorAlloc(Handle env, ub4 type);
    static void descriptorFree(Handle descriptor, ub4 type) noexcept;
    static void attrSet(Handle target, ub4 targetType, void *value, ub4 size, ub4 attr, Handle err);
    static void attrGet(const void *target, ub4 targetType, void *value, ub4 *size, ub4 attr, Handle err);
    // A text attribute (for example a column name), copied out of the library's memory.
    static QString attrText(const void *target, ub4 targetType, ub4 attr, Handle err);

    static void serverAttach(Handle server, Handle err, const QByteArray &connectIdentifier);
    static void serverDetach(Handle server, Handle err);
    static void sessionBegin(Handle svc, Handle err, Handle session, ub4 mode);
    static void sessionEnd(Handle svc, Handle err, Handle session);
    // The server's release number (OCIServerRelease2 where the client has it, else OCIServerRelease).
    static ub4 serverRelease(Handle svc, Handle err);

    static Handle stmtPrepare(Handle svc, Handle err, const QByteArray &sql);
    static void stmtRelease(Handle stmt, Handle err) noexcept;
    static void stmtExecute(Handle svc, Handle stmt, Handle err, ub4 iters);
    // Fetches the next row into the defines; false at the end.
    static bool stmtFetch(Handle stmt, Handle err);
    static Handle paramGet(const void *handle, ub4 htype, Handle err, ub4 position);
    static void bindByName(Handle stmt, Handle err, const QByteArray &placeholder, void *value, sb4 size, ub2 type,
                           sb2 *indicator, ub2 *length);
    static void defineByPos(Handle stmt, Handle err, ub4 position, void *value, sb4 size, ub2 type, sb2 *indicator,
                            ub2 *length);
    static void describeAny(Handle svc, Handle err, const QByteArray &name, ub1 type, Handle describe);

    static void lobCreateTemporary(Handle svc, Handle err, Handle lob, ub1 lobType);
    static void lobFreeTemporary(Handle svc, Handle err, Handle lob);
    static bool lobIsTemporary(Handle env, Handle err, Handle lob);
    static ub8 lobLength(Handle svc, Handle err, Handle lob);
    // Reads from offset 1: amounts as in OCILobRead2. Returns SUCCESS, or NEED_DATA while pieces
    // remain.
    static sword lobRead(Handle svc, Handle err, Handle lob, ub8 *byteAmount, ub8 *charAmount, void *buffer,
                         ub8 bufferSize, ub1 piece);
    // Writes all of bytes (UTF-8 for a CLOB) at offset 1 in one piece.
    static void lobWrite(Handle svc, Handle err, Handle lob, const QByteArray &bytes);
};

} // namespace oci
