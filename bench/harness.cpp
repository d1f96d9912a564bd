#include "bench/harness.h"

#include "store/paths.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <sys/resource.h>

namespace bench {
namespace {
QString& folder()
{
    static QString value;
    return value;
}
}  // namespace

const QString& programFolder() { return folder(); }
void setProgramFolder(const QString& value) { folder() = value; }

std::string hostRoot() { return QFile::encodeName(folder()).toStdString() + "/database"; }

TabContext context()
{
    return TabContext{folder(), store::DatabasePath(folder()), store::SettingsPath(folder()),
                      [] {}};
}

void settle()
{
    // Twice: a layout run by the first pass may post more work.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

void finish(benchmark::State& state) { state.counters["peak_kb"] = peakKilobytes(); }

}  // namespace bench
