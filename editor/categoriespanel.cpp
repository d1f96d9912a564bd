#include "editor/categoriespanel.h"

#include "editor/savereport.h"
#include "store/files.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using ui::Kind;

// Row i of the ten (catprop(i), catname(i), allowtraden(i)) lies at
// 240 + 240 * i; the rows are the categories in their fixed order
// (categories::code). Every caption is set from the interface texts under
// the control's own name; the buttons' under "savebutton" and
// "restorebutton". The names show "ERROR" until loaded.
// clang-format off
const ui::Declared kCategoriesPanel[] = {
    {"guestcategoriesLabel1", Kind::Label, {720, 0, 495, 255}, "guestcategoriesLabel1"},
    {"guestcategoriesLabel2", Kind::Label, {1440, 0, 1605, 195}, "guestcategoriesLabel2"},
    {"guestcategoriesLabel3", Kind::Label, {6240, 0, 615, 255}, "guestcategoriesLabel3"},
    {"catprop(0)", Kind::ListBox, {720, 240, 495, 255}, nullptr, 1},
    {"catname(0)", Kind::TextBox, {1440, 240, 4815, 285}, "ERROR", 2},
    {"allowtraden(0)", Kind::CheckBox, {6480, 240, 255, 255}, nullptr, 3},
    {"catprop(1)", Kind::ListBox, {720, 480, 495, 255}, nullptr, 4},
    {"catname(1)", Kind::TextBox, {1440, 480, 4815, 285}, "ERROR", 5},
    {"allowtraden(1)", Kind::CheckBox, {6480, 480, 255, 255}, nullptr, 6},
    {"catprop(2)", Kind::ListBox, {720, 720, 495, 255}, nullptr, 7},
    {"catname(2)", Kind::TextBox, {1440, 720, 4815, 285}, "ERROR", 8},
    {"allowtraden(2)", Kind::CheckBox, {6480, 720, 255, 255}, nullptr, 9},
    {"catprop(3)", Kind::ListBox, {720, 960, 495, 255}, nullptr, 10},
    {"catname(3)", Kind::TextBox, {1440, 960, 4815, 285}, "ERROR", 11},
    {"allowtraden(3)", Kind::CheckBox, {6480, 960, 255, 255}, nullptr, 12},
    {"catprop(4)", Kind::ListBox, {720, 1200, 495, 255}, nullptr, 13},
    {"catname(4)", Kind::TextBox, {1440, 1200, 4815, 285}, "ERROR", 14},
    {"allowtraden(4)", Kind::CheckBox, {6480, 1200, 255, 255}, nullptr, 15},
    {"catprop(5)", Kind::ListBox, {720, 1440, 495, 255}, nullptr, 16},
    {"catname(5)", Kind::TextBox, {1440, 1440, 4815, 285}, "ERROR", 17},
    {"allowtraden(5)", Kind::CheckBox, {6480, 1440, 255, 255}, nullptr, 18},
    {"catprop(6)", Kind::ListBox, {720, 1680, 495, 255}, nullptr, 19},
    {"catname(6)", Kind::TextBox, {1440, 1680, 4815, 285}, "ERROR", 20},
    {"allowtraden(6)", Kind::CheckBox, {6480, 1680, 255, 255}, nullptr, 21},
    {"catprop(7)", Kind::ListBox, {720, 1920, 495, 255}, nullptr, 22},
    {"catname(7)", Kind::TextBox, {1440, 1920, 4815, 285}, "ERROR", 23},
    {"allowtraden(7)", Kind::CheckBox, {6480, 1920, 255, 255}, nullptr, 24},
    {"catprop(8)", Kind::ListBox, {720, 2160, 495, 255}, nullptr, 25},
    {"catname(8)", Kind::TextBox, {1440, 2160, 4815, 285}, "ERROR", 26},
    {"allowtraden(8)", Kind::CheckBox, {6480, 2160, 255, 255}, nullptr, 27},
    {"catprop(9)", Kind::ListBox, {720, 2400, 495, 255}, nullptr, 28},
    {"catname(9)", Kind::TextBox, {1440, 2400, 4815, 285}, "ERROR", 29},
    {"allowtraden(9)", Kind::CheckBox, {6480, 2400, 255, 255}, nullptr, 30},
    {"guestcategoriesLabel4", Kind::Label, {720, 2730, 6135, 645}, "guestcategoriesLabel4"},
    {"guestcategoriesCommand1", Kind::PictureButton, {1800, 3600, 1815, 615}, "savebutton", 31, nullptr, "floppy"},
    {"guestcategoriesCommand2", Kind::PictureButton, {3720, 3600, 1815, 615}, "restorebutton", 32, nullptr, "restore"},
};
// clang-format on

// The context with the step that brings the sub-panel into view in place of
// the tab's own: the tab is in view whenever the sub-panel is opened.
TabContext shownBy(TabContext context, std::function<void()> showPanel)
{
    context.activate = std::move(showPanel);
    return context;
}

// The data's name of row's control in a column: "catname(3)".
QString rowName(const char* column, int row)
{
    return QString("%1(%2)").arg(column).arg(row);
}

} // namespace

ui::Declaration CategoriesPanel::declaration()
{
    return kCategoriesPanel;
}

