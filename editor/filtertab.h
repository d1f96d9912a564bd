#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class FilterTab : public QWidget {
    Q_OBJECT
public:
    explicit FilterTab(TabContext context, QWidget* parent = nullptr);
    void LoadFilterTab();

private:
    TabContext context_;
};
