#include "remote_support.h"

#include "store/remote/address.h"

#include <QCborMap>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString scripts()
{
    return qEnvironmentVariable("TEST_SOURCE_DIR") + "/tests/remote";
}

} // namespace

void copySample(FixtureTree& tree)
{
    const QString sample = qEnvironmentVariable("TEST_SOURCE_DIR") + "/sample";
    QDirIterator it(sample, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(sample).relativeFilePath(file);
        if (!relative.startsWith("database/") && !relative.startsWith("locale/"))
            continue;
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        tree.writeBeside(relative, in.readAll());
    }
}

QString urlOf(const FixtureTree& tree)
{
    return "ssh://testhost" + tree.programFolder();
}

QString directSsh()
{
    return "sh " + store::remote::shellQuoted(scripts() + "/direct-ssh.sh");
}

QString teeSsh(const QString& file)
{
    return "tee -a " + store::remote::shellQuoted(file) + " | " + directSsh();
}

std::vector<store::remote::Kind> requestsIn(const QString& file)
{
    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly))
        return {};
    store::remote::FrameReader reader;
    reader.append(stream.readAll());
    std::vector<store::remote::Kind> kinds;
    while (std::optional<QCborMap> message = reader.next())
        if (const std::optional<store::remote::Request> request =
                store::remote::requestOf(*message))
            kinds.push_back(request->kind);
    return kinds;
}

QString cutSsh(const char* side, qsizetype bytes, const QString& once)
{
    return "sh " + store::remote::shellQuoted(scripts() + "/cut-ssh.sh") + ' ' + side + ' ' +
           QString::number(bytes) +
           (once.isEmpty() ? QString() : " once " + store::remote::shellQuoted(once));
}

QString dropSsh(const char* kind, const char* side, const QString& marker)
{
    return "sh " + store::remote::shellQuoted(scripts() + "/drop-ssh.sh") + ' ' + kind + ' ' +
           side + ' ' + store::remote::shellQuoted(marker);
}

void useDirectSsh()
{
    static QTemporaryDir history;
    qputenv("HOTEL_HISTORY_DIR", history.path().toLocal8Bit());
    qputenv(store::remote::kSshVariable, directSsh().toLocal8Bit());
    qputenv(store::remote::kRemoteHoteldbVariable, HOTELDB_PROGRAM);
}

void expectSameAsLocal(const std::function<QString(const FixtureTree&)>& remoteRoot)
{
    static const QList<QStringList> demo = {
        {"users", "list"},
        {"users", "list", "--match", "TT", "--sort", "--json"},
        {"users", "show", "ottilie"},
        {"users", "show", "nobody"},
        {"rooms", "list"},
        {"rooms", "show", "3"},
        {"settings"},
        {"settings", "get", "welcome_text"},
        {"ranks", "show", "moderator"},
        {"jobs", "list"},
        {"bot", "show", "1"},
        {"filter", "list"},
        {"categories"},
        {"settings", "set", "port", "30001", "maxpetsinroom", "6", "bobba_filter", "0"},
        {"settings", "set", "port", "30001", "--dry-run"},
        {"settings", "set", "present2", "hc_lamp;hc_rug;hc_desk", "hcbadge", "HC3"},
        {"filter", "add", "Grumble"},
        {"users", "set", "ottilie", "mission", "Quiz at nine", "rank", "gold"},
        {"users", "set", "tobias", "job", "2", "strength", "5"},
        {"users", "add", "ottilie", "credits", "+500"},
        {"users", "set", "ottilie", "credits", "lots"},
        {"rooms", "set", "3", "name", "Lobby watch", "description", "By the front door"},
        {"categories", "set", "PR", "property", "2", "name", "Games", "RQ", "trade", "off"},
        {"ranks", "set", "moderator", "commands", "+:kick,:ban", "tools", "+kick"},
        {"jobs", "create", "Chef", "wage", "25", "positions", "3", "commands", "arrest,stun"},
        {"bot", "set", "1", "name", "Pip", "talk2", "Tea or coffee?"},
    };
    expectSameAsLocal(remoteRoot, demo, copySample);
}

void expectSameAsLocal(const std::function<QString(const FixtureTree&)>& remoteRoot,
                       const QList<QStringList>& commands,
                       const std::function<void(FixtureTree&)>& make)
{
    // The entry a write made, named in the history of the machine that keeps
    // the tree: the same line with an id of the same shape, which the undo
    // it names repeats.
    const auto entryShown = [](QString out) {
        static const QRegularExpression entry(
            "^Saved as history entry (\\d{8}-\\d{6}-\\d{3}(?:-\\d+)+) \\(\"hoteldb undo \\1\" "
            "undoes "
            "it\\)\\.$",
            QRegularExpression::MultilineOption);
        return out.replace(entry, "Saved as history entry ID (\"hoteldb undo ID\" undoes it).");
    };
    for (const QStringList& command : commands) {
        FixtureTree local, remote;
        make(local);
        make(remote);
        const Ran here = runHoteldb(local.programFolder(), command);
        const Ran there = runHoteldb(remoteRoot(remote), command);
        const std::string shown = command.join(' ').toStdString();
        EXPECT_EQ(there.code, here.code) << shown << "\n" << there.err.toStdString();
        EXPECT_EQ(entryShown(there.out), entryShown(here.out)) << shown;
        EXPECT_EQ(there.err, here.err) << shown;
        EXPECT_EQ(remote.snapshot(), local.snapshot()) << shown;
    }
}
