// Many files read at once give what one read after another gives, in the
// order asked, whatever the number of threads.
#include "store/diskio.h"
#include "store/parallel.h"
#include "support/tree.h"

#include <QRandomGenerator>
#include <algorithm>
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

// The quick order of the sorted lists is QString's case-blind comparison.
TEST(CaseBlindLess, OrdersAsTheCaseBlindComparison)
{
    const QStringList texts = {"",
                               "a",
                               "A",
                               "ab",
                               "aB",
                               "abc",
                               "b",
                               "Z",
                               "_",
                               "[",
                               QString::fromUtf8("a\0b", 3),
                               "alice",
                               "Alice2",
                               "alice10",
                               "\xC3\xA9lise",
                               "Elise",
                               "\xC3\x89LISE",
                               "stra\xC3\x9F"
                               "e",
                               "STRASSE",
                               "z\xF0\x9F\x98\x80",
                               "z\xEE\x80\x80",
                               "longer than eight",
                               "longer than Eight!"};
    for (const QString& a : texts)
        for (const QString& b : texts)
            EXPECT_EQ(store::caseBlindLess(a, b), QString::compare(a, b, Qt::CaseInsensitive) < 0)
                << a.toStdString() << " / " << b.toStdString();
}

// Sorted in runs on the pool and merged, a long list comes out as one
// stable sort of it gives it: equal entries (letter case aside) in their
// given order, entries alike in their first eight characters, others that
// are not plain ASCII.
TEST(SortedShared, GivesWhatOneStableSortGives)
{
    const auto stableSort = [](const QStringList& entries) {
        QStringList sorted = entries;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        return sorted;
    };
    const QStringList stems = {"bob",          "Bob",        "BOB",       "alice",
                               "Alice",        "longname_",  "LongName_", "\xC3\xA9mile",
                               "\xC3\x89mile", "Zo\xC3\xAB", "zz",        "a"};
    QRandomGenerator random(15);
    QStringList entries;
    for (int i = 0; i < 20000; ++i) {
        QString entry = stems[random.bounded(int(stems.size()))];
        if (random.bounded(3) == 0)
            entry += QString::number(random.bounded(50));
        entries << entry;
    }
    const QStringList expected = stableSort(entries);
    EXPECT_EQ(store::sortedShared(entries, stableSort, store::caseBlindLess), expected);
    EXPECT_EQ(store::sortedShared(entries.mid(0, 3), stableSort, store::caseBlindLess),
              stableSort(entries.mid(0, 3)));
    EXPECT_TRUE(store::sortedShared({}, stableSort, store::caseBlindLess).isEmpty());
}

} // namespace
