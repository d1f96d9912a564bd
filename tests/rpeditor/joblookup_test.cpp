// The job lookup and the number conversions of the job counter.
#include "rules/jobs.h"
#include "rules/numbers.h"
#include "store/files.h"

#include "support/tree.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Builds small trees of ini files and checks which job name JobName gives back for an id text,
// then runs tables of inputs through LeadingNumber and NumberText. The text builder here supplies
// most of the files, with a fixed wage that no test looks at. Each test, and in one case each
// table row, gets its own tree, so a file written for one lookup cannot answer another.
QByteArray job(const QByteArray& id, const QByteArray& name)
{
    return "[job]\r\nid=" + id + "\r\nname=" + name + "\r\nwage=5";
}

TEST(jobName, ComparesTheLoweredTextExactlyWithTheId)
{
    FixtureTree tree;
    tree.write("jobs/four.ini", job("4", "Four"));
    tree.write("jobs/zerofour.ini", job("04", "Zero four"));
    tree.write("jobs/lower.ini", job("a1", "Lower a1"));
    tree.write("jobs/upper.ini", job("A1", "Upper A1"));
    tree.write("jobs/spaced.ini", job("7", "Seven"));

    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"4", "Four"}, {"04", "Zero four"}, {"a1", "Lower a1"}, {"A1", "Lower a1"}, {"7", "Seven"},
        {" 7", ""},    {"4 ", ""},          {"5", ""},          {"", ""}, // every file has an id
    };
    for (const auto& c : cases)
        EXPECT_EQ(jobName(tree.databasePath(), c.text), c.name) << "text \"" << c.text << "\"";
}

TEST(jobName, NoOtherWritingOfTheIdMatches)
{
    // Alone in the folder, so that no first match can hide a loose comparison.
    const struct {
        const char* id;
        const char* text;
    } cases[] = {{"04", "4"}, {"4", "04"}, {"A1", "A1"}, {"A1", "a1"}, {"4.0", "4"}};
    for (const auto& c : cases) {
        FixtureTree tree;
        tree.write("jobs/only.ini", job(c.id, "Only"));
        EXPECT_EQ(jobName(tree.databasePath(), c.text), "") << "id " << c.id << ", text " << c.text;
    }
}

TEST(jobName, FindsTheSectionUnderAnyCase)
{
    FixtureTree tree;
    tree.write("jobs/guard.ini", "[JOB]\r\nID=3\r\nNAME=Guard\r\n");
    EXPECT_EQ(jobName(tree.databasePath(), "3"), "Guard");
}

TEST(jobName, TheFirstListedOfTwoEqualIdsWins)
{
    FixtureTree tree;
    for (const char* name : {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"})
        tree.write(QString("jobs/%1.ini").arg(name), job("9", name));
    const std::optional<QStringList> listed = store::fileNames(tree.databasePath() + "jobs");
    ASSERT_TRUE(listed);
    const QString first = listed->first().chopped(4);
    EXPECT_EQ(jobName(tree.databasePath(), "9"), first);
}

TEST(jobName, ReadsEveryFileOfTheFolderHiddenOnesAndOtherExtensionsToo)
{
    FixtureTree tree;
    tree.write("jobs/.ini", job("1", "Nameless"));
    tree.write("jobs/notes.txt", job("2", "From a text file"));
    tree.makeFolder("jobs/folder.ini");
    EXPECT_EQ(jobName(tree.databasePath(), "1"), "Nameless");
    EXPECT_EQ(jobName(tree.databasePath(), "2"), "From a text file");
}

TEST(jobName, AnEmptyTextFindsTheFirstFileWithoutAnId)
{
    FixtureTree tree;
    tree.write("jobs/guard.ini", job("3", "Guard"));
    tree.write("jobs/draft.ini", "[job]\r\nname=Draft\r\n");
    EXPECT_EQ(jobName(tree.databasePath(), ""), "Draft");
}

TEST(jobName, NothingWithoutTheJobsFolder)
{
    FixtureTree tree;
    EXPECT_EQ(jobName(tree.databasePath(), "1"), "");
    EXPECT_EQ(jobName(tree.databasePath(), ""), "");
}

TEST(leadingNumber, ReadsTheNumberATextBeginsWith)
{
    const struct {
        const char* text;
        double number;
    } cases[] = {
        {"7", 7},  {"7abc", 7},    {"  12", 12}, {"12abc", 12},  {"abc", 0},
        {"", 0},   {"-3", -3},     {"+4", 4},    {"2.5", 2.5},   {".5", 0.5},
        {"3.", 3}, {"1.5.2", 1.5}, {"- 3", 0},   {"\t9\r\n", 9}, {"0042", 42},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.number) << "text \"" << c.text << "\"";
}

TEST(numberText, WritesTheShortestDecimal)
{
    const struct {
        double number;
        const char* text;
    } cases[] = {
        {5, "5"},
        {10, "10"},
        {0, "0"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {-3, "-3"},
        {1000000, "1000000"},
        {8, "8"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.number), c.text) << c.number;
}

} // namespace
