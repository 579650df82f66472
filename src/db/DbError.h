// The one exception type of the data layer. Its message is exactly the server's text, beginning with
// the ORA- code (for example "ORA-01017: invalid username/password; logon denied"); the number is
// also kept as a field. Client-side failures use texts from ClientErrors.h in the same form.
#pragma once

#include <QString>
#include <stdexcept>

namespace db {

class DbError : public std::runtime_error {
public:
    // Takes the full text; the ORA number is read from a leading "ORA-nnnnn" when present.
    explicit DbError(const QString &message);
    DbError(int oraCode, const QString &message);

    const QString &message() const { return m_message; }
    int oraCode() const { return m_oraCode; }

    // The ORA number at the start of a text ("ORA-00942: ..." gives 942), or 0.
    static int parseOraCode(const QString &text);
    // True for the errors that mean the session is gone: end of the channel (ORA-03113), not
    // connected (ORA-03114), connection lost (ORA-03135), session killed (ORA-00028), not logged on
    // (ORA-01012), idle time exceeded (ORA-02396). Nothing more will work on that session.
    bool sessionLost() const;

private:
    QString m_message;
    int m_oraCode = 0;
};

} // namespace db
