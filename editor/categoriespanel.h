#pragma once
// The room-category sub-panel of the guest rooms panel
// (Pictab_guestcategories): the ten fixed categories with their property
// (0, 1 or 2), their display name and whether trading is allowed in their
// rooms.
#include "editor/freshsave.h"
#include "editor/tabcontext.h"
#include "rules/categories.h"
#include "ui/declaration.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CategoriesPanel : public QWidget {
    Q_OBJECT
public:
    // showPanel brings this sub-panel into view inside the guest rooms panel
    // and marks its header; load runs it first.
    CategoriesPanel(TabContext context, std::function<void()> showPanel, QWidget* parent = nullptr);

    // Shows the sub-panel and loads all ten rows. What its header does.
    void load();

    // The sub-panel's controls: name, kind, place, caption key, Tab position.
    static ui::Declaration declaration();

private:
    void save();
    void restore();
    // A row's property and name as fields of the save; the name as saved in
    // namesFile (categories::languageFile).
    LoadedValues::Field propertyField(int row);
    LoadedValues::Field nameField(int row, const QString& namesFile);
    void showProperty(int row, const QString& value);

    TabContext context_;
    std::function<void()> showPanel_;
    ui::Controls controls_;

    QLabel* propertyHeading_;
    QLabel* nameHeading_;
    std::array<QListWidget*, categories::kCount> propertyLists_;
    std::array<QLineEdit*, categories::kCount> nameBoxes_;
    std::array<QCheckBox*, categories::kCount> tradeBoxes_;
    QPushButton* saveButton_;
    QPushButton* restoreButton_;

    LoadedValues loaded_;
};
