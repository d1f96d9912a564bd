#pragma once
// The guest rooms panel (Pictab_guest): two sub-panels chosen by their
// headers, the guest rooms (the rooms users created: name, description,
// password) and the room categories (CategoriesPanel).
#include "editor/panelframe.h"
#include "ui/loadedvalues.h"

#include <vector>

class CategoriesPanel;
class QLabel;
class QLineEdit;
namespace ui {
class ClickableLabel;
class EntryListView;
class SearchBox;
} // namespace ui

// load() (the side label) brings the tab into view with the guest-room
// sub-panel, its list filled afresh (the window painting meanwhile, with its
// progress shown when it takes long); Save writes the room shown, Restore
// fills the sub-panel afresh. The room-category sub-panel has its own.
class GuestRoomsTab : public PanelFrame {
    Q_OBJECT
public:
    explicit GuestRoomsTab(TabContext context, QWidget* parent = nullptr);

    // The panel's controls and the guest-room sub-panel's: name, kind,
    // place, caption key, Tab position.
    static ui::Declaration declaration();

private:
    // Shows the guest-room sub-panel and fills it afresh, emptying the
    // boxes (its header, Restore, and the tab's load).
    void showRooms();
    void showSubPanel(bool categories);
    void loadSelectedRoom();
    // Loads the room of id (one that is there).
    void loadRoom(const QString& id);
    void loadFields() override;
    void saveFields(ui::SaveReport& report) override;
    void restoreFields() override;
    // The sub-panel in view from the disk again, with the room loaded.
    void reloadFields() override;
    // The record files the panel saves, each as a field, in the order saved.
    std::vector<LoadedValues::Field> records();
    // Shows a room's password; one it has not cannot be given.
    void showPassword(const QString& pass);
    // The caption of the label that names a control.
    QString captionOf(const QWidget* control) const;

    ui::Controls controls_;

    ui::ClickableLabel* roomsHeader_;      // a click shows the guest-room sub-panel
    ui::ClickableLabel* categoriesHeader_; // a click shows the room-category sub-panel
    QWidget* roomsPanel_;
    CategoriesPanel* categoriesPanel_;
    ui::EntryListView* roomList_; // a double click or Enter loads the room
    ui::SearchBox* searchBox_;    // shows the lines that hold its text
    QLineEdit* idBox_;            // never editable
    QLineEdit* ownerBox_;         // never editable
    QLineEdit* nameBox_;
    QLineEdit* descriptionBox_;
    QLineEdit* passwordBox_;

    LoadedValues loaded_; // the records of the room shown
};
