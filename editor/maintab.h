#pragma once
// The main settings tab: the port, the connection limit, the switches and
// the welcome message of configuration\settings.ini.
#include "editor/tabcontext.h"

#include <QWidget>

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
    void loadWelcomeMessage();

    TabContext context_;
};
