// What the job wizards know of their session and share between them: the user, the server's version
// and the full-database role; the selection lists of their list pages; the flashback time.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace wizard {

struct SessionFacts {
    QString user;          // the session user as typed at connect
    QString versionPrefix; // "10.1.", "10.2.", "11.1.", "11.2." or "12.1."
    bool fullRole = false; // EXP_FULL_DATABASE or IMP_FULL_DATABASE by wizard (or DBA, or SYS)

    QString userUpper() const { return user.toUpper(); }
    bool is101() const { return versionPrefix == QLatin1String("10.1."); }
    bool is102() const { return versionPrefix == QLatin1String("10.2."); }
    bool is11gOrLater() const
    {
        return versionPrefix == QLatin1String("11.1.") || versionPrefix == QLatin1String("11.2.") || is121();
    }
    bool is121() const { return versionPrefix == QLatin1String("12.1."); }
};

// The entries a list page offers and those the user chose.
struct SelectionList {
    QStringList available;
    QStringList selected;
    bool operator==(const SelectionList &) const = default;
};

// The current local date and time, to the second.
inline QDateTime currentSecond()
{
    QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

// How the wizards show the flashback date and time (also in their summaries).
inline const QString flashbackTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// "to_timestamp( ''DD-MM-YYYY HH24:MI:SS text'' , ''DD-MM-YYYY HH24:MI:SS'' )": the FLASHBACK_TIME
// value, written inside a quoted literal.
inline QString FlashbackTimeValue(const QDateTime &time)
{
    return QStringLiteral("to_timestamp( ''%1'' , ''DD-MM-YYYY HH24:MI:SS'' )")
        .arg(time.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")));
}

} // namespace wizard
