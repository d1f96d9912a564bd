// Sorted list boxes: the order a Windows list box keeps (letter case aside),
// also when a refill only adds or removes one entry.
#include "editor/sortedlist.h"

#include <QListWidget>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Reads the rows from top to bottom, so a comparison checks order as well as content.
QStringList shown(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.append(list.item(row)->text());
    return texts;
}

// The expected order. Entries that compare equal, such as "bob", "Bob" and "BOB", keep the order
// they came in, so fillSorted must keep it too.
QStringList listBoxOrder(QStringList entries)
{
    std::stable_sort(entries.begin(), entries.end(), listBoxLess);
    return entries;
}

TEST(SortedList, OrdersAsTheCaseBlindComparisonDoes)
{
    QStringList entries{"bob",
                        "Bob",
                        "BOB",
                        "alice",
                        "Ärger",
                        "arger",
                        "straße",
                        "STRASSE",
                        "Strasse",
                        "10",
                        "2",
                        "",
                        "ΣΊΣΥΦΟΣ",
                        "σίσυφος",
                        "abcdefghij",
                        "abcdefghiJ",
                        "abcdefghI",
                        QString::fromUtf8("\U0001F600a"),
                        QString::fromUtf8("\U0001F600A"),
                        "z"};
    // Long shared beginnings and random ones as well.
    QRandomGenerator random(7);
    // The fixed seed gives the same entries on every run. Each gets 1 to 11 random letters, since
    // the upper bound is excluded, about half from 0x41 to 0x7A and half from 0xC0 to 0x17F.
    for (int i = 0; i < 2000; ++i) {
        QString entry = i % 3 ? "prefix_" : "";
        for (int c = 0, n = random.bounded(1, 12); c < n; ++c)
            entry.append(QChar(char16_t(random.bounded(2) ? random.bounded(0x41, 0x7B)
                                                          : random.bounded(0xC0, 0x180))));
        entries.append(entry);
    }
    QListWidget list;
    fillSorted(&list, entries);
    EXPECT_EQ(shown(list), listBoxOrder(entries));
}

TEST(SortedList, RefillAfterOneChangeShowsTheNewListFromItsStart)
{
    const QStringList words{"ass", "bobba", "darn", "grass", "heck", "poop"};
    QListWidget list;
    fillSorted(&list, words);
    // A row is made current so that the first refill has a selection to drop.
    list.setCurrentRow(3);

    struct Step {
        QStringList entries;
    };
    // Each step starts from the list the one before left: one word added, two removed, down to
    // one, then none, then filled from empty, and last a duplicate given out of order, where b, a,
    // a must show as a, a, b.
    const Step steps[] = {
        {words + QStringList{"crud"}}, {QStringList{"ass", "bobba", "darn", "heck", "poop"}},
        {QStringList{"bobba"}},        {QStringList{}},
        {QStringList{"a", "b"}},       {QStringList{"b", "a", "a"}}};
    for (const Step& step : steps) {
        fillSorted(&list, step.entries);
        EXPECT_EQ(shown(list), listBoxOrder(step.entries));
        EXPECT_EQ(list.currentItem(), nullptr);
        EXPECT_TRUE(list.selectedItems().isEmpty());
        // Gives the next refill a current row to clear. After the empty step there is no row 0,
        // and nothing becomes current.
        list.setCurrentRow(0);
    }
}

} // namespace
