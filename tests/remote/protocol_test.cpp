// The frames and messages between a program and hoteldb serve: what one side
// sends, the other reads back the same; what is not well formed, too long or
// of no known kind is refused, as input from anyone.
#include "store/remote/protocol.h"

#include <QCborArray>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace store::remote;

namespace {

std::optional<QCborMap> throughFrame(const QByteArray& framed)
{
    FrameReader reader;
    reader.append(framed);
    return reader.next();
}

std::optional<QCborMap> throughFrame(const QCborMap& message)
{
    return throughFrame(frame(message));
}

QByteArray lengthOf(quint32 length)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(length, bytes.data());
    return bytes;
}

TEST(Protocol, RequestsComeBackAsSent)
{
    Request update;
    update.id = 7;
    update.kind = Kind::Update;
    update.path = "database/habbos/alice/credits.txt";
    update.expected = QByteArray("10");
    update.bytes = QByteArray("\x00\xff\r\n", 4);
    Request missing = update;
    missing.expected.reset();
    Request list;
    list.kind = Kind::List;
    list.path = "database/habbos";
    list.files = QStringList{"name.txt", "pass.txt"};
    Request named = list;
    named.names = true;
    Request contents = list;
    contents.folders = false;
    contents.contents = true;
    Request read;
    read.kind = Kind::Read;
    read.paths = QStringList{"database/configuration/settings.ini", "locale/en/locale.txt"};
    Request saved = update;
    saved.save = "hoteldb users set";
    Request created;
    created.kind = Kind::Create;
    created.path = "database/privaterooms/3/deleted.txt";
    created.save = "";
    Request hello; // connecting again after a lost link
    hello.program = "Editor";
    hello.after = 4242;
    for (const Request& sent :
         {update, missing, list, named, contents, read, saved, created, hello}) {
        const std::optional<QCborMap> message = throughFrame(toCbor(sent));
        ASSERT_TRUE(message);
        QString error;
        const std::optional<Request> got = requestOf(*message, &error);
        ASSERT_TRUE(got) << error.toStdString();
        EXPECT_EQ(got->id, sent.id);
        EXPECT_EQ(got->kind, sent.kind);
        EXPECT_EQ(got->path, sent.path);
        EXPECT_EQ(got->paths, sent.paths);
        EXPECT_EQ(got->files, sent.files);
        EXPECT_EQ(got->expected, sent.expected);
        EXPECT_EQ(got->bytes, sent.bytes);
        EXPECT_EQ(got->folders, sent.folders);
        EXPECT_EQ(got->names, sent.names);
        EXPECT_EQ(got->contents, sent.contents);
        EXPECT_EQ(got->save, sent.save);
        EXPECT_EQ(got->program, sent.program);
        EXPECT_EQ(got->after, sent.after);
    }
}

