// Loading the client library, the table of its entry points, and the status checker.
#include "db/oci/OciLibrary.h"

#include "db/DbError.h"
#include "db/Trace.h"
#include "db/oci/OciErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace oci {

namespace {

#if defined(_WIN32)
const QString libraryName = QStringLiteral("oci.dll");
const QString homeSubfolder = QStringLiteral("bin");
#else
const QString libraryName = QStringLiteral("libclntsh.so");
const QString homeSubfolder = QStringLiteral("lib");
#endif

// In each place the unversioned name first, then the versioned names of the client releases,
// newest first: some installations carry only the versioned file, without the link.
QStringList libraryNames()
{
#if defined(_WIN32)
    return {libraryName};
#else
    QStringList names{libraryName};
    for (const char *release : {"21.1", "19.1", "18.1", "12.1", "11.1"})
        names << libraryName + QLatin1Char('.') + QLatin1String(release);
    return names;
#endif
}

// The table: one slot per entry point, filled on first use.
enum Entry {
    EnvNlsCreate,
    HandleAlloc,
    HandleFree,
    DescriptorAlloc,
    DescriptorFree,
    AttrSet,
    AttrGet,
    ErrorGet,
    ServerAttach,
    ServerDetach,
    SessionBegin,
    SessionEnd,
    ServerRelease,
    ServerRelease2,
    StmtPrepare2,
    StmtRelease,
    StmtExecute,
    StmtFetch2,
    ParamGet,
    BindByName,
    DefineByPos,
    DescribeAny,
    LobCreateTemporary,
    LobFreeTemporary,
    LobIsTemporary,
    LobGetLength2,
    LobRead2,
    LobWrite2,
    ClientVersion,
    EntryCount
};

const char *const entryNames[EntryCount] = {
    "OCIEnvNlsCreate",  "OCIHandleAlloc", "OCIHandleFree",         "OCIDescriptorAlloc",  "OCIDescriptorFree",
    "OCIAttrSet",       "OCIAttrGet",     "OCIErrorGet",           "OCIServerAttach",     "OCIServerDetach",
    "OCISessionBegin",  "OCISessionEnd",  "OCIServerRelease",      "OCIServerRelease2",   "OCIStmtPrepare2",
    "OCIStmtRelease",   "OCIStmtExecute", "OCIStmtFetch2",         "OCIParamGet",         "OCIBindByName",
    "OCIDefineByPos",   "OCIDescribeAny", "OCILobCreateTemporary", "OCILobFreeTemporary", "OCILobIsTemporary",
    "OCILobGetLength2", "OCILobRead2",    "OCILobWrite2",          "OCIClientVersion",
};

struct Library {
    QMutex mutex;
    void *handle = nullptr;
    QString path;
    std::atomic<void *> entries[EntryCount] = {};
};

Library &library()
{
    static Library lib;
    return lib;
}

void *openFile(const QString &file, QString *reason)
{
#if defined(_WIN32)
    HMODULE h = LoadLibraryW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(file).utf16()));
    if (!h)
        *reason = QStringLiteral("Windows error %1").arg(GetLastError());
    return reinterpret_cast<void *>(h);
#else
    void *h = dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!h) {
        const char *text = dlerror();
        *reason = text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown reason");
        // The loader repeats the file name in front of its reason.
        if (reason->startsWith(file + QLatin1String(": ")))
            reason->remove(0, file.size() + 2);
    }
    return h;
#endif
}

