// The users panel's load on a worker thread: a record of megabytes reaches
// its box while other actions wait, and queued loads end in the order asked.
#include "editor/userstab.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/entrylist.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The users tab of a hotel with a user whose mission.txt is a few megabytes
// (the server stores what it is given), and a small one.
struct LargeRecordHotel {
    LargeRecordHotel()
    {
        const QByteArray piece = "Living in the hotel since 2001 \x80 caf\xE9. ";
        while (mission.size() < 4'000'000)
            mission += piece;
        tree.write("habbos/big/name.txt", "Big");
        tree.write("habbos/small/name.txt", "Small");
        for (const char* file : {"pass.txt", "consolemission.txt", "badges.txt", "credits.txt",
                                 "tickets.txt", "rank.txt"}) {
            tree.write(QStringLiteral("habbos/big/") + file, "1");
            tree.write(QStringLiteral("habbos/small/") + file, "2");
        }
        tree.write("habbos/big/mission.txt", mission);
        tree.write("habbos/small/mission.txt", "Just arrived");
        tab.load();
    }
    // Loads the user of the given row as the operator does, with Enter.
    void loadRow(int row)
    {
        auto* list = find<ui::EntryListView>(tab, "habbosList1");
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Return);
    }

    FixtureTree tree;
    QByteArray mission;
    UsersTab tab{contextOf(tree)};
};

// The record files are read and decoded on another thread, the whole text
// reaches its box, and what came meanwhile waits for the load to end.
TEST(RunAlive, AUserWithALargeRecordLoadsWhileOtherActionsWait)
{
    LargeRecordHotel hotel;
    ASSERT_EQ(find<ui::EntryListView>(hotel.tab, "habbosList1")->count(), 2);

    const EventsMeanwhile events(&hotel.tab);
    hotel.loadRow(0); // loads Big

    const QString shown = find<QLineEdit>(hotel.tab, "habbosText3")->text();
    EXPECT_EQ(shown.size(), hotel.mission.size());
    EXPECT_TRUE(
        shown.startsWith(QString::fromUtf8("Living in the hotel since 2001 \u20AC caf\u00E9. ")));
    EXPECT_EQ(find<QLineEdit>(hotel.tab, "habbosText1")->text(), "Big");
    EXPECT_EQ(find<QLineEdit>(hotel.tab, "habbosText6")->text(), "1");
    EXPECT_TRUE(hotel.tab.loadedUser().endsWith("habbos\\big"));

    events.expectHeldUntilNowThenCome();
}

// Two loads asked for by queued calls (as an assistive tool asks): the
// second starts once the first has ended, and the panel shows the second
// user, not the first one's values written over it.
TEST(RunAlive, TwoQueuedLoadsEndWithTheSecondUserShown)
{
    LargeRecordHotel hotel;
    QStringList steps;
    QMetaObject::invokeMethod(
        &hotel.tab,
        [&] {
            steps << "first starts";
            hotel.loadRow(0); // Big: slow
            steps << "first ends";
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &hotel.tab,
        [&] {
            steps << "second starts";
            hotel.loadRow(1); // Small
            steps << "second ends";
        },
        Qt::QueuedConnection);

    EXPECT_TRUE(QTest::qWaitFor([&] { return steps.size() == 4; }, 10000));
    EXPECT_EQ(steps.join(", ").toStdString(),
              "first starts, first ends, second starts, second ends");
    EXPECT_EQ(find<QLineEdit>(hotel.tab, "habbosText1")->text(), "Small");
    EXPECT_EQ(find<QLineEdit>(hotel.tab, "habbosText3")->text(), "Just arrived");
    EXPECT_EQ(find<QLineEdit>(hotel.tab, "habbosText6")->text(), "2");
    EXPECT_TRUE(hotel.tab.loadedUser().endsWith("habbos\\small"));
}

} // namespace
