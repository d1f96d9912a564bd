#pragma once
// The limits tab: five numeric limits of [config] in
// configuration\settings.ini, kept and saved as plain text.
#include "editor/panelframe.h"
#include "rules/settings.h"
#include "ui/loadedvalues.h"

#include <vector>

class QLabel;
class QLineEdit;

class LimitsTab : public PanelFrame {
    Q_OBJECT
public:
    explicit LimitsTab(TabContext context, QWidget* parent = nullptr);

    // Every control of the tab: its place, caption key and Tab position.
    static ui::Declaration declaration();

private:
    void loadFields() override;
    void saveFields(ui::SaveReport& report) override;
    // The row's value as a field of the save.
    LoadedValues::Field field(std::size_t row) const;

    // One row a limit: its key, its label and its box, in the order of the
    // panel's values.
    const std::vector<settings::Key> keys_ = settings::ofPanel("limits");
    std::vector<QLabel*> labels_;
    std::vector<QLineEdit*> boxes_;
    LoadedValues loaded_;
};
