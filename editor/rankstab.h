#pragma once
// The ranks panel: one rank at a time, its chat commands, moderation-tool
// actions, badges, five rights flags and fuse rights, kept in
// ranks\{rank}.ini; the rank names come from configuration\ranks.ini.
#include "editor/freshsave.h"
#include "editor/ranklists.h"
#include "editor/tabcontext.h"

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
namespace ui {
class CheckBox;
}

class RanksTab : public QWidget {
    Q_OBJECT
public:
    explicit RanksTab(TabContext context, QWidget* parent = nullptr);
    void LoadRanksTab();

    QComboBox* ranksCombo1;
    QLabel* ranksLabel1;
    QListWidget* ranksList1;
    QLabel* ranksLabel2;
    QPlainTextEdit* ranksText1;
    QLabel* ranksLabel3;
    QListWidget* ranksList2;
    QLabel* ranksLabel4;
    ui::CheckBox* ranksCheck1;
    ui::CheckBox* ranksCheck2;
    ui::CheckBox* ranksCheck3;
    ui::CheckBox* ranksCheck4;
    ui::CheckBox* ranksCheck5;
    QLineEdit* ranksText2;
    QPushButton* ranksCommand1;
    QPushButton* ranksCommand2;

private:
    void loadRank();
    void save();
    void restore();
    // The rank file of the combo box's current text, formed anew each time.
    std::optional<QString> rankFile() const;
    std::array<ui::CheckBox*, 5> flags() const;
    void setEditorsEnabled(bool on);
    QString text(const QString& key) const;
    // The keys of [rank] the panel loads from file and saves into it, each
    // with its field, in the order saved.
    struct RankKey {
        const char* key;
        LoadedValues::Field field;
    };
    std::vector<RankKey> keys(const QString& file);
    // The moderation-tool value of the ticked entries.
    QString modToolValue() const;

    TabContext context_;
    LoadedValues loaded_;            // the keys of the rank file loaded
    bool leavingRankPicker_ = false; // the picker's edit field is losing the focus
};
