#pragma once
// Where the hotel's tree is: the folder that holds `database` and `locale`.
// All three programs take it from the command line (--root DIR), else from
// the environment (HOTEL_ROOT), else the folder that holds the program, and
// say where they looked when the tree is not there.
#include <QString>
#include <QStringList>
#include <optional>

namespace treeroot {

// The environment variable that names the folder of the tree.
inline constexpr const char* kVariable = "HOTEL_ROOT";

// The folder of the tree, absolute and clean, in the host's form: the
// folder named by option when it is given, else by environment when that
// is not empty, else programFolder. A relative folder counts from the
// working folder.
QString chooseFolder(const QString& option, const QString& environment,
                     const QString& programFolder);

// Why folder (as chooseFolder gives it) cannot hold the tree: nothing when
// it can. The tree's paths read every backslash as a separator, so a folder
// whose name holds one (a host where it is no separator) could never be
// reached by them: they would reach another folder, outside the one named.
std::optional<QString> unusableFolder(const QString& folder);

// Full host paths under a folder of the tree, for telling the operator
// where a tree was looked for.
QString databaseFolder(const QString& folder);
QString settingsFile(const QString& folder);

// "Editor 0.5": the program's name and the version of this build.
QString versionLine(const QString& program);

// The command line of Editor and Lorimen: --root DIR, --help, --version and
// nothing else.
struct StartOptions {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString root;    // as given; empty when not given
    QString message; // the help text, the version line, or what was wrong
};

// Reads the arguments (the program's name first). An empty --root, an
// unknown option and any argument that is no option are errors.
StartOptions parseStartOptions(const QStringList& arguments, const QString& program,
                               const QString& description);

// The arguments as the C runtime gives them, decoded as the host does, for
// reading --help and --version before a window system is needed.
QStringList rawArguments(int argc, char** argv);

} // namespace treeroot
