// Sessions through the client library: logon, statements with binds, and procedure descriptions.
#include "db/oci/OciConnection.h"

#include "db/ClientErrors.h"
#include "db/DbError.h"
#include "db/Trace.h"
#include "db/oci/OciCursor.h"
#include "db/oci/OciErrors.h"
#include "db/oci/OciFormat.h"
#include "db/oci/OciLibrary.h"
#include "db/oci/OciLob.h"

#include <optional>

namespace oci {

namespace {

constexpr ub4 prefetchRows = 100;
// Describe codes of PL/SQL arguments read as floats or LOBs.
bool isNumeric(ub2 type)
{
    switch (type) {
    case 2:   // NUMBER, FLOAT
    case 3:   // BINARY_INTEGER, PLS_INTEGER
    case 4:   // FLOAT
    case 21:  // BINARY_FLOAT
    case 22:  // BINARY_DOUBLE
    case 100: // BINARY_FLOAT
    case 101: // BINARY_DOUBLE
        return true;
    default: return false;
    }
}

// Codes by which a describe says the name is unknown here (also a schema that does not exist, a
// synonym that leads nowhere).
bool unknownName(int code)
{
    switch (code) {
    case 942:
    case 980:
    case 1435:
    case 1775:
    case 4042:
    case 4043:
    case 4044:
    case 6564: return true;
    default: return false;
    }
}

// The parts of a dotted name; unquoted parts in upper case, quoted parts as written.
QStringList nameParts(const QString &name)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    bool wasQuoted = false;
    for (const QChar ch : name.trimmed()) {
        if (ch == u'"') {
            quoted = !quoted;
            wasQuoted = true;
        } else if (ch == u'.' && !quoted) {
            parts << (wasQuoted ? current : current.toUpper());
            current.clear();
            wasQuoted = false;
        } else {
            current += ch;
        }
    }
    parts << (wasQuoted ? current : current.toUpper());
    return parts;
}

// The buffers of one parameter while its statement runs.
struct BoundParam {
    QByteArray text;
    double number = 0;
    std::unique_ptr<OciLob> lob;
    sb2 indicator = 0;
    ub2 length = 0;
};

// Releases a statement handle when the scope ends.
struct StatementGuard {
    Handle stmt;
    Handle err;
    ~StatementGuard() { OciLibrary::stmtRelease(stmt, err); }
};

struct DescribeGuard {
    Handle describe;
    ~DescribeGuard() { OciLibrary::handleFree(describe, HTYPE_DESCRIBE); }
};

} // namespace

std::shared_ptr<OciConnection> OciConnection::open(const db::ConnectParams &params)
{
    OciLibrary::load();
    auto h = std::make_shared<OciHandles>();
    h->env = OciLibrary::envCreate();
    h->err = OciLibrary::handleAlloc(h->env, HTYPE_ERROR);
    h->server = OciLibrary::handleAlloc(h->env, HTYPE_SERVER);
    h->svc = OciLibrary::handleAlloc(h->env, HTYPE_SVCCTX);
    h->session = OciLibrary::handleAlloc(h->env, HTYPE_SESSION);

    const QString identifier = format::connectIdentifier(params.server, params.direct);
    db::trace::write(db::trace::Sql, QStringLiteral("attach %1").arg(identifier));
    OciLibrary::serverAttach(h->server, h->err, identifier.toUtf8());
    h->attached = true;
    OciLibrary::attrSet(h->svc, HTYPE_SVCCTX, h->server, 0, ATTR_SERVER, h->err);
    QByteArray user = params.userName.trimmed().toUtf8();
    QByteArray password = params.password.toUtf8();
    OciLibrary::attrSet(h->session, HTYPE_SESSION, user.data(), ub4(user.size()), ATTR_USERNAME, h->err);
    OciLibrary::attrSet(h->session, HTYPE_SESSION, password.data(), ub4(password.size()), ATTR_PASSWORD, h->err);
    password.fill('\0');
    OciLibrary::sessionBegin(h->svc, h->err, h->session, params.mode == db::ConnectMode::SysDba ? SYSDBA : DEFAULT);
    h->sessionBegun = true;
    OciLibrary::attrSet(h->svc, HTYPE_SVCCTX, h->session, 0, ATTR_SESSION, h->err);

    std::shared_ptr<OciConnection> c(new OciConnection());
    c->m_handles = h;
    c->m_version = format::releaseText(OciLibrary::serverRelease(h->svc, h->err));
    std::unique_ptr<db::Cursor> cursor = c->query(QStringLiteral("SELECT USER FROM DUAL"), {});
    std::vector<QVariant> row;
    if (cursor->fetch(row) && !row.empty())
        c->m_user = row[0].toString();
    return c;
}

