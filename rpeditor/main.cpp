// Lorimen: the roleplay editor of the hotel's database. It starts with its
// menu and ends when its last window closes.
#include "rpeditor/Form3.h"
#include "ui/fonts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Lorimen");
    ui::installFontSubstitutes();

    Form3 menu(QCoreApplication::applicationDirPath());
    menu.show();
    return app.exec();
}
