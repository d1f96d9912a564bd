#pragma once
// Driving the windows as the operator does (clicks with the mouse, typing one
// key at a time, choosing a list's row) and running hoteldb in this process:
// what the window, reliability and hoteldb tests share.
#include "editor/tabcontext.h"
#include "support/tree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QListWidget;
class QObject;
class QTimer;
class QWidget;

// What a panel of the Editor is given, over a fixture tree (no tab to bring
// into view).
inline TabContext contextOf(const FixtureTree& tree)
{
    return {tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}};
}

// A window made and shown, held as the scenes of the reliability tests hold it.
template <class Window, class... Args> std::shared_ptr<Window> shown(Args&&... args)
{
    auto window = std::make_shared<Window>(std::forward<Args>(args)...);
    window->show();
    return window;
}

// A left click with the mouse on the control (or on the control of that
// name in the window; one that is not there fails the test).
// The widgets under window that Tab reaches and its tables do not declare:
// each takes the focus from Tab, and stands in no other such control (the
// line edit of a combo box is the box's).
QStringList undeclaredTabStops(QWidget* window);

// A timer ticking every millisecond and a call queued on context, from now
// on: an action that lets no other event in meanwhile (a long load that
// runs while the window paints) leaves both waiting until it ends.
class EventsMeanwhile {
public:
    explicit EventsMeanwhile(QObject* context);
    ~EventsMeanwhile();
    // Neither has come yet; both come once the event loop runs again.
    void expectHeldUntilNowThenCome() const;

private:
    std::unique_ptr<QTimer> timer_;
    std::shared_ptr<int> ticks_ = std::make_shared<int>(0);
    std::shared_ptr<bool> turned_ = std::make_shared<bool>(false);
};

void click(QWidget* control);
void click(QWidget* window, const char* name);

// Replaces the text of a box by typing into it: the focus in it, its text
// selected and deleted, then one key at a time. A combo box is typed into
// through its edit field.
void typeInto(QLineEdit* box, const QString& text);
void typeInto(QComboBox* combo, const QString& text);

// Chooses the entry of a combo box (by its number, or the one that reads
// text) as the operator does with the arrow key: the combo reports it as
// activated. An entry that is not there fails the test.
void chooseEntry(QComboBox* combo, int index);
void chooseEntry(QComboBox* combo, const QString& text);

// Picks the entry that reads text from the combo box's drop-down list with
// the mouse. An entry that is not there fails the test.
void pickFromList(QComboBox* combo, const QString& text);

// Ticks (on) or unticks the one entry of a checkable list that reads entry.
void tickEntry(QListWidget* list, const QString& entry, bool on);

// Sets the text of the box of that name in the window, without typing.
void setText(QWidget* window, const char* box, const QString& text);

// A click with the mouse on the row of a list view that reads text; false
// when no row reads it (a test that needs the row asserts it).
[[nodiscard]] bool clickRow(QAbstractItemView* view, const QString& text);

// A real double click (press, release, the double click, release) on the
// first row of a list view whose text begins with start, or on the row of
// that number; false when there is none (a link out of the tree or a hostile
// tree may leave the row out, and that is no failure in itself).
[[nodiscard]] bool doubleClickRow(QAbstractItemView* view, const QString& start);
bool doubleClickRow(QAbstractItemView* view, int row);

// What a hoteldb run printed and gave back.
struct Ran {
    int code = -1;
    QString out;
    QString err;
};

// Runs hoteldb on the tree in the program folder, in this process, through
// the entry point the program calls (the store's fault seam reaches its
// writes); input is its standard input. The folder beside "the program"
// holds no tree: only --root names one.
Ran runHoteldb(const QString& programFolder, const QStringList& arguments,
               const QByteArray& input = {});
