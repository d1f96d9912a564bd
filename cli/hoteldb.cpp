#include "cli/hoteldb.h"

#include "cli/commands.h"
#include "cli/session.h"
#include "rules/treeroot.h"
#include "store/files.h"
#include "store/history.h"
#include "store/paths.h"

#include <QTextStream>
#include <functional>
#include <vector>

namespace hoteldb {
namespace {

// One command: its words, what it takes, and what runs it.
struct Command {
    QStringList words;   // "users", "list"
    QStringList options; // the options it takes besides --root and --help
    bool writes = false; // a write: takes --dry-run, keeps the history
    std::function<void(Session&, const QStringList&)> run;
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {{"settings", "list"}, {"json"}, false, settingsList},
        {{"settings", "get"}, {"json"}, false, settingsGet},
        {{"settings", "set"}, {"dry-run"}, true, settingsSet},
        {{"filter", "list"}, {"json", "sort"}, false, filterList},
        {{"filter", "add"}, {"dry-run"}, true, filterAdd},
        {{"filter", "remove"}, {"dry-run"}, true, filterRemove},
        {{"users", "list"}, {"json", "sort", "match"}, false, usersList},
        {{"users", "show"}, {"json"}, false, usersShow},
        {{"users", "set"}, {"dry-run", "program"}, true, usersSet},
        {{"users", "add"}, {"dry-run", "program"}, true, usersAdd},
        {{"rooms", "list"}, {"json", "sort"}, false, roomsList},
        {{"rooms", "show"}, {"json"}, false, roomsShow},
        {{"rooms", "set"}, {"dry-run"}, true, roomsSet},
        {{"categories", "list"}, {"json"}, false, categoriesList},
        {{"categories", "set"}, {"dry-run"}, true, categoriesSet},
        {{"ranks", "list"}, {"json"}, false, ranksList},
        {{"ranks", "show"}, {"json"}, false, ranksShow},
        {{"ranks", "set"}, {"dry-run"}, true, ranksSet},
        {{"ranks", "create"}, {"dry-run"}, true, ranksCreate},
        {{"jobs", "list"}, {"json", "sort"}, false, jobsList},
        {{"jobs", "show"}, {"json", "id"}, false, jobsShow},
        {{"jobs", "create"}, {"dry-run", "replace"}, true, jobsCreate},
        {{"bot", "show"}, {"json"}, false, botShow},
        {{"bot", "set"}, {"dry-run"}, true, botSet},
        {{"check"}, {"json", "all"}, false, check},
        {{"history"}, {"json"}, false, historyList},
        {{"show"}, {"json"}, false, historyShow},
        {{"undo"}, {"dry-run", "force"}, true, historyUndo},
    };
    return list;
}

// The areas whose first word alone lists.
bool listsAlone(const QString& area)
{
    return area == "settings" || area == "categories" || area == "ranks";
}

QString helpText()
{
    return QStringLiteral(R"(Usage: hoteldb [--root DIR] COMMAND [ARGUMENTS] [OPTIONS]
Reads and changes the hotel's tree from a shell, with the rules of Editor and
Lorimen: the same checks and refusals, in the same words, and the same bytes
written for the same edit.

The tree:
  --root DIR      the folder that holds the tree (its database and locale
                  folders); also from the environment variable HOTEL_ROOT;
                  without either, the folder that holds hoteldb

Reads (each takes --json):
  settings [list [PANEL]]         the settings of the main, limits, filter and
                                  club panels (PANEL: main, limits, filter, club)
  settings get NAME               one setting's value, as its panel shows it
  filter list [--sort]            the chat filter's words
  users list [--match TEXT] [--sort]
                                  the users' names (TEXT: a part of the name,
                                  letter case aside)
  users show NAME                 a user's record (the password is not shown)
  rooms list [--sort]             the guest rooms, without the deleted ones
  rooms show ID                   a guest room's record
  categories [list]               the ten room categories
  ranks [list]                    the ranks of configuration/ranks.ini
  ranks show RANK                 a rank's commands, tools, badges and rights
  jobs list [--sort]              the jobs: id and name
  jobs show NAME | --id ID        a job's file
  bot show ROOM                   a guest room's bot
  check [--all]                   what the server or the windows would trip
                                  over, one line a finding (a kind with many:
                                  its first and a count; --all: every one);
                                  exit 1 if any, 3 when there is no tree
  history                         the saves of this tree by any of the three
                                  programs, newest first: entry, time,
                                  program, what was saved, the files with
                                  their sizes before and after
  show [ENTRY]                    one save's line diff (ENTRY: as history
                                  lists it, or "last", the default)

Writes (each takes --dry-run: show which files would change, and how):
  settings set NAME VALUE [NAME VALUE ...]
                                  NAME as "hoteldb settings" lists them; a
                                  switch takes 0 or 1; a present "a;b"
  filter add WORD                 adds a word (stored in lower case)
  filter remove WORD              removes a word as it is listed
  users set NAME FIELD VALUE [FIELD VALUE ...] [--program editor|lorimen]
                                  the Editor's fields: pass mission
                                  consolemission badges credits tickets rank;
                                  Lorimen's: pass mission job credits rank
                                  strength (job or strength choose Lorimen);
                                  pass takes "-" and reads the password from
                                  the standard input
  users add NAME FIELD NUMBER     adds to credits, tickets or strength
                                  ("credits +500", "credits -20")
  rooms set ID FIELD VALUE ...    name, description, pass ("-": standard input)
  categories set CATEGORY FIELD VALUE ... [CATEGORY FIELD VALUE ...]
                                  CATEGORY: its code (SL, Q]) or row (1-10);
                                  FIELD: property (0, 1, 2), name, trade (on,
                                  off)
  ranks set RANK FIELD VALUE ...  commands and tools ("+x,y" adds, "-x" takes
                                  away, else the whole list), badges ("A;B"),
                                  admin_catalogue see_room_owner
                                  enter_any_room recrieve_cfh
                                  rights_in_any_room (0, 1), fuse_rights
  ranks create RANK               makes the file of a rank ranks.ini lists
  jobs create NAME [FIELD VALUE ...] [--replace]
                                  description wage positions roomid badge, and
                                  commands "arrest,stun" (arrest release 911
                                  backup stun unstun healuser); takes the next
                                  id from the job counter; refuses a name a job
                                  file has (letter case aside) unless --replace
  bot set ROOM FIELD VALUE ...    name mission figure posx posy talk1 talk2
                                  enabled
  undo [ENTRY] [--force]          puts back the files of a save (the last by
                                  default) as they were before it; refuses a
                                  file changed since, naming it, unless
                                  --force; the undo is a save of its own

