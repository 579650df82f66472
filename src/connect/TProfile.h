// One saved connection of the profile file: user name, database and, when the user chose so, the
// password; Flag records an entry stored with a leading "!" and is carried through rewrites.
#pragma once

#include <QString>

namespace conn {

struct TProfile {
    QString UserName;
    QString Database;
    QString Password; // empty when the password is not saved
    bool Flag = false;

    bool operator==(const TProfile &) const = default;
};

} // namespace conn
