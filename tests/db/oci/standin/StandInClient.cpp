// A stand-in for the Oracle client library, for tests: it exports the OCI entry points the client
// library backend calls and answers them from the sandbox, following the documented calling rules
// (handle types, return codes, indicators and lengths, LOB amounts, error records).
#include "StandInObjects.h"

#include "db/DbError.h"
#include "db/SqlText.h"
#include "sandbox/SandboxBackend.h"
#include "sandbox/plsql/PackageSignatures.h"
#include "sandbox/storage/DatabaseProfile.h"

#include <QRegularExpression>

#include <cstring>
#include <exception>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

using namespace standin;

namespace {

sword fail(void *errhp, int code, const QString &text)
{
    if (auto *record = dynamic_cast<ErrorRecord *>(static_cast<Object *>(errhp))) {
        record->code = code;
        record->text = text.toUtf8();
    }
    return ERROR;
}

// Runs body, turning the data layer's errors into the error record of errhp.
template <typename Body> sword guarded(void *errhp, Body body)
{
    try {
        return body();
    } catch (const db::DbError &e) {
        return fail(errhp, e.oraCode(), e.message());
    } catch (const std::exception &e) {
        return fail(errhp, 600,
                    QStringLiteral("ORA-00600: internal error code, arguments: [standin], [%1]")
                        .arg(QString::fromUtf8(e.what())));
    }
}

template <typename T> T *as(void *handle, ub4 type)
{
    auto *o = static_cast<Object *>(handle);
    return o && o->type == type ? static_cast<T *>(o) : nullptr;
}

db::Connection &connectionOf(SvcCtx *svc)
{
    if (!svc || !svc->session || !svc->session->connection)
        throw db::DbError(QStringLiteral("ORA-03114: not connected to ORACLE"));
    return *svc->session->connection;
}

ub4 releaseNumber(const QString &dotted)
{
    const QStringList f = dotted.split(QLatin1Char('.'));
    auto at = [&](int i) { return i < f.size() ? f[i].toUInt() : 0u; };
    if (at(0) >= 18)
        return at(0) << 24 | at(1) << 16 | at(2) << 12 | at(3) << 4 | at(4);
    return at(0) << 24 | at(1) << 20 | at(2) << 12 | at(3) << 8 | at(4);
}

template <typename T> void put(void *attributep, ub4 *sizep, T value)
{
    std::memcpy(attributep, &value, sizeof value);
    if (sizep)
        *sizep = sizeof value;
}

// The input value of a bind, as the data layer carries it.
QVariant inputOf(const Bind &b)
{
    if (b.indicator && *b.indicator == -1)
        return QVariant();
    switch (b.dty) {
    case SQLT_FLT: return *static_cast<double *>(b.value);
    case SQLT_INT: return qint64(*static_cast<qint64 *>(b.value));
    case SQLT_BLOB:
    case SQLT_CLOB: {
        Lob *lob = *static_cast<Lob **>(b.value);
        if (!lob || !lob->initialised)
            throw db::DbError(QStringLiteral("ORA-22275: invalid LOB locator specified"));
        if (b.dty == SQLT_CLOB)
            return QString::fromUtf8(lob->data);
        return lob->data;
    }
    default: {
        const int n = b.length ? *b.length : b.size;
        return QString::fromUtf8(static_cast<const char *>(b.value), n);
    }
    }
}

db::ParamType paramTypeOf(ub2 dty)
{
    switch (dty) {
    case SQLT_FLT:
    case SQLT_INT: return db::ParamType::Float;
    case SQLT_BLOB: return db::ParamType::Blob;
    case SQLT_CLOB: return db::ParamType::Clob;
    default: return db::ParamType::Text;
    }
}

void writeBack(Bind &b, const db::Param &p)
{
    if (p.isNull()) {
        if (b.indicator)
            *b.indicator = -1;
        return;
    }
    if (b.indicator)
        *b.indicator = 0;
    switch (b.dty) {
    case SQLT_FLT: *static_cast<double *>(b.value) = p.asFloat(); break;
    case SQLT_BLOB:
    case SQLT_CLOB: {
        Lob *lob = *static_cast<Lob **>(b.value);
        lob->data = p.asBytes();
        lob->initialised = true;
        lob->temporary = true; // PL/SQL hands back a temporary LOB
        lob->characters = b.dty == SQLT_CLOB;
        break;
    }
    default: {
        const QByteArray text = p.asString().toUtf8();
        const int n = int(qMin<qsizetype>(text.size(), b.size));
        std::memcpy(b.value, text.constData(), size_t(n));
        if (b.length)
            *b.length = ub2(n);
        if (b.indicator && n < text.size())
            *b.indicator = sb2(qMin<qsizetype>(text.size(), 32767));
        break;
    }
    }
}

// Describes the result columns from the values: integers as NUMBER(18), other numbers as NUMBER,
// bytes as BLOB, texts longer than 4000 bytes as CLOB, everything else as VARCHAR2 of the longest
// value.
void describeColumns(Stmt &s, const QStringList &names)
{
    s.columns.clear();
    for (int c = 0; c < names.size(); ++c) {
        auto p = std::make_unique<Param>();
        p->name = names[c].toUtf8();
        bool integers = true, numbers = true, bytes = true, any = false;
        int longest = 1;
        for (const auto &row : s.rows) {
            const QVariant &v = row[size_t(c)];
            if (!v.isValid() || v.isNull())
                continue;
            any = true;
            const int t = v.typeId();
            integers = integers && (t == QMetaType::LongLong || t == QMetaType::Int);
            numbers = numbers && (t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double);
            bytes = bytes && t == QMetaType::QByteArray;
            longest = qMax(longest, int(v.toString().toUtf8().size()));
        }
        if (any && integers) {
            p->dataType = SQLT_NUM;
            p->dataSize = 22;
            p->precision = 18;
        } else if (any && numbers) {
            p->dataType = SQLT_NUM;
            p->dataSize = 22;
            p->scale = -127;
        } else if (any && bytes) {
            p->dataType = SQLT_BLOB;
            p->dataSize = 86;
        } else if (longest > 4000) {
            p->dataType = SQLT_CLOB; // longer than a VARCHAR2 column holds
            p->dataSize = 86;
        } else {
            p->dataType = SQLT_CHR;
            p->dataSize = ub2(longest);
        }
        s.columns.push_back(std::move(p));
    }
}

void fillDefine(Define &d, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        if (d.indicator)
            *d.indicator = -1;
        else
            throw db::DbError(QStringLiteral("ORA-01405: fetched column value is NULL"));
        return;
    }
    if (d.indicator)
        *d.indicator = 0;
    switch (d.dty) {
    case SQLT_INT: *static_cast<qint64 *>(d.value) = v.toLongLong(); break;
    case SQLT_FLT: *static_cast<double *>(d.value) = v.toDouble(); break;
    case SQLT_BLOB:
    case SQLT_CLOB: {
        Lob *lob = *static_cast<Lob **>(d.value);
        lob->data = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        lob->initialised = true;
        lob->temporary = false;
        lob->characters = d.dty == SQLT_CLOB;
        break;
    }
    default: {
        db::Param text;
        text.value = v;
        const QByteArray bytes = text.asString().toUtf8();
        const int n = int(qMin<qsizetype>(bytes.size(), d.size));
        std::memcpy(d.value, bytes.constData(), size_t(n));
        if (d.length)
            *d.length = ub2(n);
        if (d.indicator && n < bytes.size())
            *d.indicator = sb2(qMin<qsizetype>(bytes.size(), 32767));
        break;
    }
    }
}

