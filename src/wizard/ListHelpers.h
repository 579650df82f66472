// Small helpers for the wizards' sorted name lists.
#pragma once

#include <QListWidget>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace wizard {

// Puts many names into a sorted list at once: one sort instead of one sorted insert per name.
inline void addSorted(QListWidget *list, QStringList names)
{
    names.sort();
    list->setSortingEnabled(false);
    list->addItems(names);
    list->setSortingEnabled(true);
}

// For lists of many names: every entry takes the size of the first, which is made as wide as the
// widest name, so that showing the list does not lay out each entry's text. Call after the entries
// change.
inline void fitUniformEntries(QListWidget *list)
{
    list->setUniformItemSizes(true);
    if (list->count() == 0)
        return;
    // The widest name: the longest first, until no shorter name can be wider than the widest found.
    std::vector<std::pair<qsizetype, int>> byLength;
    byLength.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        byLength.emplace_back(list->item(i)->text().size(), i);
    std::sort(byLength.begin(), byLength.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    const QFontMetrics metrics = list->fontMetrics();
    const int widestGlyph = std::max(1, metrics.maxWidth());
    int widest = 0;
    for (const auto &[length, row] : byLength) {
        if (length * widestGlyph <= widest)
            break;
        widest = std::max(widest, metrics.horizontalAdvance(list->item(row)->text()));
    }
    QListWidgetItem *first = list->item(0);
    first->setData(Qt::SizeHintRole, QVariant());
    const int height = list->sizeHintForRow(0);
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    first->setSizeHint(QSize(widest + 2 * margin + 2, height));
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
