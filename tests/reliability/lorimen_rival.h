#pragma once
// The server's side of the Lorimen concurrent-writer tests: a child process
// that keeps changing the files Lorimen's windows save into, but only keys
// and files the operator does not edit, numbering each change with a
// generation that only grows. A save that writes back a stale value shows as
// a generation that went back, or as a last change missing at the end.
//
// The test program runs itself again with LORIMEN_RIVAL set; the child does
// its job before main() is reached and never runs a test.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <memory>
#include <optional>

namespace lorimenrival {

// What the rival changes, by window:
//  - "users": habbos\alice\credits.txt (shown by the user editor, not edited)
//    and badges.txt (not shown) get the generation, and habbos\bob\mission.txt
//    "bob <generation>";
//  - "jobs": adds the key rival<generation> to [config] of settings.ini, one
//    a round (so that a lost one stays lost); and now and then it hands out
//    a job id itself, advancing the counter [server] jobs from its value on
//    disk and writing jobs\Rival<id>.ini;
//  - "bots": adds visit<generation> to [room] of privaterooms\7\data.ini and
//    sets its [bot] talk2 (shown, not edited), and [bot] name of
//    privaterooms\8\data.ini.
class Rival {
public:
    // Starts the rival in mode on the database root (the data's form).
    // Empty, with why, when it did not start.
    static std::unique_ptr<Rival> start(const QString& mode, const QString& databasePath,
                                        QString* why);
    ~Rival();

    bool running() const;
    // Stops it and gives its last generation, or nullopt when it failed
    // (why then holds its error output).
    std::optional<qint64> stop(QString* why);

private:
    Rival() = default;
    QProcess process_;
};

// The generation a rival value holds ("12", "bob 12"), or nullopt.
std::optional<qint64> generationOf(const QByteArray& value, const QByteArray& prefix = {});

// True when the bytes parse as a profile file: every line, each ended by
// CR LF, is empty, a comment, a "[section]" or a "key=value".
bool parsesAsProfile(const QByteArray& bytes);

// True when the bytes are a job file as the job creator writes it: nine
// lines, from "[job]" to "badge=", the last without a line end.
bool parsesAsJobFile(const QByteArray& bytes);

// The id of a job file (its id= line).
QByteArray jobId(const QByteArray& bytes);

} // namespace lorimenrival
