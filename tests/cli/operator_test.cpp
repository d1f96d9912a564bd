// hoteldb as a script sees it: every command's JSON in the one schema
// README.md describes, and the messages and exit codes it relies on.
#include "cli_support.h"

#include "cli/command.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

class Operator : public HotelTest {};

// What is wrong with a JSON value of hoteldb's schema, one line a fault,
// at where ("users[0].folder").
void schemaFaults(const QJsonValue& value, const QString& where, QStringList& faults)
{
    static const QRegularExpression snakeCase("^[a-z][a-z0-9]*(_[a-z0-9]+)*$");
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            schemaFaults(array[i], QStringLiteral("%1[%2]").arg(where).arg(i), faults);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key(), at = where + '.' + key;
        const QJsonValue field = it.value();
        if (!snakeCase.match(key).hasMatch())
            faults << at + ": not snake_case";
        if (key.endsWith("_number") && !field.isDouble() && !field.isNull())
            faults << at + ": a number or null";
        if (key.endsWith("_on") && !field.isBool() && !field.isNull())
            faults << at + ": a boolean or null";
        if (key.endsWith("_list") && !field.isArray())
            faults << at + ": an array";
        // Paths of the tree: relative to its folder, with slashes.
        if ((key == "folder" || key == "file" || key == "path") && !field.isNull() &&
            (field.toString().contains('\\') || QDir::isAbsolutePath(field.toString())))
            faults << at + ": a path from the tree's folder, with slashes";
        if (key == "pass" && !field.isNull() && field != QJsonValue("(hidden)"))
            faults << at + ": (hidden) or null";
        // A stored value is the string stored: the number it means stands
        // beside it.
        if (object.contains(key + "_number") && !field.isString() && !field.isNull())
            faults << at + ": the stored string";
        schemaFaults(field, at, faults);
    }
}

// A way to run each command of the table on the fixture hotel.
const std::map<QString, QStringList>& samples()
{
    static const std::map<QString, QStringList> all = {
        {"settings list", {"settings", "list"}},
        {"settings get", {"settings", "get", "console"}},
        {"settings set", {"settings", "set", "maxpetsinroom", "9"}},
        {"filter list", {"filter", "list"}},
        {"filter add", {"filter", "add", "rude"}},
        {"filter remove", {"filter", "remove", "foo"}},
        {"users list", {"users", "list"}},
        {"users show", {"users", "show", "Alice"}},
        {"users set", {"users", "set", "Alice", "mission", "Hi", "pass", "-"}},
        {"users add", {"users", "add", "Bob", "credits", "+5"}},
        {"rooms list", {"rooms", "list"}},
        {"rooms show", {"rooms", "show", "1"}},
        {"rooms set", {"rooms", "set", "1", "name", "Hall"}},
        {"categories list", {"categories"}},
        {"categories set", {"categories", "set", "SL", "trade", "off"}},
        {"bot show", {"bot", "show", "1"}},
        {"bot set", {"bot", "set", "1", "posx", "17"}},
        {"ranks list", {"ranks"}},
        {"ranks show", {"ranks", "show", "admin"}},
        {"ranks set", {"ranks", "set", "admin", "badges", "+ZZZ"}},
        {"ranks create", {"ranks", "create", "silver"}},
        {"jobs list", {"jobs", "list"}},
        {"jobs show", {"jobs", "show", "Medic"}},
        {"jobs create", {"jobs", "create", "Nurse", "wage", "5", "commands", "911,healuser"}},
        {"check", {"check"}},
        {"history", {"history"}},
        {"show", {"show"}},
        {"undo", {"undo"}},
    };
    return all;
}