std::unique_ptr<Param> describeProcedure(db::Connection &c, const QString &name)
{
    const db::ParamList params = c.describeProcedure(name);
    auto top = std::make_unique<Param>();
    top->ptype = PTYPE_PROC;
    top->name = name.section(QLatin1Char('.'), -1).toUpper().toUtf8();
    top->list = std::make_unique<Param>();
    for (const db::Param &p : params) {
        auto arg = std::make_unique<Param>();
        arg->name = p.name.toUtf8();
        arg->ioMode = p.direction == db::ParamDirection::Out ? 1 : p.direction == db::ParamDirection::InOut ? 2 : 0;
        arg->dataType = p.type == db::ParamType::Float  ? SQLT_NUM
                        : p.type == db::ParamType::Blob ? SQLT_BLOB
                        : p.type == db::ParamType::Clob ? SQLT_CLOB
                                                        : SQLT_CHR;
        top->list->children.push_back(std::move(arg));
    }
    return top;
}

// What a name given to OCIDescribeAny is, as the server resolves it: NAME (the session's own
// object, else a public synonym) or SCHEMA.NAME; a procedure or a package the session may use.
std::unique_ptr<Param> describeObject(db::Connection &c, const QString &name)
{
    const QStringList parts = name.toUpper().split(QLatin1Char('.'));
    const auto missing = [&] { return db::DbError(QStringLiteral("ORA-04043: object %1 does not exist").arg(name)); };
    if (parts.size() > 2)
        throw missing();
    QString owner = parts.size() == 2 ? parts[0] : c.userName();
    QString object = parts.last();
    auto typeOf = [&](const QString &o, const QString &n) {
        std::unique_ptr<db::Cursor> q =
            c.query(QStringLiteral("select object_type from all_objects where owner = :o and "
                                   "object_name = :n and object_type in ('PROCEDURE', 'PACKAGE')"),
                    {{QStringLiteral("o"), o}, {QStringLiteral("n"), n}});
        std::vector<QVariant> row;
        return q->fetch(row) ? row.at(0).toString() : QString();
    };
    QString type = typeOf(owner, object);
    if (type.isEmpty() && parts.size() == 1) {
        std::unique_ptr<db::Cursor> q = c.query(QStringLiteral("select table_owner, table_name from all_synonyms where "
                                                               "owner = 'PUBLIC' and synonym_name = :n"),
                                                {{QStringLiteral("n"), object}});
        std::vector<QVariant> row;
        if (q->fetch(row)) {
            owner = row.at(0).toString();
            object = row.at(1).toString();
            type = typeOf(owner, object);
        }
    }
    if (type == QLatin1String("PROCEDURE"))
        return describeProcedure(c, owner + QLatin1Char('.') + object);
    if (type != QLatin1String("PACKAGE"))
        throw missing();
    auto top = std::make_unique<Param>();
    top->ptype = PTYPE_PKG;
    top->name = object.toUtf8();
    top->list = std::make_unique<Param>();
    top->list->fromZero = true;
    sandbox::DatabaseProfile profile;
    profile.version = c.serverVersion();
    for (const QString &procedure : sandbox::PackageSignatures::procedures(object, profile))
        top->list->children.push_back(
            describeProcedure(c, owner + QLatin1Char('.') + object + QLatin1Char('.') + procedure));
    return top;
}

} // namespace

