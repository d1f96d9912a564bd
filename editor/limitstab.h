#pragma once
// The limits tab: five numeric limits of [config] in
// configuration\settings.ini, kept and saved as plain text.
#include "editor/freshsave.h"
#include "editor/tabcontext.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class LimitsTab : public QWidget {
    Q_OBJECT
public:
    explicit LimitsTab(TabContext context, QWidget* parent = nullptr);

    // Brings the tab into view and fills it from the settings file.
    void LoadLimitsTab();

    QLabel* limitsLabel1;
    QLineEdit* limitsText1; // maxroomsperuser
    QLabel* limitsLabel2;
    QLineEdit* limitsText2; // maxguestroomsinlist
    QLabel* limitsLabel3;
    QLineEdit* limitsText3; // maxfavouriterooms
    QLabel* limitsLabel4;
    QLineEdit* limitsText4; // maxrollersinroom
    QLabel* limitsLabel5;
    QLineEdit* limitsText5;      // maxpetsinroom
    QPushButton* limitsCommand1; // save
    QPushButton* limitsCommand2; // restore

private:
    void limitsCommand1_Click();
    void limitsCommand2_Click();
    std::array<QLabel*, 5> labels() const;
    std::array<QLineEdit*, 5> texts() const;
    // The row's value as a field of the save.
    LoadedValues::Field field(std::size_t row) const;

    TabContext context_;
    LoadedValues loaded_;
};
