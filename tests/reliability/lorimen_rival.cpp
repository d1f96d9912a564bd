#include "reliability/lorimen_rival.h"

#include "store/diskio.h"
#include "store/files.h"
#include "store/profile.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace lorimenrival {
namespace {

QString number(qint64 n)
{
    return QString::number(n);
}

[[noreturn]] void rivalFails(const QString& what)
{
    // _Exit flushes no stdio buffers and runs no static destructors, so the message is flushed by
    // hand. Code 3 makes stop() fail and hand this text to the test.
    std::fprintf(stderr, "rival: %s\n", what.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(3);
}

// True once the test wrote to the rival's standard input (or closed it).
bool told()
{
#ifdef Q_OS_UNIX
    // A zero timeout makes poll return at once, so asking does not hold up the next round. The
    // input is left unread.
    pollfd input{0, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
#else
    return false;
#endif
}

// Each change must be stored: the rival is a careful server, and a change it
// could not make would count as none lost.
void mustWrite(const store::Written& written, const QString& what)
{
    if (!written)
        rivalFails(what + ": " + written.reason);
}

// One round number goes into three files in a fixed order, so between two writes credits.txt can
// hold 8 while badges.txt still holds 7.
void usersRound(const QString& root, qint64 g)
{
    const QString alice = root + "habbos\\alice\\";
    mustWrite(store::writeExisting(alice + "credits.txt", number(g)), "credits.txt");
    mustWrite(store::writeExisting(alice + "badges.txt", number(g)), "badges.txt");
    mustWrite(store::writeExisting(root + "habbos\\bob\\mission.txt", "bob " + number(g)),
              "bob's mission.txt");
}

void jobsRound(const QString& root, qint64 g)
{
    // A key added to the settings file: one lost stays lost.
    const QString settings = root + "configuration\\settings.ini";
    mustWrite(store::writeIni("config", "rival" + number(g), number(g), settings),
              "[config] rival" + number(g));
    if (g % 7 != 0)
        return;
    // The server hands out a job id: the counter advanced from its value on
    // disk, in one replacement.
    QString id;
    mustWrite(store::diskio::updateAtomically(
                  store::diskio::resolvedForWrite(settings),
                  [&](const std::optional<QByteArray>& current) {
                      const QByteArray bytes = current.value_or(QByteArray());
                      id = number(store::profileValue(bytes, "server", "jobs").toLongLong() + 1);
                      return store::withProfileValue(bytes, "server", "jobs", id);
                  }),
              "the job counter");
    // The job file appears whole, in one replacement.
    const QString job = root + "jobs\\Rival" + id + ".ini";
    mustWrite(store::diskio::replaceAtomically(
                  store::diskio::resolvedForWrite(job),
                  ("[job]\r\nid=" + id + "\r\nname=Rival" + id +
                   "\r\ndescription=\r\nwage=1\r\npositions=1\r\nroomid=\r\ncommands=\r\nbadge=")
                      .toLatin1()),
              "a job file");
}

void botsRound(const QString& root, qint64 g)
{
    const QString seven = root + "privaterooms\\7\\data.ini";
    // A key added to the room's own section, and a new second phrase.
    mustWrite(store::writeIni("room", "visit" + number(g), number(g), seven),
              "[room] visit" + number(g));
    mustWrite(store::writeIni("bot", "talk2", number(g), seven), "[bot] talk2");
    mustWrite(store::writeIni("bot", "name", number(g), root + "privaterooms\\8\\data.ini"),
              "room 8's bot");
}

// Changes the files round after round, a little apart, until told to stop;
// then says the last generation and ends.
[[noreturn]] void run(const QByteArray& mode, const QString& root)
{
    void (*round)(const QString&, qint64) = mode == "users"  ? usersRound
                                            : mode == "jobs" ? jobsRound
                                            : mode == "bots" ? botsRound
                                                             : nullptr;
    if (!round)
        rivalFails("unknown mode " + QString::fromLatin1(mode));
    // Flushed before the first change, because stdout to a pipe is buffered and start() waits for
    // this line.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    qint64 g = 0;
    // The stop signal is looked at between rounds only, so the reported number belongs to a round
    // whose writes were all made. It is 0 if the signal came before the first.
    while (!told()) {
        round(root, ++g);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    std::printf("last %lld\n", static_cast<long long>(g));
    std::fflush(stdout);
    std::_Exit(0);
}

// Runs before main(): a rival never reaches the tests.
[[maybe_unused]] const bool rivalRan = [] {
    const QByteArray mode = qgetenv("LORIMEN_RIVAL");
    if (mode.isEmpty())
        return false;
    run(mode, QString::fromLocal8Bit(qgetenv("LORIMEN_RIVAL_TREE")));
}();

} // namespace

std::unique_ptr<Rival> Rival::start(const QString& mode, const QString& databasePath, QString* why)
{
    std::unique_ptr<Rival> rival(new Rival);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LORIMEN_RIVAL", mode);
    environment.insert("LORIMEN_RIVAL_TREE", databasePath);
    rival->process_.setProcessEnvironment(environment);
    rival->process_.setProgram(QCoreApplication::applicationFilePath());
    rival->process_.start();
    if (!rival->process_.waitForStarted(30000)) {
        *why = "the rival did not start: " + rival->process_.errorString();
        return nullptr;
    }
    // Output may arrive in pieces, so wait for a full line. A rival that exits early, for example
    // on an unknown mode, ends the wait and its error text becomes the reason.
    while (!rival->process_.canReadLine()) {
        if (!rival->process_.waitForReadyRead(60000)) {
            *why = "the rival never said it was ready: " +
                   QString::fromLocal8Bit(rival->process_.readAllStandardError());
            return nullptr;
        }
    }
    if (rival->process_.readLine() != "ready\n") {
        *why = "the rival said something else than ready";
        return nullptr;
    }
    return rival;
}

// A test that leaves without stop() still ends the rival here; waiting after the kill keeps it
// from writing into the tree during later steps.
Rival::~Rival()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(30000);
    }
}

bool Rival::running() const
{
    return process_.state() == QProcess::Running;
}

std::optional<qint64> Rival::stop(QString* why)
{
    process_.write("stop\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(60000) || process_.exitCode() != 0) {
        *why = QString::fromLocal8Bit(process_.readAllStandardError());
        return std::nullopt;
    }
    // start() already consumed the "ready" line, so "last 41" is what remains, and skipping five
    // characters leaves 41.
    const QByteArray said = process_.readAllStandardOutput().trimmed();
    if (!said.startsWith("last ")) {
        *why = "the rival said " + QString::fromLocal8Bit(said);
        return std::nullopt;
    }
    return said.mid(5).toLongLong();
}

std::optional<qint64> generationOf(const QByteArray& value, const QByteArray& prefix)
{
    if (!value.startsWith(prefix))
        return std::nullopt;
    bool ok = false;
    const qint64 g = value.mid(prefix.size()).toLongLong(&ok);
    // Writing the number back must give the same bytes, which turns away forms such as "007" or
    // "+7". With prefix "bob ", the value "bob 12" gives 12.
    if (!ok || QByteArray::number(g) != value.mid(prefix.size()))
        return std::nullopt;
    return g;
}

// Accepts empty content, or lines that each end in CR LF and are blank, a ; comment, a [section]
// or a key with at least one character before its =. A file cut off in mid-line fails.
bool parsesAsProfile(const QByteArray& bytes)
{
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
        return false;
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last line end
    for (const QByteArray& line : lines) {
        if (!line.endsWith('\r'))
            return false;
        const QByteArray text = line.chopped(1);
        if (text.contains('\r'))
            return false;
        const bool section = text.startsWith('[') && text.endsWith(']');
        const bool key = text.indexOf('=') > 0;
        if (!text.isEmpty() && !text.startsWith(';') && !section && !key)
            return false;
    }
    return true;
}

bool parsesAsJobFile(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    static const char* const starts[] = {
        "[job]",      "id=",     "name=",     "description=", "wage=",
        "positions=", "roomid=", "commands=", "badge="};
    if (lines.size() != 9)
        return false;
    for (int i = 0; i < 9; ++i) {
        const QByteArray& line = lines[i];
        if (!line.startsWith(starts[i]))
            return false;
        // The first eight lines keep the CR before their line feed, while the last has no line
        // end, just as jobsRound writes it.
        if ((i < 8) != line.endsWith('\r'))
            return false;
    }
    return true;
}

QByteArray jobId(const QByteArray& bytes)
{
    const qsizetype at = bytes.indexOf("\r\nid=");
    if (at < 0)
        return {};
    const qsizetype end = bytes.indexOf('\r', at + 5);
    // Five is the length of the searched text, CR and LF included. In "[job]\r\nid=42\r\n" the
    // match is at 5, the id starts at 10 and the next CR is at 12, giving "42".
    return bytes.mid(at + 5, end - at - 5);
}

} // namespace lorimenrival