OciConnection::~OciConnection()
{
    try {
        close();
    } catch (const db::DbError &) {
        // The handles are released all the same.
    }
}

void OciConnection::checkOpen() const
{
    if (!m_handles || !m_handles->isOpen())
        throw db::DbError(QString::fromLatin1(db::errors::notConnected));
}

QString OciConnection::serverVersion()
{
    QMutexLocker lock(&m_handles->mutex);
    checkOpen();
    return m_version;
}

QString OciConnection::userName()
{
    QMutexLocker lock(&m_handles->mutex);
    checkOpen();
    return m_user;
}

void OciConnection::close()
{
    if (!m_handles)
        return;
    QMutexLocker lock(&m_handles->mutex);
    m_handles->end();
}

std::unique_ptr<db::Cursor> OciConnection::query(const QString &sql, const db::BindList &binds)
{
    QMutexLocker lock(&m_handles->mutex);
    checkOpen();
    OciHandles &h = *m_handles;
    Handle stmt = OciLibrary::stmtPrepare(h.svc, h.err, sql.toUtf8());
    try {
        // Bind buffers keep fixed addresses: the vectors are sized before any bind.
        std::vector<QByteArray> values(binds.size());
        std::vector<sb2> indicators(binds.size());
        std::vector<ub2> lengths(binds.size());
        for (size_t i = 0; i < binds.size(); ++i) {
            const db::Bind &b = binds[i];
            const QString text = b.value.isValid() ? b.value.toString() : QString();
            values[i] = text.toUtf8();
            indicators[i] = text.isEmpty() ? -1 : 0;
            lengths[i] = ub2(qMin(values[i].size(), qsizetype(65535)));
            if (values[i].isEmpty())
                values[i] = QByteArray(1, '\0'); // a NULL still gets a buffer of one byte
            const QString name = b.name.startsWith(u':') ? b.name : QLatin1Char(':') + b.name;
            OciLibrary::bindByName(stmt, h.err, name.toUtf8(), values[i].data(), sb4(qMax<int>(lengths[i], 1)),
                                   SQLT_CHR, &indicators[i], &lengths[i]);
        }
        ub2 type = 0;
        OciLibrary::attrGet(stmt, HTYPE_STMT, &type, nullptr, ATTR_STMT_TYPE, h.err);
        const bool isQuery = type == STMT_SELECT;
        if (isQuery) {
            ub4 rows = prefetchRows;
            OciLibrary::attrSet(stmt, HTYPE_STMT, &rows, 0, ATTR_PREFETCH_ROWS, h.err);
        }
        OciLibrary::stmtExecute(h.svc, stmt, h.err, isQuery ? 0 : 1);
        // The indicator and length arrays are read at execute only; the values may be read again.
        return std::make_unique<OciCursor>(m_handles, stmt, std::move(values), isQuery);
    } catch (...) {
        OciLibrary::stmtRelease(stmt, h.err);
        throw;
    }
}

