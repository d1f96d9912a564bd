// The real code paths on the generated tree: the windows built as the
// programs build them, driven through their controls as the operator drives
// them, with the window events they leave pending run before the clock stops.
//
// A list load is timed as the operator meets it: a fresh window, built and
// shown untimed, then the click on the navigation label that fills its list
// for the first time (not a reload of a full list). A ping to the event loop
// runs through each load (bench::Ping): its longest gap is the longest time
// the window could not answer. The controls are found by their names and the
// lists counted through their models, so the cases hold whether a list keeps
// its own items or is a view over a model of its own.
#include "bench/harness.h"

#include "editor/mainwindow.h"
#include "rpeditor/usereditor.h"
#include "store/profile.h"
#include "ui/dialogs.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The Editor window as the program opens it after the welcome window.
std::unique_ptr<MainWindow> openEditor()
{
    auto window = std::make_unique<MainWindow>(bench::programFolder());
    window->load();
    window->show();
    bench::settle();
    return window;
}

// Times the click on the navigation label `label` in a fresh Editor window
// each run: the list `list` fills for the first time. Reports the entries,
// the longest stall, the peak memory, the peak of the window before the
// load (empty_kb) and the list's text in bytes (data_kb).
void firstFill(benchmark::State& state, const char* label, const char* list)
{
    std::unique_ptr<MainWindow> window;
    // The first window of the process, before any list is filled: Google
    // Benchmark may call the case more than once, after loads of its own.
    static double emptyKb = 0;
    double stallMs = 0;
    bool missing = false;
    auto load = [&](bool timed) {
        window.reset(); // one window at a time, as one program holds one
        window = openEditor();
        if (emptyKb == 0)
            emptyKb = bench::peakKilobytes();
        auto* target = window->findChild<QWidget*>(QString::fromLatin1(label));
        if (!target) {
            missing = true;
            return 0.0;
        }
        bench::Ping ping;
        ping.start();
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(target, Qt::LeftButton);
        bench::settle();
        const double seconds = secondsSince(start);
        ping.stop();
        if (timed)
            stallMs = std::max(stallMs, ping.longestStallMs());
        return seconds;
    };
    if (!bench::cold())
        load(false); // the caches warm, and the program's work done once per process
    for (auto _ : state)
        state.SetIterationTime(load(true));
    const int entries = window ? bench::entryCount(window.get(), list) : -1;
    if (missing || entries < 0)
        state.SkipWithError("a control of the window was not found");
    state.counters["entries"] = entries;
    state.counters["stall_ms"] = stallMs;
    state.counters["empty_kb"] = emptyKb;
    if (window)
        state.counters["data_kb"] = bench::entryBytes(window.get(), list) / 1024.0;
    bench::finish(state);
}

void UsersTab_real(benchmark::State& state)
{
    firstFill(state, "Label4", "habbosList1");
}
void GuestRooms_real(benchmark::State& state)
{
    firstFill(state, "Label5", "guestroomList1");
}
void FilterLoad_real(benchmark::State& state)
{
    firstFill(state, "Label3", "filterList1");
}

// Lorimen's user editor: the window's load lists every user.
void UserEditor_real(benchmark::State& state)
{
    std::unique_ptr<lorimen::UserEditor> form;
    double stallMs = 0;
    auto load = [&](bool timed) {
        form.reset();
        bench::Ping ping;
        ping.start();
        const Clock::time_point start = Clock::now();
        form = std::make_unique<lorimen::UserEditor>(bench::programFolder());
        form->show();
        bench::settle();
        const double seconds = secondsSince(start);
        ping.stop();
        if (timed)
            stallMs = std::max(stallMs, ping.longestStallMs());
        return seconds;
    };
    if (!bench::cold())
        load(false);
    for (auto _ : state)
        state.SetIterationTime(load(true));
    state.counters["entries"] = form ? bench::entryCount(form.get(), "Combo1") : -1;
    state.counters["stall_ms"] = stallMs;
    bench::finish(state);
}

// The row of the entry with exactly this text, or -1.
int rowOf(QAbstractItemModel* model, const QString& text)
{
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1,
                                               Qt::MatchFixedString | Qt::MatchCaseSensitive);
    return found.isEmpty() ? -1 : found.first().row();
}

