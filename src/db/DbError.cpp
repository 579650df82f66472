// The data layer's exception type.
#include "db/DbError.h"

#include "db/Trace.h"

namespace db {

DbError::DbError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message), m_oraCode(parseOraCode(message))
{
    trace::write(trace::Errors, message);
}

DbError::DbError(int oraCode, const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message), m_oraCode(oraCode)
{
    trace::write(trace::Errors, message);
}

int DbError::parseOraCode(const QString &text)
{
    if (!text.startsWith(QLatin1String("ORA-")))
        return 0;
    int i = 4;
    int code = 0;
    while (i < text.size() && text.at(i).isDigit() && i < 10) {
        code = code * 10 + text.at(i).digitValue();
        ++i;
    }
    return i > 4 ? code : 0;
}

bool DbError::sessionLost() const
{
    switch (m_oraCode) {
    case 28:
    case 1012:
    case 2396:
    case 3113:
    case 3114:
    case 3135: return true;
    default: return false;
    }
}

} // namespace db
