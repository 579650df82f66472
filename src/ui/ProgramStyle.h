// The style every window of the program is drawn with: the platform's own, with two changes. Dialog
// buttons carry no pictures (some styles put odd ones on Yes, No, OK and Cancel), and the standard
// pictures of message boxes come from the program's own icon set.
#pragma once

#include <QProxyStyle>

namespace ui {

class ProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over the given style (which it then owns), or over the platform's default style.
    explicit ProgramStyle(QStyle *base = nullptr);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// Puts a ProgramStyle on the running application (which owns it); a no-op without QApplication.
void InstallProgramStyle();

} // namespace ui
