// The icon set compiled into the program: every drawing draws at the sizes the windows use and at
// twice the pixels on a 200 % screen, no two drawings are the same picture, unknown names draw
// nothing; the logo follows the pixel ratio; the program's style keeps pictures off dialog buttons
// and gives message boxes the set's own.
#include "ui/ImageList.h"
#include "ui/ProgramStyle.h"

#include <QDialogButtonBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QtTest>

using ui::ImageList;

namespace {

int opaquePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

// A platform style of the kind that puts pictures on dialog buttons.
class ButtonIconStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

class tst_ImageList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawings_data();
    void drawings();
    void noTwoDrawingsAlike();
    void unknownNames_data();
    void unknownNames();
    void logoFollowsPixelRatio();
    void dialogButtons_data();
    void dialogButtons();
};

void tst_ImageList::drawings_data()
{
    QTest::addColumn<QString>("alias");
    const QStringList all = ImageList::aliases();
    QVERIFY(all.size() > 50);
    for (const QString &alias : all)
        QTest::newRow(qPrintable(alias)) << alias;
}

void tst_ImageList::drawings()
{
    QFETCH(QString, alias);
    const QIcon icon = ImageList::named(alias);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.name(), alias);
    const struct {
        int edge;
        qreal ratio;
    } sizes[] = {{16, 1.0}, {16, 2.0}, {22, 1.0}, {32, 1.0}, {32, 2.0}, {48, 1.0}};
    for (const auto &s : sizes) {
        const QPixmap pm = icon.pixmap(QSize(s.edge, s.edge), s.ratio);
        const int device = qRound(s.edge * s.ratio);
        QCOMPARE(pm.size(), QSize(device, device));
        QCOMPARE(pm.devicePixelRatio(), s.ratio);
        QCOMPARE(pm.deviceIndependentSize().toSize(), QSize(s.edge, s.edge));
        // A picture, not an empty square: even a thin Breeze line covers a fiftieth of its square.
        QVERIFY2(opaquePixels(pm.toImage()) > device * device / 50,
                 qPrintable(QStringLiteral("%1 at %2 px, ratio %3").arg(alias).arg(s.edge).arg(s.ratio)));
    }
    // Disabled buttons show a paler picture, not none.
    QVERIFY(opaquePixels(icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage()) > 0);
}

void tst_ImageList::noTwoDrawingsAlike()
{
    QHash<QByteArray, QString> seen;
    for (const QString &alias : ImageList::aliases()) {
        const QImage image = ImageList::named(alias).pixmap(QSize(16, 16), 1.0).toImage();
        const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
        QVERIFY2(!seen.contains(bytes), qPrintable(alias + QStringLiteral(" draws as ") + seen.value(bytes)));
        seen.insert(bytes, alias);
    }
}

void tst_ImageList::unknownNames_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<int>("index");
    QTest::newRow("empty, no picture") << QString() << -1;
    QTest::newRow("unknown, unused number") << QStringLiteral("no-such-icon") << 4;
    QTest::newRow("a path, not an alias") << QStringLiteral("../icons/connect") << 1000;
    QTest::newRow("a drawing's file") << QStringLiteral("connect/16.svg") << 126;
}

void tst_ImageList::unknownNames()
{
    QFETCH(QString, alias);
    QFETCH(int, index);
    QVERIFY(ImageList::named(alias).isNull());
    QVERIFY(ImageList::icon(index).isNull());
    QVERIFY(ImageList::alias(index).isEmpty());
}

void tst_ImageList::logoFollowsPixelRatio()
{
    const QPixmap one = ImageList::logo(40);
    const QPixmap two = ImageList::logo(40, 2.0);
    QCOMPARE(one.size(), QSize(40, 40));
    QCOMPARE(two.size(), QSize(80, 80));
    QCOMPARE(two.devicePixelRatio(), 2.0);
    // The same picture, drawn twice as fine: scaled down it matches the plain one closely.
    const QImage a = one.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = two.toImage()
                         .scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32);
    int far = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            far += qAbs(qRed(a.pixel(x, y)) - qRed(b.pixel(x, y))) > 64;
    QVERIFY2(far < 40, qPrintable(QString::number(far)));
    const QIcon icon = ImageList::logoIcon();
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
}

void tst_ImageList::dialogButtons_data()
{
    QTest::addColumn<bool>("programStyle");
    QTest::newRow("platform style alone") << false;
    QTest::newRow("program style over it") << true;
}

void tst_ImageList::dialogButtons()
{
    QFETCH(bool, programStyle);
    // Each style takes its base as its own and deletes it.
    QStyle *style = new ButtonIconStyle;
    if (programStyle)
        style = new ui::ProgramStyle(style);
    const std::unique_ptr<QStyle> owner(style);
    QDialogButtonBox box;
    box.setStyle(style);
    box.setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Ok
                           | QDialogButtonBox::Cancel);
    for (QAbstractButton *button : box.buttons())
        QCOMPARE(button->icon().isNull(), programStyle);
    if (programStyle) {
        const struct {
            QStyle::StandardPixmap pixmap;
            const char *alias;
        } boxes[] = {{QStyle::SP_MessageBoxInformation, "message-information"},
                     {QStyle::SP_MessageBoxWarning, "message-warning"},
                     {QStyle::SP_MessageBoxCritical, "message-error"},
                     {QStyle::SP_MessageBoxQuestion, "message-question"}};
        for (const auto &b : boxes)
            QCOMPARE(style->standardIcon(b.pixmap).name(), QString::fromLatin1(b.alias));
    }
}

QTEST_MAIN(tst_ImageList)
#include "tst_imagelist.moc"