void OciConnection::execute(const QString &sql, db::ParamList &params)
{
    QMutexLocker lock(&m_handles->mutex);
    checkOpen();
    OciHandles &h = *m_handles;
    StatementGuard guard{OciLibrary::stmtPrepare(h.svc, h.err, sql.toUtf8()), h.err};
    std::vector<BoundParam> bound(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        const db::Param &p = params[i];
        BoundParam &b = bound[i];
        const bool hasInput = p.direction != db::ParamDirection::Out && !p.isNull();
        b.indicator = hasInput ? 0 : -1;
        const QByteArray placeholder = (QLatin1Char(':') + p.name).toUtf8();
        switch (p.type) {
        case db::ParamType::Text: {
            const QByteArray input = hasInput ? p.asString().toUtf8() : QByteArray();
            if (input.size() > db::errors::maxTextBindBytes)
                throw db::DbError(QString::fromLatin1(db::errors::bindTooLong));
            if (p.direction == db::ParamDirection::In) {
                b.text = input.isEmpty() ? QByteArray(1, '\0') : input; // a NULL still gets a buffer
            } else {
                b.text = QByteArray(db::errors::maxTextBindBytes, '\0');
                std::copy(input.begin(), input.end(), b.text.begin());
            }
            b.length = ub2(input.size());
            OciLibrary::bindByName(guard.stmt, h.err, placeholder, b.text.data(), sb4(b.text.size()), SQLT_CHR,
                                   &b.indicator, &b.length);
            break;
        }
        case db::ParamType::Float:
            b.number = hasInput ? p.asFloat() : 0;
            OciLibrary::bindByName(guard.stmt, h.err, placeholder, &b.number, sizeof b.number, SQLT_FLT, &b.indicator,
                                   nullptr);
            break;
        case db::ParamType::Blob:
        case db::ParamType::Clob: {
            const bool clob = p.type == db::ParamType::Clob;
            b.lob = std::make_unique<OciLob>(h);
            if (hasInput)
                b.lob->createTemporary(clob ? TEMP_CLOB : TEMP_BLOB, p.asBytes());
            OciLibrary::bindByName(guard.stmt, h.err, placeholder, b.lob->locatorAddress(), sizeof(Handle),
                                   clob ? SQLT_CLOB : SQLT_BLOB, &b.indicator, nullptr);
            break;
        }
        }
    }
    ub2 type = 0;
    OciLibrary::attrGet(guard.stmt, HTYPE_STMT, &type, nullptr, ATTR_STMT_TYPE, h.err);
    OciLibrary::stmtExecute(h.svc, guard.stmt, h.err, type == STMT_SELECT ? 0 : 1);

    for (size_t i = 0; i < params.size(); ++i) {
        db::Param &p = params[i];
        BoundParam &b = bound[i];
        if (p.direction == db::ParamDirection::In)
            continue;
        if (b.indicator == -1) {
            p.setNull();
            continue;
        }
        switch (p.type) {
        case db::ParamType::Text: p.setString(QString::fromUtf8(b.text.constData(), b.length)); break;
        case db::ParamType::Float: p.setFloat(b.number); break;
        case db::ParamType::Blob: p.setBytes(b.lob->readAll(false)); break;
        case db::ParamType::Clob: p.setString(QString::fromUtf8(b.lob->readAll(true))); break;
        }
    }
}

bool OciConnection::describeObject(const QString &name, Handle describe, ub1 *ptype, Handle *param)
{
    OciHandles &h = *m_handles;
    QString current = name;
    for (int hop = 0; hop < 8; ++hop) {
        try {
            OciLibrary::describeAny(h.svc, h.err, current.toUtf8(), PTYPE_UNK, describe);
        } catch (const db::DbError &e) {
            if (unknownName(e.oraCode()))
                return false;
            throw;
        }
        OciLibrary::attrGet(describe, HTYPE_DESCRIBE, param, nullptr, ATTR_PARAM, h.err);
        *ptype = PTYPE_UNK;
        OciLibrary::attrGet(*param, DTYPE_PARAM, ptype, nullptr, ATTR_PTYPE, h.err);
        if (*ptype != PTYPE_SYN)
            return true;
        const QString schema = OciLibrary::attrText(*param, DTYPE_PARAM, ATTR_SCHEMA_NAME, h.err);
        const QString object = OciLibrary::attrText(*param, DTYPE_PARAM, ATTR_NAME, h.err);
        current = schema.isEmpty() ? object : schema + QLatin1Char('.') + object;
    }
    return false;
}

