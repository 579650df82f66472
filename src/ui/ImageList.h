// The program's pictures: icons by alias from the Breeze drawings compiled into the program (see
// icons/icons.txt), the numbered images that commands and tree nodes have always carried, and the
// logo. Every icon is drawn from its vector drawing at the device's pixel ratio, so it stays sharp
// on scaled screens.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QStringView>

namespace ui {

class ImageList {
public:
    // The picture with the given number; an empty icon for an unknown number or -1.
    static QIcon icon(int index);
    // The alias the numbered picture is drawn from; empty for an unknown number.
    static QString alias(int index);
    // The picture with the given alias of icons/icons.txt; an empty icon for an unknown alias.
    static QIcon named(QStringView alias);
    // Every alias compiled into the program, sorted.
    static QStringList aliases();

    // The application logo at the given edge length, drawn for the given device pixel ratio (the
    // pixmap is size * ratio pixels and carries the ratio).
    static QPixmap logo(int size = 64, qreal devicePixelRatio = 1.0);
    // The logo in the sizes a desktop asks of a window icon.
    static QIcon logoIcon();
};

} // namespace ui
