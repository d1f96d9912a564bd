#pragma once
// The users panel (Pictab_habbos): the list of every user of the hotel, and
// the record of the user loaded from it (password, missions, badges,
// credits, tickets, rank), saved back into the user's record files.
#include "editor/panelframe.h"
#include "ui/loadedvalues.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
namespace ui {
class EntryListView;
class SearchBox;
} // namespace ui

// load() (the side label) brings the tab into view, empties the boxes,
// forgets the loaded user and lists every user afresh (the window painting
// meanwhile, with its progress shown when it takes long); Save writes the
// loaded user's records, Restore loads the user selected now.
class UsersTab : public PanelFrame {
    Q_OBJECT
public:
    explicit UsersTab(TabContext context, QWidget* parent = nullptr);

    // The user folder (data form) the boxes were last filled from; empty
    // when none is loaded. Save writes there and nowhere else.
    QString loadedUser() const { return loadedUser_; }

    // The panel's controls: name, kind, place, caption key, Tab position.
    static ui::Declaration declaration();

private:
    void loadFields() override;
    void saveFields(ui::SaveReport& report) override;
    void restoreFields() override;
    // The user loaded, from the disk again; the list when none is.
    void reloadFields() override;
    // Loads the user whose entry is selected (a double click, Restore).
    void loadSelectedUser();
    // Loads the user of folder (one that is there).
    void loadUser(const QString& folder);
    // Shows a rank in the combo box, its choice chosen when it is one.
    void showRank(const QString& rank);
    // The record files the panel saves, each as a field, in the order saved.
    std::vector<LoadedValues::Field> records();

    ui::Controls controls_;

    ui::EntryListView* userList_; // a double click or Enter loads the user
    ui::SearchBox* searchBox_;    // shows the users whose name holds its text
    QLineEdit* nameBox_;          // never editable
    QLineEdit* passwordBox_;
    QLineEdit* missionBox_;
    QLineEdit* consoleMissionBox_;
    QLineEdit* badgesBox_;
    QLineEdit* creditsBox_;
    QLineEdit* ticketsBox_;
    QComboBox* rankBox_;

    LoadedValues loaded_;    // the records as loaded from loadedUser_
    QString loadedUser_;     // e.g. "...\database\habbos\alice"
    QString loadedUserName_; // the folder's name as derived, for messages
};
