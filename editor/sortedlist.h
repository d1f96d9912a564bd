#pragma once
// Sorted list boxes: the entries show alphabetically with letter case aside,
// as a sorted Windows list box shows them.
#include "ui/entrylist.h"

#include <QListWidget>
#include <QStringList>

// Sorts the entries once (case-blind, equal entries keeping their order) and
// replaces the list's content with them in one go. One sorted insertion per
// entry would make a list of 100,000 users crawl.
void fillSorted(QListWidget* list, QStringList entries);

// The list box order (one rule for every list: ui/entrylist.h).
using ui::listBoxLess;
