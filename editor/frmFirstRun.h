#pragma once
// The welcome window: shown first, for two seconds, then it hands over to
// the main window. Its button opens the page of the latest version.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <memory>

class QLabel;
class QPushButton;
class frmSettings;

class frmFirstRun : public QWidget {
    Q_OBJECT
public:
    // wait: how long the welcome shows before the main window is loaded
    // (two seconds in the program; tests pass less).
    explicit frmFirstRun(const QString& programFolder,
                         std::chrono::milliseconds wait = std::chrono::seconds(2),
                         QWidget* parent = nullptr);
    ~frmFirstRun() override;

    // The start-up: shows this window, waits with events running, loads the
    // main window, closes this one and shows the main window. Returns the
    // main window, or nothing when the program must end (no settings file).
    std::unique_ptr<frmSettings> Form_Load();

    // Opens the page of the latest version in the browser.
    void Command1_Click();

    // The page that announces the latest version.
    static QUrl latestVersionUrl();

    // The label array "loading" has only its element 1.
    QLabel* loading[2] = {nullptr, nullptr};
    QPushButton* Command1;

private:
    void waitWithEventsRunning();

    const QString programFolder_;
    const std::chrono::milliseconds wait_;
};