// One add of a word through the input box, then its remove. The two clicks
// and the window work they leave are timed; finding the new word's row
// between them is not (the operator's eye does that).
void FilterAddRemove_real(benchmark::State& state)
{
    ui::DialogRecorder recorder;
    std::unique_ptr<MainWindow> window = openEditor();
    QTest::mouseClick(window->findChild<QWidget*>("Label3"), Qt::LeftButton);
    bench::settle();
    auto* add = window->findChild<QWidget*>("filterLabel1");
    auto* remove = window->findChild<QWidget*>("filterLabel2");
    auto* list = window->findChild<QAbstractItemView*>("filterList1");
    if (!add || !remove || !list) {
        state.SkipWithError("a control of the word filter was not found");
        return;
    }
    const QString word = QStringLiteral("zzbenchword");
    bool failed = false;
    for (auto _ : state) {
        recorder.inputs.push_back(word);
        Clock::time_point start = Clock::now();
        QTest::mouseClick(add, Qt::LeftButton);
        bench::settle();
        double seconds = secondsSince(start);
        const int row = rowOf(list->model(), word);
        if (row < 0) {
            failed = true;
            state.SetIterationTime(seconds);
            break;
        }
        list->setCurrentIndex(list->model()->index(row, 0));
        start = Clock::now();
        QTest::mouseClick(remove, Qt::LeftButton);
        bench::settle();
        seconds += secondsSince(start);
        state.SetIterationTime(seconds);
    }
    if (failed || recorder.boxes.size() != recorder.inputs.size() + size_t(state.iterations()))
        state.SkipWithError("the word was not added and removed");
    state.counters["entries"] = list->model()->rowCount();
    bench::finish(state);
}

// One keystroke in the job box of the user editor: the job lookup reads every
// job file (no job has the ids typed, so the lookup goes to the end).
void JobName_real(benchmark::State& state)
{
    lorimen::UserEditor form(bench::programFolder());
    form.show();
    bench::settle();
    auto* box = form.findChild<QLineEdit*>("Text4");
    auto* shown = form.findChild<QLabel*>("Label1");
    if (!box || !shown) {
        state.SkipWithError("a control of the user editor was not found");
        return;
    }
    box->setFocus();
    box->clear();
    if (!bench::cold()) { // warm the job files, as the floor does
        QTest::keyClick(box, Qt::Key_0);
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    bool odd = false;
    for (auto _ : state) {
        QTest::keyClick(box, odd ? Qt::Key_Backspace : Qt::Key_0);
        odd = !odd;
    }
    if (!shown->text().isEmpty())
        state.SkipWithError("a job was found where none has the id");
    bench::finish(state);
}

QString longProfile()
{
    return bench::context().databasePath + "configuration\\longprofile.ini";
}

// The key on the long profile's last line: "text" and the line count less
// one (the section line), in six digits.
QString lastKey()
{
    const std::optional<QByteArray> sizes = [] {
        QFile f(bench::programFolder() + "/sizes.txt");
        return f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt;
    }();
    long lines = 100000;
    if (sizes)
        for (const QByteArray& line : sizes->split('\n'))
            if (line.startsWith("lines="))
                lines = line.mid(6).toLong();
    return QStringLiteral("text%1").arg(lines - 1, 6, 10, QLatin1Char('0'));
}

void ReadIni_real(benchmark::State& state)
{
    const QString file = longProfile();
    const QString key = lastKey();
    QString value;
    for (auto _ : state) {
        value = store::readIni("locale", key, file);
        benchmark::DoNotOptimize(value.data());
    }
    if (value.isEmpty())
        state.SkipWithError("the last key was not found");
    bench::finish(state);
}

void WriteIni_real(benchmark::State& state)
{
    const QString file = longProfile();
    const QString key = lastKey();
    const QString original = store::readIni("locale", key, file);
    bool odd = false;
    for (auto _ : state) {
        store::writeIni("locale", key, odd ? original : original.toUpper(), file);
        odd = !odd;
    }
    store::writeIni("locale", key, original, file);
    if (original.isEmpty() || store::readIni("locale", key, file) != original)
        state.SkipWithError("the last key was not written back");
    bench::finish(state);
}

const bool registered = [] {
    bench::registerCase("UsersTab/real", UsersTab_real, true);
    bench::registerCase("UserEditor/real", UserEditor_real, true);
    bench::registerCase("GuestRooms/real", GuestRooms_real, true);
    bench::registerCase("FilterLoad/real", FilterLoad_real, true);
    bench::registerCase("FilterAddRemove/real", FilterAddRemove_real, true);
    bench::registerCase("JobName/real", JobName_real);
    bench::registerCase("ReadIni/real", ReadIni_real);
    bench::registerCase("WriteIni/real", WriteIni_real);
    return true;
}();

} // namespace
