// Small helpers for the wizards' sorted name lists.
#pragma once

#include <QFontMetricsF>
#include <QListWidget>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <array>
#include <cmath>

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
    // Measuring every name of a long list takes long; a name of plain ASCII (as most object names
    // are) is at most as wide as its characters side by side, which a table of their advances gives
    // at once. Names of other characters are measured whole, as is the one found widest.
    const QFontMetricsF metrics(list->font());
    std::array<qreal, 128> advance{};
    for (int c = 32; c < 127; ++c)
        advance[size_t(c)] = metrics.horizontalAdvance(QChar(c));
    qreal widest = 0;
    int widestRow = 0;
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        qreal width = 0;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c < 32 || c >= 127) {
                width = metrics.horizontalAdvance(text);
                break;
            }
            width += advance[c];
        }
        if (width > widest) {
            widest = width;
            widestRow = i;
        }
    }
    widest = std::max(widest, metrics.horizontalAdvance(list->item(widestRow)->text()));
    QListWidgetItem *first = list->item(0);
    first->setData(Qt::SizeHintRole, QVariant());
    const int height = list->sizeHintForRow(0);
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    first->setSizeHint(QSize(int(std::ceil(widest)) + 2 * margin + 2, height));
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
