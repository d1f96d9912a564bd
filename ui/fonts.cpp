#include "ui/fonts.h"

#include <QFont>
#include <QStringList>

namespace ui {

void installFontSubstitutes()
{
    const QStringList sansSerif{"Liberation Sans", "Arial", "DejaVu Sans", "Sans Serif"};
    QFont::insertSubstitutions("MS Sans Serif", sansSerif);
    QFont::insertSubstitutions("System", sansSerif);
}

}  // namespace ui
