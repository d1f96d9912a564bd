/*
 * A panel directly on QWidget, without PanelFrame's loadFields and saveFields steps.
 */
#pragma once
#include "editor/tabcontext.h"

#include <QWidget>

class UsersTab : public QWidget {
    Q_OBJECT
public:
    explicit UsersTab(TabContext context, QWidget* parent = nullptr);
    void LoadUsersTab();

private:
    TabContext context_;
};
