#pragma once
// The room-category sub-panel of the guest rooms panel
// (Pictab_guestcategories): the ten fixed categories with their property
// (0, 1 or 2), their display name and whether trading is allowed in their
// rooms.
#include "editor/panelframe.h"
#include "rules/categories.h"
#include "ui/loadedvalues.h"

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

// load() (its header) shows the sub-panel and loads all ten rows; Save
// writes them, Restore loads them again.
class CategoriesPanel : public PanelFrame {
    Q_OBJECT
public:
    // showPanel brings this sub-panel into view inside the guest rooms panel
    // and marks its header; load runs it first, in place of the context's
    // own step (the tab is in view already).
    CategoriesPanel(TabContext context, std::function<void()> showPanel, QWidget* parent = nullptr);

    // The sub-panel's controls: name, kind, place, caption key, Tab position.
    static ui::Declaration declaration();

private:
    void loadFields() override;
    void saveFields(ui::SaveReport& report) override;
    // The refusal of a language that is no plain folder name, once per save.
    void afterSave() override;
    // A row's property and name as fields of the save; the name as saved in
    // namesFile (categories::languageFile).
    LoadedValues::Field propertyField(int row);
    LoadedValues::Field nameField(int row, const QString& namesFile);
    void showProperty(int row, const QString& value);

    ui::Controls controls_;

    QLabel* propertyHeading_;
    QLabel* nameHeading_;
    std::array<QListWidget*, categories::kCount> propertyLists_;
    std::array<QLineEdit*, categories::kCount> nameBoxes_;
    std::array<QCheckBox*, categories::kCount> tradeBoxes_;

    LoadedValues loaded_;
    std::optional<QString> refusedLanguage_; // set by a save that could not write the names
};
