#include "cli/hoteldb.h"

#include "cli/command.h"
#include "cli/help.h"
#include "cli/session.h"
#include "rules/treeroot.h"
#include "store/files.h"
#include "store/history.h"
#include "store/paths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace hoteldb {
namespace {

// The areas whose first word alone lists.
bool listsAlone(const QString& area)
{
    return area == "settings" || area == "categories" || area == "ranks";
}

// Reads the options out of the arguments; what is left are the words and
// operands of the command. Which options take a value the command table
// tells; whether the command takes them is judged once it is known.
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
        if (name == "help" || name == "version") {
            if (hasValue)
                usage(QStringLiteral("--%1 takes no value.").arg(name));
            (name == "help" ? options.help : options.version) = true;
            continue;
        }
        bool known = name == "root";
        for (const Command& command : commands())
            for (const OptionSpec& option : command.options)
                known = known || option.name == name;
        if (!known)
            usage(QStringLiteral("There is no option --%1.").arg(name));
        if (optionTakesValue(name)) {
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    usage(QStringLiteral("--%1 needs a value.").arg(name));
                value = arguments[++i];
            }
        } else if (hasValue) {
            usage(QStringLiteral("--%1 takes no value.").arg(name));
        }
        if (name == "root") {
            if (value.isEmpty())
                usage("--root names no folder.");
            options.root = value;
            continue;
        }
        options.given[name] = value;
    }
    options.json = options.has("json");
    options.dryRun = options.has("dry-run");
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

// The names of the tree a completion offers, read by hoteldb itself on
// the tree the command line names.
QStringList treeNames(const Invocation& invocation, TreeNames names, const QStringList& root)
{
    Invocation listing = invocation;
    listing.arguments =
        root + QStringList{names == TreeNames::Users ? "users" : "ranks", "list", "--json"};
    QString printed, errors;
    QTextStream out(&printed), err(&errors);
    if (run(listing, out, err) != Done)
        return {};
    out.flush();
    QStringList found;
    for (const QJsonValue& value : QJsonDocument::fromJson(printed.toUtf8()).array())
        found << value.toObject().value("name").toString();
    return found;
}

// hoteldb __complete WORDS...: the words the shell's completion offers, one
// a line (packaging/hoteldb.bash).
int complete(const Invocation& invocation, const QStringList& words, QTextStream& out)
{
    const QStringList offered = completions(words, [&](TreeNames names, const QStringList& root) {
        return treeNames(invocation, names, root);
    });
    for (const QString& word : offered)
        out << word << '\n';
    out.flush();
    return Done;
}

// hoteldb help [COMMAND]
int help(const QStringList& words, QTextStream& out)
{
    if (words.isEmpty()) {
        out << globalHelp();
        return Done;
    }
    out << commandHelp(*commandOf(words).first);
    return Done;
}

} // namespace

int run(const Invocation& invocation, QTextStream& out, QTextStream& err)
{
    try {
        if (invocation.arguments.value(0) == QLatin1String("__complete"))
            return complete(invocation, invocation.arguments.mid(1), out);
        Options options;
        const QStringList words = readOptions(invocation.arguments, options);
        if (words.value(0) == QLatin1String("help"))
            return help(words.mid(1), out);
        if (options.help) {
            // A command's own help, when the words name one.
            if (words.isEmpty())
                out << globalHelp();
            else
                out << commandHelp(*commandOf(words).first);
            return Done;
        }
        if (options.version) {
            out << treeroot::versionLine("hoteldb") << '\n';
            return Done;
        }
        const auto [command, operands] = commandOf(words);
        for (const auto& [given, value] : options.given) {
            bool takes = false;
            for (const OptionSpec& option : command->options)
                takes = takes || option.name == given;
            if (!takes)
                usage(QStringLiteral("--%1 is no option of \"hoteldb %2\".")
                          .arg(given, command->name()));
        }

        Session session(invocation, options, out, err);
        // Before anything is read: a folder the tree's paths cannot reach
        // would have them read and write another one.
        if (const std::optional<QString> unusable = treeroot::unusableFolder(session.folder))
            refuse(*unusable);
        if (!store::isFolder(session.databasePath))
            refuse(QStringLiteral("No database folder was found at %1.")
                       .arg(treeroot::databaseFolder(session.folder)));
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
