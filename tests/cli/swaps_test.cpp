// hoteldb's read-modify-writes are made on the bytes the store's swap finds:
// a file that cannot be read is a failure with its reason, never an empty
// value written over; a file a server rewrites in place is added to on its
// number, never on the moment it stands empty; and a refusal judged on the
// file's bytes reads the same under --dry-run as when writing.
#include "cli_support.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// ---- a file that cannot be read ---------------------------------------------

#ifdef Q_OS_UNIX

// Gives folder and everything below it to the user and group.
bool giveTo(const QString& folder, uid_t user, gid_t group)
{
    bool all = ::lchown(QFile::encodeName(folder).constData(), user, group) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all = ::lchown(QFile::encodeName(it.next()).constData(), user, group) == 0 && all;
    return all;
}

// Runs the built hoteldb on the tree as a user whom file modes bind: this
// one, or nobody when the tests run as root (root reads a file whatever its
// mode says). Nothing, with why, when that cannot be done here.
std::optional<Ran> runBoundByModes(const FixtureTree& tree, const QStringList& arguments,
                                   const QByteArray& input, QString& why)
{
    static QTemporaryDir history;
    QString program = HOTELDB_PROGRAM;
    QStringList programArguments = QStringList{"--root", tree.programFolder()} + arguments;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty()) {
            why = "the tests run as root, and there is no setpriv to run hoteldb as another user";
            return std::nullopt;
        }
        constexpr uid_t nobody = 65534;
        constexpr gid_t nogroup = 65534;
        if (!giveTo(tree.programFolder(), nobody, nogroup) ||
            !giveTo(history.path(), nobody, nogroup)) {
            why = "the tree cannot be given to the user nobody";
            return std::nullopt;
        }
        programArguments =
            QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} +
            programArguments;
        program = setpriv;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOTEL_HISTORY_DIR", history.path());
    environment.remove("HOTEL_ROOT");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, programArguments);
    if (!process.waitForStarted(10000)) {
        why = "hoteldb did not start";
        return std::nullopt;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    Ran ran;
    ran.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

// A write whose file may be written but not read (mode 200), as a server's
// own user can leave it for the operator's.
struct Unreadable {
    const char* name;
    const char* file; // relative to the database root
    QStringList arguments;
    QString words;
    QByteArray input = {};
};

void PrintTo(const Unreadable& c, std::ostream* os)
{
    *os << c.name;
}

const QString kDenied = "Permission denied";

std::vector<Unreadable> unreadables()
{
    return {
        {"FilterAdd",
         "configuration/bobbafilter.ini",
         {"filter", "add", "zzz"},
         "The word list configuration\\bobbafilter.ini could not be written: " + kDenied +
             ". Nothing was changed."},
        {"FilterRemove",
         "configuration/bobbafilter.ini",
         {"filter", "remove", "foo"},
         "The word list configuration\\bobbafilter.ini could not be written: " + kDenied +
             ". Nothing was changed."},
        {"UsersAddEditor",
         "habbos/alice/credits.txt",
         {"users", "add", "alice", "credits", "+1"},
         "These files could not be saved:\nhabbos\\alice\\credits.txt: " + kDenied},
        {"UsersAddLorimen",
         "habbos/alice/strength.txt",
         {"users", "add", "alice", "strength", "+1"},
         "The file strength.txt of the user \"alice\" could not be written: " + kDenied +
             ". Nothing was saved."},
        {"RanksSetBadges",
         "ranks/moderator.ini",
         {"ranks", "set", "moderator", "badges", "+B1"},
         "These files could not be saved:\nranks\\moderator.ini: " + kDenied},
        // Whether the room has a password cannot be told: the new one is
        // asked for, and its write fails.
        {"RoomsSetPass",
         "privaterooms/1/pass.txt",
         {"rooms", "set", "1", "pass", "-"},
         "These files could not be saved:\nprivaterooms\\1\\pass.txt: " + kDenied,
         "newpass\n"},
        {"BotSet",
         "privaterooms/1/data.ini",
         {"bot", "set", "1", "posx", "5"},
         "The bot of room 1 could not be saved: its file privaterooms\\1\\data.ini could not be "
         "written: " +
             kDenied + "."},
        {"JobsCreate",
         "configuration/settings.ini",
         {"jobs", "create", "Chef"},
         "The job counter could not be written to configuration\\settings.ini: " + kDenied +
             ". No job was created."},
    };
}

class UnreadableFile : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableFile, IsAFailureWithItsReasonAndNothingIsWrittenOverIt)
{
    const Unreadable& c = GetParam();
    for (const bool dryRun : {false, true}) {
        FixtureTree tree;
        writeHotel(tree);
        const auto before = tree.snapshot();
        ASSERT_EQ(::chmod(QFile::encodeName(tree.hostPath(c.file)).constData(), 0200), 0);
        QString why;
        const std::optional<Ran> ran = runBoundByModes(
            tree, c.arguments + (dryRun ? QStringList{"--dry-run"} : QStringList{}), c.input, why);
        if (!ran)
            GTEST_SKIP() << why.toStdString();
        EXPECT_EQ(ran->code, 1) << (dryRun ? "--dry-run" : "");
        EXPECT_EQ(ran->err, refusedWith(c.words)) << (dryRun ? "--dry-run" : "");
        EXPECT_EQ(ran->out, "") << (dryRun ? "--dry-run" : "");
        EXPECT_EQ(changedSince(before, tree), QStringList()) << (dryRun ? "--dry-run" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, UnreadableFile, ::testing::ValuesIn(unreadables()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a file rewritten in place ----------------------------------------------

// A server that rewrites credits.txt in place, again and again, with the
// number it holds: open, read, truncate, write. For a moment each time the
// file is empty.
class InPlaceRewriter {
public:
    explicit InPlaceRewriter(const QString& file)
        : file_(QFile::encodeName(file)), thread_([this] { run(); })
    {
    }
    ~InPlaceRewriter() { stop(); }

    // Stops, and gives how many times the file stood empty.
    int stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return emptied_;
    }

private:
    void run()
    {
        using namespace std::chrono_literals;
        while (!stop_) {
            const int fd = ::open(file_.constData(), O_RDWR);
            if (fd >= 0) {
                char number[64];
                const ssize_t size = ::pread(fd, number, sizeof number, 0);
                if (size > 0 && ::ftruncate(fd, 0) == 0) {
                    ++emptied_;
                    std::this_thread::sleep_for(2ms);
                    if (::pwrite(fd, number, size_t(size), 0) != size)
                        ADD_FAILURE() << "the rewrite in place failed";
                }
                ::close(fd);
            }
            // A few times a second: a busy server, and still one that
            // lets a save through now and then.
            std::this_thread::sleep_for(40ms);
        }
    }

    const QByteArray file_;
    std::atomic<bool> stop_{false};
    std::atomic<int> emptied_{0};
    std::thread thread_;
};

TEST(WhileAServerRewritesTheFileInPlace, EveryAddIsMadeOnItsNumberNeverOnTheEmptyMoment)
{
    FixtureTree tree;
    writeHotel(tree); // alice holds 100 credits
    constexpr int kAdds = 100;
    InPlaceRewriter server(tree.hostPath("habbos/alice/credits.txt"));
    int failed = 0;
    for (int run = 0; run < kAdds; ++run) {
        const Ran ran = runHoteldb(tree, {"users", "add", "alice", "credits", "+1"});
        if (ran.code != 0 && ++failed <= 3)
            ADD_FAILURE() << "add " << run << ": " << ran.err.toStdString();
    }
    const int emptied = server.stop();
    EXPECT_EQ(failed, 0);
    EXPECT_GT(emptied, 0) << "the server never rewrote the file";
    EXPECT_EQ(tree.read("habbos/alice/credits.txt"), QByteArray::number(100 + kAdds));
}

#endif

// ---- refusals judged on the file's bytes ------------------------------------

TEST(RefusalsMadeOnTheFilesBytes, ReadTheSameUnderDryRunAndChangeNothing)
{
    FixtureTree tree;
    writeHotel(tree);
    tree.write("habbos/bob/credits.txt", "many");
    const auto before = tree.snapshot();
    const std::pair<QStringList, QString> cases[] = {
        {{"filter", "add", "FOO"}, "This word is already on the list."},
        {{"filter", "add", "x"}, "This word is too short."},
        {{"filter", "remove", "Ass"},
         "\"Ass\" is not on the word list (a word is removed as it is listed, letter case "
         "counting)."},
        {{"users", "add", "Bob", "credits", "+5"},
         "The file credits.txt of the user \"Bob\" holds \"many\", which is no number. Nothing "
         "was changed."},
        {{"rooms", "set", "2", "pass", "-"},
         "The guest room 2 has no password, and the guest rooms panel gives none to a room "
         "without one."},
        {{"bot", "set", "1", "talk1", "Hi\nthere"},
         "The Speech 1 box holds a line break, which a line of the bot file cannot hold. The bot "
         "was not saved."},
    };
    for (const auto& [arguments, words] : cases) {
        for (const bool dryRun : {false, true}) {
            const QStringList given =
                arguments + (dryRun ? QStringList{"--dry-run"} : QStringList{});
            const Ran ran = runHoteldb(tree, given, "pw\n");
            EXPECT_EQ(ran.code, 1) << given.join(' ').toStdString();
            EXPECT_EQ(ran.err, refusedWith(words)) << given.join(' ').toStdString();
            EXPECT_EQ(ran.out, "") << given.join(' ').toStdString();
        }
    }
    EXPECT_EQ(changedSince(before, tree), QStringList());
}

} // namespace
