// Small helpers for the wizards' sorted name lists.
#pragma once

#include <QListWidget>
#include <QStringList>

namespace wizard {

// Puts many names into a sorted list at once: one sort instead of one sorted insert per name.
inline void addSorted(QListWidget *list, QStringList names)
{
    names.sort();
    list->setSortingEnabled(false);
    list->addItems(names);
    list->setSortingEnabled(true);
}

// The texts of a list's entries, in their order.
inline QStringList itemsOf(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

} // namespace wizard
