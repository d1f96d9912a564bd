#pragma once
// The history of saves, reached from the windows: the list of saves of the
// tree (newest first) with an undo for the chosen one, and an undo of the
// last save of the window in view. An undo puts back the files that save
// replaced, and refuses, naming it, a file that changed since (the operator
// may then put it back anyway); it is itself a save, so it can be undone.
//
// Keys, in every window that saves: Ctrl+Alt+Z undoes the window's last
// save, Ctrl+Alt+H shows the list. (Ctrl+Z and Ctrl+Shift+Z stay the text
// boxes' own undo and redo.)
#include <QDialog>
#include <QString>
#include <functional>

class QAbstractButton;
class QPlainTextEdit;
class QTreeWidget;

namespace ui {

// What a window saves under, for its undo: the program's name and the name
// its saves carry in the history ("Main settings"). Empty: the window's
// saves are the handler's own (store::history's "save"). reload, when set,
// fills the window in view from the disk again, as its load does, once an
// undo from it put files back: what it shows is what the tree holds.
struct SaveOrigin {
    QString program;
    std::function<QString()> what;
    std::function<void()> reload = {};
};

// Undoes the newest save of origin in the tree, after asking, then reloads
// the window (origin.reload). Tells the operator when there is none, or why
// it cannot be undone.
void undoLastSave(QWidget* parent, const QString& programFolder, const SaveOrigin& origin);

// The list of saves, with the chosen one's line diff beside it (a password
// file only named) and Undo for it.
class SaveHistoryDialog : public QDialog {
    Q_OBJECT
public:
    // reload: as SaveOrigin's, run after each undo that put files back.
    SaveHistoryDialog(const QString& programFolder, QWidget* parent = nullptr,
                      std::function<void()> reload = {});

    // Fills the list from the history as it is now.
    void refresh();
    // Undoes the chosen entry (asks, as undoLastSave does).
    void undoChosen();

private:
    // Shows the chosen entry's diff.
    void showChosen();

    QString programFolder_;
    std::function<void()> reload_;
    QTreeWidget* list_;
    QPlainTextEdit* diff_;
};

// Gives window the two keys above.
void addSaveHistoryKeys(QWidget* window, const QString& programFolder, const SaveOrigin& origin);

// Gives a window with one save button the keys of a save: Ctrl+S clicks the
// button (while it is enabled), and the two keys above.
void addSaveKeys(QWidget* window, QAbstractButton* save, const QString& programFolder,
                 const SaveOrigin& origin);

// A small control for the same (objectName "undoLastSave"): a click undoes
// the window's last save; its menu shows the list. The caller places it.
QWidget* makeUndoControl(QWidget* parent, const QString& programFolder, const SaveOrigin& origin);

} // namespace ui
