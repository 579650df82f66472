// A read-only grid of caption/value rows (the monitor's property inspectors). Rows may carry a
// button at the right of their value, or an editor widget in place of it. The focused row is drawn
// navy with white text; the others alternate the window and the button-face colours.
#pragma once

#include <QTableWidget>

class QToolButton;

namespace monitor {

class Inspector : public QTableWidget {
    Q_OBJECT
public:
    explicit Inspector(const QString &objectName, QWidget *parent = nullptr);

    // Adds a row; its object name (for a row the window needs by name) may be empty. Returns its index.
    int addRow(const QString &caption, const QString &name = QString());
    // A button at the right of the row's value.
    QToolButton *addButton(int row);
    // An editor in place of the row's value (the inspector owns it).
    void setEditor(int row, QWidget *editor);

    int rowNamed(const QString &name) const;
    QString caption(int row) const;
    QString value(int row) const;
    void setValue(int row, const QString &text);
    // The button of a row, or nullptr.
    QToolButton *button(int row) const;
};

} // namespace monitor
