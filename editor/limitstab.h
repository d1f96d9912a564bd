#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class LimitsTab : public QWidget {
    Q_OBJECT
public:
    explicit LimitsTab(TabContext context, QWidget* parent = nullptr);
    void LoadLimitsTab();

private:
    TabContext context_;
};
