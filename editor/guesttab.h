/*
 * A bare QWidget panel that keeps its own TabContext for later loads.
 */
#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class GuestTab : public QWidget {
    Q_OBJECT
public:
    explicit GuestTab(TabContext context, QWidget* parent = nullptr);
    void LoadGuestRoomsTab();

private:
    TabContext context_;
};
