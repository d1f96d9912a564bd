#include "editor/limitstab.h"

Pictab_limits::Pictab_limits(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_limits");
}

void Pictab_limits::LoadLimitsTab() { context_.activate(); }
