// The long lists' model and view: the list box order (letter case aside,
// accents and equal entries as a sorted list box keeps them), the search
// that shows the entries holding a text, and Enter or a double click
// choosing an entry.
#include "ui/entrylist.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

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
    std::stable_sort(expected.begin(), expected.end(), ui::listBoxLess);
    EXPECT_EQ(shown(list), expected);
    EXPECT_EQ(list.entries()->entryCount(), entries.size());

    list.fill({"b", "a"}, false); // a list kept in its given order
    EXPECT_EQ(shown(list), (QStringList{"b", "a"}));
}

TEST(EntryList, OrdersAsTheCaseBlindComparisonDoes)
{
    QStringList entries{"bob",
                        "Bob",
                        "BOB",
                        "alice",
                        "\u00C4rger",
                        "arger",
                        "stra\u00DFe",
                        "STRASSE",
                        "Strasse",
                        "10",
                        "2",
                        "",
                        "\u03A3\u038A\u03A3\u03A5\u03A6\u039F\u03A3",
                        "\u03C3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2",
                        "abcdefghij",
                        "abcdefghiJ",
                        "abcdefghI",
                        QString::fromUtf8("\U0001F600a"),
                        QString::fromUtf8("\U0001F600A"),
                        "z"};
    // Long shared beginnings and random ones as well.
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        QString entry = i % 3 ? "prefix_" : "";
        for (int c = 0, n = random.bounded(1, 12); c < n; ++c)
            entry.append(QChar(char16_t(random.bounded(2) ? random.bounded(0x41, 0x7B)
                                                          : random.bounded(0xC0, 0x180))));
        entries.append(entry);
    }
    ui::EntryListView list;
    list.fill(entries);
    std::stable_sort(entries.begin(), entries.end(), ui::listBoxLess);
    EXPECT_EQ(shown(list), entries);
}

TEST(EntryList, TheSearchShowsTheEntriesHoldingTheTextLetterCaseAside)
{
    ui::EntryListView list;
    list.fill({"Alice", "malik", "Bob", "ALIBI", "carol"});
    struct Case {
        const char* search;
        QStringList rows;
    };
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
    list.entries()->setSearch("b");
    EXPECT_EQ(list.entries()->rowOf("Bob"), 1);
    EXPECT_EQ(list.entries()->rowOf("bob"), -1);
}

// The search finds what Qt's case-blind contains finds, the characters
// outside ASCII that fold into ASCII letters (the Kelvin sign, the long s)
// and a match at an entry's very end included.
TEST(EntryList, TheSearchFindsWhatTheCaseBlindContainsFinds)
{
    const QStringList entries = {"",
                                 "a",
                                 "Alice",
                                 "xALICEx",
                                 "alic",
                                 "lice",
                                 "maLIk",
                                 "\u212Aate",
                                 "Kate",
                                 "ba\u017Fe",
                                 "BASE",
                                 "\u00C9lise",
                                 "\u00E9LISE",
                                 "stra\u00DFe",
                                 "a\u0130b",
                                 "ab\u212A",
                                 "[room] #1",
                                 "x_y",
                                 QString::fromUtf8("\U0001F600ali")};
    const QStringList searches = {"a",  "ali", "ALICE",  "lice",       "k",          "kate",
                                  "s",  "se",  "bas",    "ase",        "\u00E9lise", "\u00DF",
                                  "i",  "ab",  "bk",     "#1",         "] #",        "_",
                                  "xy", "x_y", "\u212A", "\U0001F600", "alicex"};
    ui::EntryListView list;
    list.fill(entries, false);
    for (const QString& search : searches) {
        QStringList expected;
        for (const QString& entry : entries)
            if (entry.contains(search, Qt::CaseInsensitive))
                expected << entry;
        list.entries()->setSearch("");
        list.entries()->setSearch(search);
        EXPECT_EQ(shown(list), expected) << search.toStdString();
    }
}

TEST(EntryList, EnterAndADoubleClickChooseTheEntry)
{
    ui::EntryListView list;
    list.resize(200, 200);
    list.fill({"carol", "alice", "bob"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy chosen(&list, &ui::EntryListView::chosen);

    EXPECT_TRUE(list.selectedText().isEmpty());
    // A real double click: press and release, then the second press
    // arrives as the double click.
    const QPoint at = list.rowRect(1).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 1);
    EXPECT_EQ(list.selectedText(), "bob");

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
    QTest::keyClicks(search, "BE");
    EXPECT_EQ(shown(*list), QStringList{"albert"});
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(list->selectedText(), "albert");
    search->clear();
    EXPECT_EQ(list->count(), 3);
}

} // namespace
