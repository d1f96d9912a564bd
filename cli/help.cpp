#include "cli/help.h"

namespace hoteldb {
namespace {

constexpr qsizetype kWidth = 78;        // of a help line
constexpr qsizetype kColumn = 34;       // where a summary starts
constexpr qsizetype kOptionColumn = 18; // where an option's help starts

// text wrapped into lines of at most width, each led by indent blanks.
QString wrapped(const QString& text, qsizetype indent, qsizetype width = kWidth)
{
    QString out, line;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            out += QString(indent, ' ') + line + '\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        out += QString(indent, ' ') + line + '\n';
    return out;
}

// "  SYNOPSIS  summary" with the summary in its column, below when the
// synopsis is too wide.
QString entry(const QString& synopsis, const QString& summary, qsizetype column = kColumn)
{
    QString head = QStringLiteral("  ") + synopsis;
    if (head.size() + 2 > column)
        return head + '\n' + wrapped(summary, column);
    const QString text = wrapped(summary, column);
    return head.leftJustified(column) + text.mid(column);
}

QString optionName(const OptionSpec& option)
{
    return QStringLiteral("--") + option.name +
           (option.value.isEmpty() ? QString() : QStringLiteral(" ") + option.value);
}

const QString kTree = QStringLiteral(R"(The tree:
  --root DIR      the folder that holds the tree (its database and locale
                  folders); also from the environment variable HOTEL_ROOT;
                  without either, the folder that holds hoteldb
)");

const QString kExitCodes = QStringLiteral(R"(Exit codes:
  0  done, or nothing found
  1  refused or failed: the reason is on the standard error, and no file was
     changed; check's findings; an answer that could not all be written
  2  usage: the command line is not one hoteldb understands
  3  no tree at the folder, or it cannot be read
  4  the link guard refused a path that leads out of the tree
  5  another program kept changing the file, so it was not written
)");

} // namespace

QString globalHelp()
{
    QString reads, writes;
    for (const Command& command : commands())
        (command.writes ? writes : reads) += entry(command.synopsis, command.summary);
    return QStringLiteral(R"(Usage: hoteldb [--root DIR] COMMAND [ARGUMENTS] [OPTIONS]
Reads and changes the hotel's tree from a shell, with the rules of Editor and
Lorimen: the same checks and refusals, in the same words, and the same bytes
written for the same edit.

)") + kTree +
           QStringLiteral("\nReads:\n") + reads +
           QStringLiteral(
               "\nWrites (each takes --dry-run: show which files would change, and how):\n") +
           writes + QStringLiteral(R"(
Output: plain aligned text; with --json (every command takes it), JSON of
one schema (README.md, "JSON"). Long listings print as they are read. A
value's control characters show as \r, \n, \t, \xNN. A write names the
history entry it made, for "hoteldb undo ENTRY".

)") + kExitCodes +
           QStringLiteral(R"(
Other options:
  -h, --help      this text; "hoteldb help COMMAND" or "COMMAND --help": the
                  command's own, with the values its fields take
  -V, --version   hoteldb's version
  --              what follows is no option (a value that begins with --)
)");
}

QString commandHelp(const Command& command)
{
    QString text = QStringLiteral("Usage: hoteldb ") + command.synopsis + "\n\n" +
                   wrapped(command.summary, 0) + "\nOptions:\n";
    for (const OptionSpec& option : command.options)
        text += entry(optionName(option), option.help, kOptionColumn);
    text += entry("--root DIR", "the folder that holds the tree (also HOTEL_ROOT)", kOptionColumn);
    text += entry("--help", "this text", kOptionColumn);
    if (!command.operands.fields.isEmpty())
        text += QStringLiteral("\nFields:\n") + wrapped(command.operands.fields.join(' '), 2);
    if (!command.values.isEmpty()) {
        text += QStringLiteral("\nValues:\n");
        // Each line wrapped, its continuation indented under its text.
        for (const QString& line : command.values.split('\n', Qt::SkipEmptyParts))
            text += "  " + wrapped(line.trimmed(), 4).mid(4);
    }
    return text;
}

QString areaHelp(const QString& area)
{
    QString entries;
    for (const Command& command : commands())
        if (command.words.size() > 1 && command.words[0] == area)
            entries += entry(command.synopsis, command.summary);
    if (entries.isEmpty())
        return {};
    return QStringLiteral("Usage: hoteldb %1 COMMAND [ARGUMENTS] [OPTIONS]\n\n").arg(area) +
           entries + '\n' +
           wrapped(QStringLiteral("\"hoteldb help %1 COMMAND\": a command's options and the "
                                  "values its fields take.")
                       .arg(area),
                   0);
}

bool optionTakesValue(const QString& name)
{
    if (name == QLatin1String("root"))
        return true;
    for (const Command& command : commands())
        for (const OptionSpec& option : command.options)
            if (option.name == name)
                return !option.value.isEmpty();
    return false;
}

QStringList
completions(const QStringList& words,
            const std::function<QStringList(TreeNames, const QStringList& root)>& treeNames)
{
    if (words.isEmpty())
        return {};
    const QString current = words.last();
    // The words of the command so far, without the options and their values.
    QStringList typed, root;
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const QString& word = words[i];
        if (!word.startsWith("--") || word == "--") {
            typed << word;
            continue;
        }
        const QString name = word.mid(2).section('=', 0, 0);
        const bool joined = word.contains('=');
        if (name == "root")
            root = joined ? QStringList{word} : QStringList{word, words.value(i + 1)};
        if (!joined && optionTakesValue(name))
            ++i;
    }
    // The command the words name, and how many of its operands are typed.
    const Command* command = nullptr;
    for (const Command& candidate : commands())
        if (typed.size() >= candidate.words.size() &&
            typed.mid(0, candidate.words.size()) == candidate.words)
            command = &candidate;
    if (current.startsWith('-')) {
        QStringList options{"--root", "--help"};
        if (command)
            for (const OptionSpec& option : command->options)
                options << "--" + option.name;
        else
            options << "--version";
        return options;
    }
    if (words.size() >= 2 && words[words.size() - 2] == QLatin1String("--program"))
        return {"editor", "lorimen"};
    QStringList offered;
    if (typed.isEmpty()) {
        for (const Command& each : commands())
            if (!offered.contains(each.words[0]))
                offered << each.words[0];
        return offered;
    }
    if (!command) {
        if (typed.size() == 1)
            for (const Command& each : commands())
                if (each.words.size() > 1 && each.words[0] == typed[0])
                    offered << each.words[1];
        return offered;
    }
    const OperandWords& operands = command->operands;
    const qsizetype operand = typed.size() - command->words.size();
    if (operand == 0 && operands.firstNames != TreeNames::None)
        return treeNames(operands.firstNames, root);
    if (operand == 0 && !operands.firstWords.isEmpty())
        return operands.firstWords;
    if (operands.fieldsAnywhere || (operands.pairsFrom >= 0 && operand >= operands.pairsFrom &&
                                    (operand - operands.pairsFrom) % 2 == 0))
        return operands.fields;
    return {};
}

} // namespace hoteldb
