#include "editor/guesttab.h"

Pictab_guest::Pictab_guest(TabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_guest");
}

void Pictab_guest::LoadGuestRoomsTab() { context_.activate(); }
