#pragma once
// The ranks panel: one rank at a time, its chat commands, moderation-tool
// actions, badges, five rights flags and fuse rights, kept in
// ranks\{rank}.ini; the rank names come from configuration\ranks.ini.
#include "editor/panelframe.h"
#include "rules/ranklists.h"
#include "ui/loadedvalues.h"

#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
namespace ui {
class CheckBox;
}

class RanksTab : public PanelFrame {
    Q_OBJECT
public:
    explicit RanksTab(TabContext context, QWidget* parent = nullptr);

    // Every control of the panel: its place, caption key and Tab position.
    static ui::Declaration declaration();

private:
    void loadFields() override;
    void saveFields(ui::SaveReport& report) override;
    // Fills the panel from the rank the picker chose; a choice puts its
    // badges into the server's form first (formBadges).
    void loadRank(bool formBadges = true);
    // The rank shown, from the disk again as it is (an undo may have put
    // its badges back in another form); the list when none is shown.
    void reloadFields() override;
    // The rank file of the picker's current text, formed anew each time.
    std::optional<QString> rankFile() const;
    void setEditorsEnabled(bool on);
    // The keys of [rank] the panel loads from file and saves into it, each
    // with its field, in the order saved.
    struct RankKey {
        const char* key;
        LoadedValues::Field field;
    };
    std::vector<RankKey> keys(const QString& file);
    // The moderation-tool value of the ticked entries.
    QString modToolValue() const;

    QComboBox* rankPicker_;
    QLabel* commandsLabel_;
    QListWidget* commandsList_; // speech_cmd
    QLabel* badgesLabel_;
    QPlainTextEdit* badgesBox_; // badges, one a line
    QLabel* toolsLabel_;
    QListWidget* toolsList_;                  // mod_tool
    std::array<ui::CheckBox*, 5> rightBoxes_; // the five rights flags, in the order of their keys
    QLineEdit* fuseRightsBox_;                // fuse_rights
    LoadedValues loaded_;                     // the keys of the rank file loaded
    bool leavingRankPicker_ = false;          // the picker's edit field is losing the focus
};
