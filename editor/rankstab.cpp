#include "editor/rankstab.h"

Pictab_ranks::Pictab_ranks(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_ranks");
}

void Pictab_ranks::LoadRanksTab() { context_.activate(); }
