// Writes the application icon for the desktop's icon theme from the logo the program draws:
//   tessaro_icon_writer FOLDER SIZE... writes FOLDER/SIZExSIZE/apps/tessaro.png for each size.
// Runs at build time on the offscreen platform; exit status 1 when a file cannot be written.
#include "ui/ImageList.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QTextStream>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QGuiApplication::arguments().mid(1);
    if (args.size() < 2) {
        err << "Usage: tessaro_icon_writer FOLDER SIZE..." << Qt::endl;
        return 2;
    }
    for (const QString &text : args.mid(1)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.first()).arg(size);
        const QString file = folder + QStringLiteral("/tessaro.png");
        if (!ok || size <= 0 || !QDir().mkpath(folder) || !ui::ImageList::logo(size).save(file, "PNG")) {
            err << "tessaro_icon_writer: cannot write " << file << Qt::endl;
            return 1;
        }
    }
    return 0;
}
