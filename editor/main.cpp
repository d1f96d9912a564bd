// Editor: the welcome window, then the main window over the database tree
// in the folder named by --root or HOTEL_ROOT, else beside the program.
#include "editor/mainwindow.h"
#include "editor/welcomewindow.h"
#include "rules/treeroot.h"
#include "store/files.h"
#include "store/history.h"
#include "store/paths.h"
#include "ui/fonts.h"
#include "ui/pictures.h"
#include "ui/treestart.h"

#include <QApplication>
#include <cstdio>

namespace {

const char* const kDescription =
    "Edits the hotel server's settings, users, rooms, ranks and club presents.";

using ui::print;

} // namespace

int main(int argc, char** argv)
{
    using Action = treeroot::StartOptions::Action;
    // --help and --version answer before a window system is needed, so
    // that they work over a remote shell too.
    treeroot::StartOptions options =
        treeroot::parseStartOptions(treeroot::rawArguments(argc, argv), "Editor", kDescription);
    if (options.action == Action::Help || options.action == Action::Version) {
        print(stdout, options.message);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Editor");
    // Read again without the window system's own options, which the
    // application took out.
    options = treeroot::parseStartOptions(QCoreApplication::arguments(), "Editor", kDescription);
    if (options.action == Action::Error) {
        print(stderr, options.message + '\n');
        return 2;
    }
    QApplication::setWindowIcon(ui::pictureIcon("editor_icon"));
    ui::installFontSubstitutes();

    const ui::OpenedTree tree = ui::openTree(options.root, "Editor");
    if (!tree.ok)
        return 1;
    const QString& folder = tree.folder;
    // The start-up's own message box still says that the settings file is
    // missing; where it was looked for goes to the standard error.
    if (!store::fileExists(store::settingsPath(folder)))
        print(stderr, QStringLiteral("Editor: Settings.ini Not found. It was looked for at %1\n")
                          .arg(treeroot::settingsFile(folder)));

    WelcomeWindow welcome(folder);
    std::unique_ptr<MainWindow> settings = welcome.start();
    if (!settings)
        return 1; // no settings file: the operator has been told
    const int code = app.exec();
    store::history::close(); // a save still open ends here
    return code;
}
