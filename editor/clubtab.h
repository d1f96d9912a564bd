#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class ClubTab : public QWidget {
    Q_OBJECT
public:
    explicit ClubTab(TabContext context, QWidget* parent = nullptr);
    void LoadClubTab();

private:
    TabContext context_;
};
