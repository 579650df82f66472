// The filter grids' cell editors.
#include "wizard/FilterGridDelegate.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace wizard {

QTreeWidget *filterTree(QWidget *parent, const QString &name, const QStringList &columns)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setHeaderLabels(columns);
    // The inactive highlight is copied from the active one so that highlighted rows look the same
    // when the list loses focus; the text is white in both states.
    QPalette palette = tree->palette();
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    tree->setPalette(palette);
    return tree;
}

QList<int> highlightedRows(const QTreeWidget *tree)
{
    QList<int> rows;
    // Every top-level item is visited in turn, so the indexes come out ascending; child items are
    // not looked at.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

namespace {

// A read-only column whose text wraps at the column's width.
class WrappingDelegate : public QStyledItemDelegate {
public:
    // The delegate is owned by the tree it measures, and the column given is the one whose width
    // bounds the text.
    WrappingDelegate(QTreeWidget *tree, int column) : QStyledItemDelegate(tree), m_tree(tree), m_column(column) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Wrapping is set for painting as well as for measuring, so the drawn lines match the
        // measured height.
        option->features |= QStyleOptionViewItem::WrapText;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The measure is taken on a copy of the option, filled as for painting, so the text and
        // font are the cell's own.
        QStyleOptionViewItem wrapped = option;
        initStyleOption(&wrapped, index);
        const int width = m_tree->columnWidth(m_column);
        // The style's text margins (as QCommonStyle draws item text) and a little air around the lines.
        const int textWidth = std::max(width - 2 * textMargin(), 20);
        // A box about a million pixels tall leaves the height free, so only the width breaks
        // lines.
        const QRect text = wrapped.fontMetrics.boundingRect(QRect(0, 0, textWidth, 1 << 20),
                                                            Qt::TextWordWrap | Qt::AlignLeft, wrapped.text);
        // E.g. wrapped text 45 pixels tall gives a row 53 pixels tall; the width reported is
        // always the column's.
        return QSize(width, text.height() + 8);
    }

private:
    // The style's horizontal focus-frame margin plus 2, taken on each side of the text.
    int textMargin() const { return m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 2; }

    QTreeWidget *m_tree;
    int m_column;
};

// Calls back when the watched widget changes size.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject *parent, std::function<void()> resized) : QObject(parent), m_resized(std::move(resized)) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        // Returning false passes every event on, resize included, so the viewport still handles
        // it.
        return false;
    }

private:
    std::function<void()> m_resized;
};

} // namespace

void wrapColumn(QTreeWidget *tree, int column)
{
    // Uniform row heights would give every row one height, so they are switched off for wrapped
    // rows of different heights.
    tree->setWordWrap(true);
    tree->setUniformRowHeights(false);
    // The delegate is parented to the tree and is deleted with it.
    tree->setItemDelegateForColumn(column, new WrappingDelegate(tree, column));
    // Row heights are kept once measured: a new column width (dragged, or the list itself resized)
    // measures them again, once the header has settled.
    auto relayout = [tree] {
        // The call is queued on the tree, so it runs from the event loop, and not at all if the
        // tree is deleted first.
        QMetaObject::invokeMethod(
            tree, [tree] { tree->doItemsLayout(); }, Qt::QueuedConnection);
    };
    // Only resizes of the wrapped column cause a new layout; other sections are ignored.
    QObject::connect(tree->header(), &QHeaderView::sectionResized, tree, [relayout, column](int section) {
        if (section == column)
            relayout();
    });
    // The watcher sits on the viewport, so resizing the whole list also measures the rows again;
    // it is deleted with the viewport.
    tree->viewport()->installEventFilter(new ResizeWatcher(tree->viewport(), relayout));
}

FilterGridDelegate::FilterGridDelegate(QObject *parent) : QStyledItemDelegate(parent)
{}

void FilterGridDelegate::setColumn(int column, Column c)
{
    // Growing the vector fills any skipped columns with the default Column, whose editor is None.
    if (m_columns.size() <= column)
        m_columns.resize(column + 1);
    m_columns[column] = std::move(c);
}

const FilterGridDelegate::Column *FilterGridDelegate::columnOf(const QModelIndex &index) const
{
    // A column beyond the vector's end has no Column, and so no editor.
    return index.column() < m_columns.size() ? &m_columns.at(index.column()) : nullptr;
}

QWidget *FilterGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const Column *c = columnOf(index);
    if (!c)
        return nullptr;
    switch (c->editor) {
    case Editor::None: return nullptr;
    case Editor::Choice: {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cellChoice"));
        // Without a choices function the drop-down opens empty; the function is asked per row, so
        // rows can offer different entries.
        if (c->choices)
            combo->addItems(c->choices(index.row()));
        return combo;
    }
    case Editor::Number: {
        auto *spin = new QSpinBox(parent);
        spin->setObjectName(QStringLiteral("cellNumber"));
        // The range comes from the column's minimum and maximum; with both left at 0 only 0 can be
        // entered.
        spin->setRange(c->minimum, c->maximum);
        return spin;
    }
    case Editor::TextWithButton: {
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("cellText"));
        // The box fills its background so that the cell's own text does not show through the
        // editor.
        box->setAutoFillBackground(true);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("cellEdit"));
        edit->setFrame(false);
        auto *ellipsis = new QToolButton(box);
        ellipsis->setObjectName(QStringLiteral("cellEllipsis"));
        ellipsis->setText(QStringLiteral("..."));
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(edit, 1);
        layout->addWidget(ellipsis);
        // Focus given to the box passes to the line edit, so typing goes there at once.
        box->setFocusProxy(edit);
        // The button's dialog changes the row through the page; the editor, when it is still open,
        // then shows the row's new text.
        const QPersistentModelIndex cell(index);
        // The button callback is copied into the lambda, so a later setColumn does not change an
        // open editor's button.
        const std::function<void(int)> button = c->button;
        QPointer<QLineEdit> guarded(edit);
        connect(ellipsis, &QToolButton::clicked, box, [button, cell, guarded] {
            if (!button || !cell.isValid())
                return;
            button(cell.row());
            // Both are checked again after the dialog, since the editor or the row may be gone by
            // then.
            if (guarded && cell.isValid())
                guarded->setText(cell.data(Qt::DisplayRole).toString());
        });
        return box;
    }
    }
    // Reached only for an Editor value outside the enum.
    return nullptr;
}

void FilterGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // Editors are told apart by type, the text one by its child's name; a text that is not among
    // the choices leaves the drop-down with no current entry.
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentIndex(combo->findText(text));
    else if (auto *spin = qobject_cast<QSpinBox *>(editor))
        spin->setValue(text.toInt());
    else if (auto *edit = editor->findChild<QLineEdit *>(QStringLiteral("cellEdit")))
        edit->setText(text);
}

void FilterGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else if (auto *spin = qobject_cast<QSpinBox *>(editor))
        text = QString::number(spin->value());
    else if (auto *edit = editor->findChild<QLineEdit *>(QStringLiteral("cellEdit")))
        text = edit->text();
    else
        return;
    // Nothing reaches the page when commit is unset or the text is unchanged; the model argument
    // is never written.
    if (commit && text != index.data(Qt::EditRole).toString())
        commit(index.row(), index.column(), text);
}

void FilterGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    // The editor covers exactly the cell's rectangle.
    editor->setGeometry(option.rect);
}

} // namespace wizard
