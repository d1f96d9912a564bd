#include "editor/maintab.h"

MainTab::MainTab(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_main");
}

void MainTab::LoadMainTab() { context_.activate(); }