void *findSymbol(void *handle, const char *name)
{
#if defined(_WIN32)
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

void closeFile(void *handle)
{
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

QString installTarget()
{
#if defined(_WIN32)
    return QStringLiteral("Windows");
#else
    return QStringLiteral("Linux");
#endif
}

QString searchPathHint()
{
#if defined(_WIN32)
    return QStringLiteral("PATH");
#else
    return QStringLiteral("LD_LIBRARY_PATH (or register it with ldconfig)");
#endif
}

// The library must be loaded (lock held by the caller or not needed). Throws for a missing symbol.
void *resolve(Entry entry, bool required = true)
{
    OciLibrary::load();
    Library &lib = library();
    QMutexLocker lock(&lib.mutex);
    void *p = lib.entries[entry].load(std::memory_order_acquire);
    if (p)
        return p;
    p = findSymbol(lib.handle, entryNames[entry]);
    if (!p) {
        db::trace::write(db::trace::Loading,
                         QStringLiteral("%1: missing in %2").arg(QLatin1String(entryNames[entry]), lib.path));
        if (!required)
            return nullptr;
        throw db::DbError(0,
                          QString::fromLatin1(errors::symbolMissing).arg(QLatin1String(entryNames[entry]), lib.path));
    }
    lib.entries[entry].store(p, std::memory_order_release);
    return p;
}

template <typename Fn> Fn fn(Entry entry)
{
    void *p = library().entries[entry].load(std::memory_order_acquire);
    if (!p)
        p = resolve(entry);
    return reinterpret_cast<Fn>(p);
}

} // namespace

QStringList candidateLibraryPaths()
{
    const QStringList names = libraryNames();
    QStringList paths;
    const auto inFolder = [&](const QString &folder) {
        for (const QString &name : names)
            paths << QDir(folder).filePath(name);
    };
    const QString named = qEnvironmentVariable("TESSARO_OCI_LIB");
    if (!named.isEmpty()) {
        if (QFileInfo(named).isDir())
            inFolder(named);
        else
            paths << named;
    }
    paths << names;
    const QString home = qEnvironmentVariable("ORACLE_HOME");
    if (!home.isEmpty())
        inFolder(QDir(home).filePath(homeSubfolder));
    return paths;
}

void OciLibrary::load()
{
    Library &lib = library();
    QMutexLocker lock(&lib.mutex);
    if (lib.handle)
        return;
    QStringList tried;
    for (const QString &file : candidateLibraryPaths()) {
        QString reason;
        void *h = openFile(file, &reason);
        if (h) {
            lib.handle = h;
            lib.path = file;
            QString version;
            if (auto clientVersion = reinterpret_cast<ClientVersionFn>(findSymbol(h, entryNames[ClientVersion]))) {
                sword v[5] = {};
                clientVersion(&v[0], &v[1], &v[2], &v[3], &v[4]);
                version = QStringLiteral(", client %1.%2.%3.%4.%5").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]).arg(v[4]);
            }
            db::trace::write(db::trace::Loading, QStringLiteral("%1: loaded%2").arg(file, version));
            return;
        }
        db::trace::write(db::trace::Loading, QStringLiteral("%1: %2").arg(file, reason));
        const QString shown =
            libraryNames().contains(file) ? QStringLiteral("%1 (system library path)").arg(file) : file;
        tried << QStringLiteral("  %1: %2").arg(shown, reason);
    }
    if (qEnvironmentVariable("ORACLE_HOME").isEmpty())
        tried << QStringLiteral("  ORACLE_HOME is not set, so no Oracle home was searched");
    throw LibraryMissingError(0, QString::fromLatin1(errors::libraryMissing)
                                     .arg(libraryName, QString::number(sizeof(void *) * 8),
                                          tried.join(QLatin1Char('\n')), installTarget(), searchPathHint()));
}

bool OciLibrary::isLoaded()
{
    Library &lib = library();
    QMutexLocker lock(&lib.mutex);
    return lib.handle != nullptr;
}

QString OciLibrary::loadedPath()
{
    Library &lib = library();
    QMutexLocker lock(&lib.mutex);
    return lib.path;
}

void OciLibrary::unload()
{
    Library &lib = library();
    QMutexLocker lock(&lib.mutex);
    for (auto &slot : lib.entries)
        slot.store(nullptr, std::memory_order_release);
    if (lib.handle)
        closeFile(lib.handle);
    lib.handle = nullptr;
    lib.path.clear();
}

void OciLibrary::check(sword status, Handle errhp, ub4 htype)
{
    if (status == SUCCESS || status == SUCCESS_WITH_INFO)
        return;
    if (status == INVALID_HANDLE)
        throw db::DbError(0, QString::fromLatin1(errors::invalidHandle));
    if (status != ERROR || !errhp)
        throw db::DbError(0, QString::fromLatin1(errors::unexpectedStatus).arg(status));
    OraText buffer[3072] = {};
    sb4 code = 0;
    const sword got = fn<ErrorGetFn>(ErrorGet)(errhp, 1, nullptr, &code, buffer, sizeof buffer, htype);
    QString text = got == SUCCESS ? QString::fromUtf8(reinterpret_cast<const char *>(buffer)) : QString();
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (text.isEmpty())
        throw db::DbError(code, QString::fromLatin1(errors::noErrorText).arg(status));
    throw db::DbError(code, text);
}

