#pragma once
// The main window: nine navigation labels on the left, the title line at the
// top, the hotel picture at the bottom left and one panel per tab, of which
// exactly one is in view, always at the same place.
#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class MainTab;
class LimitsTab;
class WordFilterTab;
class UsersTab;
class GuestRoomsTab;
class RanksTab;
class ClubTab;

namespace ui {
class ClickableLabel;
}

class frmSettings : public QWidget {
    Q_OBJECT
public:
    // The tabs in the fixed order of their panels.
    enum class Tab { Main, Limits, Filter, Habbos, Guest, Public, Ranks, Club };

    // Builds the window for the program folder (host form); the paths of the
    // database are computed from it here and kept.
    explicit frmSettings(const QString& programFolder, QWidget* parent = nullptr);

    // The window's load step: checks the settings file, sets the captions,
    // loads the main tab and marks the settings file with the version.
    // Returns false when the program must end (no settings file); the
    // operator has then been told and nothing has been written.
    bool Form_Load();

    // The captions of the nine navigation labels, from the interface texts.
    void LoadTabCaptions();

    // Brings the tab's panel into view, the others out of it; the tab's
    // label turns italic and the title names the tab.
    void ActivateTab(Tab tab);

    // A mouse button went down over the background or the picture: the left
    // button alone drags the window, anything else closes it.
    void Form_MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons);

    // The nine navigation labels, Label1 to Label9.
    std::array<ui::ClickableLabel*, 9> navigationLabels() const;
    // The eight panels in their fixed order.
    std::array<QWidget*, 8> panels() const;

    const QString programFolder;
    const QString DatabasePath;
    const QString SettingsPath;

    ui::ClickableLabel* Label1;
    ui::ClickableLabel* Label2;
    ui::ClickableLabel* Label3;
    ui::ClickableLabel* Label4;
    ui::ClickableLabel* Label5;
    ui::ClickableLabel* Label6;
    ui::ClickableLabel* Label7;
    ui::ClickableLabel* Label8;
    ui::ClickableLabel* Label9;
    QLabel* title;
    ui::ClickableLabel* Image3;

    MainTab* Pictab_main;
    LimitsTab* Pictab_limits;
    WordFilterTab* Pictab_filter;
    UsersTab* Pictab_habbos;
    GuestRoomsTab* Pictab_guest;
    QWidget* Pictab_public;
    QPushButton* publicroomCommand1;
    QPushButton* publicroomCommand2;
    RanksTab* Pictab_ranks;
    ClubTab* Pictab_club;

signals:
    // The window began to follow the mouse (a left press on its background
    // or picture).
    void dragStarted();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void autoSize(QLabel* label);
};
