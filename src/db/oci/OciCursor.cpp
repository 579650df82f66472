// Query results: the select list described and defined, rows fetched and converted.
#include "db/oci/OciCursor.h"

#include "db/oci/OciLibrary.h"

#include <algorithm>

namespace oci {

namespace {

// Describe codes of the types this cursor reads as numbers or LOBs.
constexpr ub2 typeNumber = 2;
constexpr ub2 typeBinaryFloat = 100;
constexpr ub2 typeBinaryDouble = 101;
constexpr ub2 typeClob = 112;
constexpr ub2 typeBlob = 113;
constexpr ub2 typeLong = 8;
constexpr ub2 typeLongRaw = 24;

} // namespace

OciCursor::OciCursor(std::shared_ptr<OciHandles> handles, Handle stmt, std::vector<QByteArray> bindBuffers,
                     bool isQuery)
    : m_handles(std::move(handles)), m_stmt(stmt), m_bindBuffers(std::move(bindBuffers)), m_done(!isQuery)
{
    if (isQuery)
        defineColumns();
}

OciCursor::~OciCursor()
{
    QMutexLocker lock(&m_handles->mutex);
    m_columns.clear(); // LOB locators first, while the session may still free their temporaries
    // After the connection closed, freeing the environment releases the statement too.
    if (m_handles->isOpen())
        OciLibrary::stmtRelease(m_stmt, m_handles->err);
}

void OciCursor::defineColumns()
{
    OciHandles &h = *m_handles;
    ub4 count = 0;
    OciLibrary::attrGet(m_stmt, HTYPE_STMT, &count, nullptr, ATTR_PARAM_COUNT, h.err);
    m_columns.resize(count);
    for (ub4 i = 0; i < count; ++i) {
        Handle param = OciLibrary::paramGet(m_stmt, HTYPE_STMT, h.err, i + 1);
        ub2 type = 0;
        ub2 size = 0;
        sb2 precision = 0;
        sb1 scale = 0;
        QString name;
        try {
            name = OciLibrary::attrText(param, DTYPE_PARAM, ATTR_NAME, h.err);
            OciLibrary::attrGet(param, DTYPE_PARAM, &type, nullptr, ATTR_DATA_TYPE, h.err);
            OciLibrary::attrGet(param, DTYPE_PARAM, &size, nullptr, ATTR_DATA_SIZE, h.err);
            if (type == typeNumber) {
                OciLibrary::attrGet(param, DTYPE_PARAM, &precision, nullptr, ATTR_PRECISION, h.err);
                OciLibrary::attrGet(param, DTYPE_PARAM, &scale, nullptr, ATTR_SCALE, h.err);
            }
        } catch (...) {
            OciLibrary::descriptorFree(param, DTYPE_PARAM);
            throw;
        }
        OciLibrary::descriptorFree(param, DTYPE_PARAM);
        m_names << name;

        Column &c = m_columns[i];
        const ub4 position = i + 1;
        if (type == typeNumber && precision > 0 && precision <= 18 && scale == 0) {
            c.type = SQLT_INT;
            OciLibrary::defineByPos(m_stmt, h.err, position, &c.integer, sizeof c.integer, SQLT_INT, &c.indicator,
                                    nullptr);
        } else if (type == typeNumber || type == typeBinaryFloat || type == typeBinaryDouble) {
            c.type = SQLT_FLT;
            OciLibrary::defineByPos(m_stmt, h.err, position, &c.number, sizeof c.number, SQLT_FLT, &c.indicator,
                                    nullptr);
        } else if (type == typeClob || type == typeBlob) {
            c.type = type == typeClob ? SQLT_CLOB : SQLT_BLOB;
            c.lob = std::make_unique<OciLob>(h);
            OciLibrary::defineByPos(m_stmt, h.err, position, c.lob->locatorAddress(), sizeof(Handle), c.type,
                                    &c.indicator, nullptr);
        } else {
            // Text as the server converts it: sizes in bytes, up to four per character in AL32UTF8.
            const int bytes = (type == typeLong || type == typeLongRaw) ? 65535 : std::clamp(int(size) * 4, 128, 65535);
            c.type = SQLT_CHR;
            c.text = QByteArray(bytes, Qt::Uninitialized);
            OciLibrary::defineByPos(m_stmt, h.err, position, c.text.data(), bytes, SQLT_CHR, &c.indicator, &c.length);
        }
    }
}

bool OciCursor::fetch(std::vector<QVariant> &row)
{
    QMutexLocker lock(&m_handles->mutex);
    if (m_done || !m_handles->isOpen())
        return false;
    if (!OciLibrary::stmtFetch(m_stmt, m_handles->err)) {
        m_done = true;
        return false;
    }
    row.assign(m_columns.size(), QVariant());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column &c = m_columns[i];
        if (c.indicator == -1)
            continue;
        switch (c.type) {
        case SQLT_INT: row[i] = QVariant(qint64(c.integer)); break;
        case SQLT_FLT: row[i] = QVariant(c.number); break;
        case SQLT_CLOB: row[i] = QVariant(QString::fromUtf8(c.lob->readAll(true))); break;
        case SQLT_BLOB: row[i] = QVariant(c.lob->readAll(false)); break;
        default: row[i] = QVariant(QString::fromUtf8(c.text.constData(), c.length)); break;
        }
    }
    return true;
}

} // namespace oci
