#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class Pictab_limits : public QWidget {
    Q_OBJECT
public:
    explicit Pictab_limits(TabContext context, QWidget* parent = nullptr);
    void LoadLimitsTab();

private:
    TabContext context_;
};
