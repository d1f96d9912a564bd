// hoteldb's bash completion: commands, fields, and the names of the tree
// that the command line names.
#include "cli_support.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// What the completion offers for the words typed so far (the last one is
// the word being completed).
QString offered(const QStringList& words)
{
    QStringList quoted;
    for (const QString& word : words)
        quoted << "'" + QString(word).replace("'", "'\\''") + "'";
    const QString script = "source '" + qEnvironmentVariable("TEST_SOURCE_DIR") +
                           "/packaging/hoteldb.bash'; COMP_WORDS=(" + quoted.join(' ') +
                           "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _hoteldb; "
                           "printf '%s\\n' \"${COMPREPLY[@]}\"";
    // The completion asks hoteldb for its words: the one built here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH",
                       QFileInfo(HOTELDB_PROGRAM).absolutePath() + ":" + environment.value("PATH"));
    const Ran ran = runProgram("bash", {"-c", script}, ".", environment);
    EXPECT_EQ(ran.code, 0) << ran.err.toStdString();
    return ran.out.trimmed().split('\n').join(' ');
}

TEST(Completion, OffersCommandsFieldsAndTheTreesNames)
{
    if (QStandardPaths::findExecutable("bash").isEmpty())
        GTEST_SKIP() << "no bash here";
    FixtureTree tree;
    writeHotel(tree);
    const QString hoteldb = HOTELDB_PROGRAM;
    const std::pair<QStringList, QString> cases[] = {
        {{"hoteldb", "us"}, "users"},
        {{"hoteldb", "users", ""}, "list show set add"},
        {{"hoteldb", "--dry-run", "settings", "set", "port", "1", "maxp"}, "maxpetsinroom"},
        {{"hoteldb", "users", "add", "bob", "s"}, "strength"},
        {{"hoteldb", "--ro"}, "--root"},
        {{"hoteldb", "jobs", "create", "Chef", "--rep"}, "--replace"},
        {{"hoteldb", "hi"}, "history"},
        {{"hoteldb", "undo", "--f"}, "--force"},
        {{"hoteldb", "history", "--"}, "--root --help --json --limit --file"},
        {{hoteldb, "--root", tree.programFolder(), "users", "set", "A"}, "Alice"},
        {{hoteldb, "--root", tree.programFolder(), "ranks", "show", ""}, "admin moderator silver"},
    };
    for (const auto& [words, expected] : cases)
        EXPECT_EQ(offered(words), expected) << words.join(' ').toStdString();
}

} // namespace
