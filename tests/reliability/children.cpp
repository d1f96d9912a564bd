#include "reliability/children.h"

#include "store/files.h"
#include "store/profile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace reliability {
namespace {

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

// The long part of the kill test's settings file.
QByteArray filler(const char* prefix, int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += prefix + number(i) + "=a line that makes the settings file long enough\r\n";
    return text;
}

} // namespace

// The saver changes only the jobs value through WriteIni, so the result must equal this text byte
// for byte. The two long blocks put that line mid-file, with much to lose on either side.
QByteArray killSettings(qint64 generation)
{
    return "; kill test settings\r\n[server]\r\nport=30000\r\n" + filler("before", 700) +
           "jobs=" + number(generation) + "\r\n" + filler("after", 700) +
           "[config]\r\nconsole=1\r\n";
}

std::optional<qint64> killSettingsGeneration(const QByteArray& bytes)
{
    const qsizetype at = bytes.indexOf("\r\njobs=");
    if (at < 0)
        return std::nullopt;
    // The match starts at the CR ending the previous line, so the number begins 7 bytes later,
    // after CR, LF and "jobs=".
    const qsizetype begin = at + 7;
    const qsizetype end = bytes.indexOf('\r', begin);
    if (end < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 generation = bytes.mid(begin, end - begin).toLongLong(&ok);
    // Rebuilding also refuses odd spellings: "jobs=007" parses as 7, but killSettings(7) writes
    // "jobs=7".
    if (!ok || killSettings(generation) != bytes)
        return std::nullopt;
    return generation;
}

QByteArray bigRecord(qint64 generation)
{
    const QByteArray mark = "<" + number(generation) + ">";
    QByteArray text = "generation " + mark;
    text.reserve(256 * 1024 + 64);
    // The loop overshoots by less than one mark. For generation 7 it stops at 262145 bytes, and
    // the closing "end <7>" makes 262152.
    while (text.size() < 256 * 1024)
        text += mark;
    return text + "end " + mark;
}

std::optional<qint64> bigRecordGeneration(const QByteArray& bytes)
{
    if (!bytes.startsWith("generation <"))
        return std::nullopt;
    // In "generation <42>" the number starts at 12 and '>' is at 14, giving two digits. With no
    // '>' the length is negative, but whatever is parsed then fails the comparison, since every
    // built record contains one.
    const qsizetype end = bytes.indexOf('>');
    bool ok = false;
    const qint64 generation = bytes.mid(12, end - 12).toLongLong(&ok);
    if (!ok || bigRecord(generation) != bytes)
        return std::nullopt;
    return generation;
}

std::optional<qint64> plainGeneration(const QByteArray& bytes)
{
    bool ok = false;
    const qint64 generation = bytes.toLongLong(&ok);
    // toLongLong accepts surrounding blanks, a plus sign and leading zeros; the round trip refuses
    // them, so "07" or "7\n" is no generation.
    if (!ok || number(generation) != bytes)
        return std::nullopt;
    return generation;
}

// The number stands in the first line, in each rival line and in the last, so a mix of two
// generations shows. There is no jobs key, so killSettingsGeneration gives nothing for this text.
QByteArray rivalSettings(qint64 generation)
{
    const QByteArray g = number(generation);
    QByteArray text =
        "; rewritten by the server, generation " + g + "\r\n[server]\r\nport=30000\r\n";
    for (int i = 0; i < 300; ++i)
        text += "rival" + number(i) + "=" + g + "\r\n";
    return text + "[config]\r\nconsole=0\r\nmaxpetsinroom=5\r\nend=" + g + "\r\n";
}

QByteArray editorRivalAddedKey(qint64 step)
{
    return "rival_added_" + number(step);
}

// The file name is part of the text, so records of the same generation still differ between files.
QByteArray rivalRecord(const QString& file, qint64 generation)
{
    QByteArray text = "rival " + file.toLatin1() + " " + number(generation) + " ";
    while (text.size() < 16 * 1024)
        text += number(generation) + ";";
    return text + "end";
}

namespace {

[[noreturn]] void childFails(const char* what)
{
    // _Exit flushes no streams, so the message must be flushed by hand. The non-zero code is what
    // stopEditorRival recognizes as failure.
    std::fprintf(stderr, "child: %s\n", what);
    std::fflush(stderr);
    std::_Exit(3);
}

void sayReady()
{
    std::fputs("ready\n", stdout);
    // Standard output is a pipe here and normally buffered; without the flush startChild would
    // wait for a line still held in the child.
    std::fflush(stdout);
}

// Saves every file of the kill tree, generation after generation, through
// the same store calls the windows use, until it is killed.
[[noreturn]] void saveUntilKilled(const QString& root, qint64 generation)
{
    const QString settings = root + "configuration\\settings.ini";
    const QString badges = root + "habbos\\alice\\badges.txt";
    const QString credits = root + "habbos\\alice\\credits.txt";
    const QString rank = root + "ranks\\admin.ini";
    const QString marker = root + "room_categories\\allowtrade_3.txt";
    const QString job = root + "jobs\\new.ini";
    sayReady();
    for (;; ++generation) {
        const QString g = QString::number(generation);
        if (!store::writeIni("server", "jobs", g, settings))
            childFails("settings not saved");
        if (!store::writeExisting(badges, QString::fromLatin1(bigRecord(generation))))
            childFails("badges not saved");
        if (!store::writeExisting(credits, g))
            childFails("credits not saved");
        if (!store::writeIni("rank", "badges", ";g" + g, rank))
            childFails("rank not saved");
        // The allow-trade marker: created empty, then given a content.
        if (!store::createEmpty(marker) || !store::writeExisting(marker, g))
            childFails("marker not saved");
        // A job file: deleted, then created by its first profile write.
        if (store::isFile(job) && !store::deleteFile(job))
            childFails("job not deleted");
        if (!store::writeIni("job", "id", g, job))
            childFails("job not created");
    }
}

// Rewrites the settings file and alice's records whole, as the server does
// (atomically, as a careful server would), until it is killed.
[[noreturn]] void rivalUntilKilled(const QString& root, qint64 generation)
{
    const QString settings = root + "configuration\\settings.ini";
    const QString user = root + "habbos\\alice\\";
    sayReady();
    for (;; ++generation) {
        store::writeExisting(settings, QString::fromLatin1(rivalSettings(generation)));
        for (const char* file : {"pass.txt", "mission.txt", "credits.txt"})
            store::writeExisting(user + file, QString::fromLatin1(rivalRecord(file, generation)));
    }
}

// Changes what the Editor's panels do not show, step after step (see
// children.h), until asked to stop; then says the last step made.
[[noreturn]] void editorRivalUntilStopped(const QString& root, const QByteArray& target,
                                          qint64 step)
{
    const QString settings = root + "configuration\\settings.ini";
    const QString rank = root + "ranks\\gold.ini";
    const QString user = root + "habbos\\alice\\";
    const QString stop = root + kEditorRivalStop;
    if (target != "settings" && target != "rank" && target != "user")
        childFails("unknown editor rival target");
    sayReady();
    qint64 last = step - 1;
    for (; !store::isFile(stop); ++step) {
        const QString g = QString::number(step);
        const QString added = QString::fromLatin1(editorRivalAddedKey(step));
        bool stored = true;
        if (target == "settings") {
            stored = store::writeIni("config", added, g, settings) &&
                     store::writeIni("config", "maxpetsinroom", g, settings) &&
                     store::writeIni("server", "rival_step", g, settings);
        } else if (target == "rank") {
            stored = store::writeIni("rank", added, g, rank) &&
                     store::writeIni("rank", "rival_step", g, rank);
        } else {
            stored = store::writeExisting(user + "job.txt", g) &&
                     store::writeExisting(user + "strength.txt", g);
        }
        if (!stored)
            childFails("a change of the editor rival was not stored");
        last = step;
        // A server writes now and then, not in one unbroken stream.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    std::printf("stopped %lld\n", static_cast<long long>(last));
    std::fflush(stdout);
    std::_Exit(0);
}

// Runs before main(): a child never reaches the tests.
[[maybe_unused]] const bool childRan = [] {
    // This runs during static initialization: there is no QCoreApplication, and statics of other
    // source files may not exist yet. An empty mode is the normal test run; every other path ends
    // the process.
    const QByteArray mode = qgetenv("RELIABILITY_CHILD");
    if (mode.isEmpty())
        return false;
    const QString root = QString::fromLocal8Bit(qgetenv("RELIABILITY_TREE"));
    const qint64 base = qgetenv("RELIABILITY_BASE").toLongLong();
    if (mode == "saver")
        saveUntilKilled(root, base);
    if (mode == "rival")
        rivalUntilKilled(root, base);
    // The prefix is 13 characters long, so "editor-rival:rank" passes "rank" as the target.
    if (mode.startsWith("editor-rival:"))
        editorRivalUntilStopped(root, mode.mid(13), base);
    childFails("unknown mode");
}();

} // namespace

std::optional<qint64> stopEditorRival(QProcess& rival, const QString& stopFile, QString* why)
{
    QFile file(stopFile);
    if (!file.open(QIODevice::WriteOnly)) {
        *why = "the stop file could not be made: " + file.errorString();
        return std::nullopt;
    }
    // The file's existence is the whole signal; its content stays empty.
    file.close();
    if (!rival.waitForFinished(60000)) {
        *why = "the rival did not stop";
        rival.kill();
        rival.waitForFinished();
        return std::nullopt;
    }
    // startChild has already consumed the "ready" line, so only the closing line is left to read.
    const QByteArray said = rival.readAllStandardOutput().trimmed();
    if (rival.exitCode() != 0 || !said.startsWith("stopped ")) {
        *why = "the rival failed: " +
               QString::fromLocal8Bit(said + " " + rival.readAllStandardError());
        return std::nullopt;
    }
    bool ok = false;
    const qint64 last = said.mid(8).toLongLong(&ok);
    if (!ok) {
        *why = "the rival said " + QString::fromLocal8Bit(said);
        return std::nullopt;
    }
    return last;
}

std::unique_ptr<QProcess> startChild(const QString& mode, const QString& databasePath, qint64 base,
                                     QString* why)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("RELIABILITY_CHILD", mode);
    environment.insert("RELIABILITY_TREE", databasePath);
    environment.insert("RELIABILITY_BASE", QString::number(base));
    child->setProcessEnvironment(environment);
    // The child is this same executable, told apart by its environment alone. The path needs a
    // QCoreApplication in the calling process.
    child->setProgram(QCoreApplication::applicationFilePath());
    child->start();
    if (!child->waitForStarted(30000)) {
        *why = "the child did not start: " + child->errorString();
        return nullptr;
    }
    // Output may arrive in pieces, so wait for a full line. A child that exits early ends the
    // wait, and its error output goes into the reason.
    while (!child->canReadLine()) {
        if (!child->waitForReadyRead(60000)) {
            *why = "the child never said it was ready: " +
                   QString::fromLocal8Bit(child->readAllStandardError());
            child->kill();
            child->waitForFinished();
            return nullptr;
        }
    }
    if (child->readLine() != "ready\n") {
        *why = "the child said something else than ready";
        // Dropping the QProcess here also kills the child if it is still running.
        return nullptr;
    }
    return child;
}

} // namespace reliability
