#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class MainTab : public QWidget {
    Q_OBJECT
public:
    explicit MainTab(TabContext context, QWidget* parent = nullptr);
    void LoadMainTab();

private:
    TabContext context_;
};
