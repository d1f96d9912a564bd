// A record file changed by a decision made on what it holds, inside the
// swap that replaces it.
#include "store/records.h"
#include "support/tree.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives the inode number of a file, or 0 when stat fails. A rewrite in place keeps the number,
// while a new file renamed over the old one brings its own, so comparing two calls tells whether
// the file was swapped.
ino_t identity(const QString& hostFile)
{
    struct stat info {};
    return ::stat(QFile::encodeName(hostFile).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST(UpdateRecord, DecidesOnTheTextTheFileHoldsAndWritesOnlyAChange)
{
    const struct {
        const char* what;
        QByteArray file;
        // nullopt stands for a decision to write nothing; a text equal to the stored one is a
        // separate case that must leave the file alone too.
        std::optional<QString> decided;
        QByteArray after;
        bool replaced;
    } cases[] = {
        {"a new text", "100", "250", "250", true},
        {"nothing to write", "100", std::nullopt, "100", false},
        {"the text already there", "100", "100", "100", false},
        {"an empty file is an empty text", "", "5", "5", true},
        {"a character the code page holds", "caf\xe9", QString::fromLatin1("caf\xe9!"), "caf\xe9!",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureTree tree;
        tree.write("habbos/alice/credits.txt", c.file);
        const QString host = tree.hostPath("habbos/alice/credits.txt");
        const ino_t before = identity(host);
        QStringList given;
        EXPECT_TRUE(store::updateRecord(tree.databasePath() + "habbos\\alice\\credits.txt",
                                        [&](const QString& stored) {
                                            // Every call is noted, so the comparison with a
                                            // one-item list below also fails when the decision is
                                            // asked twice or not at all.
                                            given << stored;
                                            return c.decided;
                                        }));
        EXPECT_EQ(given, QStringList{QString::fromLatin1(c.file)});
        EXPECT_EQ(tree.read("habbos/alice/credits.txt"), c.after);
        EXPECT_EQ(identity(host) != before, c.replaced);
    }
}

TEST(UpdateRecord, AMissingFileIsNotMadeAndNotAskedAbout)
{
    FixtureTree tree;
    tree.makeFolder("habbos/alice");
    // Stays false unless the decision runs.
    bool asked = false;
    const store::Written written = store::updateRecord(
        tree.databasePath() + "habbos\\alice\\credits.txt", [&](const QString&) {
            asked = true;
            return std::optional<QString>("1");
        });
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason, "No such file or directory");
    EXPECT_FALSE(asked);
    EXPECT_FALSE(tree.exists("habbos/alice/credits.txt"));
}

TEST(UpdateRecord, AReadOnlyFileFailsOnlyWhenTheDecisionWrites)
{
    FixtureTree tree;
    tree.write("habbos/alice/credits.txt", "100");
    tree.makeReadOnly("habbos/alice/credits.txt");
    const QString path = tree.databasePath() + "habbos\\alice\\credits.txt";
    EXPECT_TRUE(store::updateRecord(path, [](const QString&) { return std::optional<QString>(); }));
    // The decision returns the very text the file holds. On a writable file that counts as
    // success, as the first test shows, but here it must fail: a decided text meets the read-only
    // state even when it would change nothing.
    const store::Written written =
        store::updateRecord(path, [](const QString&) { return std::optional<QString>("100"); });
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason, "The file is read-only.");
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), "100");
}

} // namespace
