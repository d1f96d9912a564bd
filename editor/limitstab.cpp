#include "editor/limitstab.h"

#include "rules/settings.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/textbox.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using ui::Kind;

// The caption keys are lower case, unlike the labels' names.
// clang-format off
const ui::Declared kLimitsTab[] = {
    {.name = "limitsLabel1", .kind = Kind::Label,   .at = {960, 480, 1935, 255},   .caption = "limitslabel1",           .names = "limitsText1"},
    {.name = "limitsText1",  .kind = Kind::TextBox, .at = {3000, 480, 2535, 285},                             .tab = 1},
    {.name = "limitsLabel2", .kind = Kind::Label,   .at = {960, 960, 1935, 255},   .caption = "limitslabel2",           .names = "limitsText2"},
    {.name = "limitsText2",  .kind = Kind::TextBox, .at = {3000, 960, 2535, 285},                             .tab = 2},
    {.name = "limitsLabel3", .kind = Kind::Label,   .at = {960, 1440, 1935, 255},  .caption = "limitslabel3",           .names = "limitsText3"},
    {.name = "limitsText3",  .kind = Kind::TextBox, .at = {3000, 1440, 2535, 285},                            .tab = 3},
    {.name = "limitsLabel4", .kind = Kind::Label,   .at = {960, 1920, 1935, 255},  .caption = "limitslabel4",           .names = "limitsText4"},
    {.name = "limitsText4",  .kind = Kind::TextBox, .at = {3000, 1920, 2535, 285},                            .tab = 4},
    {.name = "limitsLabel5", .kind = Kind::Label,   .at = {960, 2400, 1935, 255},  .caption = "limitslabel5",           .names = "limitsText5"},
    {.name = "limitsText5",  .kind = Kind::TextBox, .at = {3000, 2400, 2535, 285},                            .tab = 5},
    PanelFrame::saveButtonRow("limitsCommand1", 6),
    PanelFrame::restoreButtonRow("limitsCommand2", 7),
};
// clang-format on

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
    // Row n (from 1) shows the panel's n-th value.
    for (std::size_t row = 0; row < keys_.size(); ++row) {
        auto* label = controls.get<QLabel>(QStringLiteral("limitsLabel%1").arg(row + 1));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        auto* box = controls.get<QLineEdit>(QStringLiteral("limitsText%1").arg(row + 1));
        ui::makeProfileTextBox(box);
        labels_.push_back(label);
        boxes_.push_back(box);
    }
}

void LimitsTab::loadFields()
{
    loaded_.clear();
    for (std::size_t row = 0; row < keys_.size(); ++row)
        loaded_.load(field(row), LoadedValues::storedProfile(keys_[row].section, keys_[row].key,
                                                             context().settingsPath));
}

LoadedValues::Field LimitsTab::field(std::size_t row) const
{
    QLineEdit* box = boxes_[row];
    return {keys_[row].key, labels_[row]->text(), [box] { return box->text(); },
            [box](const QString& value) { box->setText(value); }};
}

void LimitsTab::saveFields(ui::SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    // Written as typed: the server reads them, the editor does not judge
    // them. A limit another program stored since the load stays unless the
    // operator changed it too and chooses to write over it.
    const QString& file = context().settingsPath;
    for (std::size_t row = 0; row < keys_.size(); ++row)
        report.note(loaded_.saveProfile(this, field(row), keys_[row].section, keys_[row].key, file),
                    store::tree::kSettings);
}
