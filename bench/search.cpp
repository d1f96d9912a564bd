// The search boxes over the long lists, a keystroke at a time: a fresh Editor
// window with the list filled (untimed), then one letter typed into the
// list's search box (found by its name), timed up to the end of the window
// work it leaves (the filtered list laid out and painted). The second case
// types a first letter untimed and times the second: a longer text only
// narrows what the first one showed.
#include "bench/harness.h"

#include "editor/mainwindow.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct SearchedList {
    const char* label;  // the navigation label that fills the list
    const char* list;   // the list's name
    const char* box;    // its search box's name
    char first, second; // the letters typed
};

// The users are named from syllables (Marito12): "m", then "ma". The rooms
// are all "The ... lounge N": "l" shows every room, the search's worst case
// (the whole list filtered and every entry kept), then "lo".
constexpr SearchedList kUsers = {"Label4", "habbosList1", "habbosSearch", 'm', 'a'};
constexpr SearchedList kRooms = {"Label5", "guestroomList1", "guestroomSearch", 'l', 'o'};
// The filter words are spelled from the same kind of syllables: "m", then "ma".
constexpr SearchedList kWords = {"Label3", "filterList1", "filterSearch", 'm', 'a'};

void keystroke(benchmark::State& state, const SearchedList& searched, bool second)
{
    auto window = std::make_unique<MainWindow>(bench::programFolder());
    window->load();
    window->show();
    bench::settle();
    auto* label = window->findChild<QWidget*>(QString::fromLatin1(searched.label));
    if (!label) {
        state.SkipWithError("the navigation label was not found");
        return;
    }
    QTest::mouseClick(label, Qt::LeftButton);
    bench::settle();
    auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(searched.box));
    auto* list = window->findChild<QAbstractItemView*>(QString::fromLatin1(searched.list));
    if (!box || !list) {
        state.SkipWithError("the list or its search box was not found");
        return;
    }
    const int all = list->model()->rowCount();
    box->setFocus();
    const QString typed =
        QString(QChar(searched.first)) + (second ? QString(QChar(searched.second)) : QString());
    int shown = -1;
    bool wrong = false;
    for (auto _ : state) {
        box->clear(); // the whole list again, untimed
        if (second)
            QTest::keyClick(box, searched.first);
        bench::settle();
        const Clock::time_point start = Clock::now();
        QTest::keyClick(box, second ? searched.second : searched.first);
        bench::settle();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        shown = list->model()->rowCount();
        // The first and the last entry shown hold the text.
        wrong =
            wrong || box->text() != typed ||
            (shown > 0 &&
             (!list->model()->index(0, 0).data().toString().contains(typed, Qt::CaseInsensitive) ||
              !list->model()
                   ->index(shown - 1, 0)
                   .data()
                   .toString()
                   .contains(typed, Qt::CaseInsensitive)));
    }
    if (wrong || shown <= 0 || all <= 0)
        state.SkipWithError("the search did not show the entries holding the text");
    state.counters["entries"] = all;
    state.counters["shown"] = shown;
    bench::finish(state);
}

void SearchUsers_first(benchmark::State& state)
{
    keystroke(state, kUsers, false);
}
void SearchUsers_second(benchmark::State& state)
{
    keystroke(state, kUsers, true);
}
void SearchRooms_first(benchmark::State& state)
{
    keystroke(state, kRooms, false);
}
void SearchRooms_second(benchmark::State& state)
{
    keystroke(state, kRooms, true);
}

void SearchWords_first(benchmark::State& state)
{
    keystroke(state, kWords, false);
}
void SearchWords_second(benchmark::State& state)
{
    keystroke(state, kWords, true);
}

const bool registered = [] {
    bench::registerCase("SearchUsers/first", SearchUsers_first, true);
    bench::registerCase("SearchUsers/second", SearchUsers_second, true);
    bench::registerCase("SearchRooms/first", SearchRooms_first, true);
    bench::registerCase("SearchRooms/second", SearchRooms_second, true);
    bench::registerCase("SearchWords/first", SearchWords_first, true);
    bench::registerCase("SearchWords/second", SearchWords_second, true);
    return true;
}();

} // namespace
