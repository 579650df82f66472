// Pictures from the Breeze drawings compiled into the program, and the drawn logo.
#include "ui/ImageList.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <map>

// The resources live in the static library; nothing else would keep them in the program.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace ui {

namespace {

// Numbers by use. The numbers are fixed by the command table and the tree; the pictures are ours.
const QHash<int, QLatin1String> &numberedAliases()
{
    static const QHash<int, QLatin1String> table = {
        {2, QLatin1String("directories")},
        {5, QLatin1String("loading")},
        {16, QLatin1String("file")},
        {19, QLatin1String("privileges")},
        {37, QLatin1String("database-link")},
        {39, QLatin1String("profile-list")},
        {41, QLatin1String("connect")},
        {47, QLatin1String("job-remove")},
        {57, QLatin1String("help")},
        {58, QLatin1String("file-view")},
        {59, QLatin1String("window-cascade")},
        {60, QLatin1String("window-tile-horizontal")},
        {61, QLatin1String("window-tile-vertical")},
        {62, QLatin1String("cut")},
        {63, QLatin1String("copy")},
        {64, QLatin1String("paste")},
        {65, QLatin1String("undo")},
        {67, QLatin1String("delete")},
        {68, QLatin1String("directory-new")},
        {77, QLatin1String("printer-setup")},
        {78, QLatin1String("file-info")},
        {79, QLatin1String("refresh")},
        {86, QLatin1String("session")},
        {90, QLatin1String("hint")},
        {91, QLatin1String("job-undefined")},
        {92, QLatin1String("job-completing")},
        {93, QLatin1String("job-defining")},
        {94, QLatin1String("job-executing")},
        {95, QLatin1String("job-idling")},
        {96, QLatin1String("job-not-running")},
        {97, QLatin1String("job-stop-pending")},
        {98, QLatin1String("job-stopped")},
        {99, QLatin1String("job-stopping")},
        {100, QLatin1String("job-completed")},
        {105, QLatin1String("import-new")},
        {108, QLatin1String("export-new")},
        {114, QLatin1String("job-list")},
        {116, QLatin1String("refreshing")},
        {118, QLatin1String("not-refreshing")},
        {120, QLatin1String("auto-refresh-on")},
        {121, QLatin1String("download")},
        {122, QLatin1String("upload")},
        {124, QLatin1String("export-template")},
        {125, QLatin1String("import-template")},
    };
    return table;
}

const QString resourceRoot = QStringLiteral(":/icons/");

// One alias drawn from its drawings by design size: an icon of edge E (logical pixels) takes the
// drawing made for the smallest design size not below E (the largest when none is) and renders it
// at E times the device pixel ratio, so a 16 pixel icon on a 200 % screen is the 16 pixel drawing
// in 32 device pixels.
class DrawingEngine : public QIconEngine {
public:
    DrawingEngine(QString alias, std::map<int, QString> drawings)
        : m_alias(std::move(alias)), m_drawings(std::move(drawings))
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int edge = qMin(rect.width(), rect.height());
        const QRect square(rect.x() + (rect.width() - edge) / 2, rect.y() + (rect.height() - edge) / 2, edge, edge);
        painter->drawPixmap(square, render(edge, ratio, mode));
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int edge = qMin(size.width(), size.height());
        return {edge, edge};
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return render(qMin(size.width(), size.height()), 1.0, mode);
    }

    // Qt asks with the size in device pixels and the ratio they were scaled by.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const qreal ratio = scale > 0 ? scale : 1.0;
        return render(qRound(qMin(size.width(), size.height()) / ratio), ratio, mode);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const auto &[design, file] : m_drawings)
            sizes << QSize(design, design);
        return sizes;
    }

    QString key() const override { return QStringLiteral("tessaro-drawing"); }
    QString iconName() override { return m_alias; }
    bool isNull() override { return m_drawings.empty(); }
    QIconEngine *clone() const override { return new DrawingEngine(*this); }

private:
    QPixmap render(int edge, qreal ratio, QIcon::Mode mode) const
    {
        if (edge <= 0 || m_drawings.empty())
            return {};
        const int device = qRound(edge * ratio);
        auto it = m_drawings.lower_bound(edge);
        if (it == m_drawings.end())
            --it;
        const QString cacheKey =
            QStringLiteral("tessaro-icon:%1:%2:%3:%4").arg(m_alias).arg(it->first).arg(device).arg(int(mode));
        QPixmap pm;
        if (!QPixmapCache::find(cacheKey, &pm)) {
            QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QSvgRenderer drawing(it->second);
            QPainter p(&image);
            drawing.render(&p, QRectF(0, 0, device, device));
            p.end();
            pm = QPixmap::fromImage(image);
            if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = QApplication::palette();
                const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &option);
                if (!generated.isNull())
                    pm = generated;
            }
            QPixmapCache::insert(cacheKey, pm);
        }
        pm.setDevicePixelRatio(ratio);
        return pm;
    }

    QString m_alias;
    std::map<int, QString> m_drawings; // design size -> resource path
};

} // namespace

QString ImageList::alias(int index)
{
    return numberedAliases().value(index);
}

QIcon ImageList::icon(int index)
{
    const QString name = alias(index);
    return name.isEmpty() ? QIcon() : named(name);
}

QIcon ImageList::named(QStringView alias)
{
    static QHash<QString, QIcon> cache;
    const QString key = alias.toString();
    const auto found = cache.constFind(key);
    if (found != cache.cend())
        return *found;
    initIconResources();
    std::map<int, QString> drawings;
    QIcon result;
    if (!key.isEmpty() && !key.contains(QLatin1Char('/'))) {
        const QDir folder(resourceRoot + key);
        for (const QString &file : folder.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
            bool ok = false;
            const int design = file.chopped(4).toInt(&ok);
            if (ok && design > 0)
                drawings.emplace(design, folder.filePath(file));
        }
        if (!drawings.empty())
            result = QIcon(new DrawingEngine(key, std::move(drawings)));
    }
    cache.insert(key, result);
    return result;
}

QStringList ImageList::aliases()
{
    initIconResources();
    QStringList all = QDir(resourceRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    all.sort();
    return all;
}

QPixmap ImageList::logo(int size, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pm(qRound(size * ratio), qRound(size * ratio));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(ratio, ratio);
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
    t.setFillRule(Qt::WindingFill); // where the bars cross they are one shape, not a hole
    t.addRect(size * 0.18, size * 0.2, size * 0.64, size * 0.16);
    t.addRect(size * 0.42, size * 0.2, size * 0.16, size * 0.62);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawPath(t.simplified());
    p.end();
    pm.setDevicePixelRatio(ratio);
    return pm;
}

QIcon ImageList::logoIcon()
{
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        icon.addPixmap(logo(size));
    return icon;
}

} // namespace ui
