#include "editor/clubtab.h"

#include "rules/settings.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/dialogs.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace {

using ui::Kind;

// The presents, each numbered by the label to its left, are read down
// their column before the two badges beside it.
// clang-format off
const ui::Declared kClubTab[] = {
    {.name = "clubLabel1",    .kind = Kind::Label,   .at = {120, 240, 7575, 615},   .caption = "clubLabel1"},
    {.name = "m(0)",          .kind = Kind::Label,   .at = {240, 1095, 495, 255},                                       .names = "hcpresent(0)"},
    {.name = "hcpresent(0)",  .kind = Kind::TextBox, .at = {720, 1080, 4335, 285},                           .tab = 1},
    {.name = "m(1)",          .kind = Kind::Label,   .at = {240, 1335, 495, 255},                                       .names = "hcpresent(1)"},
    {.name = "hcpresent(1)",  .kind = Kind::TextBox, .at = {720, 1320, 4335, 285},                           .tab = 2},
    {.name = "m(2)",          .kind = Kind::Label,   .at = {240, 1575, 495, 255},                                       .names = "hcpresent(2)"},
    {.name = "hcpresent(2)",  .kind = Kind::TextBox, .at = {720, 1560, 4335, 285},                           .tab = 3},
    {.name = "m(3)",          .kind = Kind::Label,   .at = {240, 1815, 495, 255},                                       .names = "hcpresent(3)"},
    {.name = "hcpresent(3)",  .kind = Kind::TextBox, .at = {720, 1800, 4335, 285},                           .tab = 4},
    {.name = "m(4)",          .kind = Kind::Label,   .at = {240, 2055, 495, 255},                                       .names = "hcpresent(4)"},
    {.name = "hcpresent(4)",  .kind = Kind::TextBox, .at = {720, 2040, 4335, 285},                           .tab = 5},
    {.name = "m(5)",          .kind = Kind::Label,   .at = {240, 2295, 495, 255},                                       .names = "hcpresent(5)"},
    {.name = "hcpresent(5)",  .kind = Kind::TextBox, .at = {720, 2280, 4335, 285},                           .tab = 6},
    {.name = "m(6)",          .kind = Kind::Label,   .at = {240, 2535, 495, 255},                                       .names = "hcpresent(6)"},
    {.name = "hcpresent(6)",  .kind = Kind::TextBox, .at = {720, 2520, 4335, 285},                           .tab = 7},
    {.name = "m(7)",          .kind = Kind::Label,   .at = {240, 2775, 495, 255},                                       .names = "hcpresent(7)"},
    {.name = "hcpresent(7)",  .kind = Kind::TextBox, .at = {720, 2760, 4335, 285},                           .tab = 8},
    {.name = "m(8)",          .kind = Kind::Label,   .at = {240, 3015, 495, 255},                                       .names = "hcpresent(8)"},
    {.name = "hcpresent(8)",  .kind = Kind::TextBox, .at = {720, 3000, 4335, 285},                           .tab = 9},
    {.name = "m(9)",          .kind = Kind::Label,   .at = {240, 3255, 495, 255},                                       .names = "hcpresent(9)"},
    {.name = "hcpresent(9)",  .kind = Kind::TextBox, .at = {720, 3240, 4335, 285},                           .tab = 10},
    {.name = "m(10)",         .kind = Kind::Label,   .at = {240, 3495, 495, 255},                                       .names = "hcpresent(10)"},
    {.name = "hcpresent(10)", .kind = Kind::TextBox, .at = {720, 3480, 4335, 285},                           .tab = 11},
    {.name = "clubLabel2",    .kind = Kind::Label,   .at = {5160, 1560, 2415, 255}, .caption = "clubLabel2",            .names = "clubText1"},
    {.name = "clubText1",     .kind = Kind::TextBox, .at = {5520, 1800, 1695, 285},                          .tab = 12}, // hcbadge
    {.name = "clubLabel3",    .kind = Kind::Label,   .at = {5160, 2640, 2415, 255}, .caption = "clubLabel3",            .names = "clubText2"},
    {.name = "clubText2",     .kind = Kind::TextBox, .at = {5520, 2880, 1695, 285},                          .tab = 13}, // hcbadge2
    PanelFrame::saveButtonRow("clubCommand1", 14),
    PanelFrame::restoreButtonRow("clubCommand2", 15),
};
// clang-format on

} // namespace

ui::Declaration ClubTab::declaration()
{
    return kClubTab;
}

QColor ClubTab::missingFolderColour()
{
    return QColor(255, 128, 128);
}

