/*
 * Holds a window and some buttons in a busy state from constructor to destructor, through
 * QPointers, so that one destroyed meanwhile is skipped on restoring.
 */
#include "ui/busyguard.h"

namespace ui {

BusyGuard::BusyGuard(QWidget* window, std::initializer_list<QWidget*> buttons) : window_(window)
{
    if (window_) {
        // Only a cursor set on the window itself is kept; an inherited one comes back by
        // unsetting.
        if (window_->testAttribute(Qt::WA_SetCursor))
            previousCursor_ = window_->cursor();
        window_->setCursor(Qt::WaitCursor);
    }
    for (QWidget* button : buttons) {
        if (!button)
            continue;
        buttons_.emplace_back(button);
        button->setEnabled(false);
    }
}

BusyGuard::~BusyGuard()
{
    for (const QPointer<QWidget>& button : buttons_)
        if (button)
            button->setEnabled(true);
    if (window_) {
        if (previousCursor_)
            window_->setCursor(*previousCursor_);
        else
            window_->unsetCursor();
    }
}

} // namespace ui
