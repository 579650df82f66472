// The handles and descriptors of the stand-in client library. Each starts with its OCI type so
// that the entry points can check what they are given, as the real library does.
#pragma once

#include "db/Backend.h"
#include "db/oci/OciApi.h"

#include <QByteArray>
#include <QVariant>
#include <memory>
#include <vector>

namespace standin {

using namespace oci;

struct Object {
    explicit Object(ub4 t) : type(t) {}
    virtual ~Object() = default;
    ub4 type;
};

// The error record of an error or environment handle.
struct ErrorRecord : Object {
    using Object::Object;
    int code = 0;
    QByteArray text; // "ORA-nnnnn: ..." without the trailing newline
};

struct Env : ErrorRecord {
    Env() : ErrorRecord(HTYPE_ENV) {}
};

struct Server : Object {
    Server() : Object(HTYPE_SERVER) {}
    QByteArray dblink;
    bool attached = false;
};

struct Session : Object {
    Session() : Object(HTYPE_SESSION) {}
    QByteArray user;
    QByteArray password;
    std::shared_ptr<db::Connection> connection;
};

struct SvcCtx : Object {
    SvcCtx() : Object(HTYPE_SVCCTX) {}
    Server *server = nullptr;
    Session *session = nullptr;
};

struct Lob : Object {
    Lob() : Object(DTYPE_LOB) {}
    QByteArray data;
    bool initialised = false;
    bool temporary = false;
    bool characters = false;
};

// A describe node: a column of a select list, a procedure, an argument or a list of them.
struct Param : Object {
    Param() : Object(DTYPE_PARAM) {}
    QByteArray name;
    ub2 dataType = 1;
    ub2 dataSize = 0;
    sb2 precision = 0;
    sb1 scale = 0;
    ub1 ptype = PTYPE_UNK;
    ub4 ioMode = 0;
    std::vector<std::unique_ptr<Param>> children; // arguments of a procedure, subprograms of a package
    std::unique_ptr<Param> list;                  // the argument list of a procedure, the subprogram list of a package
    bool fromZero = false;                        // positions of a subprogram list start at 0
};

struct Describe : Object {
    Describe() : Object(HTYPE_DESCRIBE) {}
    std::unique_ptr<Param> top;
};

struct Bind {
    QByteArray name; // without the colon, upper case
    void *value = nullptr;
    sb4 size = 0;
    ub2 dty = 0;
    sb2 *indicator = nullptr;
    ub2 *length = nullptr;
};

struct Define {
    void *value = nullptr;
    sb4 size = 0;
    ub2 dty = 0;
    sb2 *indicator = nullptr;
    ub2 *length = nullptr;
};

struct Stmt : Object {
    Stmt() : Object(HTYPE_STMT) {}
    QString sql;
    SvcCtx *svc = nullptr;
    std::vector<std::unique_ptr<Bind>> binds;
    std::vector<Define> defines; // by position - 1
    std::vector<std::unique_ptr<Param>> columns;
    std::vector<std::vector<QVariant>> rows;
    size_t nextRow = 0;
    bool executed = false;
};

} // namespace standin