CategoriesPanel::CategoriesPanel(TabContext context, std::function<void()> showPanel,
                                 QWidget* parent)
    : PanelFrame(shownBy(std::move(context), std::move(showPanel)),
                 QStringLiteral("Room categories"), parent)
{
    setObjectName("Pictab_guestcategories");
    resize(ui::twips(7335), ui::twips(4455));
    controls_ = build(kCategoriesPanel, "guestcategoriesCommand1", "guestcategoriesCommand2");

    propertyHeading_ = controls_.get<QLabel>("guestcategoriesLabel1");
    nameHeading_ = controls_.get<QLabel>("guestcategoriesLabel2");
    auto* tradeHeading = controls_.get<QLabel>("guestcategoriesLabel3");
    tradeHeading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* note = controls_.get<QLabel>("guestcategoriesLabel4");
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (int row = 0; row < categories::kCount; ++row) {
        QListWidget* property = controls_.get<QListWidget>(rowName("catprop", row));
        property->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        property->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        propertyLists_[size_t(row)] = property;
        // A name is one value of the language file: a whole one, on one line.
        nameBoxes_[size_t(row)] = controls_.get<QLineEdit>(rowName("catname", row));
        ui::makeProfileTextBox(nameBoxes_[size_t(row)]);
        tradeBoxes_[size_t(row)] = controls_.get<QCheckBox>(rowName("allowtraden", row));

        // Each row's controls are named after their column's heading and
        // the row's number: "Category name 3".
        const QString number = QString(" %1").arg(row + 1);
        ui::nameAfter(property, propertyHeading_, number);
        ui::nameAfter(nameBoxes_[size_t(row)], nameHeading_, number);
        ui::nameAfter(tradeBoxes_[size_t(row)], tradeHeading, number);
    }
}

void CategoriesPanel::loadFields()
{
    nameHeading_->adjustSize(); // sizes itself to its caption

    // The names are shown from the interface texts but saved into the
    // server's language file: what that file held is what a save compares.
    const QString propertyFile = store::tree::at(context().DatabasePath, store::tree::kCategories);
    const std::optional<QString> names =
        categories::languageFile(store::ReadIni("server", "lang", context().SettingsPath));
    loaded_.clear();
    for (int row = 0; row < categories::kCount; ++row) {
        QListWidget* property = propertyLists_[size_t(row)];
        property->clear();
        property->addItems(categories::properties());
        loaded_.load(propertyField(row), LoadedValues::storedProfile(
                                             "categories", categories::code(row), propertyFile));

        nameBoxes_[size_t(row)]->setText(text(categories::nameKey(row)));
        if (names)
            loaded_.remember(nameField(row, *names),
                             store::ReadIni("locale", categories::nameKey(row),
                                            context().programFolder + "\\" + *names));

        // The loader only ever ticks: a tick set on screen survives a reload
        // until Save makes the marker follow it.
        if (store::isFile(
                store::tree::allowTradeFile(context().DatabasePath, categories::code(row))))
            tradeBoxes_[size_t(row)]->setChecked(true);
    }
}

void CategoriesPanel::showProperty(int row, const QString& value)
{
    QListWidget* property = propertyLists_[size_t(row)];
    const int chosen = int(categories::properties().indexOf(value));
    if (chosen < 0) {
        // No property of the three: none is chosen.
        property->clearSelection();
        property->setCurrentItem(nullptr);
        return;
    }
    property->setCurrentRow(chosen);
    property->scrollToItem(property->item(chosen), QAbstractItemView::PositionAtTop);
}

LoadedValues::Field CategoriesPanel::propertyField(int row)
{
    return {categories::code(row), QString("%1 %2").arg(propertyHeading_->text()).arg(row + 1),
            [this, row] {
                const QList<QListWidgetItem*> selected =
                    propertyLists_[size_t(row)]->selectedItems();
                return selected.isEmpty() ? QString() : selected.first()->text();
            },
            [this, row](const QString& value) { showProperty(row, value); }};
}

LoadedValues::Field CategoriesPanel::nameField(int row, const QString& namesFile)
{
    QLineEdit* box = nameBoxes_[size_t(row)];
    return {namesFile + '|' + categories::nameKey(row),
            QString("%1 %2").arg(nameHeading_->text()).arg(row + 1), [box] { return box->text(); },
            [box](const QString& value) { box->setText(value); }};
}

void CategoriesPanel::saveFields(SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    namespace tree = store::tree;
    const QString propertyFile = tree::at(context().DatabasePath, tree::kCategories);
    for (int row = 0; row < categories::kCount; ++row) {
        // Each step of a row is tried on its own; one that fails is skipped.
        // A value another program stored since the load is not written over
        // unless the operator changed it too and chooses to.
        const QString code = categories::code(row);
        report.note(loaded_.saveProfile(this, propertyField(row), "categories", code, propertyFile),
                    tree::kCategories);

        // The language is read afresh for every row. It names one folder
        // under the program's locale folder; a value that would lead
        // elsewhere is refused, and the names are then not written.
        const QString lang = store::ReadIni("server", "lang", context().SettingsPath);
        if (const std::optional<QString> names = categories::languageFile(lang)) {
            const QString file = context().programFolder + "\\" + *names;
            const QString key = categories::nameKey(row);
            report.note(loaded_.saveProfile(this, nameField(row, *names), "locale", key, file),
                        store::collapseDoubledBackslashes(*names) + " (beside the program)");
        } else {
            refusedLanguage_ = lang;
        }

        const QString marker = tree::allowTradeFile(context().DatabasePath, code);
        const bool ticked = tradeBoxes_[size_t(row)]->isChecked();
        const bool present = store::isFile(marker);
        const QString shownMarker = tree::allowTradeFile(QString(), code);
        if (ticked && !present)
            report.note(store::createEmpty(marker), shownMarker);
        else if (!ticked && present)
            report.note(store::deleteFile(marker), shownMarker);
    }
}

void CategoriesPanel::afterSave()
{
    if (refusedLanguage_)
        ui::messageBox(this, categories::languageRefusal(*refusedLanguage_), "Server",
                       ui::Icon::Critical);
    refusedLanguage_.reset();
}
