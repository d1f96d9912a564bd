// The user editor stays alive while it reads a user's record: the record
// files are read and decoded on another thread (a record file may be
// megabytes long: the server stores what it is given), the whole text
// reaches its box, and what comes meanwhile (a timer, a queued call) waits
// until the load has ended.
#include "rpeditor/lorimen_support.h"
#include "rpeditor/usereditor.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace {

TEST(UserEditorAlive, AUserWithALargeRecordLoadsWhileOtherActionsWait)
{
    QCoreApplication::setApplicationName("Lorimen");
    FixtureTree tree;
    const QByteArray piece = "Living in the hotel since 2001 \x80 caf\xE9. ";
    QByteArray mission;
    while (mission.size() < 4'000'000)
        mission += piece;
    tree.write("habbos/big/name.txt", "Big");
    for (const char* file : {"pass.txt", "job.txt", "credits.txt", "rank.txt", "strength.txt"})
        tree.write(QStringLiteral("habbos/big/") + file, "1");
    tree.write("habbos/big/mission.txt", mission);
    ui::DialogRecorder dialogs;
    lorimen::UserEditor form(tree.programFolder());
    auto* list = find<QComboBox>(form, "Combo1");
    ASSERT_EQ(list->count(), 1);

    // The timer and the queued call are due while the load runs, and come
    // once it has ended.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    bool turned = false;
    QTimer::singleShot(0, &form, [&] { turned = true; });
    chooseEntry(list, 0); // loads the user
    EXPECT_FALSE(turned);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return turned && ticks > 0; }, 2000));
    timer.stop();

    EXPECT_TRUE(turned);
    EXPECT_GT(ticks, 0);
    const QString shown = find<QLineEdit>(form, "Text3")->text();
    EXPECT_EQ(shown.size(), mission.size());
    EXPECT_TRUE(
        shown.startsWith(QString::fromUtf8("Living in the hotel since 2001 \u20AC caf\u00E9. ")));
    EXPECT_EQ(find<QLineEdit>(form, "Text1")->text(), "Big");
    EXPECT_EQ(find<QLineEdit>(form, "Text5")->text(), "1");
    EXPECT_TRUE(dialogs.boxes.empty()); // every record file was there
}

} // namespace
