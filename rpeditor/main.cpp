// Lorimen: the roleplay editor of the hotel's database. It starts with its
// menu and ends when its last window closes. The tree is the one in the
// folder named by --root or HOTEL_ROOT, else beside the program.
#include "rpeditor/startmenu.h"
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

const char* const kDescription = "Edits the hotel's roleplay users, jobs and room bots.";

using ui::print;

} // namespace

int main(int argc, char** argv)
{
    using Action = treeroot::StartOptions::Action;
    // --help and --version answer before a window system is needed.
    treeroot::StartOptions options =
        treeroot::parseStartOptions(treeroot::rawArguments(argc, argv), "Lorimen", kDescription);
    if (options.action == Action::Help || options.action == Action::Version) {
        print(stdout, options.message);
        return 0;
    }

    QApplication app(argc, argv);
    app.setApplicationName("Lorimen");
    options = treeroot::parseStartOptions(QCoreApplication::arguments(), "Lorimen", kDescription);
    if (options.action == Action::Error) {
        print(stderr, options.message + '\n');
        return 2;
    }
    ui::installFontSubstitutes();
    QApplication::setWindowIcon(ui::pictureIcon("lorimen_icon"));

    const ui::OpenedTree tree = ui::openTree(options.root, "Lorimen");
    if (!tree.ok)
        return 1;
    const QString& folder = tree.folder;
    // Each editor window still tells what it misses when it opens; where
    // the tree was looked for goes to the standard error.
    if (!store::isFolder(store::databasePath(folder)))
        print(stderr, QStringLiteral("Lorimen: no database folder was found at %1\n")
                          .arg(treeroot::databaseFolder(folder)));

    lorimen::StartMenu menu(folder);
    menu.show();
    const int code = app.exec();
    store::history::close(); // a save still open ends here
    return code;
}
