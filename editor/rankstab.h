#pragma once
// The ranks panel: one rank at a time, its chat commands, moderation-tool
// actions, badges, five rights flags and fuse rights, kept in
// ranks\{rank}.ini; the rank names come from configuration\ranks.ini.
#include "editor/ranklists.h"
#include "editor/tabcontext.h"

#include <QCheckBox>
#include <QWidget>
#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// A rights flag: shows the greyed state read from a file, but a click only
// ever ticks or unticks it.
class RankFlagBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    void setStoredState(int state);
    int storedState() const;

protected:
    void nextCheckState() override;
};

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
    RankFlagBox* ranksCheck1;
    RankFlagBox* ranksCheck2;
    RankFlagBox* ranksCheck3;
    RankFlagBox* ranksCheck4;
    RankFlagBox* ranksCheck5;
    QLineEdit* ranksText2;
    QPushButton* ranksCommand1;
    QPushButton* ranksCommand2;

private:
    void loadRank();
    void save();
    void restore();
    // The rank file of the combo box's current text, formed anew each time.
    std::optional<QString> rankFile() const;
    std::array<RankFlagBox*, 5> flags() const;
    void setEditorsEnabled(bool on);
    QString text(const QString& key) const;

    TabContext context_;
};
