#include "cli/hoteldb.h"

#include "cli/command.h"
#include "cli/help.h"
#include "cli/lookups.h"
#include "cli/session.h"
#include "rules/treeroot.h"
#include "store/files.h"
#include "store/history.h"
#include "store/paths.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace hoteldb {
namespace {

// The areas whose first word alone lists.
bool listsAlone(const QString& area)
{
    // Here "hoteldb ranks" means "hoteldb ranks list". Another area with several commands, such as
    // users, answers its bare name with a usage error that names them.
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
        if (optionsEnd || !(argument.startsWith("--") || argument == "-h" || argument == "-V")) {
            rest << argument;
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        if (argument == "-h" || argument == "-V") {
            (argument == "-h" ? options.help : options.version) = true;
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
        if (!known) {
            QStringList all{"root", "help", "version"};
            for (const Command& command : commands())
                for (const OptionSpec& option : command.options)
                    all << option.name;
            for (QString& each : all)
                each.prepend("--");
            usage(QStringLiteral("There is no option --%1%2.")
                      .arg(name, didYouMean("--" + name, all)));
        }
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
        usage(QStringLiteral("\"%1\" is no command of %2%3: %4.")
                  .arg(words[1], area, didYouMean(words[1], actions), actions.join(", ")));
    }
    usage(QStringLiteral("There is no command \"%1\"%2: %3.")
              .arg(words[0], didYouMean(words[0], known), known.join(", ")));
}

// Stops with NoTree unless the folder holds a database folder this user
// can read.
void requireTree(const Session& session)
{
    if (!store::isFolder(session.databasePath)) {
        QString message = QStringLiteral("No database folder was found at %1.")
                              .arg(treeroot::databaseFolder(session.folder));
        // The database folder itself named in place of the tree's folder.
        if (QDir(session.folder).dirName().compare("database", Qt::CaseInsensitive) == 0 &&
            QFileInfo(QDir(session.folder).filePath("configuration")).isDir())
            message += QStringLiteral(" %1 is the database folder itself: name the folder that "
                                      "holds it, %2.")
                           .arg(session.folder, QDir::cleanPath(session.folder + "/.."));
        stop(NoTree, message);
    }
    const QFileInfo database(store::hostPath(session.databasePath));
    if (!database.isReadable() || !database.isExecutable())
        stop(NoTree, QStringLiteral("The folder %1 cannot be read. %2")
                         .arg(treeroot::databaseFolder(session.folder),
                              session.ownerHint(session.databasePath))
                         .trimmed());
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
    const QString key = names == TreeNames::Users ? "users" : "ranks";
    for (const QJsonValue& value :
         QJsonDocument::fromJson(printed.toUtf8()).object().value(key).toArray())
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

// hoteldb help [COMMAND], COMMAND --help: the global help, an area's, or a
// command's own.
void help(const QStringList& words, QTextStream& out)
{
    if (words.isEmpty())
        out << globalHelp();
    else if (const QString area = areaHelp(words[0].toLower());
             words.size() == 1 && !area.isEmpty())
        out << area;
    else
        out << commandHelp(*commandOf(words).first);
}

// Flushes out; false, saying so, when what was printed could not all be
// written (a full disk, a closed pipe): a script must not take half an
// answer for a whole one.
bool outputWritten(QTextStream& out, QTextStream& err)
{
    out.flush();
    const auto* file = qobject_cast<QFileDevice*>(out.device());
    if (out.status() == QTextStream::Ok && (!file || file->error() == QFileDevice::NoError))
        return true;
    err << "hoteldb: The output could not be written"
        << (file ? ": " + file->errorString() : QString()) << ".\n";
    err.flush();
    return false;
}

} // namespace

int run(const Invocation& invocation, QTextStream& out, QTextStream& err)
{
    try {
        if (invocation.arguments.value(0) == QLatin1String("__complete"))
            return complete(invocation, invocation.arguments.mid(1), out);
        Options options;
        const QStringList words = readOptions(invocation.arguments, options);
        if (words.value(0) == QLatin1String("help") || options.help) {
            help(words.value(0) == QLatin1String("help") ? words.mid(1) : words, out);
            return outputWritten(out, err) ? Done : Refused;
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
        session.connect(command->looksFirst && session.remote()
                            ? command->looksFirst(session, operands)
                            : QStringList());
        if (session.remote()) {
            if (!session.hasDatabase())
                stop(NoTree, QStringLiteral("No database folder was found at %1/database.")
                                 .arg(session.folder));
        } else {
            requireTree(session);
        }
        // A tree on another machine keeps its history there.
        const bool keepsHistory = command->writes && !options.dryRun && !session.remote();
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
        if (const QString warning =
                keepsHistory || session.remote() ? store::history::warning() : QString();
            !warning.isEmpty())
            err << "hoteldb: " << warning << '\n';
        // What was read or written over a link that failed is not to be trusted.
        if (session.remote()) {
            if (const QString stored = session.remote()->takeStored(); !stored.isEmpty())
                err << "hoteldb: " << stored << '\n';
            if (const QString failure = session.remote()->takeFailure(); !failure.isEmpty())
                refuse(failure);
        }
        return outputWritten(out, err) ? Done : Refused;
    } catch (const Stop& stop) {
        outputWritten(out, err);
        err << "hoteldb: " << stop.message << '\n';
        if (stop.code == Usage)
            err << "Try 'hoteldb --help'.\n";
        err.flush();
        return stop.code;
    }
}

} // namespace hoteldb
