// The long lists' model and view: the list box order (letter case aside,
// accents and equal entries as a sorted list box keeps them), the search
// that shows the entries holding a text, and Enter or a double click
// choosing an entry.
#include "ui/entrylist.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Reads the rows through the view, so it gives what is on show, in display order; while a search
// is set this is fewer rows than entries()->entryCount().
QStringList shown(const ui::EntryListView& list)
{
    QStringList rows;
    for (int row = 0; row < list.count(); ++row)
        rows << list.textAt(row);
    return rows;
}

TEST(EntryList, SortsAsTheListBoxAndKeepsEveryEntry)
{
    ui::EntryListView list;
    const QStringList entries = {"bob",   "Émile", "alice", "Bob",   "zoë",
                                 "ALICE", "",      "Zoe",   "éclair"};
    list.fill(entries);
    QStringList expected = entries;
    // The sort has to be stable: entries that listBoxLess ranks as equal must stay in the order
    // they were given, and std::sort could swap them.
    std::stable_sort(expected.begin(), expected.end(), ui::listBoxLess);
    EXPECT_EQ(shown(list), expected);
    // All nine entries count, the empty one and those differing only in letter case included.
    EXPECT_EQ(list.entries()->entryCount(), entries.size());

    // A second fill replaces the first one's entries; adding to them would leave eleven rows here.
    list.fill({"b", "a"}, false); // a list kept in its given order
    EXPECT_EQ(shown(list), (QStringList{"b", "a"}));
}

TEST(EntryList, TheSearchShowsTheEntriesHoldingTheTextLetterCaseAside)
{
    ui::EntryListView list;
    list.fill({"Alice", "malik", "Bob", "ALIBI", "carol"});
    struct Case {
        const char* search;
        QStringList rows;
    };
    // The order of the cases matters, as they all run on one list: "o" does not continue "alic",
    // so it must look through all the entries again, and "" must bring everything back after "x"
    // left no row.
    const Case cases[] = {
        {"ali", {"ALIBI", "Alice", "malik"}},
        {"alic", {"Alice"}}, // narrows what "ali" showed
        {"o", {"Bob", "carol"}},
        {"x", {}},
        {"", {"ALIBI", "Alice", "Bob", "carol", "malik"}},
    };
    for (const Case& c : cases) {
        list.entries()->setSearch(c.search);
        EXPECT_EQ(shown(list), c.rows) << c.search;
    }
    // "b" leaves ALIBI and Bob, so Bob is at row 1, while in the whole list it would be at row 2:
    // rowOf counts the rows shown. It also heeds letter case, unlike the search.
    list.entries()->setSearch("b");
    EXPECT_EQ(list.entries()->rowOf("Bob"), 1);
    EXPECT_EQ(list.entries()->rowOf("bob"), -1);
}

TEST(EntryList, EnterAndADoubleClickChooseTheEntry)
{
    ui::EntryListView list;
    list.resize(200, 200);
    list.fill({"carol", "alice", "bob"});
    list.show();
    // The clicks below need a row laid out on screen, so the test stops here if the window never
    // appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy chosen(&list, &ui::EntryListView::chosen);

    EXPECT_TRUE(list.selectedText().isEmpty());
    // A real double click: press and release, then the second press
    // arrives as the double click.
    const QPoint at = list.rowRect(1).center();
    // The rows are sorted as alice, bob, carol, so row 1 is "bob" although it was given last.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    // Exactly one signal for the whole sequence: the first, single click selects the row without
    // choosing it.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 1);
    EXPECT_EQ(list.selectedText(), "bob");

    // Moving the current row must not choose by itself; if it did, the count after Enter would be
    // 3.
    list.setCurrentRow(2);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(list.selectedText(), "carol");
}

TEST(EntryList, TheSearchBoxFiltersAndEnterChoosesTheFirstEntryShown)
{
    QWidget window;
    auto* list = new ui::EntryListView(&window);
    list->fill({"alice", "bob", "albert"});
    auto* search = new ui::SearchBox(list, &window);
    QSignalSpy chosen(list, &ui::EntryListView::chosen);
    // The keys arrive one at a time: "B" still leaves albert and bob, then "BE" leaves albert
    // alone.
    QTest::keyClicks(search, "BE");
    EXPECT_EQ(shown(*list), QStringList{"albert"});
    // No row was selected beforehand, so Enter in the search box has to pick the first row shown
    // itself.
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(list->selectedText(), "albert");
    search->clear();
    EXPECT_EQ(list->count(), 3);
}

} // namespace
