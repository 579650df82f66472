// The program's style over the platform's.
#include "ui/ProgramStyle.h"

#include "ui/ImageList.h"

#include <QApplication>

namespace ui {

ProgramStyle::ProgramStyle(QStyle *base) : QProxyStyle(base)
{}

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    // Zero tells dialog button boxes to leave their buttons without icons. Every other hint goes
    // unchanged to the base style.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    const char16_t *alias = nullptr;
    switch (standardIcon) {
    case SP_MessageBoxInformation: alias = u"message-information"; break;
    case SP_MessageBoxWarning: alias = u"message-warning"; break;
    case SP_MessageBoxCritical: alias = u"message-error"; break;
    case SP_MessageBoxQuestion: alias = u"message-question"; break;
    default: break;
    }
    // Only the four message-box pictures are replaced. When the icon set lacks the alias, the base
    // style's picture is used instead.
    if (alias) {
        const QIcon icon = ImageList::named(alias);
        if (!icon.isNull())
            return icon;
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void InstallProgramStyle()
{
    // Does nothing without a QApplication, or when a ProgramStyle is already the style, so
    // repeated calls do not stack one proxy over another.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())
        && !qobject_cast<ProgramStyle *>(QApplication::style()))
        QApplication::setStyle(new ProgramStyle);
}

} // namespace ui
