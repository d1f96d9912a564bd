// The busy state of a save or a restore: the buttons disabled and the wait
// cursor, both given back on every way out.
#include "ui/busyguard.h"

#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(BusyGuard, GivesBackButtonsAndCursorOnEveryWayOut)
{
    QWidget window;
    window.setCursor(Qt::CrossCursor);
    auto* save = new QPushButton(&window);
    auto* restore = new QPushButton(&window);
    auto* gone = new QPushButton(&window);
    {
        ui::BusyGuard busy(&window, {save, restore, gone, nullptr});
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(restore->isEnabled());
        EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
        delete gone; // a button that goes away meanwhile is simply skipped
    }
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(restore->isEnabled());
    EXPECT_EQ(window.cursor().shape(), Qt::CrossCursor);
}

} // namespace
