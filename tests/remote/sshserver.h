#pragma once
// A real OpenSSH server for the tests: sshd started on 127.0.0.1 at a free
// port, with a host key, a user key and authorized_keys made in a temporary
// folder (nothing of the machine's own ssh configuration is used or
// changed); the programs' ssh client is pointed at it by HOTEL_SSH.
#include "support/tree.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SshServer {
public:
    // Empty when the server is running, else why not.
    QString start();
    ~SshServer();

    // HOTEL_SSH for this server: its key, its known host, nothing of ~/.ssh.
    QString sshCommand() const;
    // The URL of tree through this server, as this machine's user.
    QString urlOf(const FixtureTree& tree) const;
    QString historyFolder() const { return dir_.path() + "/history"; }

private:
    QTemporaryDir dir_;
    QProcess sshd_;
    int port_ = 0;
};
