#pragma once
// What every command of hoteldb works with: the tree, the options, the
// streams; and the one way a command stops early (a refusal or a usage
// error, with its words for the standard error).
#include "cli/hoteldb.h"
#include "store/remote/remotetree.h"
#include "store/remote/routing.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <map>
#include <memory>

namespace hoteldb {

// A command that cannot be done: code is one of Exit, message the
// words the operator reads. Thrown by a command, caught by run(), which
// prints it and exits with the code; nothing has been written by then.
struct Stop {
    int code;
    QString message;
};

[[noreturn]] void refuse(const QString& message);
[[noreturn]] void usage(const QString& message);
[[noreturn]] void stop(int code, const QString& message);

// The options of the command line: --root, --help and --version, which
// every command takes, and the options the command's entry in the table
// lists (cli/command.h), by their long names.
struct Options {
    QString root;
    bool help = false;
    bool version = false;
    std::map<QString, QString> given; // name (without "--") and value; empty for a switch
    bool json = false;                // --json was given
    bool dryRun = false;              // --dry-run was given

    bool has(const QString& name) const { return given.count(name) != 0; }
    QString value(const QString& name) const
    {
        const auto found = given.find(name);
        return found == given.end() ? QString() : found->second;
    }
};

class Session {
    // First: the folder is the remote tree's when there is one.
    std::unique_ptr<store::remote::RemoteTree> remote_;

public:
    Session(const Invocation& invocation, const Options& options, QTextStream& out,
            QTextStream& err);
    ~Session();

    const Options options;
    QTextStream& out;
    QTextStream& err;

    // The folder of the tree (host form), the database root (data form,
    // ending with a backslash) and the settings file.
    const QString folder;
    const QString databasePath;
    const QString settingsPath;

    // The tree on another machine that --root ssh://... names, connected
    // here (stops when it cannot be); nullptr for a tree on this machine.
    store::remote::RemoteTree* remote() const { return remote_.get(); }
    // Connects to it; first, the data paths it reads in the connection's
    // first round trip besides the tree's own.
    void connect(const QStringList& first = {});

    // Whether the tree has its database folder: on another machine as
    // connect() found it, in the connection's first round trip.
    bool hasDatabase() const;

    // Stops with the words of the Editor's start-up unless the settings
    // file is there (the Editor's panels do not work without it).
    void requireSettings() const;

    // The interface text of key, as the Editor's panels show it.
    QString localeText(const QString& key) const;

    // A data path under the database root or the tree's folder as the
    // operator finds it from the shell: relative to the tree's folder, with
    // slashes ("database/habbos/alice/pass.txt").
    QString shown(const QString& dataPath) const;

    // One line of the standard input without its line end: a password, so
    // that it never stands on the command line. Asked for on a terminal
    // without showing what is typed. Refuses an empty password, and an
    // input of more than one line (one line end after it, LF or CR LF, is
    // its own), so that nothing is stored but what was meant.
    QString readSecret(const QString& prompt);

    // What to do about a file (data path) this user may not read or write:
    // when another user owns it, that user named and hoteldb run as that
    // user suggested; else nothing (its permissions are this user's own).
    QString ownerHint(const QString& dataPath) const;

private:
    std::unique_ptr<store::remote::Attached> attached_;
    // What connect() found at the database folder and the settings file.
    std::vector<store::PathKind> started_;
    QIODevice* input_;
    bool inputIsTerminal_;
};

} // namespace hoteldb