// Every command's JSON, a write's as a dry run and as done: an object with
// the version, in the schema; no password anywhere; a write names its
// history entry, which undo then takes.
TEST_F(Operator, EveryCommandsJsonIsOfTheOneSchema)
{
    const QByteArray password = "n3w-secret\n";
    for (const hoteldb::Command& command : hoteldb::commands()) {
        const QString name = command.name();
        if (name == "serve")
            continue; // it speaks the framed protocol of a remote tree, not JSON
        const auto sample = samples().find(name);
        ASSERT_NE(sample, samples().end()) << "no sample run of " << name.toStdString();
        std::vector<QStringList> runs;
        if (command.writes)
            runs.push_back(sample->second + QStringList{"--dry-run", "--json"});
        runs.push_back(sample->second + QStringList{"--json"});
        for (const QStringList& arguments : runs) {
            const std::string trace = arguments.join(' ').toStdString();
            const Ran ran = run(arguments, password);
            // check exits 1 when it finds something, with JSON all the same.
            EXPECT_LE(ran.code, name == "check" ? 1 : 0) << trace << ": " << ran.err.toStdString();
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(ran.out.toUtf8(), &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError)
                << trace << ": " << ran.out.toStdString();
            ASSERT_TRUE(document.isObject()) << trace;
            const QJsonObject object = document.object();
            EXPECT_EQ(object.value("version"), 1) << trace;
            QStringList faults;
            schemaFaults(object, name, faults);
            EXPECT_EQ(faults, QStringList()) << trace;
            EXPECT_FALSE(ran.out.contains("n3w-secret")) << trace;
            EXPECT_FALSE(ran.out.contains("pw-alice")) << trace;
            if (!command.writes)
                continue;
            EXPECT_EQ(object.value("dry_run"), arguments.contains("--dry-run")) << trace;
            EXPECT_TRUE(object.value("files").isArray()) << trace;
            if (arguments.contains("--dry-run"))
                EXPECT_TRUE(object.value("entry").isNull()) << trace;
            else
                EXPECT_TRUE(object.value("entry").isString()) << trace << ran.out.toStdString();
        }
    }

    // A script undoes its own change by the entry id its write gave.
    const auto before = tree.snapshot();
    const Ran set = run({"users", "add", "Alice", "tickets", "+3", "--json"});
    const QString entry = QJsonDocument::fromJson(set.out.toUtf8())["entry"].toString();
    ASSERT_FALSE(entry.isEmpty()) << set.out.toStdString();
    EXPECT_TRUE(run({"users", "add", "Alice", "tickets", "+1"}).out.contains("entry "));
    const Ran undone = run({"undo", entry, "--force"});
    EXPECT_EQ(undone.code, 0) << undone.err.toStdString();
    EXPECT_EQ(tree.read("habbos/alice/tickets.txt"),
              before.at("database/habbos/alice/tickets.txt"));

    // The same thing, the same key: a folder is a path of the tree in the
    // list and in the record alike; a number's stored string beside it.
    const QJsonObject listed =
        QJsonDocument::fromJson(run({"users", "list", "--match", "alice", "--json"}).out.toUtf8())
            .object();
    const QJsonObject shown =
        QJsonDocument::fromJson(run({"users", "show", "Alice", "--json"}).out.toUtf8()).object();
    EXPECT_EQ(listed["users"][0]["folder"], shown["folder"]);
    EXPECT_EQ(shown["credits"], "100");
    EXPECT_EQ(shown["credits_number"], 100);
    EXPECT_EQ(shown["pass_set"], true);
}

TEST_F(Operator, ShowOfAnEmptyHistoryFindsNothingAndSaysSo)
{
    const Ran json = run({"show", "--json"});
    EXPECT_EQ(json.code, 0);
    EXPECT_TRUE(QJsonDocument::fromJson(json.out.toUtf8())["save"].isNull())
        << json.out.toStdString();
    EXPECT_EQ(run({"show"}).out, "The history of this tree holds no save.\n");
}

TEST_F(Operator, HistoryTakesALimitAndAFile)
{
    ASSERT_EQ(run({"users", "add", "Alice", "credits", "+1"}).code, 0);
    ASSERT_EQ(run({"settings", "set", "port", "31000"}).code, 0);
    ASSERT_EQ(run({"users", "add", "Alice", "credits", "+2"}).code, 0);
    const auto saves = [&](const QStringList& options) {
        QStringList saved;
        const QJsonDocument document =
            QJsonDocument::fromJson(run(QStringList{"history", "--json"} + options).out.toUtf8());
        for (const QJsonValue& save : document["saves"].toArray())
            saved << save["saved"].toString();
        return saved;
    };
    EXPECT_EQ(saves({"--limit", "2"}), QStringList({"hoteldb users add", "hoteldb settings set"}));
    EXPECT_EQ(saves({"--file", "database/configuration/settings.ini"}),
              QStringList({"hoteldb settings set"}));
    // From the database folder too, letter case aside, and both at once.
    EXPECT_EQ(saves({"--file", "habbos/Alice/credits.txt", "--limit", "1"}),
              QStringList({"hoteldb users add"}));
    EXPECT_EQ(run({"history", "--limit", "some"}).code, 2);
}

