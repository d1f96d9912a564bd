#include "ui/fonts.h"

#include <QFont>
#include <QStringList>

namespace ui {

void installFontSubstitutes()
{
    // The first installed face wins. Faces with the metrics of Arial come
    // first (Liberation Sans, Arimo, Arial, and the Helvetica-metric URW and
    // GNU faces): the designs' captions fit their labels in them as in the
    // designed face. DejaVu Sans, which every Debian desktop has, runs about
    // a tenth wider; its condensed cut comes before it, so a bold caption
    // still fits its label where that cut is installed.
    const QStringList sansSerif{"Liberation Sans",       "Arimo",         "Arial",
                                "Nimbus Sans",           "Nimbus Sans L", "FreeSans",
                                "DejaVu Sans Condensed", "DejaVu Sans",   "Sans Serif"};
    QFont::insertSubstitutions("MS Sans Serif", sansSerif);
    QFont::insertSubstitutions("System", sansSerif);
}

} // namespace ui
