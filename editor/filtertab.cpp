#include "editor/filtertab.h"

FilterTab::FilterTab(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_filter");
}

void FilterTab::LoadFilterTab() { context_.activate(); }
