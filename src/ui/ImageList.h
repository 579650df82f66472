// The program's pictures: the numbered image list shared by commands and tree nodes, and the logo.
// Pictures are drawn at run time, so the program needs no image files.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace ui {

class ImageList {
public:
    // The picture with the given index; an empty icon for an unknown index or -1.
    static QIcon icon(int index);
    // The application logo at the given edge length.
    static QPixmap logo(int size = 64);
};

} // namespace ui
