#include "editor/categoriespanel.h"

#include "store/files.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/dialogs.h"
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
// (categories::code). Each heading names the controls of its column, with
// the row's number ("Category name 3"). Every caption is set from the
// interface texts under the control's own name; the buttons' under "savebutton" and
// "restorebutton". The names show "ERROR" until loaded.
// clang-format off
const ui::Declared kCategoriesPanel[] = {
    {.name = "guestcategoriesLabel1",   .kind = Kind::Label,         .at = {720, 0, 495, 255},      .caption = "guestcategoriesLabel1",            .names = "catprop(*)"},
    {.name = "guestcategoriesLabel2",   .kind = Kind::Label,         .at = {1440, 0, 1605, 195},    .caption = "guestcategoriesLabel2",            .names = "catname(*)"},
    {.name = "guestcategoriesLabel3",   .kind = Kind::Label,         .at = {6240, 0, 615, 255},     .caption = "guestcategoriesLabel3",            .names = "allowtraden(*)"},
    {.name = "catprop(0)",              .kind = Kind::ListBox,       .at = {720, 240, 495, 255},                                        .tab = 1},
    {.name = "catname(0)",              .kind = Kind::TextBox,       .at = {1440, 240, 4815, 285},  .caption = "ERROR",                 .tab = 2},
    {.name = "allowtraden(0)",          .kind = Kind::CheckBox,      .at = {6480, 240, 255, 255},                                       .tab = 3},
    {.name = "catprop(1)",              .kind = Kind::ListBox,       .at = {720, 480, 495, 255},                                        .tab = 4},
    {.name = "catname(1)",              .kind = Kind::TextBox,       .at = {1440, 480, 4815, 285},  .caption = "ERROR",                 .tab = 5},
    {.name = "allowtraden(1)",          .kind = Kind::CheckBox,      .at = {6480, 480, 255, 255},                                       .tab = 6},
    {.name = "catprop(2)",              .kind = Kind::ListBox,       .at = {720, 720, 495, 255},                                        .tab = 7},
    {.name = "catname(2)",              .kind = Kind::TextBox,       .at = {1440, 720, 4815, 285},  .caption = "ERROR",                 .tab = 8},
    {.name = "allowtraden(2)",          .kind = Kind::CheckBox,      .at = {6480, 720, 255, 255},                                       .tab = 9},
    {.name = "catprop(3)",              .kind = Kind::ListBox,       .at = {720, 960, 495, 255},                                        .tab = 10},
    {.name = "catname(3)",              .kind = Kind::TextBox,       .at = {1440, 960, 4815, 285},  .caption = "ERROR",                 .tab = 11},
    {.name = "allowtraden(3)",          .kind = Kind::CheckBox,      .at = {6480, 960, 255, 255},                                       .tab = 12},
    {.name = "catprop(4)",              .kind = Kind::ListBox,       .at = {720, 1200, 495, 255},                                       .tab = 13},
    {.name = "catname(4)",              .kind = Kind::TextBox,       .at = {1440, 1200, 4815, 285}, .caption = "ERROR",                 .tab = 14},
    {.name = "allowtraden(4)",          .kind = Kind::CheckBox,      .at = {6480, 1200, 255, 255},                                      .tab = 15},
    {.name = "catprop(5)",              .kind = Kind::ListBox,       .at = {720, 1440, 495, 255},                                       .tab = 16},
    {.name = "catname(5)",              .kind = Kind::TextBox,       .at = {1440, 1440, 4815, 285}, .caption = "ERROR",                 .tab = 17},
    {.name = "allowtraden(5)",          .kind = Kind::CheckBox,      .at = {6480, 1440, 255, 255},                                      .tab = 18},
    {.name = "catprop(6)",              .kind = Kind::ListBox,       .at = {720, 1680, 495, 255},                                       .tab = 19},
    {.name = "catname(6)",              .kind = Kind::TextBox,       .at = {1440, 1680, 4815, 285}, .caption = "ERROR",                 .tab = 20},
    {.name = "allowtraden(6)",          .kind = Kind::CheckBox,      .at = {6480, 1680, 255, 255},                                      .tab = 21},
    {.name = "catprop(7)",              .kind = Kind::ListBox,       .at = {720, 1920, 495, 255},                                       .tab = 22},
    {.name = "catname(7)",              .kind = Kind::TextBox,       .at = {1440, 1920, 4815, 285}, .caption = "ERROR",                 .tab = 23},
    {.name = "allowtraden(7)",          .kind = Kind::CheckBox,      .at = {6480, 1920, 255, 255},                                      .tab = 24},
    {.name = "catprop(8)",              .kind = Kind::ListBox,       .at = {720, 2160, 495, 255},                                       .tab = 25},
    {.name = "catname(8)",              .kind = Kind::TextBox,       .at = {1440, 2160, 4815, 285}, .caption = "ERROR",                 .tab = 26},
    {.name = "allowtraden(8)",          .kind = Kind::CheckBox,      .at = {6480, 2160, 255, 255},                                      .tab = 27},
    {.name = "catprop(9)",              .kind = Kind::ListBox,       .at = {720, 2400, 495, 255},                                       .tab = 28},
    {.name = "catname(9)",              .kind = Kind::TextBox,       .at = {1440, 2400, 4815, 285}, .caption = "ERROR",                 .tab = 29},
    {.name = "allowtraden(9)",          .kind = Kind::CheckBox,      .at = {6480, 2400, 255, 255},                                      .tab = 30},
    {.name = "guestcategoriesLabel4",   .kind = Kind::Label,         .at = {720, 2730, 6135, 645},  .caption = "guestcategoriesLabel4"},
    {.name = "guestcategoriesCommand1", .kind = Kind::PictureButton, .at = {1800, 3600, 1815, 615}, .caption = "savebutton",            .tab = 31,                            .picture = "floppy"},
    {.name = "guestcategoriesCommand2", .kind = Kind::PictureButton, .at = {3720, 3600, 1815, 615}, .caption = "restorebutton",         .tab = 32,                            .picture = "restore"},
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
    }
}

void CategoriesPanel::loadFields()
{
    nameHeading_->adjustSize(); // sizes itself to its caption

    // The names are shown from the interface texts but saved into the
    // server's language file: what that file held is what a save compares.
    const QString propertyFile = store::tree::at(context().databasePath, store::tree::kCategories);
    const std::optional<QString> names =
        categories::languageFile(store::readIni("server", "lang", context().settingsPath));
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
                             store::readIni("locale", categories::nameKey(row),
                                            context().programFolder + "\\" + *names));

        // The loader only ever ticks: a tick set on screen survives a reload
        // until Save makes the marker follow it.
        if (store::isFile(
                store::tree::allowTradeFile(context().databasePath, categories::code(row))))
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

void CategoriesPanel::saveFields(ui::SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    namespace tree = store::tree;
    const QString propertyFile = tree::at(context().databasePath, tree::kCategories);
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
        const QString lang = store::readIni("server", "lang", context().settingsPath);
        if (const std::optional<QString> names = categories::languageFile(lang)) {
            const QString file = context().programFolder + "\\" + *names;
            const QString key = categories::nameKey(row);
            report.note(loaded_.saveProfile(this, nameField(row, *names), "locale", key, file),
                        store::collapseDoubledBackslashes(*names) + " (beside the program)");
        } else {
            refusedLanguage_ = lang;
        }

        const QString marker = tree::allowTradeFile(context().databasePath, code);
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
