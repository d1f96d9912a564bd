// Editor: the welcome window, then the main window over the database tree
// beside the program.
#include "editor/frmFirstRun.h"
#include "editor/frmSettings.h"
#include "ui/fonts.h"
#include "ui/pictures.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Editor");
    QApplication::setWindowIcon(ui::pictureIcon("editor_icon"));
    ui::installFontSubstitutes();

    frmFirstRun welcome(QCoreApplication::applicationDirPath());
    std::unique_ptr<frmSettings> settings = welcome.Form_Load();
    if (!settings)
        return 1; // no settings file: the operator has been told
    return app.exec();
}
