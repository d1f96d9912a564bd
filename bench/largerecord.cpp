// A user whose record file is very large (a 100 MB mission.txt: legal, as
// the server writes what it is given), loaded into its one-line box: in the
// Editor's users tab (the user chosen in the list) and in Lorimen's user
// editor (the user chosen in its list). The tree is a small one of its own,
// made beside the generated one (its settings and interface texts copied,
// one user), so the case runs on any tree. Timed: the choice of the user up
// to the end of the window work it leaves; with the longest stall of the
// event loop and the peak memory, beside the peak before the load.
#include "bench/harness.h"

#include "editor/mainwindow.h"
#include "rpeditor/usereditor.h"
#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint64 kRecordBytes = 100'000'000;
constexpr const char* kRecordFile = "mission.txt";

bool put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The small tree: the generated tree's configuration, one user "Bigrecord"
// with every record file, its mission some 100 MB of words without a line end.
bool makeTree(const QString& folder)
{
    const QString from = bench::programFolder() + "/database/configuration/";
    const QString to = folder + "/database/configuration/";
    QDir().mkpath(to);
    for (const char* name : {"settings.ini", "locale.ini", "ranks.ini"})
        if (!QFile::copy(from + name, to + name))
            return false;
    QDir().mkpath(folder + "/database/jobs");
    const QString user = folder + "/database/habbos/bigrecord/";
    // Written a piece at a time, so that making it adds nothing to the
    // process's peak memory.
    QDir().mkpath(user);
    QFile mission(user + kRecordFile);
    if (!mission.open(QIODevice::WriteOnly))
        return false;
    const QByteArray phrase = "Living in the hotel since 2001, ask me about the rooms. ";
    QByteArray piece;
    while (piece.size() + phrase.size() <= 1 << 20)
        piece += phrase;
    for (qint64 left = kRecordBytes; left > 0; left -= piece.size())
        if (mission.write(piece.left(qsizetype(std::min<qint64>(left, piece.size())))) < 0)
            return false;
    mission.close();
    return put(user + "name.txt", "Bigrecord") && put(user + "pass.txt", "secret") &&
           put(user + "consolemission.txt", "Ask me") && put(user + "badges.txt", ";HC1;") &&
           put(user + "credits.txt", "100") && put(user + "tickets.txt", "5") &&
           put(user + "rank.txt", "gold") && put(user + "job.txt", "1") &&
           put(user + "strength.txt", "3");
}

struct Measure {
    double seconds = 0, stallMs = 0, emptyKb = 0;
    // At the end of the handler, before the window work it leaves (the
    // boxes' layout and painting): what our code took, apart from the box.
    double handlerSeconds = 0, handlerKb = 0;
};

// Times choose() with the event-loop ping running through it.
template <class Choose> Measure timed(Choose choose)
{
    Measure measured;
    measured.emptyKb = bench::peakKilobytes();
    bench::Ping ping;
    ping.start();
    const Clock::time_point start = Clock::now();
    choose();
    measured.handlerSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    measured.handlerKb = bench::peakKilobytes();
    bench::settle();
    measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ping.stop();
    measured.stallMs = ping.longestStallMs();
    return measured;
}

void report(benchmark::State& state, const Measure& measured, qsizetype shown)
{
    if (shown != kRecordBytes)
        state.SkipWithError("the record's box does not hold the whole record");
    state.counters["stall_ms"] = measured.stallMs;
    state.counters["empty_kb"] = measured.emptyKb;
    state.counters["handler_ms"] = measured.handlerSeconds * 1e3;
    state.counters["handler_kb"] = measured.handlerKb;
    state.counters["file_kb"] = double(kRecordBytes) / 1024.0;
    bench::finish(state);
}

void LargeRecord_users(benchmark::State& state)
{
    QTemporaryDir tree;
    if (!tree.isValid() || !makeTree(tree.path())) {
        state.SkipWithError("the small tree could not be made");
        return;
    }
    ui::DialogRecorder recorder; // a panel may report what the small tree lacks
    MainWindow window(tree.path());
    window.load();
    window.show();
    bench::settle();
    QTest::mouseClick(window.findChild<QWidget*>("Label4"), Qt::LeftButton);
    bench::settle();
    auto* list = window.findChild<QAbstractItemView*>("habbosList1");
    auto* box = window.findChild<QLineEdit*>("habbosText3");
    if (!list || !box || list->model()->rowCount() != 1) {
        state.SkipWithError("the users list or the mission box was not found");
        return;
    }
    Measure measured;
    for (auto _ : state) {
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        measured = timed([&] { QTest::keyClick(list, Qt::Key_Return); });
        state.SetIterationTime(measured.seconds);
    }
    report(state, measured, box->text().size());
}

void LargeRecord_lorimen(benchmark::State& state)
{
    QTemporaryDir tree;
    if (!tree.isValid() || !makeTree(tree.path())) {
        state.SkipWithError("the small tree could not be made");
        return;
    }
    ui::DialogRecorder recorder;
    lorimen::UserEditor form(tree.path());
    form.show();
    bench::settle();
    auto* list = form.findChild<QComboBox*>("Combo1");
    auto* box = form.findChild<QLineEdit*>("Text3");
    if (!list || !box || list->count() != 1) {
        state.SkipWithError("the user list or the mission box was not found");
        return;
    }
    Measure measured;
    for (auto _ : state) {
        // The choice as the list's popup makes it.
        measured = timed([&] {
            list->setCurrentIndex(0);
            emit list->activated(0);
        });
        state.SetIterationTime(measured.seconds);
    }
    report(state, measured, box->text().size());
}

const bool registered = [] {
    // One load a process: a second would hold the first one's text too.
    bench::registerCase("LargeRecord/users", LargeRecord_users, true, 1);
    bench::registerCase("LargeRecord/lorimen", LargeRecord_lorimen, true, 1);
    return true;
}();

} // namespace
