#pragma once
// Child processes of the reliability tests. The test program runs itself
// again with RELIABILITY_CHILD set in its environment; the child then does
// one job (save through the store in a loop, or rewrite files as a rival
// program would) before main() is reached, and never runs a test.
//
// The contents the children write are self-describing versions, so that a
// reader can tell a complete version from a torn one.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <memory>
#include <optional>

namespace reliability {

// ---- what the saving child writes (the kill test) --------------------------

// The settings file the kill test saves into: long enough that a save takes
// a while, with [server] jobs=generation in the middle.
QByteArray killSettings(qint64 generation);
// A big user record (badges.txt), 256 KiB, that names its generation at both ends.
QByteArray bigRecord(qint64 generation);
// The generation a complete version of those two names, or nullopt for
// bytes that are no complete version.
std::optional<qint64> killSettingsGeneration(const QByteArray& bytes);
std::optional<qint64> bigRecordGeneration(const QByteArray& bytes);
// A decimal generation and nothing else.
std::optional<qint64> plainGeneration(const QByteArray& bytes);

// ---- what the rival writes (the concurrent-writer test) --------------------

// The whole settings file as the rival rewrites it; every line but the ones
// the windows own names the rival's generation.
QByteArray rivalSettings(qint64 generation);
// A user record as the rival rewrites it.
QByteArray rivalRecord(const QString& file, qint64 generation);

// ---- the rival of the Editor's panels (their concurrent-writer tests) -----

// The rival of the Editor's panels changes, step after step, only what the
// panel under test neither shows nor saves, as a server does while the
// panel is open. Its target names what it changes:
//  - "settings": configuration\settings.ini: adds the key
//    editorRivalAddedKey(step)=step to [config] (a new key each step, in the
//    section the main tab writes too), then sets [config] maxpetsinroom and
//    [server] rival_step to the step;
//  - "rank": ranks\gold.ini: adds editorRivalAddedKey(step)=step to [rank],
//    then sets [rank] rival_step to the step;
//  - "user": habbos\alice\: writes the step into job.txt, then strength.txt.
// Steps count from the base it is started with. It is started with
// startChild("editor-rival:" + target, ...) and stops once the file
// kEditorRivalStop appears in the database root, saying the last step it
// made.
inline constexpr const char* kEditorRivalStop = "editor-rival.stop";
QByteArray editorRivalAddedKey(qint64 step);

// Asks the rival to stop (stopFile is kEditorRivalStop's host path), waits
// for it, and gives its last step; nothing (with why) when it did not stop
// as asked.
std::optional<qint64> stopEditorRival(QProcess& rival, const QString& stopFile, QString* why);

// ---- running a child -------------------------------------------------------

// Starts the test program as a child in mode ("saver" or "rival") on the
// database root databasePath (the data's form), with versions numbered from
// base. Returns once the child said it is ready, or nullptr (with why) when
// it did not start.
std::unique_ptr<QProcess> startChild(const QString& mode, const QString& databasePath, qint64 base,
                                     QString* why);

} // namespace reliability
