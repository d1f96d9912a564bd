#include "editor/habbostab.h"

Pictab_habbos::Pictab_habbos(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_habbos");
}

void Pictab_habbos::LoadUsersTab() { context_.activate(); }
