#include "editor/maintab.h"

Pictab_main::Pictab_main(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_main");
}

void Pictab_main::LoadMainTab() { context_.activate(); }
