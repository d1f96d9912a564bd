#include "cli_support.h"

#include <QProcess>
#include <QTemporaryDir>

Ran runHoteldb(const FixtureTree& tree, const QStringList& arguments, const QByteArray& input)
{
    // hoteldb keeps a history of its writes outside the tree: here, in a
    // folder of the test run's own.
    static QTemporaryDir history;
    qputenv("HOTEL_HISTORY_DIR", history.path().toLocal8Bit());
    return runHoteldb(tree.programFolder(), arguments, input);
}

// The full error text expected for a one-line message, final newline included: "14 findings."
// becomes "hoteldb: 14 findings." and a line end.
QString refusedWith(const QString& words)
{
    return "hoteldb: " + words + "\n";
}

// Blocks until the program ends or timeoutMs milliseconds have passed. When it does not start
// within ten seconds, the Ran comes back untouched, with no output and no reason.
Ran runProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
               const QProcessEnvironment& environment, int timeoutMs)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setProcessEnvironment(environment);
    process.start();
    Ran ran;
    if (!process.waitForStarted(10000))
        return ran;
    // Closes the child's standard input, so that a program reading it sees the end instead of
    // waiting until the timeout.
    process.closeWriteChannel();
    // After a timeout the child is killed and given up to five seconds to go. What it printed
    // before that is still collected below, which helps to tell where it hung.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
    }
    // A killed or crashed program has no exit code of its own to trust, so -1 stands for both; a
    // normal end gives the program's code.
    ran.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

// Writes a small hotel whose parts refer to each other: owners to users, users to ranks and jobs,
// presents to furniture folders. Changing one part can break a reference in another and so add a
// finding to hoteldb check.
void writeHotel(FixtureTree& tree)
{
    // jobs=3 equals the highest job id written below; a job above it counts as a finding. The
    // check test swaps the exact text "present3=" with its line end for one naming a folder, so if
    // that line changed here the swap would silently do nothing.
    tree.write("configuration/settings.ini",
               "[server]\r\n"
               "port=30000\r\n"
               "connection_limit=100\r\n"
               "ipscan=0\r\n"
               "lang=en\r\n"
               "jobs=3\r\n"
               "[config]\r\n"
               "bobba_filter=1\r\n"
               "console=1\r\n"
               "welcome_message=1,Welcome, traveller, to the hotel!\r\n"
               "freehcclothes=0\r\n"
               "maxroomsperuser=10\r\n"
               "maxguestroomsinlist=50\r\n"
               "maxfavouriterooms=25\r\n"
               "maxrollersinroom=20\r\n"
               "maxpetsinroom=5\r\n"
               "replacement=***\r\n"
               "[HC]\r\n"
               "present1=;hc_chair\r\n"
               "present2=;hc_lamp;hc_chair\r\n"
               "present3=\r\n"
               "present4=\r\n"
               "present5=\r\n"
               "present6=\r\n"
               "present7=\r\n"
               "present8=\r\n"
               "present9=\r\n"
               "present10=\r\n"
               "present11=;hc_desk\r\n"
               "hcbadge=;HC1\r\n"
               "hcbadge2=;HC2\r\n");
    QByteArray locale = "[locale]\r\n"
                        "user_doesnt_exists=This user does not exist.\r\n"
                        "word_already_on_list_msg=This word is already on the list.\r\n"
                        "word_inacceptable=This word is too short.\r\n"
                        "rank_not_found=There is no such rank.\r\n"
                        "folder_doesnt_exists=The folder %foldername% is missing.\r\n";
    QByteArray names = "[locale]\r\n";
    const char* const categoryNames[] = {"Lounges", "Parties", "Games",   "Trading", "Help",
                                         "Quiet",   "Streets", "Gardens", "Clubs",   "Other"};
    // The names are numbered from 1: i = 0 gives categorie_1=Lounges and i = 9 gives
    // categorie_10=Other. Both files get the same lines, so the interface texts and the language
    // file agree.
    for (int i = 0; i < 10; ++i) {
        const QByteArray line =
            "categorie_" + QByteArray::number(i + 1) + "=" + categoryNames[i] + "\r\n";
        locale += line;
        names += line;
    }
    tree.write("configuration/locale.ini", locale);
    tree.writeBeside("locale/en/locale.txt", names);
    tree.write("configuration/bobbafilter.ini", "ass\r\ngrass\r\nfoo\r\n");
    // silver is listed but gets no file under ranks, which hoteldb check reports as one finding. A
    // test that needs a tree without findings has to write this list anew, with admin and
    // moderator only.
    tree.write("configuration/ranks.ini", "admin\r\nmoderator\r\nsilver\r\n");
    tree.write("ranks/admin.ini", "[rank]\r\n"
                                  "speech_cmd=,alert,ban,kick\r\n"
                                  "mod_tool=,alert,kick\r\n"
                                  "badges=;ADM;MOD\r\n"
                                  "admin_catalogue=1\r\n"
                                  "see_room_owner=1\r\n"
                                  "enter_any_room=0\r\n"
                                  "recrieve_cfh=0\r\n"
                                  "rights_in_any_room=0\r\n"
                                  "fuse_rights=fuse_admin\r\n");
    tree.write("ranks/moderator.ini", "[rank]\r\n"
                                      "speech_cmd=,kick\r\n"
                                      "mod_tool=\r\n"
                                      "badges=\r\n"
                                      "admin_catalogue=0\r\n"
                                      "see_room_owner=0\r\n"
                                      "enter_any_room=0\r\n"
                                      "recrieve_cfh=1\r\n"
                                      "rights_in_any_room=0\r\n"
                                      "fuse_rights=\r\n");
    // The folder must be the name in lower case, as alice for Alice, or the check reports the
    // user. The rank has to be one with a file under ranks.
    const auto user = [&](const QString& folder, const QByteArray& name, const QByteArray& rank) {
        const QString base = "habbos/" + folder + "/";
        tree.write(base + "name.txt", name);
        tree.write(base + "pass.txt", "pw-" + folder.toLatin1());
        tree.write(base + "mission.txt", "Mission of " + name);
        tree.write(base + "consolemission.txt", "Console of " + name);
        tree.write(base + "badges.txt", "ADM");
        tree.write(base + "credits.txt", "100");
        tree.write(base + "tickets.txt", "5");
        tree.write(base + "rank.txt", rank);
        tree.write(base + "job.txt", "1");
        tree.write(base + "strength.txt", "4");
    };
    user("alice", "Alice", "admin");
    user("bob", "Bob", "moderator");
    // The owner is given as the user's name.txt has it (Alice), not as the folder's name.
    const auto room = [&](const QString& id, const QByteArray& name, const QByteArray& owner,
                          const QByteArray& pass) {
        const QString base = "privaterooms/" + id + "/";
        tree.write(base + "name.txt", name);
        tree.write(base + "owner.txt", owner);
        tree.write(base + "description.txt", "About " + name);
        tree.write(base + "pass.txt", pass);
    };
    room("1", "Cafe", "Alice", "secret");
    room("2", "Garden", "Bob", "null");
    room("3", "Old hall", "Bob", "x");
    // An empty file: its presence alone carries the mark, so room 3 keeps all its other records.
    tree.write("privaterooms/3/deleted.txt", "");
    tree.write("privaterooms/1/data.ini", "[bot]\r\n"
                                          "name=Pip\r\n"
                                          "mission=Waiter\r\n"
                                          "figure=hr-110\r\n"
                                          "posx=4\r\n"
                                          "posy=6\r\n"
                                          "talk1=Welcome!\r\n"
                                          "talk2=Coffee?\r\n"
                                          "enabled=Enabled\r\n");
    QByteArray categories = "[categories]\r\n";
    const char* const codes[] = {"SL", "RL", "PR", "RQ", "SV", "Q]", "R]", "PL", "RN", "RR"};
    // The values run 0, 1, 2 and start again: SL=0, RL=1, PR=2, RQ=0, up to RR=0 for i = 9.
    for (int i = 0; i < 10; ++i)
        categories += QByteArray(codes[i]) + "=" + QByteArray::number(i % 3) + "\r\n";
    tree.write("room_categories/categories.ini", categories);
    // The code in the file's name has to be one of the categories above; the check reports a
    // marker such as ZZ, which is not among them.
    tree.write("room_categories/allowtrade_SL.txt", "");
    tree.write("jobs/Guard.ini", "[job]\r\nid=1\r\nname=Guard\r\ndescription=Keeps watch\r\n"
                                 "wage=30\r\npositions=2\r\nroomid=1\r\ncommands=,arrest\r\n"
                                 "badge=GRD");
    tree.write("jobs/Medic.ini", "[job]\r\nid=2\r\nname=Medic\r\ndescription=Heals\r\n"
                                 "wage=35\r\npositions=3\r\nroomid=2\r\ncommands=,healuser\r\n"
                                 "badge=MED");
    tree.write("jobs/Barista.ini", "[job]\r\nid=3\r\nname=Barista\r\ndescription=Coffee\r\n"
                                   "wage=20\r\npositions=1\r\nroomid=1\r\ncommands=\r\n"
                                   "badge=BAR");
    // These are all the folders that the present lines of the settings name; leaving one out would
    // make its present a finding.
    for (const char* furniture : {"hc_chair", "hc_lamp", "hc_desk"})
        tree.makeFolder(QStringLiteral("buy_furni/club_furni/%1").arg(furniture));
}

