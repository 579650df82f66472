// The modules' order, bottom to top: db (the practice server beside it), ui, history and connect, navigator,
// files, monitor, wizard, export and import, app, and the command-line tools, which may use any of them. No source file may
// include a module above its own; every folder under src/ must have its place in the order.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QHash<QString, int> &ranks()
{
    static const QHash<QString, int> r = {
        {"db", 0},      {"sandbox", 1}, {"ui", 3},     {"history", 4}, {"connect", 4}, {"navigator", 5}, {"files", 6},
        {"monitor", 7}, {"wizard", 8},  {"export", 9}, {"import", 9},  {"app", 10},    {"tools", 11},
    };
    return r;
}

QString sourceRoot()
{
    return QStringLiteral(TESSARO_SOURCE_DIR "/src");
}

} // namespace

class tst_Layering : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyModuleHasItsPlace();
    void noModuleIncludesOneAboveIt();
};

void tst_Layering::everyModuleHasItsPlace()
{
    QStringList unplaced;
    for (const QString &folder : QDir(sourceRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!ranks().contains(folder))
            unplaced << folder;
    QCOMPARE(unplaced, QStringList{});
}

void tst_Layering::noModuleIncludesOneAboveIt()
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z]+)/"),
                                            QRegularExpression::MultilineOption);
    QStringList violations;
    int files = 0;
    QDirIterator it(sourceRoot(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(sourceRoot()).relativeFilePath(path);
        const QString module = relative.section(QLatin1Char('/'), 0, 0);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            if (ranks().contains(target) && ranks().value(target) > ranks().value(module))
                violations << relative + QStringLiteral(" includes ") + target;
        }
    }
    QVERIFY(files > 100);
    QCOMPARE(violations, QStringList{});
}

QTEST_GUILESS_MAIN(tst_Layering)
#include "tst_layering.moc"
