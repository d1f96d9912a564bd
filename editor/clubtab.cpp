#include "editor/clubtab.h"

Pictab_club::Pictab_club(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_club");
}

void Pictab_club::LoadClubTab() { context_.activate(); }