db::ParamList OciConnection::arguments(Handle procedure)
{
    OciHandles &h = *m_handles;
    db::ParamList out;
    Handle list = nullptr;
    OciLibrary::attrGet(procedure, DTYPE_PARAM, &list, nullptr, ATTR_LIST_ARGUMENTS, h.err);
    if (!list)
        return out;
    ub2 count = 0;
    OciLibrary::attrGet(list, DTYPE_PARAM, &count, nullptr, ATTR_NUM_PARAMS, h.err);
    // A procedure's arguments count from 1 (position 0 is a function's result).
    for (ub4 position = 1; position <= count; ++position) {
        Handle arg = OciLibrary::paramGet(list, DTYPE_PARAM, h.err, position);
        db::Param p;
        p.name = OciLibrary::attrText(arg, DTYPE_PARAM, ATTR_NAME, h.err);
        if (p.name.isEmpty())
            continue; // the placeholder entry of a procedure without arguments
        ub4 mode = 0; // read into zeroed storage: clients document it as ub4, some as ub1
        OciLibrary::attrGet(arg, DTYPE_PARAM, &mode, nullptr, ATTR_IOMODE, h.err);
        ub2 type = 0;
        OciLibrary::attrGet(arg, DTYPE_PARAM, &type, nullptr, ATTR_DATA_TYPE, h.err);
        p.direction = mode == 1   ? db::ParamDirection::Out
                      : mode == 2 ? db::ParamDirection::InOut
                                  : db::ParamDirection::In;
        p.type = type == SQLT_BLOB   ? db::ParamType::Blob
                 : type == SQLT_CLOB ? db::ParamType::Clob
                 : isNumeric(type)   ? db::ParamType::Float
                                     : db::ParamType::Text;
        out.push_back(p);
    }
    return out;
}

db::ParamList OciConnection::describeProcedure(const QString &name)
{
    QMutexLocker lock(&m_handles->mutex);
    checkOpen();
    OciHandles &h = *m_handles;
    const QStringList parts = nameParts(name);
    const QString full = parts.join(QLatin1Char('.'));
    DescribeGuard guard{OciLibrary::handleAlloc(h.env, HTYPE_DESCRIBE)};
    try {
        // Also look for public synonyms. The attribute's width is not documented (a boolean, read
        // as ub1 by some clients): -1 in four bytes is non-zero in every byte of any width read.
        sb4 yes = -1;
        OciLibrary::attrSet(guard.describe, HTYPE_DESCRIBE, &yes, 0, ATTR_DESC_PUBLIC, h.err);
    } catch (const db::DbError &) {
        // An older client finds public synonyms by itself or not at all.
    }
    ub1 ptype = PTYPE_UNK;
    Handle param = nullptr;
    // A stand-alone procedure: NAME or SCHEMA.NAME.
    if (parts.size() <= 2 && describeObject(full, guard.describe, &ptype, &param) && ptype == PTYPE_PROC)
        return arguments(param);
    // A packaged procedure: PACKAGE.NAME or SCHEMA.PACKAGE.NAME.
    if (parts.size() >= 2 && parts.size() <= 3) {
        const QString package = parts.mid(0, parts.size() - 1).join(QLatin1Char('.'));
        if (describeObject(package, guard.describe, &ptype, &param) && ptype == PTYPE_PKG) {
            Handle list = nullptr;
            OciLibrary::attrGet(param, DTYPE_PARAM, &list, nullptr, ATTR_LIST_SUBPROGRAMS, h.err);
            ub2 count = 0;
            if (list)
                OciLibrary::attrGet(list, DTYPE_PARAM, &count, nullptr, ATTR_NUM_PARAMS, h.err);
            // Subprograms count from 0; the first of overloaded procedures is taken.
            for (ub4 position = 0; position < count; ++position) {
                Handle sub = OciLibrary::paramGet(list, DTYPE_PARAM, h.err, position);
                ub1 subType = PTYPE_UNK;
                OciLibrary::attrGet(sub, DTYPE_PARAM, &subType, nullptr, ATTR_PTYPE, h.err);
                if (subType == PTYPE_PROC && OciLibrary::attrText(sub, DTYPE_PARAM, ATTR_NAME, h.err) == parts.last())
                    return arguments(sub);
            }
        }
    }
    throw db::DbError(QString::fromLatin1(errors::objectMissing).arg(full));
}

} // namespace oci
