#pragma once
// The guest rooms panel: two sub-panels chosen by their headers, the guest
// rooms (the rooms users created: name, description, password) and the
// room categories.
#include "editor/freshsave.h"
#include "editor/tabcontext.h"

#include <QWidget>
#include <vector>

class CategoriesPanel;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace ui {
class ClickableLabel;
}

class GuestTab : public QWidget {
    Q_OBJECT
public:
    explicit GuestTab(TabContext context, QWidget* parent = nullptr);
    void LoadGuestRoomsTab();
    // Shows the guest-room sub-panel and fills it afresh, emptying the boxes.
    void LoadGuestRoomPanel();

    // A room's line in the list: "12) Name: Lounge # Owner: bob".
    static QString roomLine(const QString& id, const QString& name, const QString& owner);
    // The room id a list line names: the line without any ")", up to its
    // first space. Empty unless that is a whole number.
    static QString roomIdOf(const QString& line);
    // True when a pass.txt content means the room has no password.
    static bool isNoPassword(const QString& pass);

    ui::ClickableLabel* guestLabel1; // header of the guest-room sub-panel
    ui::ClickableLabel* guestLabel2; // header of the room-category sub-panel
    QFrame* Line3;
    QWidget* Pictab_guestroom;
    CategoriesPanel* Pictab_guestcategories;

    QLabel* guestroomLabel1;
    QLabel* guestroomLabel2;
    QLabel* guestroomLabel3;
    QLabel* guestroomLabel4;
    QLabel* guestroomLabel5;
    QLabel* guestroomLabel6;
    QListWidget* guestroomList1;
    QLineEdit* guestroomText1;      // room id
    QLineEdit* guestroomText2;      // owner
    QLineEdit* guestroomText3;      // name
    QLineEdit* guestroomText4;      // description
    QLineEdit* guestroomText5;      // password
    QPushButton* guestroomCommand1; // Save
    QPushButton* guestroomCommand2; // Restore

private:
    void showSubPanel(bool categories);
    void loadSelectedRoom();
    void save();
    void restore();
    QString roomsFolder() const;
    // The record files the panel saves, each as a field, in the order saved.
    std::vector<LoadedValues::Field> records();
    // Shows a room's password; one it has not cannot be given.
    void showPassword(const QString& pass);

    TabContext context_;
    LoadedValues loaded_; // the records of the room shown
};
