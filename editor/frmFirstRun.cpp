/*
 * Shows a small welcome window, holds it for a set time, then builds the main window and hands it
 * to the caller. The constructor only lays out the controls; Form_Load drives the sequence and
 * blocks until it ends, pumping events through waitWithEventsRunning so that a click can still
 * reach Command1_Click meanwhile.
 */
#include "editor/frmFirstRun.h"

#include "editor/frmSettings.h"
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

frmFirstRun::frmFirstRun(const QString& programFolder, std::chrono::milliseconds wait,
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

    loading[1] = new QLabel("Welcome to Zerrin v0.5!", this);
    loading[1]->setObjectName("loading(1)");
    QFont labelFont("System");
    labelFont.setStyleHint(QFont::SansSerif);
    labelFont.setPointSizeF(9.75);
    labelFont.setBold(true);
    loading[1]->setFont(labelFont);
    loading[1]->setAlignment(Qt::AlignCenter);
    loading[1]->setForegroundRole(QPalette::WindowText);
    ui::place(loading[1], 120, 232, 4755, 247);

    Command1 = new QPushButton("Check Out For Lastest Version!", this);
    Command1->setObjectName("Command1");
    ui::place(Command1, 120, 813, 4335, 363);
    connect(Command1, &QPushButton::clicked, this, &frmFirstRun::Command1_Click);
    ui::setUpKeyboard(this);

    // Centring relies on the fixed size set above, since rect() supplies half the window's extent.
    // Without a screen the position is left to the platform.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

frmFirstRun::~frmFirstRun() = default;

std::unique_ptr<frmSettings> frmFirstRun::Form_Load()
{
    show();
    QCoreApplication::processEvents();
    waitWithEventsRunning();

    auto settings = std::make_unique<frmSettings>(programFolder_);
    // On failure the unique_ptr destroys the main window before it was ever shown, and the caller
    // gets null.
    if (!settings->Form_Load()) {
        close();
        return nullptr;
    }
    QCoreApplication::processEvents();
    close();
    settings->show();
    return settings;
}

void frmFirstRun::Command1_Click()
{
    QDesktopServices::openUrl(latestVersionUrl());
}

QUrl frmFirstRun::latestVersionUrl()
{
    // The macro must expand to a string literal, because QStringLiteral builds its data at compile
    // time.
    return QUrl(QStringLiteral(LATEST_VERSION_URL));
}

void frmFirstRun::waitWithEventsRunning()
{
    // Measured on the monotonic clock: a change of the time of day (midnight,
    // a clock set back) neither shortens nor prolongs the welcome.
    QElapsedTimer clock;
    clock.start();
    // Only the clock ends this loop, so closing the window early does not shorten the wait. A wait
    // of 250 ms pauses for about 100, 100 and 50 ms; a wait of zero handles pending events once
    // and leaves.
    for (;;) {
        QCoreApplication::processEvents();
        const qint64 left = wait_.count() - clock.elapsed();
        if (left <= 0)
            break;
        // Sleep in an event loop rather than spin, so the button and the
        // window's painting go on.
        QEventLoop pause;
        // Naming pause as the context drops the timer if the loop object goes first.
        QTimer::singleShot(std::chrono::milliseconds(std::min<qint64>(left, 100)), Qt::PreciseTimer,
                           &pause, &QEventLoop::quit);
        pause.exec();
    }
}
