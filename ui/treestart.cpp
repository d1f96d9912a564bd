#include "ui/treestart.h"

#include "rules/treeroot.h"
#include "store/history.h"
#include "ui/alive.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace ui {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

namespace {

// How long the start waits for its window to be shown, at most.
constexpr int kExposeMilliseconds = 2000;

// The window of the start on a tree on another machine: where it connects,
// and past half a second a progress note, as every long load shows one.
// It goes once connected; why there is no connection is told in it.
std::unique_ptr<store::remote::RemoteStart> connectShowing(const QString& url,
                                                           const QString& program, QString& error)
{
    const std::optional<store::remote::SshAddress> address = store::remote::parseSshUrl(url);
    QWidget window;
    window.setObjectName("connecting");
    window.setWindowTitle(program);
    window.setMinimumSize(480, 150);
    auto* layout = new QVBoxLayout(&window);
    auto* where = new QLabel(QStringLiteral("Connecting to %1").arg(url), &window);
    where->setObjectName("connectingLabel");
    where->setWordWrap(true);
    layout->addWidget(where, 0, Qt::AlignTop);
    window.adjustSize();
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    // Shown by the window system before the wait, which lets its events
    // wait too: nothing else is under way yet.
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           waited.elapsed() < kExposeMilliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::unique_ptr<store::remote::RemoteStart> start =
        runAliveFor<std::unique_ptr<store::remote::RemoteStart>>(
            &window,
            {QStringLiteral("Waiting for %1 to answer").arg(address ? address->host : url)},
            [&] { return store::remote::RemoteStart::open(url, program, error); });
    if (!error.isEmpty()) {
        print(stderr, QStringLiteral("%1: %2\n").arg(program, error));
        messageBox(&window, error, program, Icon::Critical);
    }
    return start;
}

} // namespace

OpenedTree openTree(const QString& root, const QString& program)
{
    OpenedTree opened;
    const QString named = root.isEmpty() ? qEnvironmentVariable(treeroot::kVariable) : root;
    QString unreachable;
    if (store::remote::isSshUrl(named)) {
        print(stderr, QStringLiteral("%1: connecting to %2\n").arg(program, named));
        opened.remote = connectShowing(named, program, unreachable);
    }
    if (!unreachable.isEmpty())
        return opened;
    opened.folder = opened.remote
                        ? opened.remote->folder()
                        : treeroot::chooseFolder(root, qEnvironmentVariable(treeroot::kVariable),
                                                 QCoreApplication::applicationDirPath());
    // Before anything is read: a folder the tree's paths cannot reach would
    // have them read and write another one.
    if (const std::optional<QString> unusable = treeroot::unusableFolder(opened.folder)) {
        print(stderr, QStringLiteral("%1: %2\n").arg(program, *unusable));
        return opened;
    }
    // Every file the program replaces is kept first, so that a save can be undone.
    if (!opened.remote)
        store::history::open(opened.folder, program);
    opened.ok = true;
    return opened;
}

} // namespace ui