ClubTab::ClubTab(TabContext context, QWidget* parent)
    : PanelFrame(std::move(context), "Club", parent)
{
    setObjectName("Pictab_club");
    resize(ui::twips(7335), ui::twips(4935));
    const ui::Controls controls = build(kClubTab, "clubCommand1", "clubCommand2");

    auto* heading = controls.get<QLabel>("clubLabel1");
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    for (int i = 0; i < club::kPresentCount; ++i) {
        // The present's number, which is no interface text.
        controls.get<QLabel>(QStringLiteral("m(%1)").arg(i))->setText(QString::number(i + 1));
        presentBoxes_[i] = controls.get<QLineEdit>(QStringLiteral("hcpresent(%1)").arg(i));
    }
    badgeLabel_ = controls.get<QLabel>("clubLabel2");
    badgeBox_ = controls.get<QLineEdit>("clubText1");
    secondBadgeLabel_ = controls.get<QLabel>("clubLabel3");
    secondBadgeBox_ = controls.get<QLineEdit>("clubText2");
    for (QLabel* label : {badgeLabel_, secondBadgeLabel_})
        label->setAlignment(Qt::AlignCenter);
    for (QLineEdit* box : {badgeBox_, secondBadgeBox_})
        box->setAlignment(Qt::AlignCenter);
    // Every box holds one value of the settings file: a whole one, on one line.
    for (QLineEdit* box : presentBoxes_)
        ui::makeProfileTextBox(box);
    for (QLineEdit* box : {badgeBox_, secondBadgeBox_})
        ui::makeProfileTextBox(box);
}

std::vector<ClubTab::Setting> ClubTab::settings()
{
    // The presents in their order fill the boxes down the column.
    const QHash<QString, std::pair<QLabel*, QLineEdit*>> badges{
        {"hcbadge", {badgeLabel_, badgeBox_}}, {"hcbadge2", {secondBadgeLabel_, secondBadgeBox_}}};
    std::vector<Setting> made;
    std::size_t present = 0;
    for (const settings::Key& key : settings::ofPanel("club")) {
        if (key.kind == settings::Kind::Present) {
            if (present >= presentBoxes_.size())
                qFatal("The club panel shows no value %s", key.name);
            made.push_back({key.section, key.key, presentField(key.key, presentBoxes_[present]),
                            presentBoxes_[present]});
            ++present;
            continue;
        }
        const auto [label, box] = badges.value(key.name);
        if (!box)
            qFatal("The club panel shows no value %s", key.name);
        made.push_back({key.section, key.key, badgeField(key.key, label, box), nullptr});
    }
    return made;
}

void ClubTab::loadFields()
{
    // The boxes keep their background: a box marked for a missing folder
    // stays marked.
    const QString file = store::tree::at(context().databasePath, store::tree::kSettings);
    loaded_.clear();
    for (const Setting& setting : settings())
        loaded_.load(setting.field,
                     LoadedValues::storedProfile(setting.section, setting.key, file));
}

LoadedValues::Field ClubTab::presentField(const char* key, QLineEdit* box)
{
    // A box is put into its stored form as it is written.
    return {key,
            key,
            [box] { return club::normalizeClubText(box->text()); },
            [box](const QString& value) { box->setText(value); },
            false,
            true,
            [box](const QString& value) { box->setText(value); }};
}

LoadedValues::Field ClubTab::badgeField(const char* key, QLabel* caption, QLineEdit* box)
{
    // A badge is shown without its first character (its ";"), and put into
    // its stored form as it is written.
    return {key,
            caption->text(),
            [box] { return club::normalizeClubText(box->text()); },
            [box](const QString& value) { box->setText(value.mid(1)); },
            false,
            true,
            [box](const QString& value) { box->setText(value); }};
}

void ClubTab::saveFields(ui::SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    const QString file = store::tree::at(context().databasePath, store::tree::kSettings);

    // A value another program stored since the load is not written over
    // unless the operator changed it too and chooses to; the rule is made on
    // what the file holds as it is written. A present naming a missing
    // folder is not saved; the other values are, whatever happened to it.
    for (const Setting& setting : settings()) {
        const std::optional<QString> stored =
            LoadedValues::storedProfile(setting.section, setting.key, file);
        if (setting.present &&
            (!stored || loaded_.rule(setting.field, *stored) != store::FieldSave::KeepStored)) {
            const QString present = setting.field.mine();
            // Every item must be a club furniture folder.
            if (std::optional<QString> missing =
                    club::missingFolder(context().databasePath, present)) {
                QLineEdit* box = setting.present;
                box->setText(present);
                QPalette palette = box->palette();
                palette.setColor(QPalette::Base, missingFolderColour());
                box->setPalette(palette);
                ui::messageBox(this,
                               club::missingFolderMessage(text("folder_doesnt_exists"), *missing),
                               "Server", ui::Icon::Critical);
                continue;
            }
        }
        report.note(loaded_.save(this, setting.field, stored,
                                 [&](const auto& decide) {
                                     return store::updateIni(setting.section, setting.key, file,
                                                             decide);
                                 }),
                    store::tree::kSettings);
    }
}
