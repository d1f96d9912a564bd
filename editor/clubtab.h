#pragma once
// The club panel: the eleven club presents and the two club badges of
// [HC] in the settings file. Every item of a present must be a folder under
// buy_furni\club_furni\ before the present is saved.
#include "editor/clubtexts.h"
#include "editor/freshsave.h"
#include "editor/tabcontext.h"

#include <QColor>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class ClubTab : public QWidget {
    Q_OBJECT
public:
    explicit ClubTab(TabContext context, QWidget* parent = nullptr);
    void LoadClubTab();

    QLabel* clubLabel1;
    std::array<QLabel*, club::kPresentCount> m;
    std::array<QLineEdit*, club::kPresentCount> hcpresent;
    QLabel* clubLabel2;
    QLineEdit* clubText1;
    QLabel* clubLabel3;
    QLineEdit* clubText2;
    QPushButton* clubCommand1;
    QPushButton* clubCommand2;

    // The background of a present box that named a missing folder.
    static QColor missingFolderColour();

private:
    void save();
    void restore();
    // The first item of the present that is no club furniture folder, if any.
    std::optional<QString> missingItem(const QString& present) const;
    QString settingsFile() const;
    QString text(const QString& key) const;
    // A present and the two badges as fields of the save: what it writes is
    // the box in its stored form.
    LoadedValues::Field presentField(int index);
    LoadedValues::Field badgeField(const char* key, QLabel* caption, QLineEdit* box);

    TabContext context_;
    LoadedValues loaded_;
};
