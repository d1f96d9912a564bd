// hoteldb's long listing: "hoteldb users list" prints every user's name as it
// reads them. It stands beside the floor of the Lorimen user editor's load:
// the folder read and each name.txt read once, in the folder's order.
#include "bench/harness.h"
#include "cli/hoteldb.h"

#include <QFile>
#include <QTextStream>

namespace {

void HoteldbUsersList_real(benchmark::State& state)
{
    // The lines go where a script's pipe would take them: away.
    QFile sink(QStringLiteral("/dev/null"));
    if (!sink.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no /dev/null");
        return;
    }
    hoteldb::Invocation invocation;
    invocation.arguments = {"--root", bench::programFolder(), "users", "list"};
    invocation.programFolder = bench::programFolder();
    int code = 0;
    for (auto _ : state) {
        QTextStream out(&sink), err(&sink);
        code = hoteldb::run(invocation, out, err);
        out.flush();
    }
    if (code != 0)
        state.SkipWithError("hoteldb users list failed");
    bench::finish(state);
}

const bool registered = [] {
    bench::registerCase("HoteldbUsersList/real", HoteldbUsersList_real);
    return true;
}();

} // namespace
