#include "editor/clubtab.h"

#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/dialogs.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace {

using ui::Kind;

const char* const kSection = "HC";

// The presents, each numbered by the label to its left, are read down
// their column before the two badges beside it.
const ui::Declared kClubTab[] = {
    {"clubLabel1", Kind::Label, {120, 240, 7575, 615}, "clubLabel1"},
    {"m(0)", Kind::Label, {240, 1095, 495, 255}, nullptr, 0, "hcpresent(0)"},
    {"hcpresent(0)", Kind::TextBox, {720, 1080, 4335, 285}, nullptr, 1},
    {"m(1)", Kind::Label, {240, 1335, 495, 255}, nullptr, 0, "hcpresent(1)"},
    {"hcpresent(1)", Kind::TextBox, {720, 1320, 4335, 285}, nullptr, 2},
    {"m(2)", Kind::Label, {240, 1575, 495, 255}, nullptr, 0, "hcpresent(2)"},
    {"hcpresent(2)", Kind::TextBox, {720, 1560, 4335, 285}, nullptr, 3},
    {"m(3)", Kind::Label, {240, 1815, 495, 255}, nullptr, 0, "hcpresent(3)"},
    {"hcpresent(3)", Kind::TextBox, {720, 1800, 4335, 285}, nullptr, 4},
    {"m(4)", Kind::Label, {240, 2055, 495, 255}, nullptr, 0, "hcpresent(4)"},
    {"hcpresent(4)", Kind::TextBox, {720, 2040, 4335, 285}, nullptr, 5},
    {"m(5)", Kind::Label, {240, 2295, 495, 255}, nullptr, 0, "hcpresent(5)"},
    {"hcpresent(5)", Kind::TextBox, {720, 2280, 4335, 285}, nullptr, 6},
    {"m(6)", Kind::Label, {240, 2535, 495, 255}, nullptr, 0, "hcpresent(6)"},
    {"hcpresent(6)", Kind::TextBox, {720, 2520, 4335, 285}, nullptr, 7},
    {"m(7)", Kind::Label, {240, 2775, 495, 255}, nullptr, 0, "hcpresent(7)"},
    {"hcpresent(7)", Kind::TextBox, {720, 2760, 4335, 285}, nullptr, 8},
    {"m(8)", Kind::Label, {240, 3015, 495, 255}, nullptr, 0, "hcpresent(8)"},
    {"hcpresent(8)", Kind::TextBox, {720, 3000, 4335, 285}, nullptr, 9},
    {"m(9)", Kind::Label, {240, 3255, 495, 255}, nullptr, 0, "hcpresent(9)"},
    {"hcpresent(9)", Kind::TextBox, {720, 3240, 4335, 285}, nullptr, 10},
    {"m(10)", Kind::Label, {240, 3495, 495, 255}, nullptr, 0, "hcpresent(10)"},
    {"hcpresent(10)", Kind::TextBox, {720, 3480, 4335, 285}, nullptr, 11},
    {"clubLabel2", Kind::Label, {5160, 1560, 2415, 255}, "clubLabel2", 0, "clubText1"},
    {"clubText1", Kind::TextBox, {5520, 1800, 1695, 285}, nullptr, 12}, // hcbadge
    {"clubLabel3", Kind::Label, {5160, 2640, 2415, 255}, "clubLabel3", 0, "clubText2"},
    {"clubText2", Kind::TextBox, {5520, 2880, 1695, 285}, nullptr, 13}, // hcbadge2
    PanelFrame::saveButtonRow("clubCommand1", 14),
    PanelFrame::restoreButtonRow("clubCommand2", 15),
};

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

void ClubTab::loadFields()
{
    // The boxes keep their background: a box marked for a missing folder
    // stays marked.
    const QString file = store::tree::at(context().DatabasePath, store::tree::kSettings);
    loaded_.clear();
    for (int i = 0; i < club::kPresentCount; ++i)
        loaded_.load(presentField(i),
                     LoadedValues::storedProfile(kSection, club::presentKey(i), file));
    loaded_.load(badgeField("hcbadge", badgeLabel_, badgeBox_),
                 LoadedValues::storedProfile(kSection, "hcbadge", file));
    loaded_.load(badgeField("hcbadge2", secondBadgeLabel_, secondBadgeBox_),
                 LoadedValues::storedProfile(kSection, "hcbadge2", file));
}

LoadedValues::Field ClubTab::presentField(int index)
{
    QLineEdit* box = presentBoxes_[index];
    // A box is put into its stored form as it is written.
    return {club::presentKey(index),
            club::presentKey(index),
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

void ClubTab::saveFields(SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    const QString file = store::tree::at(context().DatabasePath, store::tree::kSettings);

    // A value another program stored since the load is not written over
    // unless the operator changed it too and chooses to; the rule is made on
    // what the file holds as it is written.
    const auto save = [&](const LoadedValues::Field& field, const QString& key,
                          const std::optional<QString>& stored) {
        report.note(loaded_.save(this, field, stored,
                                 [&](const auto& decide) {
                                     return store::updateIni(kSection, key, file, decide);
                                 }),
                    store::tree::kSettings);
    };

    for (int i = 0; i < club::kPresentCount; ++i) {
        const LoadedValues::Field field = presentField(i);
        const QString key = club::presentKey(i);
        const std::optional<QString> stored = LoadedValues::storedProfile(kSection, key, file);
        if (!stored || loaded_.rule(field, *stored) != store::FieldSave::KeepStored) {
            const QString present = field.mine();
            // Every item must be a club furniture folder.
            if (std::optional<QString> missing =
                    club::missingFolder(context().DatabasePath, present)) {
                QLineEdit* box = presentBoxes_[i];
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
        save(field, key, stored);
    }

    // The badges are saved whatever happened to the presents.
    save(badgeField("hcbadge", badgeLabel_, badgeBox_), "hcbadge",
         LoadedValues::storedProfile(kSection, "hcbadge", file));
    save(badgeField("hcbadge2", secondBadgeLabel_, secondBadgeBox_), "hcbadge2",
         LoadedValues::storedProfile(kSection, "hcbadge2", file));
}
