// A read-only grid of caption/value rows.
#include "monitor/Inspector.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>

namespace monitor {

namespace {
constexpr int captionColumn = 0;
constexpr int valueColumn = 1;
} // namespace

Inspector::Inspector(const QString &objectName, QWidget *parent) : QTableWidget(0, 2, parent)
{
    setObjectName(objectName);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(captionColumn, QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setAlternatingRowColors(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window).lighter(104));
    colours.setColor(QPalette::AlternateBase, colours.color(QPalette::Button));
    colours.setColor(QPalette::Highlight, QColor(0, 0, 128));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 0, 128));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    setPalette(colours);
}

int Inspector::addRow(const QString &caption, const QString &name)
{
    const int row = rowCount();
    insertRow(row);
    auto *captionItem = new QTableWidgetItem(caption);
    captionItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    captionItem->setData(Qt::UserRole, name);
    setItem(row, captionColumn, captionItem);
    auto *valueItem = new QTableWidgetItem;
    valueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, valueColumn, valueItem);
    return row;
}

QToolButton *Inspector::addButton(int row)
{
    auto *holder = new QWidget(this); // transparent: the value's text shows through on the left
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto *button = new QToolButton(holder);
    button->setObjectName(item(row, captionColumn)->data(Qt::UserRole).toString() + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    layout->addWidget(button);
    setCellWidget(row, valueColumn, holder);
    return button;
}

void Inspector::setEditor(int row, QWidget *editor)
{
    setCellWidget(row, valueColumn, editor);
}

int Inspector::rowNamed(const QString &name) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (item(row, captionColumn)->data(Qt::UserRole).toString() == name)
            return row;
    return -1;
}

QString Inspector::caption(int row) const
{
    return item(row, captionColumn)->text();
}

QString Inspector::value(int row) const
{
    return item(row, valueColumn)->text();
}

void Inspector::setValue(int row, const QString &text)
{
    item(row, valueColumn)->setText(text);
}

QToolButton *Inspector::button(int row) const
{
    QWidget *holder = cellWidget(row, valueColumn);
    return holder ? holder->findChild<QToolButton *>() : nullptr;
}

} // namespace monitor
