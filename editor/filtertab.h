#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class Pictab_filter : public QWidget {
    Q_OBJECT
public:
    explicit Pictab_filter(TabContext context, QWidget* parent = nullptr);
    void LoadFilterTab();

private:
    TabContext context_;
};
