// hoteldb history, show and undo: every write is a save in the history;
// undo puts its files back byte for byte, refuses a file changed since
// (naming it) unless --force, and is itself undoable; show prints the
// save's line diff.
#include "cli_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class History : public HotelTest {};

TEST_F(History, UndoPutsBackEveryByteAndCanItselfBeUndone)
{
    const auto original = tree.snapshot();
    ASSERT_EQ(run({"users", "add", "alice", "credits", "+500"}).code, 0);
    ASSERT_EQ(run({"settings", "set", "port", "31000"}).code, 0);
    const auto saved = tree.snapshot();

    const Ran listed = run({"history", "--json"});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    const QJsonArray entries =
        QJsonDocument::fromJson(listed.out.toUtf8()).object().value("saves").toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]["saved"].toString(), "hoteldb settings set"); // newest first
    const QString credits = entries[1]["id"].toString();

    ASSERT_EQ(run({"undo"}).code, 0);          // the last save: the port
    ASSERT_EQ(run({"undo", credits}).code, 0); // and the credits
    EXPECT_EQ(tree.snapshot(), original);

    // Each undo was a save: undoing both undos brings the edits back.
    const QJsonArray now = QJsonDocument::fromJson(run({"history", "--json"}).out.toUtf8())
                               .object()
                               .value("saves")
                               .toArray();
    ASSERT_EQ(now.size(), 4);
    ASSERT_EQ(run({"undo", now[0]["id"].toString()}).code, 0);
    ASSERT_EQ(run({"undo", now[1]["id"].toString()}).code, 0);
    EXPECT_EQ(tree.snapshot(), saved);
}

TEST_F(History, UndoRefusesAFileChangedSinceNamingItUnlessForced)
{
    ASSERT_EQ(run({"users", "add", "alice", "credits", "+500"}).code, 0);
    tree.write("habbos/alice/credits.txt", "7"); // the server, since
    const auto changed = tree.snapshot();
    const Ran refused = run({"undo"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("database/habbos/alice/credits.txt"))
        << refused.err.toStdString();
    EXPECT_EQ(tree.snapshot(), changed);
    EXPECT_EQ(run({"undo", "--dry-run", "--force"}).code, 0);
    EXPECT_EQ(tree.snapshot(), changed);
    ASSERT_EQ(run({"undo", "--force"}).code, 0);
    EXPECT_NE(tree.read("habbos/alice/credits.txt"), "7");
}

TEST_F(History, ShowPrintsTheLineDiffOfASave)
{
    ASSERT_EQ(run({"settings", "set", "port", "31000"}).code, 0);
    const Ran shown = run({"show", "last"});
    ASSERT_EQ(shown.code, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains("+port=31000")) << shown.out.toStdString();
    EXPECT_TRUE(shown.out.contains("-port=")) << shown.out.toStdString();
    EXPECT_EQ(run({"show", "no-such-entry"}).code, 1);
}

// A password change, wherever its save is shown: the file is named and said
// to be a password changed; its old and new text, and its sizes, are nowhere,
// also once the server has written another password since. A file saved
// with it still shows its diff.
TEST_F(History, APasswordChangeIsOnlyNamedWhereverItsSaveIsShown)
{
    tree.write("habbos/carol/name.txt", "Carol");
    tree.write("habbos/carol/PASS.TXT", "pw-carol"); // found letter case aside
    struct Save {
        const char* name;
        QStringList arguments;
        QByteArray input;
        QString passFile; // as the history names it
        QString oldPassword;
        QString other; // a line of another file of the save, empty: none
    };
    const Save saves[] = {
        {"user",
         {"users", "set", "Alice", "pass", "-", "mission", "Quiz at nine"},
         "n3w-pass\n",
         "database/habbos/alice/pass.txt",
         "pw-alice",
         "Quiz at nine"},
        {"room",
         {"rooms", "set", "1", "pass", "-", "name", "Tea room"},
         "n3w-pass\r\n",
         "database/privaterooms/1/pass.txt",
         "secret",
         "Tea room"},
        {"letter case",
         {"users", "set", "carol", "pass", "-"},
         "n3w-pass",
         "database/habbos/carol/PASS.TXT",
         "pw-carol",
         ""},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.name);
        ASSERT_EQ(run(save.arguments, save.input).code, 0);
        const QString hostPass = tree.programFolder() + '/' + save.passFile;
        for (const bool changedSince : {false, true}) {
            SCOPED_TRACE(changedSince ? "changed since" : "as saved");
            QStringList hidden{save.oldPassword, "n3w-pass"};
            if (changedSince) {
                QFile file(hostPass);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write("srv-pass"); // the server, since
                file.close();
                hidden << "srv-pass";
            }
            const QStringList undo = changedSince ? QStringList{"undo", "--dry-run", "--force"}
                                                  : QStringList{"undo", "--dry-run"};
            const QStringList views[] = {{"show", "last"},
                                         undo,
                                         {"history"},
                                         {"show", "last", "--json"},
                                         {"history", "--json"}};
            for (const QStringList& view : views) {
                const Ran shown = run(view);
                const std::string trace = view.join(' ').toStdString() + "\n" +
                                          shown.out.toStdString() + shown.err.toStdString();
                ASSERT_EQ(shown.code, 0) << trace;
                for (const QString& password : hidden)
                    EXPECT_FALSE(shown.out.contains(password) || shown.err.contains(password))
                        << trace;
                EXPECT_TRUE(shown.out.contains(save.passFile)) << trace;
                EXPECT_TRUE(shown.out.contains("password changed")) << trace;
                const bool diff = view.front() == "undo" || view == QStringList{"show", "last"};
                if (diff && !save.other.isEmpty()) {
                    EXPECT_TRUE(shown.out.contains(save.other)) << trace;
                }
            }
            // Nor its sizes, which tell its length.
            const QJsonArray entries =
                QJsonDocument::fromJson(run({"history", "--json"}).out.toUtf8())
                    .object()
                    .value("saves")
                    .toArray();
            for (const QJsonValue file : entries[0]["files"].toArray()) {
                const bool password = file["path"].toString() == save.passFile;
                EXPECT_EQ(file["password"].toBool(), password);
                EXPECT_NE(file.toObject().contains("old_size"), password);
                EXPECT_NE(file.toObject().contains("new_size"), password);
            }
        }
    }
}

} // namespace

