// The filter grids' cell editors.
#include "wizard/FilterGridDelegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSpinBox>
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
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

FilterGridDelegate::FilterGridDelegate(QObject *parent) : QStyledItemDelegate(parent)
{}

void FilterGridDelegate::setColumn(int column, Column c)
{
    if (m_columns.size() <= column)
        m_columns.resize(column + 1);
    m_columns[column] = std::move(c);
}

const FilterGridDelegate::Column *FilterGridDelegate::columnOf(const QModelIndex &index) const
{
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
        if (c->choices)
            combo->addItems(c->choices(index.row()));
        return combo;
    }
    case Editor::Number: {
        auto *spin = new QSpinBox(parent);
        spin->setObjectName(QStringLiteral("cellNumber"));
        spin->setRange(c->minimum, c->maximum);
        return spin;
    }
    case Editor::TextWithButton: {
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("cellText"));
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
        box->setFocusProxy(edit);
        // The button's dialog changes the row through the page; the editor, when it is still open,
        // then shows the row's new text.
        const QPersistentModelIndex cell(index);
        const std::function<void(int)> button = c->button;
        QPointer<QLineEdit> guarded(edit);
        connect(ellipsis, &QToolButton::clicked, box, [button, cell, guarded] {
            if (!button || !cell.isValid())
                return;
            button(cell.row());
            if (guarded && cell.isValid())
                guarded->setText(cell.data(Qt::DisplayRole).toString());
        });
        return box;
    }
    }
    return nullptr;
}

void FilterGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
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
    if (commit && text != index.data(Qt::EditRole).toString())
        commit(index.row(), index.column(), text);
}

void FilterGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

} // namespace wizard