STANDIN_EXPORT sword OCIEnvNlsCreate(Handle *envhpp, ub4, void *, void *(*)(void *, size_t),
                                     void *(*)(void *, void *, size_t), void (*)(void *, void *), size_t, void **,
                                     ub2 charset, ub2 ncharset)
{
    if (!envhpp)
        return INVALID_HANDLE;
    auto *env = new Env();
    *envhpp = env;
    if (charset != CHARSET_AL32UTF8 || ncharset != CHARSET_AL32UTF8)
        return fail(env, 12705,
                    QStringLiteral("ORA-12705: Cannot access NLS data files or invalid environment specified"));
    return SUCCESS;
}

STANDIN_EXPORT sword OCIHandleAlloc(const void *parenth, Handle *hndlpp, ub4 type, size_t, void **)
{
    if (!as<Env>(const_cast<void *>(parenth), HTYPE_ENV) || !hndlpp)
        return INVALID_HANDLE;
    switch (type) {
    case HTYPE_ERROR: *hndlpp = new ErrorRecord(HTYPE_ERROR); break;
    case HTYPE_SERVER: *hndlpp = new Server(); break;
    case HTYPE_SVCCTX: *hndlpp = new SvcCtx(); break;
    case HTYPE_SESSION: *hndlpp = new Session(); break;
    case HTYPE_DESCRIBE: *hndlpp = new Describe(); break;
    default: return INVALID_HANDLE;
    }
    return SUCCESS;
}

STANDIN_EXPORT sword OCIHandleFree(void *hndlp, ub4 type)
{
    auto *o = static_cast<Object *>(hndlp);
    if (!o || o->type != type)
        return INVALID_HANDLE;
    delete o;
    return SUCCESS;
}

