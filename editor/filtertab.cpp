#include "editor/filtertab.h"

Pictab_filter::Pictab_filter(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_filter");
}

void Pictab_filter::LoadFilterTab() { context_.activate(); }
