#pragma once
// The main settings tab: the port, the connection limit, the switches and
// the welcome message of configuration\settings.ini.
#include "editor/panelframe.h"
#include "ui/loadedvalues.h"

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
namespace ui {
class CheckBox;
}

class MainTab : public PanelFrame {
    Q_OBJECT
public:
    explicit MainTab(TabContext context, QWidget* parent = nullptr);

    // Every control of the tab: its place, caption key and Tab position.
    static ui::Declaration declaration();

private:
    void loadFields() override;
    void saveFields(ui::SaveReport& report) override;
    void showWelcomeMessage(const QString& value);

    // One key the tab saves: the main panel's values of settings::ofPanel
    // in their order, then the one it writes without loading (ipscan), which
    // has no field.
    struct Setting {
        const char* section;
        const char* key;
        std::optional<LoadedValues::Field> field;
    };
    std::vector<Setting> settings();

    QLabel* portLabel_;
    QLineEdit* portBox_;
    QLabel* connectionLimitLabel_;
    QLineEdit* connectionLimitBox_; // shown only
    ui::CheckBox* freeClubClothesBox_;
    ui::CheckBox* wordFilterBox_;
    ui::CheckBox* consoleBox_;
    ui::CheckBox* ipScanBox_; // never ticked, never loaded
    ui::CheckBox* welcomeBox_;
    QLineEdit* welcomeTextBox_;
    LoadedValues loaded_;
};
