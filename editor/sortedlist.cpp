#include "editor/sortedlist.h"

#include "ui/entrylist.h"

#include <QScrollBar>

#include <algorithm>
#include <utility>
#include <vector>

void fillSorted(QListWidget* list, QStringList entries)
{
    entries = ui::sortedEntries(entries);
    // Every entry is one line of the same font: the view need not measure
    // each of 100,000 entries to lay them out.
    list->setUniformItemSizes(true);
    list->setUpdatesEnabled(false);

    // The rows the list already shows as they must be, at its start and at
    // its end; after an add or a remove of one word, or a reload of an
    // unchanged list, that is nearly every row, and only the rest is redone.
    const int shown = list->count();
    const int wanted = int(entries.size());
    int head = 0;
    while (head < shown && head < wanted && list->item(head)->text() == entries[head])
        ++head;
    int tail = 0;
    while (tail < shown - head && tail < wanted - head &&
           list->item(shown - 1 - tail)->text() == entries[wanted - 1 - tail])
        ++tail;

    if (head == 0 && tail == 0) {
        list->clear();
        list->addItems(entries);
    } else {
        // As an emptied and refilled list: nothing current, nothing
        // selected, the first entry in view.
        list->setCurrentItem(nullptr);
        list->clearSelection();
        for (int row = shown - tail - 1; row >= head; --row)
            delete list->takeItem(row);
        list->insertItems(head, entries.mid(head, wanted - tail - head));
        list->scrollToTop();
        list->horizontalScrollBar()->setValue(0);
    }
    list->setUpdatesEnabled(true);
}
