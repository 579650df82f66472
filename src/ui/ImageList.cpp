// Run-time drawn pictures: simple glyphs on coloured tiles, or the style's standard icons.
#include "ui/ImageList.h"

#include <QApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace ui {

namespace {

struct Glyph {
    QStyle::StandardPixmap standard; // used when not SP_CustomBase
    QChar letter;
    QColor colour;
};

// Pictures by index. Indices are fixed by the command table and the tree; looks are ours.
const QHash<int, Glyph> &glyphs()
{
    static const QHash<int, Glyph> table = {
        {2, {QStyle::SP_CustomBase, QChar(0x2630), QColor(60, 110, 170)}},   // navigation panel, directories group
        {5, {QStyle::SP_CustomBase, QChar(0x2026), QColor(150, 150, 150)}},  // "Loading..." placeholder
        {16, {QStyle::SP_FileIcon, {}, {}}},                                 // file
        {39, {QStyle::SP_CustomBase, QChar(0x25BE), QColor(40, 140, 70)}},   // profile drop-down
        {86, {QStyle::SP_CustomBase, QChar('S'), QColor(40, 110, 60)}},      // session, profile
        {91, {QStyle::SP_CustomBase, QChar('?'), QColor(130, 130, 130)}},    // job state: undefined
        {92, {QStyle::SP_CustomBase, QChar(0x2713), QColor(60, 150, 90)}},   // completing
        {93, {QStyle::SP_CustomBase, QChar('D'), QColor(90, 110, 170)}},     // defining
        {94, {QStyle::SP_CustomBase, QChar(0x25B6), QColor(40, 150, 60)}},   // executing
        {95, {QStyle::SP_CustomBase, QChar(0x2016), QColor(200, 150, 40)}},  // idling
        {96, {QStyle::SP_CustomBase, QChar(0x25A0), QColor(160, 110, 60)}},  // not running
        {97, {QStyle::SP_CustomBase, QChar(0x25A1), QColor(200, 110, 40)}},  // stop pending
        {98, {QStyle::SP_CustomBase, QChar('!'), QColor(190, 60, 50)}},      // stopped; message nodes
        {99, {QStyle::SP_CustomBase, QChar(0x25A1), QColor(190, 80, 50)}},   // stopping
        {100, {QStyle::SP_CustomBase, QChar(0x2714), QColor(40, 120, 60)}},  // completed
        {19, {QStyle::SP_MessageBoxInformation, {}, {}}},                    // privilege information
        {37, {QStyle::SP_DriveNetIcon, {}, {}}},                             // database link
        {41, {QStyle::SP_CustomBase, QChar(0x21C4), QColor(40, 140, 70)}},   // connect
        {47, {QStyle::SP_TrashIcon, {}, {}}},                                // remove job
        {57, {QStyle::SP_DialogHelpButton, {}, {}}},                         // help
        {58, {QStyle::SP_FileDialogContentsView, {}, {}}},                   // view file
        {59, {QStyle::SP_CustomBase, QChar('C'), QColor(90, 90, 140)}},      // cascade
        {60, {QStyle::SP_CustomBase, QChar('='), QColor(90, 90, 140)}},      // tile horizontally
        {61, {QStyle::SP_CustomBase, QChar(0x2016), QColor(90, 90, 140)}},   // tile vertically
        {62, {QStyle::SP_CustomBase, QChar(0x2702), QColor(150, 80, 40)}},   // cut
        {63, {QStyle::SP_CustomBase, QChar(0x2750), QColor(70, 110, 160)}},  // copy
        {64, {QStyle::SP_CustomBase, QChar('P'), QColor(70, 130, 90)}},      // paste
        {65, {QStyle::SP_ArrowBack, {}, {}}},                                // undo
        {67, {QStyle::SP_DialogCancelButton, {}, {}}},                       // delete, disconnect
        {68, {QStyle::SP_FileDialogNewFolder, {}, {}}},                      // new directory
        {77, {QStyle::SP_CustomBase, QChar(0x2399), QColor(100, 100, 100)}}, // printer set-up
        {78, {QStyle::SP_FileDialogInfoView, {}, {}}},                       // file information
        {79, {QStyle::SP_BrowserReload, {}, {}}},                            // refresh
        {90, {QStyle::SP_CustomBase, QChar('i'), QColor(60, 110, 170)}},     // status hint
        {105, {QStyle::SP_CustomBase, QChar(0x2193), QColor(40, 120, 160)}}, // new import job
        {108, {QStyle::SP_CustomBase, QChar(0x2191), QColor(170, 100, 30)}}, // new export job, copy to remote
        {114, {QStyle::SP_CustomBase, QChar(0x25B6), QColor(60, 140, 60)}},  // open job
        {116, {QStyle::SP_CustomBase, QChar(0x21BB), QColor(40, 140, 70)}},  // job monitor: refreshing on its own
        {118, {QStyle::SP_CustomBase, QChar(0x21BB), QColor(150, 150, 150)}}, // job monitor: not refreshing
        {120, {QStyle::SP_CustomBase, QChar(0x21BB), QColor(60, 110, 170)}},  // job monitor: refreshing switched on
        {121, {QStyle::SP_ArrowDown, {}, {}}},                               // download
        {122, {QStyle::SP_ArrowUp, {}, {}}},                                 // upload
        {124, {QStyle::SP_CustomBase, QChar('E'), QColor(170, 100, 30)}},    // export template
        {125, {QStyle::SP_CustomBase, QChar('I'), QColor(40, 120, 160)}},    // import template
    };
    return table;
}

QPixmap tile(const Glyph &g, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(0, 0, 0, size);
    grad.setColorAt(0, g.colour.lighter(135));
    grad.setColorAt(1, g.colour);
    p.setBrush(grad);
    p.setPen(g.colour.darker(130));
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(size * 2 / 3);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(g.letter));
    return pm;
}

} // namespace

QIcon ImageList::icon(int index)
{
    static QHash<int, QIcon> cache;
    if (cache.contains(index))
        return cache.value(index);
    const auto it = glyphs().constFind(index);
    QIcon result;
    if (it != glyphs().cend()) {
        if (it->standard != QStyle::SP_CustomBase && qApp)
            result = QApplication::style()->standardIcon(it->standard);
        if (result.isNull()) {
            for (int size : {16, 24, 32})
                result.addPixmap(tile(*it, size));
        }
    }
    cache.insert(index, result);
    return result;
}

QPixmap ImageList::logo(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Four tiles, the mosaic the name speaks of, with a T across them.
    const double half = size / 2.0;
    const QColor colours[] = {QColor(196, 84, 36), QColor(232, 140, 48), QColor(52, 104, 160), QColor(36, 72, 120)};
    for (int i = 0; i < 4; ++i) {
        QRectF r((i % 2) * half + 1, (i / 2) * half + 1, half - 2, half - 2);
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawRoundedRect(r, size / 12.0, size / 12.0);
    }
    QPainterPath t;
    t.addRect(size * 0.18, size * 0.2, size * 0.64, size * 0.16);
    t.addRect(size * 0.42, size * 0.2, size * 0.16, size * 0.62);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawPath(t.simplified());
    return pm;
}

} // namespace ui
