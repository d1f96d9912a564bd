#include "ui/busyguard.h"

namespace ui {

BusyGuard::BusyGuard(QWidget* window, std::initializer_list<QWidget*> buttons)
    : window_(window)
{
    if (window_)
        window_->setCursor(Qt::WaitCursor);
    for (QWidget* button : buttons) {
        buttons_.emplace_back(button);
        button->setEnabled(false);
    }
}

BusyGuard::~BusyGuard()
{
    for (const QPointer<QWidget>& button : buttons_)
        if (button)
            button->setEnabled(true);
    if (window_)
        window_->unsetCursor();
}

}  // namespace ui
