#pragma once
// While a save or a restore runs: the wait cursor over the window and the
// panel's buttons disabled. Both come back when the guard goes out of scope,
// on every path out of the handler: the buttons enabled, the window's
// cursor as it was.
#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <optional>
#include <vector>

namespace ui {

class BusyGuard {
public:
    BusyGuard(QWidget* window, std::initializer_list<QWidget*> buttons);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    QPointer<QWidget> window_;
    std::optional<QCursor> previousCursor_; // the window's own cursor, if it had one
    std::vector<QPointer<QWidget>> buttons_;
};

} // namespace ui
