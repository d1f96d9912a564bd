#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class Pictab_habbos : public QWidget {
    Q_OBJECT
public:
    explicit Pictab_habbos(TabContext context, QWidget* parent = nullptr);
    void LoadUsersTab();

private:
    TabContext context_;
};