TEST(Protocol, RepliesComeBackAsSent)
{
    Reply hello;
    hello.version = kVersion;
    hello.server = 31337;
    const std::optional<Reply> greeted = replyOf(*throughFrame(frame(hello)), Kind::Hello);
    ASSERT_TRUE(greeted);
    EXPECT_EQ(greeted->version, kVersion);
    EXPECT_EQ(greeted->server, 31337);

    Reply listed;
    listed.id = 3;
    listed.entries = {{"alice", {QByteArray("Alice"), std::nullopt}},
                      {"bob", {QByteArray(), QByteArray("x")}}};
    const std::optional<Reply> got = replyOf(*throughFrame(frame(listed)), Kind::List);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->entries.size(), 2u);
    EXPECT_EQ(got->entries[0].name, "alice");
    EXPECT_EQ(got->entries[0].files, listed.entries[0].files);
    EXPECT_EQ(got->entries[1].files, listed.entries[1].files);
    EXPECT_FALSE(got->entries[0].named);

    // Each entry's own listing: its names, or nothing when it could not be listed.
    Reply named;
    named.entries = {{"3", {QByteArray("Lounge")}, true, QStringList{"Name.txt", "owner.txt"}},
                     {"4", {std::nullopt}, true, std::nullopt},
                     {"5", {std::nullopt}, true, QStringList{}}};
    const std::optional<Reply> rooms = replyOf(*throughFrame(frame(named)), Kind::List);
    ASSERT_TRUE(rooms);
    ASSERT_EQ(rooms->entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(rooms->entries[i].named);
        EXPECT_EQ(rooms->entries[i].names, named.entries[i].names);
        EXPECT_EQ(rooms->entries[i].files, named.entries[i].files);
    }

    Reply ended;
    ended.entry = "20270101-120000-000-42-1";
    ended.warning = "The history could not be written.";
    const std::optional<Reply> end = replyOf(*throughFrame(frame(ended)), Kind::SaveEnd);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->entry, ended.entry);
    EXPECT_EQ(end->warning, ended.warning);

    Reply conflict;
    conflict.conflict = true;
    conflict.current = QByteArray("newer");
    const std::optional<Reply> found = replyOf(*throughFrame(frame(conflict)), Kind::Update);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->conflict);
    EXPECT_EQ(found->current, QByteArray("newer"));

    Reply refusal;
    refusal.ok = false;
    refusal.error = "It is a folder.";
    const std::optional<Reply> failed = replyOf(*throughFrame(frame(refusal)), Kind::Update);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->ok);
    EXPECT_EQ(failed->error, "It is a folder.");
}

TEST(Protocol, FramesAreCutAsTheirBytesComeIn)
{
    const QByteArray two = frame(QCborMap{{"id", 1}}) + frame(QCborMap{{"id", 2}});
    FrameReader reader;
    std::vector<qint64> ids;
    for (char byte : two) {
        reader.append(QByteArray(1, byte));
        while (std::optional<QCborMap> message = reader.next())
            ids.push_back(message->value("id").toInteger());
    }
    EXPECT_EQ(ids, (std::vector<qint64>{1, 2}));
    EXPECT_FALSE(reader.failed());
}

TEST(Protocol, FramesThatBreakTheFramingAreRefused)
{
    const QByteArray map = QCborValue(QCborMap{{"id", 1}}).toCbor();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"longer than any taken", lengthOf(quint32(kMaxFrame + 1))},
        {"the largest length", lengthOf(0xffffffffu)},
        {"no map", lengthOf(1) + QByteArray(1, '\x01')},
        {"bytes after the map", lengthOf(quint32(map.size() + 1)) + map + '\x00'},
        {"a map cut short", lengthOf(2) + QByteArray("\xa1\x61", 2)},
        {"an array that claims more than it holds",
         lengthOf(5) + QByteArray("\x9b\x7f\xff\xff\xff", 5)},
    };
    for (const auto& c : cases) {
        FrameReader reader;
        reader.append(c.bytes);
        EXPECT_FALSE(reader.next()) << c.what;
        EXPECT_TRUE(reader.failed()) << c.what;
        reader.append(frame(QCborMap{{"id", 1}}));
        EXPECT_FALSE(reader.next()) << c.what << ": nothing is taken after a broken frame";
    }
}