Output: plain aligned text; with --json, JSON. Long listings print as they
are read. A value's control characters show as \r, \n, \t, \xNN.

Exit codes:
  0  done
  1  refused or failed: the reason is on the standard error, and no file was
     changed
  2  usage: the command line is not one hoteldb understands

Other options:
  --help          this text
  --version       hoteldb's version
  --              what follows is no option (a value that begins with --)
)");
}

// Options that take a value.
bool takesValue(const QString& name)
{
    return name == "root" || name == "match" || name == "program" || name == "id";
}

// Reads the options out of the arguments; what is left are the words and
// operands of the command.
QStringList readOptions(const QStringList& arguments, Options& options)
{
    QStringList rest;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnd || !(argument.startsWith("--") || argument == "-h")) {
            rest << argument;
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        if (argument == "-h") {
            options.help = true;
            continue;
        }
        QString name = argument.mid(2);
        QString value;
        bool hasValue = false;
        if (const qsizetype equals = name.indexOf('='); equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
            hasValue = true;
        }
        if (takesValue(name)) {
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    usage(QStringLiteral("--%1 needs a value.").arg(name));
                value = arguments[++i];
            }
            if (name == "root") {
                if (value.isEmpty())
                    usage("--root names no folder.");
                options.root = value;
            } else if (name == "match") {
                options.match = value;
            } else if (name == "program") {
                options.program = value;
            } else {
                options.id = value;
            }
        } else if (hasValue) {
            usage(QStringLiteral("--%1 takes no value.").arg(name));
        } else if (name == "json") {
            options.json = true;
        } else if (name == "dry-run") {
            options.dryRun = true;
        } else if (name == "force" || name == "replace" || name == "all") {
            // read from options.given by the command that takes it
        } else if (name == "sort") {
            options.sort = true;
        } else if (name == "help") {
            options.help = true;
        } else if (name == "version") {
            options.version = true;
        } else {
            usage(QStringLiteral("There is no option --%1.").arg(name));
        }
        if (name != "root" && name != "help" && name != "version")
            options.given << name;
    }
    return rest;
}

