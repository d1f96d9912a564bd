#pragma once
// The window designs ask for "MS Sans Serif" and "System", which a Linux
// desktop lacks; both programs map them onto installed sans-serif faces of
// near metrics before the first window is built.
namespace ui {

void installFontSubstitutes();

} // namespace ui
