// hoteldb's long listings and its check: "hoteldb users list" and "hoteldb
// rooms list" print every entry as they read them, "hoteldb check" walks the
// whole tree. The lists stand beside the floors of the panels' loads: the
// same folders and files read on the same number of threads.
#include "bench/harness.h"
#include "cli/hoteldb.h"

#include <QFile>
#include <QTextStream>

namespace {

// Runs hoteldb with the words on the tree, its lines going where a script's
// pipe would take them: away. expected is the exit code it must give.
void runHoteldb(benchmark::State& state, const QStringList& words, int expected)
{
    QFile sink(QStringLiteral("/dev/null"));
    if (!sink.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no /dev/null");
        return;
    }
    hoteldb::Invocation invocation;
    invocation.arguments = QStringList{"--root", bench::programFolder()} + words;
    invocation.programFolder = bench::programFolder();
    int code = 0;
    for (auto _ : state) {
        QTextStream out(&sink), err(&sink);
        code = hoteldb::run(invocation, out, err);
        out.flush();
    }
    if (code != expected)
        state.SkipWithError("hoteldb failed");
    bench::finish(state);
}

void HoteldbUsersList_real(benchmark::State& state)
{
    runHoteldb(state, {"users", "list"}, 0);
}

void HoteldbRoomsList_real(benchmark::State& state)
{
    runHoteldb(state, {"rooms", "list"}, 0);
}

// The generated tree has findings (users without their record files, rooms
// of owners who are no users): exit 1.
void HoteldbCheck_real(benchmark::State& state)
{
    runHoteldb(state, {"check"}, 1);
}

const bool registered = [] {
    bench::registerCase("HoteldbUsersList/real", HoteldbUsersList_real);
    bench::registerCase("HoteldbRoomsList/real", HoteldbRoomsList_real);
    bench::registerCase("HoteldbCheck/real", HoteldbCheck_real);
    return true;
}();

} // namespace
