#include "editor/limitstab.h"

#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/textbox.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using ui::Kind;

// The caption keys are lower case, unlike the labels' names.
const ui::Declared kLimitsTab[] = {
    {"limitsLabel1", Kind::Label, {960, 480, 1935, 255}, "limitslabel1", 0, "limitsText1"},
    {"limitsText1", Kind::TextBox, {3000, 480, 2535, 285}, nullptr, 1},
    {"limitsLabel2", Kind::Label, {960, 960, 1935, 255}, "limitslabel2", 0, "limitsText2"},
    {"limitsText2", Kind::TextBox, {3000, 960, 2535, 285}, nullptr, 2},
    {"limitsLabel3", Kind::Label, {960, 1440, 1935, 255}, "limitslabel3", 0, "limitsText3"},
    {"limitsText3", Kind::TextBox, {3000, 1440, 2535, 285}, nullptr, 3},
    {"limitsLabel4", Kind::Label, {960, 1920, 1935, 255}, "limitslabel4", 0, "limitsText4"},
    {"limitsText4", Kind::TextBox, {3000, 1920, 2535, 285}, nullptr, 4},
    {"limitsLabel5", Kind::Label, {960, 2400, 1935, 255}, "limitslabel5", 0, "limitsText5"},
    {"limitsText5", Kind::TextBox, {3000, 2400, 2535, 285}, nullptr, 5},
    PanelFrame::saveButtonRow("limitsCommand1", 6),
    PanelFrame::restoreButtonRow("limitsCommand2", 7),
};

// The box of each row and its key in [config], in the order they are read
// and written.
struct Limit {
    const char* label;
    const char* box;
    const char* key;
};
const std::array<Limit, 5> kLimits{{
    {"limitsLabel1", "limitsText1", "maxroomsperuser"},
    {"limitsLabel2", "limitsText2", "maxguestroomsinlist"},
    {"limitsLabel3", "limitsText3", "maxfavouriterooms"},
    {"limitsLabel4", "limitsText4", "maxrollersinroom"},
    {"limitsLabel5", "limitsText5", "maxpetsinroom"},
}};

} // namespace

ui::Declaration LimitsTab::declaration()
{
    return kLimitsTab;
}

LimitsTab::LimitsTab(TabContext context, QWidget* parent)
    : PanelFrame(std::move(context), "Limits", parent)
{
    setObjectName("Pictab_limits");
    const ui::Controls controls = build(kLimitsTab, "limitsCommand1", "limitsCommand2");
    for (std::size_t row = 0; row < kLimits.size(); ++row) {
        labels_[row] = controls.get<QLabel>(kLimits[row].label);
        labels_[row]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        boxes_[row] = controls.get<QLineEdit>(kLimits[row].box);
        ui::makeProfileTextBox(boxes_[row]);
    }
}

void LimitsTab::loadFields()
{
    loaded_.clear();
    for (std::size_t row = 0; row < kLimits.size(); ++row)
        loaded_.load(field(row), LoadedValues::storedProfile("config", kLimits[row].key,
                                                             context().SettingsPath));
}

LoadedValues::Field LimitsTab::field(std::size_t row) const
{
    QLineEdit* box = boxes_[row];
    return {kLimits[row].key, labels_[row]->text(), [box] { return box->text(); },
            [box](const QString& value) { box->setText(value); }};
}

void LimitsTab::saveFields(SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    // Written as typed: the server reads them, the editor does not judge
    // them. A limit another program stored since the load stays unless the
    // operator changed it too and chooses to write over it.
    const QString& file = context().SettingsPath;
    for (std::size_t row = 0; row < kLimits.size(); ++row) {
        const char* key = kLimits[row].key;
        report.note(loaded_.saveProfile(this, field(row), "config", key, file),
                    store::tree::kSettings);
    }
}