STANDIN_EXPORT sword OCIDescriptorAlloc(const void *parenth, Handle *descpp, ub4 type, size_t, void **)
{
    if (!as<Env>(const_cast<void *>(parenth), HTYPE_ENV) || !descpp || type != DTYPE_LOB)
        return INVALID_HANDLE;
    *descpp = new Lob();
    return SUCCESS;
}

STANDIN_EXPORT sword OCIDescriptorFree(void *descp, ub4 type)
{
    auto *o = static_cast<Object *>(descp);
    if (!o || o->type != type)
        return INVALID_HANDLE;
    if (type == DTYPE_LOB)
        delete o; // parameters belong to their statement or describe handle
    return SUCCESS;
}

STANDIN_EXPORT sword OCIAttrSet(void *trgthndlp, ub4 trghndltyp, void *attributep, ub4 size, ub4 attrtype, Handle errhp)
{
    auto *o = static_cast<Object *>(trgthndlp);
    if (!o || o->type != trghndltyp)
        return INVALID_HANDLE;
    if (auto *svc = as<SvcCtx>(o, HTYPE_SVCCTX)) {
        if (attrtype == ATTR_SERVER)
            svc->server = as<Server>(attributep, HTYPE_SERVER);
        else if (attrtype == ATTR_SESSION)
            svc->session = as<Session>(attributep, HTYPE_SESSION);
    } else if (auto *session = as<Session>(o, HTYPE_SESSION)) {
        const QByteArray text(static_cast<const char *>(attributep), int(size));
        if (attrtype == ATTR_USERNAME)
            session->user = text;
        else if (attrtype == ATTR_PASSWORD)
            session->password = text;
    }
    return SUCCESS;
}

STANDIN_EXPORT sword OCIAttrGet(const void *trgthndlp, ub4 trghndltyp, void *attributep, ub4 *sizep, ub4 attrtype,
                                Handle errhp)
{
    auto *o = static_cast<Object *>(const_cast<void *>(trgthndlp));
    if (!o || o->type != trghndltyp)
        return INVALID_HANDLE;
    if (auto *s = as<Stmt>(o, HTYPE_STMT)) {
        if (attrtype == ATTR_STMT_TYPE) {
            put<ub2>(attributep, sizep,
                     db::sqltext::isQuery(s->sql)       ? STMT_SELECT
                     : db::sqltext::isPlSqlUnit(s->sql) ? 8
                                                        : 0);
            return SUCCESS;
        }
        if (attrtype == ATTR_PARAM_COUNT) {
            if (!s->executed)
                return fail(errhp, 24338, QStringLiteral("ORA-24338: statement handle not executed"));
            put<ub4>(attributep, sizep, ub4(s->columns.size()));
            return SUCCESS;
        }
    } else if (auto *d = as<Describe>(o, HTYPE_DESCRIBE)) {
        if (attrtype == ATTR_PARAM) {
            put<void *>(attributep, sizep, d->top.get());
            return SUCCESS;
        }
    } else if (auto *p = as<Param>(o, DTYPE_PARAM)) {
        switch (attrtype) {
        case ATTR_NAME:
            put<const OraText *>(attributep, nullptr, reinterpret_cast<const OraText *>(p->name.constData()));
            if (sizep)
                *sizep = ub4(p->name.size());
            return SUCCESS;
        case ATTR_DATA_TYPE: put<ub2>(attributep, sizep, p->dataType); return SUCCESS;
        case ATTR_DATA_SIZE: put<ub2>(attributep, sizep, p->dataSize); return SUCCESS;
        case ATTR_PRECISION: put<sb2>(attributep, sizep, p->precision); return SUCCESS;
        case ATTR_SCALE: put<sb1>(attributep, sizep, p->scale); return SUCCESS;
        case ATTR_PTYPE: put<ub1>(attributep, sizep, p->ptype); return SUCCESS;
        case ATTR_IOMODE: put<ub4>(attributep, sizep, p->ioMode); return SUCCESS;
        case ATTR_LIST_ARGUMENTS:
        case ATTR_LIST_SUBPROGRAMS: put<void *>(attributep, sizep, p->list.get()); return SUCCESS;
        case ATTR_NUM_PARAMS: put<ub2>(attributep, sizep, ub2(p->children.size())); return SUCCESS;
        default: break;
        }
    }
    return fail(errhp, 24315, QStringLiteral("ORA-24315: illegal attribute type"));
}