// Compares two trees file by file, a being the one the window wrote and b the one hoteldb wrote;
// an empty list means they match. Contents are shown percent-encoded, so a difference in line ends
// can be read: a carriage return and line feed appear as %0D%0A.
QStringList differences(const FixtureTree& a, const FixtureTree& b)
{
    const auto left = a.snapshot();
    const auto right = b.snapshot();
    QStringList differing;
    for (const auto& [path, bytes] : left) {
        const auto other = right.find(path);
        if (other == right.end())
            differing << path + " (only in the window's tree)";
        else if (other->second != bytes)
            differing << path + ": window " + QString::fromLatin1(bytes.toPercentEncoding()) +
                             " | hoteldb " + QString::fromLatin1(other->second.toPercentEncoding());
    }
    // The first loop walks only the left tree, so paths found on the right alone need this second
    // pass.
    for (const auto& [path, bytes] : right)
        if (!left.count(path))
            differing << path + " (only in hoteldb's tree)";
    return differing;
}

// before is a snapshot taken ahead of the action under test. Only contents count: a file rewritten
// with the same bytes is not listed, and a renamed one appears twice, as new and as gone.
QStringList changedSince(const std::map<QString, QByteArray>& before, const FixtureTree& tree)
{
    const auto now = tree.snapshot();
    QStringList changed;
    for (const auto& [path, bytes] : now) {
        const auto then = before.find(path);
        if (then == before.end())
            changed << path + " (new)";
        else if (then->second != bytes)
            changed << path;
    }
    for (const auto& [path, bytes] : before)
        if (!now.count(path))
            changed << path + " (gone)";
    return changed;
}
