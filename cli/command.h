#pragma once
// The table of hoteldb's commands: each command's words, synopsis, summary,
// options, the words its operands take, and the function that runs it. The
// global help, each command's help and the shell's completion are made from
// it. Each area's file gives its commands.
#include "cli/session.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace hoteldb {

// An option a command takes besides --root and --help.
struct OptionSpec {
    QString name;  // "match", without the dashes
    QString value; // what its value is ("TEXT"), empty for a switch
    QString help;  // one line
};

// Where the tree's own names complete an operand.
enum class TreeNames { None, Users, Ranks };

// What the operands of a command take, for its help and the completion.
struct OperandWords {
    TreeNames firstNames = TreeNames::None; // the first operand: a user, a rank
    QStringList firstWords;                 // or one of these words
    qsizetype pairsFrom = -1;               // FIELD VALUE pairs from this operand on
    QStringList fields;                     // the fields of those pairs
    bool fieldsAnywhere = false;            // every operand may be one of fields

    // The first operand a name of the tree; FIELD VALUE pairs from pairsFrom.
    static OperandWords names(TreeNames first, qsizetype pairsFrom = -1, QStringList fields = {})
    {
        OperandWords words;
        words.firstNames = first;
        words.pairsFrom = pairsFrom;
        words.fields = std::move(fields);
        return words;
    }
    // The first operand one of these words.
    static OperandWords first(QStringList choices)
    {
        OperandWords words;
        words.firstWords = std::move(choices);
        return words;
    }
    // FIELD VALUE pairs from the operand pairsFrom on.
    static OperandWords pairs(qsizetype pairsFrom, QStringList fields)
    {
        return names(TreeNames::None, pairsFrom, std::move(fields));
    }
    // Any operand one of fields.
    static OperandWords anywhere(QStringList fields)
    {
        OperandWords words;
        words.fields = std::move(fields);
        words.fieldsAnywhere = true;
        return words;
    }
};

struct Command {
    QStringList words;               // "users", "list"
    QString synopsis;                // after "hoteldb ": "users list [--match TEXT] [--sort]"
    QString summary;                 // what it does, a paragraph
    std::vector<OptionSpec> options; // besides --root and --help
    bool writes = false;             // a write: takes --dry-run, keeps the history
    OperandWords operands;
    QString values; // what its fields take, for its own help (may be empty)
    std::function<void(Session&, const QStringList&)> run;
    bool answersJson = true; // takes --json (hoteldb serve answers in frames, nothing to print)
    // The data paths the command looks at first, given its operands: on a
    // tree on another machine, read with the connection's first round trip.
    std::function<QStringList(const Session&, const QStringList&)> looksFirst = nullptr;

    QString name() const { return words.join(' '); }
};

// Options several commands take.
OptionSpec jsonOption();   // --json: JSON for scripts
OptionSpec dryRunOption(); // --dry-run: every write takes it
OptionSpec sortOption();   // --sort: a listing in the windows' order

// The commands of each area, in the order the help lists them.
std::vector<Command> settingsCommands();
std::vector<Command> usersCommands();
std::vector<Command> roomsCommands();
std::vector<Command> ranksCommands();
std::vector<Command> jobsCommands();
std::vector<Command> checkCommands();
std::vector<Command> historyCommands();
std::vector<Command> serveCommands();

// Every command.
const std::vector<Command>& commands();

} // namespace hoteldb
