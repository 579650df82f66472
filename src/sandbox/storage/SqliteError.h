// The error of a failed SQLite call, with SQLite's result code and message. The sandbox turns it into
// the ORA- error Oracle would give before it leaves the backend.
#pragma once

#include <QString>
#include <stdexcept>

namespace sandbox {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
    {}
    int code() const { return m_code; }
    const QString &message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

} // namespace sandbox
