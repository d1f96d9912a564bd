#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class Pictab_club : public QWidget {
    Q_OBJECT
public:
    explicit Pictab_club(TabContext context, QWidget* parent = nullptr);
    void LoadClubTab();

private:
    TabContext context_;
};
