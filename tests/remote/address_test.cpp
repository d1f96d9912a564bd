// The URL of a tree on another machine, and the ssh command made of it: only
// hoteldb serve runs on the server, its parts quoted, and nothing in the URL
// can become an option of ssh.
#include "store/remote/address.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace store::remote;

namespace {

TEST(Address, UrlsThatNameATree)
{
    const struct {
        const char* url;
        const char* user;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"ssh://server/srv/hotel", "", "server", 0, "/srv/hotel"},
        {"ssh://op@server:2222/srv/hotel", "op", "server", 2222, "/srv/hotel"},
        {"ssh://server/srv/my%20hotel", "", "server", 0, "/srv/my hotel"},
        {"ssh://[::1]:22/srv/hotel", "", "::1", 22, "/srv/hotel"},
        {"SSH://Server/srv/hotel", "", "server", 0, "/srv/hotel"},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<SshAddress> address = parseSshUrl(c.url, &error);
        ASSERT_TRUE(address) << c.url << ": " << error.toStdString();
        EXPECT_EQ(address->user, c.user) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->path, c.path) << c.url;
        EXPECT_EQ(parseSshUrl(address->url())->path, address->path) << c.url;
    }
}

TEST(Address, UrlsThatNameNoTreeSafelyAreRefused)
{
    for (const char* url : {
             "ssh://-oProxyCommand=touch%20x/srv/hotel",
             "ssh://-oProxyCommand=x@server/srv/hotel",
             "ssh://server",
             "ssh://server/",
             "ssh:///srv/hotel",
             "ssh://op:secret@server/srv/hotel",
             "ssh://server:99999/srv/hotel",
             "ssh://server/srv/hotel?x=1",
             "ssh://server/srv/hotel#x",
             "ssh://server/srv/ho%0Atel",
             "http://server/srv/hotel",
         }) {
        QString error;
        EXPECT_FALSE(parseSshUrl(url, &error)) << url;
        EXPECT_TRUE(error.contains(url)) << error.toStdString();
    }
}

TEST(Address, TheRemoteCommandIsQuotedForTheShell)
{
    // What the server's shell makes of the command: its words, as meant.
    SshAddress address{"", "server", 0, "/srv/it's $HOME `id` \"x\"; rm -rf /"};
    QProcess shell;
    shell.start("/bin/sh",
                {"-c", "printf '%s\\n' " + remoteCommand(address, "/opt/hotel db/hoteldb")});
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()),
              "/opt/hotel db/hoteldb\nserve\n--root\n" + address.path + "\n");
}

TEST(Address, SshIsStartedWithTheHostAfterTheEndOfItsOptions)
{
    const SshAddress address{"op", "server", 2222, "/srv/hotel"};
    const Launch plain = sshLaunch(address, {}, {});
    EXPECT_EQ(plain.program, "ssh");
    EXPECT_EQ(plain.arguments, (QStringList{"-p", "2222", "-l", "op", "--", "server",
                                            "'hoteldb' serve --root '/srv/hotel'"}));
    // HOTEL_SSH is a shell command that the same arguments follow.
    const Launch replaced = sshLaunch(address, "ssh -F /dev/null -i key", {});
    EXPECT_EQ(replaced.program, "/bin/sh");
    EXPECT_EQ(replaced.arguments.mid(0, 3),
              (QStringList{"-c", "ssh -F /dev/null -i key \"$@\"", "ssh"}));
    EXPECT_EQ(replaced.arguments.mid(3), plain.arguments);
}

} // namespace
