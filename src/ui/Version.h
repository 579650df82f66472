// The program's version and titles.
#pragma once

#include <QString>

namespace ui {

inline const QString programVersion = QStringLiteral("1.0.53");
inline const QString applicationTitle = QStringLiteral("Tessaro");
inline const QString productCaption = QStringLiteral("Tessaro for Oracle");

} // namespace ui
