#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class RanksTab : public QWidget {
    Q_OBJECT
public:
    explicit RanksTab(TabContext context, QWidget* parent = nullptr);
    void LoadRanksTab();

private:
    TabContext context_;
};
