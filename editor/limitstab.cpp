#include "editor/limitstab.h"

LimitsTab::LimitsTab(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_limits");
}

void LimitsTab::LoadLimitsTab() { context_.activate(); }
