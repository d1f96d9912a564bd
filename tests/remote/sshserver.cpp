#include "sshserver.h"

#include "store/remote/address.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";

// A port of 127.0.0.1 that nothing listens on now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

QString quoted(const QString& text)
{
    return store::remote::shellQuoted(text);
}

} // namespace

QString SshServer::start()
{
    if (!QFile::exists(kSshd))
        return QString("%1 is not installed (the package openssh-server)").arg(kSshd);
    const QString folder = dir_.path();
    for (const char* key : {"host_key", "user_key"}) {
        QProcess keygen;
        keygen.start("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", folder + '/' + key});
        if (!keygen.waitForFinished() || keygen.exitCode() != 0)
            return "ssh-keygen could not make a key";
    }
    QFile::copy(folder + "/user_key.pub", folder + "/authorized_keys");
    port_ = freePort();
    QFile config(folder + "/sshd_config");
    config.open(QIODevice::WriteOnly);
    config.write(QString("Port %1\n"
                         "ListenAddress 127.0.0.1\n"
                         "HostKey %2/host_key\n"
                         "AuthorizedKeysFile %2/authorized_keys\n"
                         "PidFile %2/sshd.pid\n"
                         "UsePAM no\n"
                         "StrictModes no\n"
                         "PasswordAuthentication no\n"
                         "KbdInteractiveAuthentication no\n"
                         "PermitRootLogin prohibit-password\n"
                         "SetEnv HOTEL_HISTORY_DIR=%2/history\n")
                     .arg(port_)
                     .arg(folder)
                     .toUtf8());
    config.close();
    // sshd run as root wants its privilege separation folder, which the
    // package's service would make at its start.
    if (::geteuid() == 0)
        QDir().mkpath("/run/sshd");
    sshd_.start(kSshd, {"-D", "-e", "-f", folder + "/sshd_config"});
    if (!sshd_.waitForStarted())
        return "sshd could not be started";
    for (int i = 0; i < 100 && !accepts(port_); ++i) {
        if (sshd_.state() == QProcess::NotRunning)
            return "sshd stopped: " + QString::fromLocal8Bit(sshd_.readAllStandardError());
        QThread::msleep(50);
    }
    if (!accepts(port_))
        return "sshd does not accept connections";
    QFile hostKey(folder + "/host_key.pub");
    hostKey.open(QIODevice::ReadOnly);
    QFile known(folder + "/known_hosts");
    known.open(QIODevice::WriteOnly);
    known.write(QString("[127.0.0.1]:%1 ").arg(port_).toUtf8() + hostKey.readAll());
    return {};
}

SshServer::~SshServer()
{
    sshd_.terminate();
    sshd_.waitForFinished(3000);
}

QString SshServer::sshCommand() const
{
    const QString folder = dir_.path();
    return "ssh -F /dev/null -o BatchMode=yes -o IdentitiesOnly=yes -i " +
           quoted(folder + "/user_key") +
           " -o UserKnownHostsFile=" + quoted(folder + "/known_hosts") +
           " -o StrictHostKeyChecking=yes";
}

QString SshServer::urlOf(const FixtureTree& tree) const
{
    const QString user = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    return QString("ssh://%1@127.0.0.1:%2%3").arg(user).arg(port_).arg(tree.programFolder());
}
