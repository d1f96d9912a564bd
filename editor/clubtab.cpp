#include "editor/clubtab.h"

ClubTab::ClubTab(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_club");
}

void ClubTab::LoadClubTab() { context_.activate(); }
