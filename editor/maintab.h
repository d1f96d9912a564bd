#pragma once
// The main settings tab: the port, the connection limit, the switches and
// the welcome message of configuration\settings.ini.
#include "editor/freshsave.h"
#include "editor/tabcontext.h"

#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class CheckBox;
}

class MainTab : public QWidget {
    Q_OBJECT
public:
    explicit MainTab(TabContext context, QWidget* parent = nullptr);

    // Brings the tab into view and fills it from the settings file.
    void LoadMainTab();

    QLabel* mainLabel1;
    QLabel* mainLabel2;
    QLineEdit* mainText1; // [server] port
    QLabel* mainLabel3;
    QLineEdit* mainText2;      // [server] connection_limit, shown only
    ui::CheckBox* mainCheck5;  // [config] freehcclothes
    ui::CheckBox* mainCheck1;  // [config] bobba_filter
    ui::CheckBox* mainCheck2;  // [config] console
    ui::CheckBox* mainCheck3;  // [server] ipscan, never ticked
    ui::CheckBox* mainCheck4;  // [config] welcome_message, its flag
    QLineEdit* mainText3;      // [config] welcome_message, its text
    QPushButton* mainCommand1; // save
    QPushButton* mainCommand2; // restore

private:
    void mainCommand1_Click();
    void mainCommand2_Click();
    void mainCheck4_Click();
    void showWelcomeMessage(const QString& value);

    // One key the tab saves, in the order it saves them; a key it writes
    // without loading (ipscan) has no field.
    struct Setting {
        const char* section;
        const char* key;
        std::optional<LoadedValues::Field> field;
    };
    std::vector<Setting> settings();

    TabContext context_;
    LoadedValues loaded_;
};
