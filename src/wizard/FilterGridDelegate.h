// The cell editors of the filter pages' grids: a drop-down choice, a whole number with spin buttons,
// or a text with an ellipsis button. The delegate never writes the model itself: a finished edit is
// handed to the page, which keeps the rows and redraws them.
#pragma once

#include <QStyledItemDelegate>
#include <QVector>
#include <functional>

class QTreeWidget;

namespace wizard {

// A list of filter rows without tree lines, several rows highlightable at a time; highlighted and
// focused rows in the highlight colour with white text, also when the list has no focus.
QTreeWidget *filterTree(QWidget *parent, const QString &name, const QStringList &columns);
// The indexes of the highlighted rows, top to bottom.
QList<int> highlightedRows(const QTreeWidget *tree);
// Draws the list's text column wrapped at the column's width, each row as tall as its text needs;
// rows are laid out again when the column changes width.
void wrapColumn(QTreeWidget *tree, int column);

class FilterGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Editor { None, Choice, Number, TextWithButton };
    struct Column {
        Editor editor = Editor::None;
        std::function<QStringList(int row)> choices; // Choice: the entries offered for the row
        int minimum = 0, maximum = 0;                // Number
        std::function<void(int row)> button;         // TextWithButton: the ellipsis button
    };

    explicit FilterGridDelegate(QObject *parent = nullptr);

    void setColumn(int column, Column c);
    // Receives every finished edit: the row, the column and the editor's text.
    std::function<void(int row, int column, const QString &text)> commit;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    const Column *columnOf(const QModelIndex &index) const;
    QVector<Column> m_columns;
};

} // namespace wizard