Handle OciLibrary::envCreate()
{
    Handle env = nullptr;
    const sword status = fn<EnvNlsCreateFn>(EnvNlsCreate)(&env, THREADED, nullptr, nullptr, nullptr, nullptr, 0,
                                                          nullptr, CHARSET_AL32UTF8, CHARSET_AL32UTF8);
    if (status != SUCCESS && status != SUCCESS_WITH_INFO) {
        if (!env)
            throw db::DbError(0, QString::fromLatin1(errors::unexpectedStatus).arg(status));
        try {
            check(status, env, HTYPE_ENV);
        } catch (...) {
            handleFree(env, HTYPE_ENV);
            throw;
        }
    }
    return env;
}

Handle OciLibrary::handleAlloc(Handle env, ub4 type)
{
    Handle h = nullptr;
    check(fn<HandleAllocFn>(HandleAlloc)(env, &h, type, 0, nullptr), env, HTYPE_ENV);
    return h;
}

void OciLibrary::handleFree(Handle handle, ub4 type) noexcept
{
    if (handle && isLoaded())
        fn<HandleFreeFn>(HandleFree)(handle, type);
}

Handle OciLibrary::descriptorAlloc(Handle env, ub4 type)
{
    Handle d = nullptr;
    check(fn<DescriptorAllocFn>(DescriptorAlloc)(env, &d, type, 0, nullptr), env, HTYPE_ENV);
    return d;
}

void OciLibrary::descriptorFree(Handle descriptor, ub4 type) noexcept
{
    if (descriptor && isLoaded())
        fn<DescriptorFreeFn>(DescriptorFree)(descriptor, type);
}

void OciLibrary::attrSet(Handle target, ub4 targetType, void *value, ub4 size, ub4 attr, Handle err)
{
    check(fn<AttrSetFn>(AttrSet)(target, targetType, value, size, attr, err), err);
}

void OciLibrary::attrGet(const void *target, ub4 targetType, void *value, ub4 *size, ub4 attr, Handle err)
{
    check(fn<AttrGetFn>(AttrGet)(target, targetType, value, size, attr, err), err);
}

QString OciLibrary::attrText(const void *target, ub4 targetType, ub4 attr, Handle err)
{
    OraText *text = nullptr;
    ub4 length = 0;
    attrGet(target, targetType, &text, &length, attr, err);
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text), int(length)) : QString();
}

void OciLibrary::serverAttach(Handle server, Handle err, const QByteArray &connectIdentifier)
{
    check(fn<ServerAttachFn>(ServerAttach)(server, err,
                                           reinterpret_cast<const OraText *>(connectIdentifier.constData()),
                                           sb4(connectIdentifier.size()), DEFAULT),
          err);
}

void OciLibrary::serverDetach(Handle server, Handle err)
{
    check(fn<ServerDetachFn>(ServerDetach)(server, err, DEFAULT), err);
}

void OciLibrary::sessionBegin(Handle svc, Handle err, Handle session, ub4 mode)
{
    check(fn<SessionBeginFn>(SessionBegin)(svc, err, session, CRED_RDBMS, mode), err);
}

void OciLibrary::sessionEnd(Handle svc, Handle err, Handle session)
{
    check(fn<SessionEndFn>(SessionEnd)(svc, err, session, DEFAULT), err);
}

ub4 OciLibrary::serverRelease(Handle svc, Handle err)
{
    OraText banner[512] = {};
    ub4 version = 0;
    void *release2 = library().entries[ServerRelease2].load(std::memory_order_acquire);
    if (!release2)
        release2 = resolve(ServerRelease2, false);
    if (release2)
        check(reinterpret_cast<ServerRelease2Fn>(release2)(svc, err, banner, sizeof banner, ub1(HTYPE_SVCCTX), &version,
                                                           DEFAULT),
              err);
    else
        check(fn<ServerReleaseFn>(ServerRelease)(svc, err, banner, sizeof banner, ub1(HTYPE_SVCCTX), &version), err);
    return version;
}

Handle OciLibrary::stmtPrepare(Handle svc, Handle err, const QByteArray &sql)
{
    Handle stmt = nullptr;
    check(fn<StmtPrepare2Fn>(StmtPrepare2)(svc, &stmt, err, reinterpret_cast<const OraText *>(sql.constData()),
                                           ub4(sql.size()), nullptr, 0, NTV_SYNTAX, DEFAULT),
          err);
    return stmt;
}

