// Through a real OpenSSH server: sshd started here on 127.0.0.1 at a free
// port, with a host key, a user key and authorized_keys made in a temporary
// folder (nothing of the machine's own ssh configuration is used or
// changed), and the programs' ssh client pointed at it by HOTEL_SSH.
#include "remote_support.h"

#include "store/remote/address.h"
#include "store/remote/remotetree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace store::remote;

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
    return shellQuoted(text);
}

class SshServer {
public:
    // Empty when the server is running, else why not.
    QString start()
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

    ~SshServer()
    {
        sshd_.terminate();
        sshd_.waitForFinished(3000);
    }

    // HOTEL_SSH for this server: its key, its known host, nothing of ~/.ssh.
    QString sshCommand() const
    {
        const QString folder = dir_.path();
        return "ssh -F /dev/null -o BatchMode=yes -o IdentitiesOnly=yes -i " +
               quoted(folder + "/user_key") +
               " -o UserKnownHostsFile=" + quoted(folder + "/known_hosts") +
               " -o StrictHostKeyChecking=yes";
    }

    QString urlOf(const FixtureTree& tree) const
    {
        const QString user = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        return QString("ssh://%1@127.0.0.1:%2%3").arg(user).arg(port_).arg(tree.programFolder());
    }

    QString historyFolder() const { return dir_.path() + "/history"; }

private:
    QTemporaryDir dir_;
    QProcess sshd_;
    int port_ = 0;
};

class ThroughSshd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new SshServer;
        why = server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!why.isEmpty())
            GTEST_SKIP() << "no OpenSSH server could be started here: " << why.toStdString();
        useDirectSsh();
        qputenv(kSshVariable, server->sshCommand().toLocal8Bit());
    }

    static SshServer* server;
    static QString why;
};

SshServer* ThroughSshd::server = nullptr;
QString ThroughSshd::why;

TEST_F(ThroughSshd, CommandsGiveWhatTheyGiveOnTheLocalPath)
{
    expectSameAsLocal([](const FixtureTree& tree) { return server->urlOf(tree); });
}

TEST_F(ThroughSshd, TheServerKeepsOneHistoryAndItsTreesBoundary)
{
    FixtureTree tree;
    copySample(tree);
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), tree.hostPath("habbos/intruder")));
    // Two operators' saves, one history on the server.
    const Ran first = runHoteldb(server->urlOf(tree), {"users", "set", "ottilie", "credits", "1"});
    const Ran second = runHoteldb(server->urlOf(tree), {"users", "set", "tobias", "credits", "2"});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    const Ran history = runHoteldb(server->urlOf(tree), {"history", "--json"});
    EXPECT_TRUE(history.out.contains("habbos/ottilie/credits.txt")) << history.out.toStdString();
    EXPECT_TRUE(history.out.contains("habbos/tobias/credits.txt")) << history.out.toStdString();
    EXPECT_TRUE(QDir(server->historyFolder()).exists()) << "kept on the server's side";

    const SshAddress address = *parseSshUrl(server->urlOf(tree));
    RemoteTree remote(address, "Editor", sshLaunch(address, server->sshCommand(), HOTELDB_PROGRAM));
    const store::Written written =
        remote.update(remote.folder() + "\\database\\habbos\\intruder\\name.txt",
                      [](const std::optional<QByteArray>&) { return store::diskio::Changed("x"); });
    EXPECT_FALSE(written);
    EXPECT_TRUE(written.reason.contains("leads out of the tree")) << written.reason.toStdString();
    EXPECT_FALSE(QFile::exists(outside.path() + "/name.txt"));
}

TEST_F(ThroughSshd, HoteldbMissingOnTheServerIsNamedWithTheCommandTried)
{
    FixtureTree tree;
    copySample(tree);
    qputenv(kRemoteHoteldbVariable, "/opt/nowhere/hoteldb");
    const Ran ran = runHoteldb(server->urlOf(tree), {"users", "list"});
    qputenv(kRemoteHoteldbVariable, HOTELDB_PROGRAM);
    EXPECT_EQ(ran.code, 1);
    EXPECT_TRUE(ran.err.contains("hoteldb was not found on 127.0.0.1")) << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains("ssh -F /dev/null")) << ran.err.toStdString();
}

} // namespace