// The command the words name, and its operands.
std::pair<const Command*, QStringList> commandOf(const QStringList& words)
{
    if (words.isEmpty())
        usage("No command was given.");
    const QString area = words[0].toLower();
    const QString action = words.value(1).toLower();
    for (const Command& command : commands()) {
        if (command.words[0] != area)
            continue;
        if (command.words.size() == 1)
            return {&command, words.mid(1)};
        if (command.words[1] == action)
            return {&command, words.mid(2)};
    }
    if (listsAlone(area) && words.size() == 1)
        for (const Command& command : commands())
            if (command.words[0] == area && command.words[1] == "list")
                return {&command, {}};
    QStringList known;
    for (const Command& command : commands())
        if (!known.contains(command.words[0]))
            known << command.words[0];
    QStringList actions;
    for (const Command& command : commands())
        if (command.words[0] == area && command.words.size() > 1)
            actions << command.words[1];
    if (!actions.isEmpty()) {
        if (action.isEmpty())
            usage(QStringLiteral("%1 needs a command: %2.").arg(area, actions.join(", ")));
        usage(QStringLiteral("\"%1\" is no command of %2: %3.")
                  .arg(words[1], area, actions.join(", ")));
    }
    usage(QStringLiteral("There is no command \"%1\": %2.").arg(words[0], known.join(", ")));
}

} // namespace

int run(const Invocation& invocation, QTextStream& out, QTextStream& err)
{
    try {
        Options options;
        const QStringList words = readOptions(invocation.arguments, options);
        if (options.help) {
            out << helpText();
            return Done;
        }
        if (options.version) {
            out << treeroot::versionLine("hoteldb") << '\n';
            return Done;
        }
        const auto [command, operands] = commandOf(words);
        for (const QString& given : options.given)
            if (!command->options.contains(given))
                usage(QStringLiteral("--%1 is no option of \"hoteldb %2\".")
                          .arg(given, command->words.join(' ')));

        Session session(invocation, options, out, err);
        // Before anything is read: a folder the tree's paths cannot reach
        // would have them read and write another one.
        // check tells a tree it cannot read from one with findings (a cron
        // job acts on each differently).
        const int noTree = command->words == QStringList{"check"} ? 3 : Refused;
        if (const std::optional<QString> unusable = treeroot::unusableFolder(session.folder))
            throw Stop{noTree, *unusable};
        if (!store::isFolder(session.databasePath))
            throw Stop{noTree, QStringLiteral("No database folder was found at %1.")
                                   .arg(treeroot::databaseFolder(session.folder))};
        const bool keepsHistory = command->writes && !options.dryRun;
        if (keepsHistory)
            store::history::open(session.folder, "hoteldb");
        struct CloseHistory {
            bool open;
            ~CloseHistory()
            {
                if (open)
                    store::history::close();
            }
        } closeHistory{keepsHistory};
        command->run(session, operands);
        // The warning is given once: read it once.
        if (const QString warning = keepsHistory ? store::history::warning() : QString();
            !warning.isEmpty())
            err << "hoteldb: " << warning << '\n';
        out.flush();
        return Done;
    } catch (const Stop& stop) {
        out.flush();
        err << "hoteldb: " << stop.message << '\n';
        if (stop.code == Usage)
            err << "Try 'hoteldb --help'.\n";
        err.flush();
        return stop.code;
    }
}

} // namespace hoteldb
