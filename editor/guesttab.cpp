/*
 * An empty panel whose load step only calls the context's activate.
 */
#include "editor/guesttab.h"

GuestTab::GuestTab(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_guest");
}

void GuestTab::LoadGuestRoomsTab() { context_.activate(); }
