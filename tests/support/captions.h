#pragma once
// Captions checked against their controls with the fonts installed here.
#include <QStringList>

class QWidget;

// The captions of the window's visible labels, check boxes and buttons that
// do not fit their controls.
QStringList cutCaptions(QWidget* window);
