// Pieces the program's small dialogs share: the OK and Cancel buttons under their content, and
// placing a window in the middle of the screen.
#pragma once

#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace ui {

struct OkCancel {
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

// Lays out content over a right-aligned row of OK (the default button) and Cancel; Cancel rejects
// the dialog, OK is the caller's to connect.
OkCancel addOkCancel(QDialog *dialog, QWidget *content, const QString &okText, const QString &okName,
                     const QString &cancelName);

// Moves the window to the middle of the primary screen.
void centerOnScreen(QWidget *window);

} // namespace ui
