// LOB locators: temporary LOBs in, whole LOBs out.
#include "db/oci/OciLob.h"

#include "db/DbError.h"
#include "db/oci/OciLibrary.h"

namespace oci {

OciLob::OciLob(OciHandles &handles) : m_handles(handles)
{
    m_locator = OciLibrary::descriptorAlloc(handles.env, DTYPE_LOB);
}

OciLob::~OciLob()
{
    // A temporary LOB lives until the session ends unless freed; a closed session freed it already.
    if (m_handles.isOpen()) {
        try {
            if (OciLibrary::lobIsTemporary(m_handles.env, m_handles.err, m_locator))
                OciLibrary::lobFreeTemporary(m_handles.svc, m_handles.err, m_locator);
        } catch (const db::DbError &) {
            // A locator that was never set is not temporary either.
        }
    }
    OciLibrary::descriptorFree(m_locator, DTYPE_LOB);
}

void OciLob::createTemporary(ub1 lobType, const QByteArray &bytes)
{
    OciLibrary::lobCreateTemporary(m_handles.svc, m_handles.err, m_locator, lobType);
    if (!bytes.isEmpty())
        OciLibrary::lobWrite(m_handles.svc, m_handles.err, m_locator, bytes);
}

QByteArray OciLob::readAll(bool characters)
{
    const ub8 length = OciLibrary::lobLength(m_handles.svc, m_handles.err, m_locator);
    QByteArray out;
    if (length == 0)
        return out;
    // AL32UTF8 needs at most four bytes per character.
    const ub8 capacity = characters ? length * 4 : length;
    QByteArray buffer(qsizetype(capacity), Qt::Uninitialized);
    ub8 byteAmount = characters ? 0 : length;
    ub8 charAmount = characters ? length : 0;
    ub1 piece = ONE_PIECE;
    for (;;) {
        const sword status = OciLibrary::lobRead(m_handles.svc, m_handles.err, m_locator, &byteAmount, &charAmount,
                                                 buffer.data(), capacity, piece);
        out.append(buffer.constData(), qsizetype(byteAmount));
        if (status != NEED_DATA)
            break;
        piece = NEXT_PIECE;
        byteAmount = 0;
        charAmount = 0;
    }
    return out;
}

} // namespace oci
