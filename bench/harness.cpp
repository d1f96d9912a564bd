#include "bench/harness.h"

#include "store/paths.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <thread>

#include <sys/resource.h>

namespace bench {
namespace {
QString& folder()
{
    static QString value;
    return value;
}

int& threadCount()
{
    // hardware_concurrency() may return 0 when the count is unknown; the floor of 1 covers that.
    static int value = int(std::max(1u, std::thread::hardware_concurrency()));
    return value;
}

bool& coldRun()
{
    static bool value = false;
    return value;
}

QAbstractItemModel* entryModel(QWidget* window, const char* name)
{
    if (auto* view = window->findChild<QAbstractItemView*>(QString::fromLatin1(name)))
        return view->model();
    // A combo box is no QAbstractItemView, so it needs its own lookup.
    if (auto* combo = window->findChild<QComboBox*>(QString::fromLatin1(name)))
        return combo->model();
    return nullptr;
}
} // namespace

const QString& programFolder()
{
    return folder();
}
void setProgramFolder(const QString& value)
{
    folder() = value;
}

std::string hostRoot()
{
    return QFile::encodeName(folder()).toStdString() + "/database";
}

int threads()
{
    return threadCount();
}
void setThreads(int count)
{
    threadCount() = std::max(1, count);
}

bool cold()
{
    return coldRun();
}
void setCold(bool value)
{
    coldRun() = value;
}

TabContext context()
{
    return TabContext{folder(), store::databasePath(folder()), store::settingsPath(folder()),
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
        // A line such as "VmHWM:   2048 kB" loses its six-character label, is trimmed and split,
        // and gives 2048.
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    // Without a VmHWM line, the fallback is ru_maxrss, which Linux also counts in kilobytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

void finish(benchmark::State& state)
{
    state.counters["peak_kb"] = peakKilobytes();
}

// Returns -1 when no such list exists, which keeps it apart from an empty list's 0.
int entryCount(QWidget* window, const char* name)
{
    const QAbstractItemModel* model = entryModel(window, name);
    return model ? model->rowCount() : -1;
}

double entryBytes(QWidget* window, const char* name)
{
    const QAbstractItemModel* model = entryModel(window, name);
    if (!model)
        return 0;
    double bytes = 0;
    const int rows = model->rowCount();
    // Each row counts its UTF-8 text plus two bytes: "abc" and "de" give 5 + 4 = 9.
    for (int row = 0; row < rows; ++row)
        bytes += double(model->index(row, 0).data().toString().toUtf8().size() + 2);
    return bytes;
}

Ping::Ping() : timer_(new QTimer(this))
{
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(5);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

Ping::~Ping() = default;

void Ping::start()
{
    last_ = std::chrono::steady_clock::now();
    timer_->start();
}

void Ping::stop()
{
    // The last tick counts a stall that is still open, before the timer could fire again.
    tick();
    timer_->stop();
}

void Ping::tick()
{
    const auto now = std::chrono::steady_clock::now();
    // The gap includes the timer's own 5 ms wait, so an idle loop reads about 5, not 0.
    longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
}

void registerCase(const char* name, void (*function)(benchmark::State&), bool manualTime,
                  int iterations)
{
    for (const bool once : {false, true}) {
        benchmark::internal::Benchmark* run = benchmark::RegisterBenchmark(
            once ? (std::string(name) + "/cold").c_str() : name, function);
        run->Unit(benchmark::kMillisecond);
        if (manualTime)
            run->UseManualTime();
        else
            run->UseRealTime();
        // A cold case runs once whatever iterations says, since a second pass would find warm
        // caches.
        if (once)
            run->Iterations(1);
        else if (iterations > 0)
            run->Iterations(iterations);
    }
}

} // namespace bench
