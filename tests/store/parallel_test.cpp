// Many files read at once give what one read after another gives, in the
// order asked, whatever the number of threads.
#include "store/diskio.h"
#include "store/parallel.h"
#include "support/tree.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadMany, GivesWhatOneReadAfterAnotherGivesInTheOrderAsked)
{
    FixtureTree tree;
    QStringList paths;
    for (int i = 0; i < 3000; ++i) {
        const QString name = QString("habbos/user%1/name.txt").arg(i);
        if (i % 7 == 0)
            tree.makeFolder(QString("habbos/user%1").arg(i)); // no name file
        else if (i % 11 == 0)
            tree.write(name, ""); // an empty one
        else
            tree.write(name, QString("User %1").arg(i).toLatin1());
        paths << tree.databasePath() + QString("habbos\\User%1\\Name.txt").arg(i); // case-blind
    }
    std::atomic<qsizetype> done{0};
    const std::vector<std::optional<QByteArray>> read = store::readMany(paths, &done);
    ASSERT_EQ(read.size(), size_t(paths.size()));
    EXPECT_EQ(done.load(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i)
        EXPECT_EQ(read[size_t(i)], store::diskio::readBytes(paths[i])) << i;
    EXPECT_EQ(read[1], QByteArray("User 1"));
    EXPECT_FALSE(read[0]);
    EXPECT_GT(store::readThreads(paths.size()), 0);
    EXPECT_EQ(store::readMany({}).size(), 0u);
}

} // namespace
