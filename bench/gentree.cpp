// Lays out a large hotel database tree for the benchmarks, in the formats the
// two editors read: a program folder holding database\ with the settings and
// interface-text files, user folders, guest-room folders, the word filter
// list, job files and one long profile file.
//
//   hotel_gentree FOLDER [users=N] [rooms=N] [words=N] [jobs=N] [lines=N] [full=1]
//   hotel_gentree --check-words=N   makes N filter words and checks that they differ
//
// By default a user folder holds only its name.txt, save one user in a
// hundred with the whole record: the lists read nothing else, and a tree of
// a million small files costs a minute to make. full=1 writes every record
// file of every user.
// The folder must not exist yet or be empty. Everything is plain C++ so the
// tree can be made without the store it is meant to measure. Text is CR LF,
// single-byte, record files hold their value with no line end.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Sizes {
    long users = 100000;
    long rooms = 100000;
    long words = 100000;
    long jobs = 10000;
    long lines = 100000;
    long full = 0;
};

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "hotel_gentree: %s\n", what.c_str());
    std::exit(1);
}

// Writes a whole file in binary mode (no line-end translation).
void put(const fs::path& file, std::string_view bytes)
{
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out)
        fail("cannot create " + file.string());
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
        fail("cannot write " + file.string());
    if (std::fclose(out) != 0)
        fail("cannot write " + file.string());
}

void makeFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        fail("cannot create " + folder.string() + ": " + error.message());
}

// A pronounceable name part, from a fixed seed so every run makes the same tree.
std::string syllables(std::mt19937& random, int count)
{
    static const char* const parts[] = {"ma", "ri", "na", "to", "bi", "as", "qu", "il",
                                        "ne", "tt", "ot", "li", "br", "am", "we", "ll",
                                        "ka", "zo", "ru", "de", "fi", "lo", "sa", "ve"};
    std::string text;
    for (int i = 0; i < count; ++i)
        text += parts[random() % (sizeof parts / sizeof *parts)];
    return text;
}

// The filter's words, distinct by construction, so any count is made in one
// pass that cannot run out of words or loop.
//
// Word i is a head of d syllables followed by a tail of zero to two random
// ones. The head spells p(i) = (kStep * i + kShift) mod 24^d in base 24, one
// syllable a digit, where 24^d is the first power of 24 not below the count.
// Every syllable is two letters and the 24 syllables are distinct, so a head
// is 2d letters and tells its digits back; kStep shares no factor with 24^d
// (it is odd and not a multiple of 3), so p is a one-to-one map of
// 0 .. 24^d - 1 onto itself. Two indexes below the count thus get two heads
// that differ, and two words whose first 2d letters differ are different
// words, whatever their tails. The map only stirs the order, so the file is
// not already sorted. All letters are lower case, so the words also differ
// without regard to case. hotel_gentree --check-words=N makes N words and
// checks this by sorting them.
class FilterWords {
public:
    explicit FilterWords(long count)
    {
        if (count > 100000000000L)
            fail("too many filter words: " + std::to_string(count));
        while (modulus_ < uint64_t(count)) {
            modulus_ *= kSyllables;
            ++digits_;
        }
    }

    int headLength() const { return 2 * digits_; }

    std::string word(long index)
    {
        uint64_t value = (kStep % modulus_ * (uint64_t(index) % modulus_) + kShift) % modulus_;
        std::string text;
        for (int i = 0; i < digits_; ++i) {
            text += kParts[value % kSyllables];
            value /= kSyllables;
        }
        const int tail = int(random_() % 3);
        for (int i = 0; i < tail; ++i)
            text += kParts[random_() % kSyllables];
        return text;
    }

private:
    static constexpr const char* kParts[] = {"ma", "ri", "na", "to", "bi", "as", "qu", "il",
                                             "ne", "tt", "ot", "li", "br", "am", "we", "ll",
                                             "ka", "zo", "ru", "de", "fi", "lo", "sa", "ve"};
    static constexpr uint64_t kSyllables = sizeof kParts / sizeof *kParts;
    // Below 2^20, so kStep times a value below 24^d stays far inside 64 bits
    // for every d up to 8 (24^8 is some 1.1e11 words; more are refused).
    static constexpr uint64_t kStep = 48271;
    static constexpr uint64_t kShift = 12345;
    static_assert(kStep % 2 != 0 && kStep % 3 != 0, "the step must share no factor with 24");

    uint64_t modulus_ = kSyllables; // at least one syllable: no word is shorter than two letters
    int digits_ = 1;
    std::mt19937 random_{7};
};

