#pragma once
// The club panel: the eleven club presents and the two club badges of
// [HC] in the settings file. Every item of a present must be a folder under
// buy_furni\club_furni\ before the present is saved.
#include "editor/panelframe.h"
#include "rules/clubtexts.h"
#include "ui/loadedvalues.h"

#include <QColor>
#include <array>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

class ClubTab : public PanelFrame {
    Q_OBJECT
public:
    explicit ClubTab(TabContext context, QWidget* parent = nullptr);

    // Every control of the panel: its place, caption key and Tab position.
    static ui::Declaration declaration();

    // The background of a present box that named a missing folder.
    static QColor missingFolderColour();

private:
    void loadFields() override;
    void saveFields(ui::SaveReport& report) override;

    // One value the panel saves (the club panel's values of
    // settings::ofPanel, in their order); a present's box, whose items must
    // be club furniture folders.
    struct Setting {
        const char* section;
        const char* key;
        LoadedValues::Field field;
        QLineEdit* present;
    };
    std::vector<Setting> settings();
    // A present and the two badges as fields of the save: what it writes is
    // the box in its stored form.
    LoadedValues::Field presentField(const char* key, QLineEdit* box);
    LoadedValues::Field badgeField(const char* key, QLabel* caption, QLineEdit* box);

    std::array<QLineEdit*, club::kPresentCount> presentBoxes_; // present1 ... present11
    QLabel* badgeLabel_;
    QLineEdit* badgeBox_; // hcbadge
    QLabel* secondBadgeLabel_;
    QLineEdit* secondBadgeBox_; // hcbadge2
    LoadedValues loaded_;
};