STANDIN_EXPORT sword OCIErrorGet(void *hndlp, ub4 recordno, OraText *, sb4 *errcodep, OraText *bufp, ub4 bufsiz,
                                 ub4 type)
{
    auto *record = dynamic_cast<ErrorRecord *>(static_cast<Object *>(hndlp));
    if (!record || record->type != type || (type != HTYPE_ERROR && type != HTYPE_ENV))
        return INVALID_HANDLE;
    if (recordno != 1 || (record->code == 0 && record->text.isEmpty()))
        return NO_DATA;
    if (errcodep)
        *errcodep = record->code;
    const QByteArray text = record->text + '\n';
    if (bufp && bufsiz > 0) {
        const size_t n = qMin<size_t>(size_t(text.size()), bufsiz - 1);
        std::memcpy(bufp, text.constData(), n);
        bufp[n] = 0;
    }
    return SUCCESS;
}

STANDIN_EXPORT void OCIClientVersion(sword *major, sword *minor, sword *update, sword *patch, sword *port_update)
{
    *major = 19;
    *minor = 3;
    *update = *patch = *port_update = 0;
}

STANDIN_EXPORT sword OCIServerAttach(Handle srvhp, Handle errhp, const OraText *dblink, sb4 dblink_len, ub4)
{
    auto *server = as<Server>(srvhp, HTYPE_SERVER);
    if (!server || !as<ErrorRecord>(errhp, HTYPE_ERROR))
        return INVALID_HANDLE;
    server->dblink = QByteArray(reinterpret_cast<const char *>(dblink), dblink_len);
    server->attached = true;
    return SUCCESS;
}

STANDIN_EXPORT sword OCIServerDetach(Handle srvhp, Handle errhp, ub4)
{
    auto *server = as<Server>(srvhp, HTYPE_SERVER);
    if (!server)
        return INVALID_HANDLE;
    server->attached = false;
    return SUCCESS;
}

