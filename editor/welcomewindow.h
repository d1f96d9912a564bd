#pragma once
// The welcome window: shown first, for two seconds, then it hands over to
// the main window. Its button opens the page of the latest version.
#include "ui/declaration.h"

#include <QString>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <memory>

class MainWindow;

class WelcomeWindow : public QWidget {
    Q_OBJECT
public:
    // wait: how long the welcome shows before the main window is loaded
    // (two seconds in the program; tests pass less).
    explicit WelcomeWindow(const QString& programFolder,
                           std::chrono::milliseconds wait = std::chrono::seconds(2),
                           QWidget* parent = nullptr);
    ~WelcomeWindow() override;

    // Its controls: their places, captions and Tab positions.
    static ui::Declaration declaration();

    // The start-up: shows this window, waits with events running, loads the
    // main window, closes this one and shows the main window. Returns the
    // main window, or nothing when the program must end (no settings file).
    std::unique_ptr<MainWindow> start();

    // The page that announces the latest version, which the button opens.
    static QUrl latestVersionUrl();

private:
    void openLatestVersion();
    void waitWithEventsRunning();

    const QString programFolder_;
    const std::chrono::milliseconds wait_;
};
