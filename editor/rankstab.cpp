#include "editor/rankstab.h"

RanksTab::RanksTab(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_ranks");
}

void RanksTab::LoadRanksTab() { context_.activate(); }