STANDIN_EXPORT sword OCISessionBegin(Handle svchp, Handle errhp, Handle usrhp, ub4 credt, ub4 mode)
{
    auto *svc = as<SvcCtx>(svchp, HTYPE_SVCCTX);
    auto *session = as<Session>(usrhp, HTYPE_SESSION);
    if (!svc || !session || !as<ErrorRecord>(errhp, HTYPE_ERROR))
        return INVALID_HANDLE;
    return guarded(errhp, [&] {
        if (!svc->server || !svc->server->attached)
            throw db::DbError(QStringLiteral("ORA-03114: not connected to ORACLE"));
        db::ConnectParams params;
        params.userName = QString::fromUtf8(session->user);
        params.password = QString::fromUtf8(session->password);
        params.server = QString::fromUtf8(svc->server->dblink);
        // A connect descriptor reaches the sandbox database named by its SID.
        static const QRegularExpression sid(QStringLiteral("\\(SID=([^)]+)\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch m = sid.match(params.server); m.hasMatch())
            params.server = m.captured(1);
        params.mode = mode & SYSDBA ? db::ConnectMode::SysDba : db::ConnectMode::Normal;
        if (credt != CRED_RDBMS)
            throw db::DbError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        session->connection = sandbox::SandboxBackend().connect(params);
        return SUCCESS;
    });
}

STANDIN_EXPORT sword OCISessionEnd(Handle svchp, Handle errhp, Handle usrhp, ub4)
{
    auto *session = as<Session>(usrhp, HTYPE_SESSION);
    if (!session)
        return INVALID_HANDLE;
    return guarded(errhp, [&] {
        if (session->connection)
            session->connection->close();
        session->connection.reset();
        return SUCCESS;
    });
}

STANDIN_EXPORT sword OCIServerRelease(void *hndlp, Handle errhp, OraText *bufp, ub4 bufsz, ub1 hndltype, ub4 *version)
{
    auto *svc = as<SvcCtx>(hndlp, hndltype);
    if (!svc)
        return INVALID_HANDLE;
    return guarded(errhp, [&] {
        const QString dotted = connectionOf(svc).serverVersion();
        *version = releaseNumber(dotted);
        const QByteArray banner = "Oracle Database Release " + dotted.toUtf8() + " (sandbox)";
        if (bufp && bufsz > 0) {
            const size_t n = qMin<size_t>(size_t(banner.size()), bufsz - 1);
            std::memcpy(bufp, banner.constData(), n);
            bufp[n] = 0;
        }
        return SUCCESS;
    });
}

#if !defined(STANDIN_WITHOUT_RELEASE2)
STANDIN_EXPORT sword OCIServerRelease2(void *hndlp, Handle errhp, OraText *bufp, ub4 bufsz, ub1 hndltype, ub4 *version,
                                       ub4)
{
    return OCIServerRelease(hndlp, errhp, bufp, bufsz, hndltype, version);
}
#endif

STANDIN_EXPORT sword OCIStmtPrepare2(Handle svchp, Handle *stmthp, Handle errhp, const OraText *stmttext, ub4 stmt_len,
                                     const OraText *, ub4, ub4, ub4)
{
    auto *svc = as<SvcCtx>(svchp, HTYPE_SVCCTX);
    if (!svc || !stmthp || !as<ErrorRecord>(errhp, HTYPE_ERROR))
        return INVALID_HANDLE;
    auto *s = new Stmt();
    s->svc = svc;
    s->sql = QString::fromUtf8(reinterpret_cast<const char *>(stmttext), int(stmt_len));
    *stmthp = s;
    return SUCCESS;
}

STANDIN_EXPORT sword OCIStmtRelease(Handle stmthp, Handle, const OraText *, ub4, ub4)
{
    auto *s = as<Stmt>(stmthp, HTYPE_STMT);
    if (!s)
        return INVALID_HANDLE;
    delete s;
    return SUCCESS;
}

STANDIN_EXPORT sword OCIBindByName(Handle stmtp, Handle *bindpp, Handle errhp, const OraText *placeholder,
                                   sb4 placeh_len, void *valuep, sb4 value_sz, ub2 dty, void *indp, ub2 *alenp, ub2 *,
                                   ub4, ub4 *, ub4)
{
    auto *s = as<Stmt>(stmtp, HTYPE_STMT);
    if (!s || !as<ErrorRecord>(errhp, HTYPE_ERROR))
        return INVALID_HANDLE;
    QByteArray name = QByteArray(reinterpret_cast<const char *>(placeholder), placeh_len).toUpper();
    if (name.startsWith(':'))
        name.remove(0, 1);
    bool named = false;
    for (const QString &b : db::sqltext::bindNames(s->sql))
        named = named || b.toUpper().toUtf8() == name;
    if (!named)
        return fail(errhp, 1036, QStringLiteral("ORA-01036: illegal variable name/number"));
    auto b = std::make_unique<Bind>();
    b->name = name;
    b->value = valuep;
    b->size = value_sz;
    b->dty = dty;
    b->indicator = static_cast<sb2 *>(indp);
    b->length = alenp;
    if (bindpp)
        *bindpp = b.get();
    std::erase_if(s->binds, [&](const std::unique_ptr<Bind> &x) { return x->name == name; });
    s->binds.push_back(std::move(b));
    return SUCCESS;
}

STANDIN_EXPORT sword OCIDefineByPos(Handle stmtp, Handle *defnpp, Handle errhp, ub4 position, void *valuep,
                                    sb4 value_sz, ub2 dty, void *indp, ub2 *rlenp, ub2 *, ub4)
{
    auto *s = as<Stmt>(stmtp, HTYPE_STMT);
    if (!s || position == 0)
        return INVALID_HANDLE;
    if (s->defines.size() < position)
        s->defines.resize(position);
    Define &d = s->defines[position - 1];
    d = Define{valuep, value_sz, dty, static_cast<sb2 *>(indp), rlenp};
    if (defnpp)
        *defnpp = &d;
    return SUCCESS;
}

STANDIN_EXPORT sword OCIStmtExecute(Handle svchp, Handle stmtp, Handle errhp, ub4 iters, ub4, const void *, void *, ub4)
{
    auto *svc = as<SvcCtx>(svchp, HTYPE_SVCCTX);
    auto *s = as<Stmt>(stmtp, HTYPE_STMT);
    if (!svc || !s || !as<ErrorRecord>(errhp, HTYPE_ERROR))
        return INVALID_HANDLE;
    return guarded(errhp, [&] {
        db::Connection &c = connectionOf(svc);
        if (db::sqltext::isQuery(s->sql)) {
            db::BindList binds;
            for (const auto &b : s->binds)
                binds.push_back(db::Bind{QString::fromUtf8(b->name), inputOf(*b)});
            std::unique_ptr<db::Cursor> cursor = c.query(s->sql, binds);
            s->rows.clear();
            std::vector<QVariant> row;
            while (cursor->fetch(row))
                s->rows.push_back(row);
            describeColumns(*s, cursor->columns());
            s->nextRow = 0;
            s->executed = true;
            return SUCCESS;
        }
        if (iters == 0)
            throw db::DbError(QStringLiteral("ORA-24333: zero iteration count"));
        db::ParamList params;
        for (const auto &b : s->binds) {
            db::Param p;
            p.name = QString::fromUtf8(b->name);
            p.direction = db::ParamDirection::InOut; // binds carry no direction
            p.type = paramTypeOf(b->dty);
            p.value = inputOf(*b);
            params.push_back(p);
        }
        const db::ParamList sent = params;
        c.execute(s->sql, params);
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].value != sent[i].value)
                writeBack(*s->binds[i], params[i]);
        s->executed = true;
        return SUCCESS;
    });
}

