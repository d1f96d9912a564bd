#pragma once
// hoteldb's help and the shell's completion, made from the command table
// (cli/command.h), so that neither can fall behind a command.
#include "cli/command.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace hoteldb {

// --help: every command with its synopsis and summary, the exit codes.
QString globalHelp();

// hoteldb help COMMAND, COMMAND --help: its synopsis, what it does, its
// options, and the values its fields take.
QString commandHelp(const Command& command);

// hoteldb help AREA, AREA --help: the commands of an area ("users"); empty
// when area has no commands of two words.
QString areaHelp(const QString& area);

// The words the shell may complete the last of words with (the words after
// the program's name, the last the one being typed). treeNames gives the
// names of the tree (users, ranks) the command line's --root names.
QStringList
completions(const QStringList& words,
            const std::function<QStringList(TreeNames, const QStringList& root)>& treeNames);

// The options that take a value, of any command: their long names.
bool optionTakesValue(const QString& name);

} // namespace hoteldb
