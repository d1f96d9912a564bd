#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class Pictab_main : public QWidget {
    Q_OBJECT
public:
    explicit Pictab_main(TabContext context, QWidget* parent = nullptr);
    void LoadMainTab();

private:
    TabContext context_;
};