// The check behind --check-words: makes the words and looks for a repeat.
int checkWords(long count)
{
    FilterWords words(count);
    std::vector<std::string> all;
    all.reserve(size_t(count));
    for (long i = 0; i < count; ++i)
        all.push_back(words.word(i));
    for (const std::string& word : all)
        if (word.size() < 2 ||
            std::any_of(word.begin(), word.end(), [](char c) { return c < 'a' || c > 'z'; })) {
            std::fprintf(stderr, "hotel_gentree: the word \"%s\" is not lower-case letters\n",
                         word.c_str());
            return 1;
        }
    std::sort(all.begin(), all.end());
    const auto repeat = std::adjacent_find(all.begin(), all.end());
    if (repeat != all.end()) {
        std::fprintf(stderr, "hotel_gentree: the word \"%s\" comes twice\n", repeat->c_str());
        return 1;
    }
    std::printf("%ld distinct lower-case filter words\n", count);
    return 0;
}

std::string number(long n, int width)
{
    std::string digits = std::to_string(n);
    if (int(digits.size()) < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

void writeConfiguration(const fs::path& database, const Sizes& sizes)
{
    const fs::path configuration = database / "configuration";
    makeFolder(configuration);
    put(configuration / "settings.ini",
        "[server]\r\nport=30000\r\nconnection_limit=100\r\nipscan=0\r\nlang=en\r\n"
        "update=3.2\r\njobs=" +
            std::to_string(sizes.jobs) +
            "\r\n[config]\r\nbobba_filter=1\r\nconsole=1\r\n"
            "welcome_message=1,Welcome to the hotel, enjoy your stay!\r\nfreehcclothes=0\r\n"
            "maxroomsperuser=10\r\nmaxguestroomsinlist=50\r\nmaxfavouriterooms=25\r\n"
            "maxrollersinroom=20\r\nmaxpetsinroom=5\r\nreplacement=***\r\n"
            "[HC]\r\npresent1=;hc_armchair\r\nhcbadge=;HC1\r\nhcbadge2=;HC2\r\n");

    // The interface texts every loader looks up, as a real locale file has them.
    std::string locale = "[locale]\r\n";
    const char* const tabs[] = {"main",        "limits", "filter", "habbos", "guestrooms",
                                "publicrooms", "ranks",  "club",   "console"};
    for (const char* tab : tabs)
        locale += std::string("tab_") + tab + "=" + tab + "\r\n";
    auto numbered = [&](const char* key, int from, int to) {
        for (int i = from; i <= to; ++i)
            locale += key + std::to_string(i) + "=" + key + " " + std::to_string(i) + ":\r\n";
    };
    numbered("mainLabel", 1, 3);
    numbered("mainCheck", 1, 5);
    numbered("limitslabel", 1, 5);
    numbered("filterLabel", 1, 3);
    numbered("habbosLabel", 1, 9);
    numbered("guestLabel", 1, 2);
    numbered("guestroomLabel", 1, 6);
    numbered("guestcategoriesLabel", 1, 4);
    numbered("categorie_", 1, 10);
    numbered("ranksLabel", 1, 4);
    numbered("ranksCheck", 1, 5);
    numbered("clubLabel", 1, 3);
    locale += "savebutton=Save\r\nrestorebutton=Restore\r\nfilterCommand1=Save\r\n"
              "enter_bobba_word=Type the word to filter\r\ntitle_bobba_word_win=Word filter\r\n"
              "word_already_on_list_msg=That word is already on the list.\r\n"
              "word_inacceptable=That word is too short.\r\n"
              "user_doesnt_exists=That user does not exist.\r\nrank_not_found=Rank not found.\r\n"
              "folder_doesnt_exists=That folder does not exist.\r\n";
    put(configuration / "locale.ini", locale);
    put(configuration / "ranks.ini", "derod\r\nhabbox\r\nsilver\r\ngold\r\nmoderator\r\nadmin\r\n");

    // The chat filter: distinct lower-case words, one a line, ending with CR LF.
    FilterWords words(sizes.words);
    std::string list;
    list.reserve(size_t(sizes.words) * (2 * words.headLength() + 5));
    for (long i = 0; i < sizes.words; ++i) {
        list += words.word(i);
        list += "\r\n";
    }
    put(configuration / "bobbafilter.ini", list);

    // One long profile file: a single section of lines, the key asked for last.
    std::string profile = "[locale]\r\n";
    profile.reserve(sizes.lines * 40);
    for (long i = 1; i < sizes.lines; ++i)
        profile +=
            "text" + number(i, 6) + "=The interface text number " + std::to_string(i) + "\r\n";
    put(configuration / "longprofile.ini", profile);
}

void writeUsers(const fs::path& database, long count, bool full)
{
    const fs::path habbos = database / "habbos";
    makeFolder(habbos);
    std::mt19937 random(11);
    const char* const ranks[] = {"derod", "habbox", "silver", "gold", "moderator", "admin"};
    for (long i = 0; i < count; ++i) {
        // The name as shown keeps its capital; the folder is named in lower case.
        std::string name = syllables(random, 2 + int(random() % 2)) + number(i, 1);
        name[0] = char(name[0] - 'a' + 'A');
        std::string folderName = name;
        folderName[0] = char(folderName[0] - 'A' + 'a');
        const fs::path folder = habbos / folderName;
        makeFolder(folder);
        // A folder now and then is no user: no name.txt, or an empty one.
        if (i % 1000 != 999)
            put(folder / "name.txt", i % 1000 == 998 ? std::string() : name);
        if (!full && i % 100 != 0)
            continue;
        put(folder / "pass.txt", "secret" + std::to_string(random() % 100000));
        put(folder / "mission.txt", "Living in the hotel since " + std::to_string(2000 + i % 25));
        put(folder / "consolemission.txt", "Ask me about rooms");
        put(folder / "badges.txt", ";HC1;" + std::to_string(i % 50));
        put(folder / "credits.txt", std::to_string(random() % 5000));
        put(folder / "tickets.txt", std::to_string(random() % 40));
        put(folder / "rank.txt", ranks[random() % 6]);
        put(folder / "job.txt", std::to_string(1 + random() % 100));
        put(folder / "strength.txt", std::to_string(random() % 20));
    }
}

void writeRooms(const fs::path& database, long count)
{
    const fs::path rooms = database / "privaterooms";
    makeFolder(rooms);
    std::mt19937 random(13);
    for (long id = 1; id <= count; ++id) {
        const fs::path folder = rooms / std::to_string(id);
        makeFolder(folder);
        put(folder / "name.txt", "The " + syllables(random, 2) + " lounge " + std::to_string(id));
        put(folder / "owner.txt", syllables(random, 2) + std::to_string(random() % count));
        put(folder / "description.txt", "Come in and stay a while");
        put(folder / "pass.txt", id % 4 == 0 ? "door" + std::to_string(id) : std::string("null"));
        if (id % 20 == 0)
            put(folder / "deleted.txt", "");
        if (id % 10 == 0)
            put(folder / "data.ini",
                "[bot]\r\nname=Bob\r\nmission=Greeter\r\nfigure=hd-180-1\r\nposx=3\r\nposy=4\r\n"
                "talk1=Hello\r\ntalk2=Welcome\r\nenabled=1\r\n");
    }
}

void writeJobs(const fs::path& database, long count)
{
    const fs::path jobs = database / "jobs";
    makeFolder(jobs);
    for (long id = 1; id <= count; ++id) {
        const std::string name = "Job" + number(id, 5);
        // Nine lines, no line end after the last one, as the job creator writes them.
        put(jobs / (name + ".ini"),
            "[job]\r\nid=" + std::to_string(id) + "\r\nname=" + name +
                "\r\ndescription=Works in room " + std::to_string(id % 300) +
                "\r\nwage=20\r\npositions=5\r\nroomid=" + std::to_string(id % 300) +
                "\r\ncommands=,arrest,stun\r\nbadge=J" + std::to_string(id % 90));
    }
}

long sizeArgument(const std::string& argument, std::string_view key)
{
    char* end = nullptr;
    const long value = std::strtol(argument.c_str() + key.size() + 1, &end, 10);
    if (!end || *end || value < 0)
        fail("not a size: " + argument);
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: hotel_gentree FOLDER [users=N] [rooms=N] [words=N] [jobs=N] [lines=N] "
                     "[full=1]\n");
        return 2;
    }
    const std::string first = argv[1];
    if (first.rfind("--check-words=", 0) == 0)
        return checkWords(sizeArgument(first, "--check-words"));
    const fs::path programFolder = argv[1];
    Sizes sizes;
    const std::map<std::string_view, long Sizes::*> keys = {
        {"users", &Sizes::users}, {"rooms", &Sizes::rooms}, {"words", &Sizes::words},
        {"jobs", &Sizes::jobs},   {"lines", &Sizes::lines}, {"full", &Sizes::full}};
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto equals = argument.find('=');
        const auto key = keys.find(std::string_view(argument).substr(0, equals));
        if (equals == std::string::npos || key == keys.end())
            fail("unknown argument " + argument);
        sizes.*(key->second) = sizeArgument(argument, key->first);
    }
    std::error_code error;
    if (fs::exists(programFolder, error) && !fs::is_empty(programFolder, error))
        fail(programFolder.string() + " is not empty");

    const fs::path database = programFolder / "database";
    makeFolder(database);
    writeConfiguration(database, sizes);
    writeUsers(database, sizes.users, sizes.full != 0);
    writeRooms(database, sizes.rooms);
    writeJobs(database, sizes.jobs);
    put(programFolder / "sizes.txt",
        "users=" + std::to_string(sizes.users) + "\nrooms=" + std::to_string(sizes.rooms) +
            "\nwords=" + std::to_string(sizes.words) + "\njobs=" + std::to_string(sizes.jobs) +
            "\nlines=" + std::to_string(sizes.lines) + "\n");
    return 0;
}
