// A save replaces a file with a new one (atomically, through a temporary
// file and a rename). The new file must keep what the old one had that
// other programs rely on: its permissions and its owner and group, so that
// the server, running as another user than the operator, can still write
// its own settings and records after an edit.
#include "store/files.h"
#include "store/profile.h"
#include "support/tree.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

struct Save {
    const char* name;
    const char* file;
    QByteArray before;
    std::function<bool(const QString& path)> save;
};

void PrintTo(const Save& c, std::ostream* os)
{
    *os << c.name;
}

class KeepsOwnership : public ::testing::TestWithParam<Save> {};

TEST_P(KeepsOwnership, OwnerGroupAndPermissionsSurviveASave)
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs the superuser";
    const Save& c = GetParam();
    FixtureTree tree;
    tree.write(c.file, c.before);
    const QString host = tree.hostPath(c.file);
    // The server's user and group, not the operator's.
    const uid_t server = 4242;
    const gid_t serverGroup = 4343;
    ASSERT_EQ(::chown(QFile::encodeName(host).constData(), server, serverGroup), 0);
    QFile::setPermissions(host, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                    QFileDevice::ReadOther);
    const auto permissions = QFile::permissions(host);

    ASSERT_TRUE(c.save(tree.databasePath() + QString(c.file).replace('/', '\\')));
    EXPECT_NE(tree.read(c.file), c.before);
    const QFileInfo after(host);
    EXPECT_EQ(after.ownerId(), server);
    EXPECT_EQ(after.groupId(), serverGroup);
    EXPECT_EQ(QFile::permissions(host), permissions);
#else
    GTEST_SKIP() << "owners and groups are a POSIX matter";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Saves, KeepsOwnership,
    ::testing::Values(Save{"profileWrite", "configuration/settings.ini", "[server]\r\nport=1\r\n",
                           [](const QString& path) {
                               return store::writeIni("server", "port", "2", path);
                           }},
                      Save{"recordWrite", "habbos/alice/pass.txt", "old",
                           [](const QString& path) { return store::writeExisting(path, "new"); }},
                      Save{"emptied", "room_categories/allowtrade_1.txt", "x",
                           [](const QString& path) { return store::createEmpty(path); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