STANDIN_EXPORT sword OCIStmtFetch2(Handle stmthp, Handle errhp, ub4 nrows, ub2, sb4, ub4)
{
    auto *s = as<Stmt>(stmthp, HTYPE_STMT);
    if (!s || !as<ErrorRecord>(errhp, HTYPE_ERROR))
        return INVALID_HANDLE;
    return guarded(errhp, [&] {
        if (!s->executed)
            throw db::DbError(QStringLiteral("ORA-24338: statement handle not executed"));
        if (s->nextRow >= s->rows.size() || nrows == 0)
            return NO_DATA;
        const auto &row = s->rows[s->nextRow++];
        for (size_t c = 0; c < s->defines.size() && c < row.size(); ++c)
            if (s->defines[c].value)
                fillDefine(s->defines[c], row[c]);
        return SUCCESS;
    });
}

STANDIN_EXPORT sword OCIParamGet(const void *hndlp, ub4 htype, Handle errhp, Handle *parmdpp, ub4 pos)
{
    auto *o = static_cast<Object *>(const_cast<void *>(hndlp));
    if (!o || o->type != htype || !parmdpp)
        return INVALID_HANDLE;
    if (auto *s = as<Stmt>(o, HTYPE_STMT)) {
        if (pos == 0 || pos > s->columns.size())
            return fail(errhp, 24334, QStringLiteral("ORA-24334: no descriptor for this position"));
        *parmdpp = s->columns[pos - 1].get();
        return SUCCESS;
    }
    if (auto *list = as<Param>(o, DTYPE_PARAM)) {
        // Arguments count from 1, the subprograms of a package from 0.
        const ub4 index = list->fromZero ? pos : pos - 1;
        if ((!list->fromZero && pos == 0) || index >= list->children.size())
            return fail(errhp, 24334, QStringLiteral("ORA-24334: no descriptor for this position"));
        *parmdpp = list->children[index].get();
        return SUCCESS;
    }
    return INVALID_HANDLE;
}

STANDIN_EXPORT sword OCIDescribeAny(Handle svchp, Handle errhp, void *objptr, ub4 objnm_len, ub1 objptr_typ, ub1,
                                    ub1 objtyp, Handle dschp)
{
    auto *svc = as<SvcCtx>(svchp, HTYPE_SVCCTX);
    auto *d = as<Describe>(dschp, HTYPE_DESCRIBE);
    if (!svc || !d || objptr_typ != OTYPE_NAME)
        return INVALID_HANDLE;
    return guarded(errhp, [&] {
        const QString name = QString::fromUtf8(static_cast<const char *>(objptr), int(objnm_len));
        if (objtyp != PTYPE_UNK && objtyp != PTYPE_PROC)
            throw db::DbError(QStringLiteral("ORA-04043: object %1 does not exist").arg(name));
        d->top = describeObject(connectionOf(svc), name);
        return SUCCESS;
    });
}

STANDIN_EXPORT sword OCILobCreateTemporary(Handle svchp, Handle errhp, Handle locp, ub2, ub1, ub1 lobtype, boolean, ub2)
{
    auto *lob = as<Lob>(locp, DTYPE_LOB);
    if (!as<SvcCtx>(svchp, HTYPE_SVCCTX) || !lob)
        return INVALID_HANDLE;
    lob->data.clear();
    lob->initialised = true;
    lob->temporary = true;
    lob->characters = lobtype == TEMP_CLOB;
    return SUCCESS;
}

