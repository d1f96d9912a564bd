#pragma once
// A tree on another machine, as the programs are pointed at it:
// ssh://[user@]host[:port]/path/to/hotel. The programs reach it through the
// system's OpenSSH client (the operator's keys, agent, ~/.ssh/config and
// known hosts apply), which runs `hoteldb serve --root /path/to/hotel` there.
// Nothing but that command runs on the server, its parts quoted for the
// remote shell; nothing secret stands on a command line.
#include <QString>
#include <QStringList>
#include <optional>

namespace store::remote {

// The environment variables: HOTEL_SSH replaces the ssh command (a shell
// command, the arguments following it, as GIT_SSH_COMMAND does for git);
// HOTEL_REMOTE_HOTELDB names hoteldb on the server when it is not on its PATH.
inline constexpr const char* kSshVariable = "HOTEL_SSH";
inline constexpr const char* kRemoteHoteldbVariable = "HOTEL_REMOTE_HOTELDB";

struct SshAddress {
    QString user; // empty: ssh's own choice
    QString host;
    int port = 0; // 0: ssh's own choice
    QString path; // absolute, on the server

    // The address as a URL, for messages and as the start of the tree's
    // data paths: ssh://[user@]host[:port]/path, its path encoded.
    QString url() const;
};

// Whether a --root or HOTEL_ROOT names a tree on another machine.
bool isSshUrl(const QString& root);

// The address a URL names; nothing, with why in error, for a URL that names
// none safely: no host, a user or host that ssh would take for an option
// (starting with "-") or that holds a blank or a control character, a port
// out of range, a path that is not absolute or holds a control character.
std::optional<SshAddress> parseSshUrl(const QString& url, QString* error = nullptr);

// text quoted for a POSIX shell: in single quotes, each ' as '\''.
QString shellQuoted(const QString& text);

// The command the server's shell runs: hoteldb (or remoteHoteldb) serve
// --root PATH, each part quoted.
QString remoteCommand(const SshAddress& address, const QString& remoteHoteldb);

// The program to start and its arguments: ssh [-p PORT] [-l USER] -- HOST
// COMMAND; or, with sshCommand (HOTEL_SSH) set, /bin/sh running it with the
// same arguments after it.
struct Launch {
    QString program;
    QStringList arguments;

    // The whole command line, for telling the operator what was tried.
    QString shown() const;
};
Launch sshLaunch(const SshAddress& address, const QString& sshCommand,
                 const QString& remoteHoteldb);

} // namespace store::remote
