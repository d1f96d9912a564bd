#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class Pictab_ranks : public QWidget {
    Q_OBJECT
public:
    explicit Pictab_ranks(TabContext context, QWidget* parent = nullptr);
    void LoadRanksTab();

private:
    TabContext context_;
};