STANDIN_EXPORT sword OCILobFreeTemporary(Handle svchp, Handle errhp, Handle locp)
{
    auto *lob = as<Lob>(locp, DTYPE_LOB);
    if (!lob)
        return INVALID_HANDLE;
    if (!lob->temporary)
        return fail(errhp, 22275, QStringLiteral("ORA-22275: invalid LOB locator specified"));
    lob->data.clear();
    lob->temporary = false;
    lob->initialised = false;
    return SUCCESS;
}

STANDIN_EXPORT sword OCILobIsTemporary(Handle envhp, Handle errhp, Handle locp, boolean *is_temporary)
{
    auto *lob = as<Lob>(locp, DTYPE_LOB);
    if (!lob || !is_temporary)
        return INVALID_HANDLE;
    *is_temporary = lob->temporary ? 1 : 0;
    return SUCCESS;
}

STANDIN_EXPORT sword OCILobGetLength2(Handle svchp, Handle errhp, Handle locp, ub8 *lenp)
{
    auto *lob = as<Lob>(locp, DTYPE_LOB);
    if (!lob || !lenp)
        return INVALID_HANDLE;
    if (!lob->initialised)
        return fail(errhp, 22275, QStringLiteral("ORA-22275: invalid LOB locator specified"));
    *lenp = lob->characters ? ub8(QString::fromUtf8(lob->data).size()) : ub8(lob->data.size());
    return SUCCESS;
}

STANDIN_EXPORT sword OCILobRead2(Handle svchp, Handle errhp, Handle locp, ub8 *byte_amtp, ub8 *char_amtp, ub8 offset,
                                 void *bufp, ub8 bufl, ub1 piece, void *, void *, ub2, ub1)
{
    auto *lob = as<Lob>(locp, DTYPE_LOB);
    if (!lob || !byte_amtp)
        return INVALID_HANDLE;
    if (!lob->initialised)
        return fail(errhp, 22275, QStringLiteral("ORA-22275: invalid LOB locator specified"));
    if (offset != 1 || piece != ONE_PIECE)
        return fail(errhp, 22280, QStringLiteral("ORA-22280: the stand-in reads whole LOBs in one piece only"));
    QByteArray out;
    if (lob->characters) {
        const QString text = QString::fromUtf8(lob->data);
        const ub8 chars = char_amtp && *char_amtp ? *char_amtp : ub8(text.size());
        out = text.left(qsizetype(chars)).toUtf8();
        if (char_amtp)
            *char_amtp = ub8(text.left(qsizetype(chars)).size());
    } else {
        out = lob->data.left(qsizetype(*byte_amtp ? *byte_amtp : ub8(lob->data.size())));
    }
    if (ub8(out.size()) > bufl)
        return fail(errhp, 22280, QStringLiteral("ORA-22280: buffer too small for the stand-in's one-piece read"));
    std::memcpy(bufp, out.constData(), size_t(out.size()));
    *byte_amtp = ub8(out.size());
    return SUCCESS;
}

STANDIN_EXPORT sword OCILobWrite2(Handle svchp, Handle errhp, Handle locp, ub8 *byte_amtp, ub8 *char_amtp, ub8 offset,
                                  void *bufp, ub8 buflen, ub1 piece, void *, void *, ub2, ub1)
{
    auto *lob = as<Lob>(locp, DTYPE_LOB);
    if (!lob || !byte_amtp)
        return INVALID_HANDLE;
    if (!lob->initialised)
        return fail(errhp, 22275, QStringLiteral("ORA-22275: invalid LOB locator specified"));
    if (offset != 1 || piece != ONE_PIECE || *byte_amtp > buflen)
        return fail(errhp, 22280, QStringLiteral("ORA-22280: the stand-in writes whole LOBs in one piece only"));
    lob->data = QByteArray(static_cast<const char *>(bufp), qsizetype(*byte_amtp));
    if (char_amtp)
        *char_amtp = lob->characters ? ub8(QString::fromUtf8(lob->data).size()) : 0;
    return SUCCESS;
}