TEST(Protocol, RequestsNotAsTheyMustBeAreRefused)
{
    const QCborMap read{{"id", 1}, {"kind", "read"}, {"paths", QCborArray{"database/x"}}};
    ASSERT_TRUE(requestOf(read));
    const auto with = [&](const QString& key, const QCborValue& value) {
        QCborMap changed = read;
        changed[key] = value;
        return changed;
    };
    const struct {
        const char* what;
        QCborMap message;
    } cases[] = {
        {"no kind this server knows", with("kind", "exec")},
        {"a kind that is no text", with("kind", 4)},
        {"no id", QCborMap{{"kind", "read"}, {"paths", QCborArray{}}}},
        {"paths that are no list", with("paths", "database/x")},
        {"a path that is no text", with("paths", QCborArray{1})},
        {"an absolute path", with("paths", QCborArray{"/etc/passwd"})},
        {"a path up and out", with("paths", QCborArray{"database/../../etc/passwd"})},
        {"a path of one dot", with("paths", QCborArray{"database/./x"})},
        {"a backslash", with("paths", QCborArray{"database\\..\\x"})},
        {"an empty component", with("paths", QCborArray{"database//x"})},
        {"a NUL", with("paths", QCborArray{QString("database/x") + QChar(0)})},
        {"outside database and locale", with("paths", QCborArray{"history/x"})},
        {"no path at all", with("paths", QCborArray{""})},
        {"a list file that is no plain name", QCborMap{{"id", 1},
                                                       {"kind", "list"},
                                                       {"path", "database/habbos"},
                                                       {"folders", true},
                                                       {"files", QCborArray{"../pass.txt"}},
                                                       {"names", false},
                                                       {"contents", false}}},
        {"a list that does not say whether it lists the entries",
         QCborMap{{"id", 1},
                  {"kind", "list"},
                  {"path", "database/habbos"},
                  {"folders", true},
                  {"files", QCborArray{}},
                  {"contents", false}}},
        {"a lost session's server that is no process", QCborMap{{"id", 1},
                                                                {"kind", "hello"},
                                                                {"program", "Editor"},
                                                                {"version", kVersion},
                                                                {"after", -1}}},
        {"a save that is no text",
         QCborMap{{"id", 1}, {"kind", "create"}, {"path", "database/x"}, {"save", QCborArray{}}}},
        {"an update without its bytes",
         QCborMap{
             {"id", 1}, {"kind", "update"}, {"path", "database/x"}, {"expected", QCborValue()}}},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(requestOf(c.message, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

TEST(Protocol, RepliesNotAsTheyMustBeAreRefused)
{
    const struct {
        const char* what;
        QCborMap message;
        Kind asked;
    } cases[] = {
        {"no ok", QCborMap{{"id", 1}}, Kind::Read},
        {"contents that are no bytes",
         QCborMap{{"id", 1}, {"ok", true}, {"contents", QCborArray{5}}}, Kind::Read},
        {"a state out of range", QCborMap{{"id", 1}, {"ok", true}, {"states", QCborArray{9}}},
         Kind::Stat},
        {"an entry that is no pair",
         QCborMap{{"id", 1}, {"ok", true}, {"entries", QCborArray{QCborArray{"a"}}}}, Kind::List},
        {"an entry of four parts",
         QCborMap{{"id", 1},
                  {"ok", true},
                  {"entries", QCborArray{QCborArray{"a", QCborArray{}, QCborArray{}, 1}}}},
         Kind::List},
        {"an entry's names that are no list",
         QCborMap{
             {"id", 1}, {"ok", true}, {"entries", QCborArray{QCborArray{"a", QCborArray{}, 1}}}},
         Kind::List},
        {"an entry's name that is no place in the table",
         QCborMap{{"id", 1},
                  {"ok", true},
                  {"names", QCborArray{"name.txt"}},
                  {"entries", QCborArray{QCborArray{"a", QCborArray{}, QCborArray{1}}}}},
         Kind::List},
        {"an entry's name that is no number",
         QCborMap{{"id", 1},
                  {"ok", true},
                  {"names", QCborArray{"name.txt"}},
                  {"entries", QCborArray{QCborArray{"a", QCborArray{}, QCborArray{"name.txt"}}}}},
         Kind::List},
        {"a table of names that are no texts",
         QCborMap{{"id", 1},
                  {"ok", true},
                  {"names", QCborArray{3}},
                  {"entries", QCborArray{QCborArray{"a", QCborArray{}, QCborArray{0}}}}},
         Kind::List},
        {"an entry id that is no text", QCborMap{{"id", 1}, {"ok", true}, {"entry", 5}},
         Kind::SaveEnd},
        {"a conflict without what the file holds",
         QCborMap{{"id", 1}, {"ok", true}, {"conflict", true}, {"current", 3}}, Kind::Update},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(replyOf(c.message, c.asked)) << c.what;
}

} // namespace
