// Pictures of every window and panel of Editor and Lorimen over the demo
// tree, for the README's gallery. Usage:
//   screenshots <folder of the demo tree> <output folder> <suffix>
// The demo tree is copied to a temporary folder first, so nothing in it
// changes. Each picture is NAME<suffix>.png, drawn at the screen's device
// pixel ratio (set QT_SCALE_FACTOR for 2x pictures).
#include "editor/clubtab.h"
#include "editor/guestroomstab.h"
#include "editor/limitstab.h"
#include "editor/maintab.h"
#include "editor/mainwindow.h"
#include "editor/rankstab.h"
#include "editor/userstab.h"
#include "editor/welcomewindow.h"
#include "editor/wordfiltertab.h"
#include "rpeditor/boteditor.h"
#include "rpeditor/jobcreator.h"
#include "rpeditor/startmenu.h"
#include "rpeditor/usereditor.h"
#include "store/locale.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/pictures.h"
#include "ui/quietnote.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cstdio>

namespace {

// A control of the window, by the name it carries.
template <class Control> Control* find(QWidget& window, const char* name)
{
    return window.findChild<Control*>(QString::fromLatin1(name));
}

QString outputFolder;
QString suffix;
int failures = 0;

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(source);
        const bool copied = it.fileInfo().isDir() ? QDir().mkpath(target)
                                                  : QDir().mkpath(QFileInfo(target).path()) &&
                                                        QFile::copy(source, target);
        if (!copied) {
            std::fprintf(stderr, "could not copy %s\n", qPrintable(source));
            return false;
        }
    }
    return true;
}

// Lets the window settle (layout, pictures, the first paint), then writes it.
void shoot(QWidget* window, const QString& name)
{
    window->show();
    window->raise();
    window->activateWindow();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    const QPixmap picture = window->grab();
    const QString path = outputFolder + '/' + name + suffix + ".png";
    if (!picture.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        ++failures;
        return;
    }
    std::printf("%s %dx%d\n", qPrintable(path), picture.width(), picture.height());
}

// Chooses a list's first entry as a double click does.
void chooseFirst(QAbstractItemView* list)
{
    if (!list || list->model()->rowCount() == 0)
        return;
    const QModelIndex first = list->model()->index(0, 0);
    list->setCurrentIndex(first);
    emit list->doubleClicked(first);
}

void chooseEntry(QComboBox* combo, int index)
{
    if (index >= combo->count())
        return;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void editorPictures(const QString& programFolder)
{
    {
        WelcomeWindow welcome(programFolder, std::chrono::milliseconds(0));
        shoot(&welcome, "editor-welcome");
    }

    MainWindow window(programFolder);
    if (!window.load()) {
        std::fprintf(stderr, "the demo tree has no settings file\n");
        ++failures;
        return;
    }
    shoot(&window, "editor-main");
    find<ui::ClickableLabel>(window, "Label2")->click();
    shoot(&window, "editor-limits");
    find<ui::ClickableLabel>(window, "Label3")->click();
    shoot(&window, "editor-filter");
    find<ui::ClickableLabel>(window, "Label4")->click();
    chooseFirst(window.findChild<QAbstractItemView*>("habbosList1"));
    shoot(&window, "editor-users");
    find<ui::ClickableLabel>(window, "Label5")->click();
    chooseFirst(window.findChild<QAbstractItemView*>("guestroomList1"));
    shoot(&window, "editor-rooms");
    window.findChild<ui::ClickableLabel*>("guestLabel2")->click();
    shoot(&window, "editor-categories");
    find<ui::ClickableLabel>(window, "Label7")->click();
    chooseEntry(find<QComboBox>(window, "ranksCombo1"),
                find<QComboBox>(window, "ranksCombo1")->count() - 1);
    shoot(&window, "editor-ranks");
    find<ui::ClickableLabel>(window, "Label8")->click();
    shoot(&window, "editor-club");

    // The keyboard's focus on a navigation label, as Tab leaves it.
    find<ui::ClickableLabel>(window, "Label1")->click();
    QApplication::setActiveWindow(&window);
    find<ui::ClickableLabel>(window, "Label1")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find<ui::ClickableLabel>(window, "Label1"), Qt::Key_Tab);
    shoot(&window, "editor-keyboard");

    // The quiet note a save that shows no box leaves (shown as a save leaves
    // it, without saving: the demo tree stays as it is).
    find<ui::ClickableLabel>(window, "Label2")->click();
    ui::showQuietNote(&window, ui::savedNote({"configuration\\settings.ini"}, QTime(11, 32)));
    shoot(&window, "editor-savednote");

    // The input box of the word filter, as ui::inputBox shows it.
    QInputDialog ask(&window);
    ask.setWindowTitle(store::localeText(programFolder, "title_bobba_word_win"));
    ask.setLabelText(store::localeText(programFolder, "enter_bobba_word"));
    ask.setTextValue("bobba");
    shoot(&ask, "editor-inputbox");
}

void lorimenPictures(const QString& programFolder)
{
    lorimen::StartMenu menu(programFolder);
    shoot(&menu, "lorimen-menu");

    ui::DialogRecorder quiet; // a missing file of the demo tree is no reason to stop
    lorimen::UserEditor users(programFolder);
    chooseEntry(users.findChild<QComboBox*>("Combo1"), 0);
    shoot(&users, "lorimen-users");

    lorimen::JobCreator jobs(programFolder);
    shoot(&jobs, "lorimen-jobs");

    lorimen::BotEditor bots(programFolder);
    bots.findChild<QLineEdit*>("Text5")->setText("1");
    shoot(&bots, "lorimen-bots");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: screenshots <demo tree> <output folder> <suffix>\n");
        return 2;
    }
    const QString demoTree = QString::fromLocal8Bit(argv[1]);
    outputFolder = QString::fromLocal8Bit(argv[2]);
    suffix = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(outputFolder);

    QTemporaryDir copy;
    if (!copy.isValid() || !copyTree(demoTree, copy.path())) {
        std::fprintf(stderr, "could not copy the demo tree %s\n", qPrintable(demoTree));
        return 1;
    }
    ui::installFontSubstitutes();

    QApplication::setApplicationName("Editor");
    QApplication::setWindowIcon(ui::pictureIcon("editor_icon"));
    editorPictures(copy.path());
    QApplication::setApplicationName("Lorimen");
    lorimenPictures(copy.path());
    return failures == 0 ? 0 : 1;
}