// The messages and exit codes a script and an operator rely on.
TEST_F(Operator, MessagesNameTheThingAndExitCodesTellWhatHappened)
{
    FixtureTree noTree;
    QDir(noTree.hostPath("")).removeRecursively();
    const struct {
        QStringList arguments;
        int code;
        QStringList said; // each in what it printed (standard output and error)
        QString notSaid = {};
    } cases[] = {
        {{"users", "show", "nobody"},
         1,
         {"This user does not exist.", "database/habbos/nobody", "hoteldb users list"}},
        {{"ranks", "show", "x"}, 1, {"database/ranks/x.ini", "hoteldb ranks create"}},
        {{"bot", "show", "999"}, 1, {"database/privaterooms/999", "hoteldb rooms list"}, "\\"},
        {{"rooms", "show", "999"}, 1, {"database/privaterooms/999"}, "\\"},
        {{"jobs", "show", "Chef"}, 1, {"database/jobs/Chef.ini", "hoteldb jobs list"}, "\\"},
        {{"userz", "list"}, 2, {"did you mean \"users\"?"}},
        {{"users", "lst"}, 2, {"did you mean \"list\"?"}},
        {{"users", "list", "--sortt"}, 2, {"did you mean \"--sort\"?"}},
        {{"settings", "set", "maxpetsinrom", "1"}, 2, {"did you mean \"maxpetsinroom\"?"}},
        {{"bot", "set", "1", "enabld", "x"}, 2, {"did you mean \"enabled\"?"}},
        {{"ranks", "set", "admin", "tools", "+kik"}, 2, {"did you mean \"kick\"?"}},
        {{"-V"}, 0, {"hoteldb 0.5"}},
        {{"-h"}, 0, {"Usage: hoteldb [--root DIR]", "  3  no tree"}},
        {{"users", "--help"}, 0, {"Usage: hoteldb users COMMAND", "users add NAME"}},
        {{"help", "bot", "set"}, 0, {"Usage: hoteldb bot set", "enabled: Enabled or Disabled"}},
        {{"ranks", "set", "--help"}, 0, {"tools: alert (Alert User)", "kick (Kick User)"}},
        {{"ranks", "show", "admin"}, 0, {"kick (Kick User)"}},
        {{"users", "set", "Alice", "mission", "x", "--json", "--dry-run"},
         0,
         {"\"dry_run\": true"}},
        {{"--root", noTree.programFolder(), "users", "list"}, 3, {"No database folder"}},
        {{"--root", tree.hostPath(""), "users", "list"},
         3,
         {"is the database folder itself: name the folder that holds it, " + tree.programFolder() +
          "."}},
    };
    for (const auto& c : cases) {
        const std::string trace = c.arguments.join(' ').toStdString();
        const Ran ran = run(c.arguments);
        EXPECT_EQ(ran.code, c.code) << trace << ": " << ran.err.toStdString();
        for (const QString& words : c.said)
            EXPECT_TRUE((ran.out + ran.err).contains(words))
                << trace << " does not say " << words.toStdString() << ": "
                << (ran.out + ran.err).toStdString();
        if (!c.notSaid.isEmpty())
            EXPECT_FALSE(ran.err.contains(c.notSaid)) << trace << ": " << ran.err.toStdString();
    }

    // A path that leads out of the tree: the link guard refuses, exit 4.
    QTemporaryDir outside;
    QDir().rename(tree.hostPath("room_categories"), outside.path() + "/categories");
    ASSERT_TRUE(QFile::link(outside.path() + "/categories", tree.hostPath("room_categories")));
    const Ran linked = run({"categories", "set", "SL", "property", "1"});
    EXPECT_EQ(linked.code, 4) << linked.err.toStdString();
    EXPECT_TRUE(linked.err.contains("leads out of the tree")) << linked.err.toStdString();
}

// An answer that cannot be written is a failure, not a success.
TEST_F(Operator, AnOutputThatCannotBeWrittenFails)
{
    if (QStandardPaths::findExecutable("sh").isEmpty() || !QFile::exists("/dev/full"))
        GTEST_SKIP() << "no sh or /dev/full here";
    const Ran ran = runProgram("sh",
                               {"-c", "\"$0\" --root \"$1\" users list > /dev/full",
                                HOTELDB_PROGRAM, tree.programFolder()},
                               ".", QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(ran.code, 1);
    EXPECT_TRUE(ran.err.contains("The output could not be written")) << ran.err.toStdString();
}

} // namespace
