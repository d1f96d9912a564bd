#pragma once
// The Editor's main window as tests see it: its nine navigation labels
// (Label1 to Label9) and its eight panels in their fixed order, found by name.
#include "support/find.h"
#include "ui/clickable.h"

#include <QString>
#include <array>

template <class Window> std::array<ui::ClickableLabel*, 9> navigationLabels(const Window& window)
{
    std::array<ui::ClickableLabel*, 9> labels{};
    for (int i = 0; i < 9; ++i)
        labels[i] = find<ui::ClickableLabel>(window, QStringLiteral("Label%1").arg(i + 1));
    return labels;
}

template <class Window> std::array<QWidget*, 8> panels(const Window& window)
{
    const char* const names[] = {"Pictab_main",  "Pictab_limits", "Pictab_filter", "Pictab_habbos",
                                 "Pictab_guest", "Pictab_public", "Pictab_ranks",  "Pictab_club"};
    std::array<QWidget*, 8> found{};
    for (int i = 0; i < 8; ++i)
        found[i] = find<QWidget>(window, names[i]);
    return found;
}
