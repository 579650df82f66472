// The product labels.
#include "app/BrandLabels.h"

#include "ui/Paths.h"
#include "ui/Version.h"

#include <QLabel>

namespace app {

using namespace ui;

BrandLabels BrandLabels::create(QWidget *parent)
{
    BrandLabels b;
    b.caption = new QLabel(productCaption, parent);
    b.caption->setObjectName(QStringLiteral("lblCaption"));
    QFont big = b.caption->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    b.caption->setFont(big);
    b.versionLabel = new QLabel(QStringLiteral("Version"), parent);
    b.version = new QLabel(programVersion, parent);
    b.version->setObjectName(QStringLiteral("lblVersion"));
    b.build = new QLabel(QStringLiteral("Built: ") + programBuildDate(), parent);
    b.build->setObjectName(QStringLiteral("lblBuild"));
    for (QLabel *l : {b.caption, b.versionLabel, b.version, b.build})
        l->setStyleSheet(QStringLiteral("color: white;"));
    return b;
}

} // namespace app
