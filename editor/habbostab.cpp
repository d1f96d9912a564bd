/*
 * Loading reads no stored values; it just runs the context's activate.
 */
#include "editor/habbostab.h"

UsersTab::UsersTab(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_habbos");
}

void UsersTab::LoadUsersTab() { context_.activate(); }
