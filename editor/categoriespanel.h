#pragma once
// The room-category sub-panel of the guest rooms panel: the ten fixed
// categories with their property (0, 1 or 2), their display name and
// whether trading is allowed in their rooms.
#include "editor/freshsave.h"
#include "editor/tabcontext.h"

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
    static constexpr int kRows = 10;

    // showPanel brings this sub-panel into view inside the guest rooms panel
    // and marks its header; LoadCategoryPanel runs it first.
    CategoriesPanel(TabContext context, std::function<void()> showPanel, QWidget* parent = nullptr);

    void LoadCategoryPanel();

    // The code that names row's category in the category files ("SL", "Q]").
    static QString categoryCode(int row);
    // Its key in the language files: "categorie_" and row + 1.
    static QString nameKey(int row);

    QLabel* guestcategoriesLabel1;
    QLabel* guestcategoriesLabel2;
    QLabel* guestcategoriesLabel3;
    QLabel* guestcategoriesLabel4;
    std::array<QListWidget*, kRows> catprop;
    std::array<QLineEdit*, kRows> catname;
    std::array<QCheckBox*, kRows> allowtraden;
    QPushButton* guestcategoriesCommand1; // Save
    QPushButton* guestcategoriesCommand2; // Restore

private:
    void save();
    void restore();
    QString propertyFile() const;
    QString tradeMarker(int row) const;
    // The language file the names are saved in (beside the program, in the
    // data's form), or nothing when the language in settings.ini is no
    // plain folder name.
    std::optional<QString> namesFile(const QString& lang) const;
    // A row's property and name as fields of the save; the name as saved in
    // namesFile.
    LoadedValues::Field propertyField(int row);
    LoadedValues::Field nameField(int row, const QString& namesFile);
    void showProperty(int row, const QString& value);

    TabContext context_;
    std::function<void()> showPanel_;
    LoadedValues loaded_;
};
