#pragma once
// The main window: nine navigation labels on the left, the title line at the
// top, the hotel picture at the bottom left and one panel per tab, of which
// exactly one is in view, always at the same place.
#include "ui/declaration.h"

#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class PanelFrame;
class UsersTab;
class GuestRoomsTab;

namespace ui {
class ClickableLabel;
}

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The tabs in the fixed order of their panels.
    enum class Tab { Main, Limits, WordFilter, Users, GuestRooms, PublicRooms, Ranks, Club };

    // Builds the window for the program folder (host form); the paths of the
    // database are computed from it here and kept.
    explicit MainWindow(const QString& programFolder, QWidget* parent = nullptr);

    // The window's own controls (the panels are declared in their classes):
    // their places, caption keys and Tab positions.
    static ui::Declaration declaration();

    // The window's load step: checks the settings file, sets the captions,
    // loads the main tab and marks the settings file with the version (a
    // mark that cannot be stored shows no box: the window's quiet note names
    // the file and why, and the start-up goes on). Returns false when the
    // program must end (no settings file); the operator has then been told
    // and nothing has been written.
    bool load();

    // Brings the tab's panel into view, the others out of it; the tab's
    // label turns italic and the title names the tab.
    void activateTab(Tab tab);

signals:
    // The window began to follow the mouse (a left press on its background
    // or picture).
    void dragStarted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Up and Down move between the navigation labels that take the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The captions of the nine navigation labels, from the interface texts.
    void loadTabCaptions();
    // A mouse button went down over the background or the picture: the left
    // button alone drags the window, anything else closes it.
    void pressed(Qt::MouseButton button, Qt::MouseButtons buttons);
    void autoSize(QLabel* label);
    // The panel in view (none before the first is opened).
    PanelFrame* panelInView() const;
    // The name the saves of the panel in view carry in the history.
    QString saveNameInView() const;

    const QString programFolder_;
    const QString databasePath_;
    const QString settingsPath_;

    std::array<ui::ClickableLabel*, 9> navigationLabels_; // Label1 to Label9
    QLabel* title_;
    // The eight panels in their fixed order, Tab's.
    std::array<QWidget*, 8> panels_;
    PanelFrame* mainTab_;
    UsersTab* usersTab_;
    GuestRoomsTab* guestRoomsTab_;
};