void OciLibrary::stmtRelease(Handle stmt, Handle err) noexcept
{
    if (stmt && isLoaded())
        fn<StmtReleaseFn>(StmtRelease)(stmt, err, nullptr, 0, DEFAULT);
}

void OciLibrary::stmtExecute(Handle svc, Handle stmt, Handle err, ub4 iters)
{
    check(fn<StmtExecuteFn>(StmtExecute)(svc, stmt, err, iters, 0, nullptr, nullptr, DEFAULT), err);
}

bool OciLibrary::stmtFetch(Handle stmt, Handle err)
{
    const sword status = fn<StmtFetch2Fn>(StmtFetch2)(stmt, err, 1, FETCH_NEXT, 0, DEFAULT);
    if (status == NO_DATA)
        return false;
    check(status, err);
    return true;
}

Handle OciLibrary::paramGet(const void *handle, ub4 htype, Handle err, ub4 position)
{
    Handle param = nullptr;
    check(fn<ParamGetFn>(ParamGet)(handle, htype, err, &param, position), err);
    return param;
}

void OciLibrary::bindByName(Handle stmt, Handle err, const QByteArray &placeholder, void *value, sb4 size, ub2 type,
                            sb2 *indicator, ub2 *length)
{
    Handle bind = nullptr;
    check(fn<BindByNameFn>(BindByName)(stmt, &bind, err, reinterpret_cast<const OraText *>(placeholder.constData()),
                                       sb4(placeholder.size()), value, size, type, indicator, length, nullptr, 0,
                                       nullptr, DEFAULT),
          err);
}

void OciLibrary::defineByPos(Handle stmt, Handle err, ub4 position, void *value, sb4 size, ub2 type, sb2 *indicator,
                             ub2 *length)
{
    Handle define = nullptr;
    check(fn<DefineByPosFn>(DefineByPos)(stmt, &define, err, position, value, size, type, indicator, length, nullptr,
                                         DEFAULT),
          err);
}

void OciLibrary::describeAny(Handle svc, Handle err, const QByteArray &name, ub1 type, Handle describe)
{
    check(fn<DescribeAnyFn>(DescribeAny)(svc, err, const_cast<char *>(name.constData()), ub4(name.size()), OTYPE_NAME,
                                         ub1(DEFAULT), type, describe),
          err);
}

void OciLibrary::lobCreateTemporary(Handle svc, Handle err, Handle lob, ub1 lobType)
{
    check(fn<LobCreateTemporaryFn>(LobCreateTemporary)(svc, err, lob, 0, SQLCS_IMPLICIT, lobType, 1, DURATION_SESSION),
          err);
}

void OciLibrary::lobFreeTemporary(Handle svc, Handle err, Handle lob)
{
    check(fn<LobFreeTemporaryFn>(LobFreeTemporary)(svc, err, lob), err);
}

bool OciLibrary::lobIsTemporary(Handle env, Handle err, Handle lob)
{
    boolean temporary = 0;
    check(fn<LobIsTemporaryFn>(LobIsTemporary)(env, err, lob, &temporary), err);
    return temporary != 0;
}

ub8 OciLibrary::lobLength(Handle svc, Handle err, Handle lob)
{
    ub8 length = 0;
    check(fn<LobGetLength2Fn>(LobGetLength2)(svc, err, lob, &length), err);
    return length;
}

sword OciLibrary::lobRead(Handle svc, Handle err, Handle lob, ub8 *byteAmount, ub8 *charAmount, void *buffer,
                          ub8 bufferSize, ub1 piece)
{
    const sword status = fn<LobRead2Fn>(LobRead2)(svc, err, lob, byteAmount, charAmount, 1, buffer, bufferSize, piece,
                                                  nullptr, nullptr, CHARSET_AL32UTF8, SQLCS_IMPLICIT);
    if (status == NEED_DATA)
        return status;
    check(status, err);
    return SUCCESS;
}

void OciLibrary::lobWrite(Handle svc, Handle err, Handle lob, const QByteArray &bytes)
{
    ub8 byteAmount = ub8(bytes.size());
    ub8 charAmount = 0;
    check(fn<LobWrite2Fn>(LobWrite2)(svc, err, lob, &byteAmount, &charAmount, 1, const_cast<char *>(bytes.constData()),
                                     ub8(bytes.size()), ONE_PIECE, nullptr, nullptr, CHARSET_AL32UTF8, SQLCS_IMPLICIT),
          err);
}

} // namespace oci
