#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class Pictab_guest : public QWidget {
    Q_OBJECT
public:
    explicit Pictab_guest(TabContext context, QWidget* parent = nullptr);
    void LoadGuestRoomsTab();

private:
    TabContext context_;
};
