#include "editor/welcomewindow.h"

#include "editor/mainwindow.h"
#include "ui/keyboard.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#ifndef LATEST_VERSION_URL
#error "LATEST_VERSION_URL is set by the build"
#endif

namespace {

using ui::Kind;

// clang-format off
const ui::Declared kWelcomeWindow[] = {
    {.name = "loading(1)", .kind = Kind::Label,  .at = {120, 232, 4755, 247}, .caption = "Welcome to Zerrin v0.5!"},
    {.name = "Command1",   .kind = Kind::Button, .at = {120, 813, 4335, 363}, .caption = "Check Out For Lastest Version!", .tab = 1},
};
// clang-format on

} // namespace

ui::Declaration WelcomeWindow::declaration()
{
    return kWelcomeWindow;
}

WelcomeWindow::WelcomeWindow(const QString& programFolder, std::chrono::milliseconds wait,
                             QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      programFolder_(programFolder), wait_(wait)
{
    setObjectName("frmFirstRun");
    setWindowTitle("Welcome");
    setWindowIcon(ui::pictureIcon("editor_icon"));
    QFont windowFont("MS Sans Serif");
    windowFont.setStyleHint(QFont::SansSerif);
    windowFont.setPointSizeF(8.25);
    setFont(windowFont);
    setFixedSize(ui::twips(4665), ui::twips(1395));

    // The table's names are the keys for the lookups below, so a renamed row must be renamed here
    // too.
    const ui::Controls controls = ui::build(this, kWelcomeWindow);
    auto* welcome = controls.get<QLabel>("loading(1)");
    QFont labelFont("System");
    labelFont.setStyleHint(QFont::SansSerif);
    labelFont.setPointSizeF(9.75);
    labelFont.setBold(true);
    welcome->setFont(labelFont);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setForegroundRole(QPalette::WindowText);

    connect(controls.get<QPushButton>("Command1"), &QPushButton::clicked, this,
            &WelcomeWindow::openLatestVersion);
    ui::setUpKeyboard(this);

    // move() places the top-left corner, so half the window's size is taken off the centre of the
    // screen area left free by taskbars.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

WelcomeWindow::~WelcomeWindow() = default;

std::unique_ptr<MainWindow> WelcomeWindow::start()
{
    show();
    QCoreApplication::processEvents();
    waitWithEventsRunning();

    auto window = std::make_unique<MainWindow>(programFolder_);
    // On a failed load the unique_ptr destroys the main window, which has not been shown by this
    // function.
    if (!window->load()) {
        close();
        return nullptr;
    }
    QCoreApplication::processEvents();
    close();
    window->show();
    return window;
}

void WelcomeWindow::openLatestVersion()
{
    QDesktopServices::openUrl(latestVersionUrl());
}

QUrl WelcomeWindow::latestVersionUrl()
{
    // QStringLiteral needs the macro to expand to a quoted string literal.
    return QUrl(QStringLiteral(LATEST_VERSION_URL));
}

void WelcomeWindow::waitWithEventsRunning()
{
    // Measured on the monotonic clock: a change of the time of day (midnight,
    // a clock set back) neither shortens nor prolongs the welcome.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QCoreApplication::processEvents();
        // Recomputed each round, so late wake-ups do not add up; a wait of zero or less handles
        // pending events once and ends.
        const qint64 left = wait_.count() - clock.elapsed();
        if (left <= 0)
            break;
        // Sleep in an event loop rather than spin, so the button and the
        // window's painting go on.
        QEventLoop pause;
        // Each sleep lasts at most 100 ms: a wait of 250 sleeps about 100, 100 and 50.
        QTimer::singleShot(std::chrono::milliseconds(std::min<qint64>(left, 100)), Qt::PreciseTimer,
                           &pause, &QEventLoop::quit);
        pause.exec();
    }
}
