#include "editor/sortedlist.h"

#include <algorithm>

bool listBoxLess(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void fillSorted(QListWidget* list, QStringList entries)
{
    std::stable_sort(entries.begin(), entries.end(), listBoxLess);
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(entries);
    list->setUpdatesEnabled(true);
}
