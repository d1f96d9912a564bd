// The real code paths on the generated tree: the panels and windows built as
// the programs build them, driven through their loaders and controls, with
// the window events they leave pending run before the clock stops.
#include "bench/harness.h"

#include "editor/filtertab.h"
#include "editor/frmSettings.h"
#include "editor/guesttab.h"
#include "editor/habbostab.h"
#include "editor/sortedlist.h"
#include "rpeditor/Form1.h"
#include "rpeditor/Module1.h"
#include "store/profile.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"

#include <QFile>
#include <QListWidget>
#include <QTest>

#include <optional>

namespace {

void UsersTab_real(benchmark::State& state)
{
    UsersTab tab(bench::context());
    tab.show();
    tab.LoadUsersTab();  // warm the caches the floor finds warm too
    bench::settle();
    for (auto _ : state) {
        tab.LoadUsersTab();
        bench::settle();
    }
    state.counters["entries"] = tab.habbosList1->count();
    bench::finish(state);
}

// The whole Editor window with the users listed: the navigation label's
// click runs the users tab's loader.
void EditorUsersListed_real(benchmark::State& state)
{
    frmSettings window(bench::programFolder());
    window.Form_Load();
    window.show();
    bench::settle();
    QTest::mouseClick(window.Label4, Qt::LeftButton);
    bench::settle();
    for (auto _ : state) {
        QTest::mouseClick(window.Label4, Qt::LeftButton);
        bench::settle();
    }
    auto* list = window.findChild<QListWidget*>("habbosList1");
    state.counters["entries"] = list ? list->count() : 0;
    bench::finish(state);
}

// Lorimen's user editor: the window's load lists every user.
void UserEditor_real(benchmark::State& state)
{
    { Form1 warm(bench::programFolder()); }
    int entries = 0;
    for (auto _ : state) {
        Form1 form(bench::programFolder());
        form.show();
        bench::settle();
        entries = form.Combo1->count();
    }
    state.counters["entries"] = entries;
    bench::finish(state);
}

void GuestRooms_real(benchmark::State& state)
{
    GuestTab tab(bench::context());
    tab.show();
    tab.LoadGuestRoomPanel();
    bench::settle();
    for (auto _ : state) {
        tab.LoadGuestRoomPanel();
        bench::settle();
    }
    state.counters["entries"] = tab.findChild<QListWidget*>("guestroomList1")->count();
    bench::finish(state);
}

// The row of the entry with exactly this text in a list sorted as list boxes sort.
int rowOf(QListWidget* list, const QString& text)
{
    int low = 0, high = list->count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (listBoxLess(list->item(middle)->text(), text))
            low = middle + 1;
        else
            high = middle;
    }
    for (int row = low; row < list->count() && !listBoxLess(text, list->item(row)->text()); ++row)
        if (list->item(row)->text() == text)
            return row;
    return -1;
}

// One add of a word through the input box, then its remove.
void FilterAddRemove_real(benchmark::State& state)
{
    ui::DialogRecorder recorder;
    FilterTab tab(bench::context());
    tab.show();
    tab.LoadFilterTab();
    bench::settle();
    const QString word = QStringLiteral("zzbenchword");
    bool failed = false;
    for (auto _ : state) {
        recorder.inputs.push_back(word);
        QTest::mouseClick(tab.filterLabel1, Qt::LeftButton);
        bench::settle();
        const int row = rowOf(tab.filterList1, word);
        if (row < 0) {
            failed = true;
            break;
        }
        tab.filterList1->setCurrentRow(row);
        QTest::mouseClick(tab.filterLabel2, Qt::LeftButton);
        bench::settle();
    }
    if (failed || recorder.boxes.size() != recorder.inputs.size() + size_t(state.iterations()))
        state.SkipWithError("the word was not added and removed");
    state.counters["entries"] = tab.filterList1->count();
    bench::finish(state);
}

// One keystroke in the job box of the user editor: the job lookup reads every
// job file (no job has the ids typed, so the lookup goes to the end).
void JobName_real(benchmark::State& state)
{
    Form1 form(bench::programFolder());
    form.show();
    bench::settle();
    form.Text4->setFocus();
    form.Text4->clear();
    bool odd = false;
    for (auto _ : state) {
        if (!odd)
            QTest::keyClick(form.Text4, Qt::Key_0);
        else
            QTest::keyClick(form.Text4, Qt::Key_Backspace);
        odd = !odd;
    }
    if (!form.Label1->text().isEmpty())
        state.SkipWithError("a job was found where none has the id");
    bench::finish(state);
}

QString longProfile()
{
    return bench::context().DatabasePath + "configuration\\longprofile.ini";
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
        value = store::ReadIni("locale", key, file);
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
    const QString original = store::ReadIni("locale", key, file);
    bool odd = false;
    for (auto _ : state) {
        store::WriteIni("locale", key, odd ? original : original.toUpper(), file);
        odd = !odd;
    }
    store::WriteIni("locale", key, original, file);
    if (original.isEmpty() || store::ReadIni("locale", key, file) != original)
        state.SkipWithError("the last key was not written back");
    bench::finish(state);
}

}  // namespace

BENCHMARK(UsersTab_real)->Name("UsersTab/real")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EditorUsersListed_real)
    ->Name("EditorUsersListed/real")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UserEditor_real)->Name("UserEditor/real")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GuestRooms_real)->Name("GuestRooms/real")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FilterAddRemove_real)
    ->Name("FilterAddRemove/real")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(JobName_real)->Name("JobName/real")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadIni_real)->Name("ReadIni/real")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WriteIni_real)->Name("WriteIni/real")->UseRealTime()->Unit(benchmark::kMillisecond);