namespace {

// A newest entry whose record is junk is listed as damaged, and a plain
// undo refuses it rather than undoing the save before it.
TEST_F(History, AJunkNewestEntryIsListedAsDamagedAndNeverUndone)
{
    ASSERT_EQ(run({"users", "add", "alice", "credits", "+500"}).code, 0);
    ASSERT_EQ(run({"settings", "set", "port", "31000"}).code, 0);
    const QJsonArray entries = QJsonDocument::fromJson(run({"history", "--json"}).out.toUtf8())
                                   .object()
                                   .value("saves")
                                   .toArray();
    ASSERT_EQ(entries.size(), 2);
    const QString newest = entries[0]["id"].toString();
    // hoteldb keeps the history where the run's support put it: the tree's
    // folder there is the one holding the entry.
    const QDir history(qEnvironmentVariable("HOTEL_HISTORY_DIR"));
    QString folder;
    for (const QString& each : history.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(history.filePath(each + '/' + newest)))
            folder = history.filePath(each + '/' + newest);
    ASSERT_FALSE(folder.isEmpty());
    QFile record(folder + "/entry.json");
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write("{ junk");
    record.close();
    const auto before = tree.snapshot();

    const Ran listed = run({"history"});
    EXPECT_TRUE(listed.out.contains("damaged: its record cannot be read"))
        << listed.out.toStdString();
    const Ran undone = run({"undo"});
    EXPECT_EQ(undone.code, 1);
    EXPECT_TRUE(undone.err.contains("is damaged")) << undone.err.toStdString();
    EXPECT_EQ(run({"undo", "--force"}).code, 1);
    EXPECT_EQ(tree.snapshot(), before);
}

} // namespace
