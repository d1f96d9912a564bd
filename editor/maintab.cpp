#include "editor/maintab.h"

#include "rules/settings.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/checkbox.h"
#include "ui/textbox.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>

namespace {

using ui::Kind;

// clang-format off
const ui::Declared kMainTab[] = {
    {.name = "mainLabel1", .kind = Kind::Label,    .at = {0, 240, 7575, 615},     .caption = "mainLabel1"},
    {.name = "mainLabel2", .kind = Kind::Label,    .at = {480, 840, 1935, 255},   .caption = "mainLabel2",           .names = "mainText1"},
    {.name = "mainText1",  .kind = Kind::TextBox,  .at = {2640, 840, 1935, 285},                           .tab = 1}, // [server] port
    {.name = "mainLabel3", .kind = Kind::Label,    .at = {480, 1200, 1935, 255},  .caption = "mainLabel3",           .names = "mainText2"},
    {.name = "mainText2",  .kind = Kind::TextBox,  .at = {2640, 1200, 1935, 285},                          .tab = 2}, // [server] connection_limit
    {.name = "mainCheck5", .kind = Kind::CheckBox, .at = {720, 1800, 3735, 255},  .caption = "mainCheck5", .tab = 3}, // [config] freehcclothes
    {.name = "mainCheck1", .kind = Kind::CheckBox, .at = {720, 2160, 3735, 255},  .caption = "mainCheck1", .tab = 4}, // [config] bobba_filter
    {.name = "mainCheck2", .kind = Kind::CheckBox, .at = {720, 2520, 3735, 255},  .caption = "mainCheck2", .tab = 5}, // [config] console
    {.name = "mainCheck3", .kind = Kind::CheckBox, .at = {720, 2880, 3735, 255},  .caption = "mainCheck3", .tab = 6}, // [server] ipscan
    // [config] welcome_message: its flag, and its text, which has no label:
    // the check box over it names it.
    {.name = "mainCheck4", .kind = Kind::CheckBox, .at = {720, 3240, 3735, 255},  .caption = "mainCheck4", .tab = 7, .names = "mainText3"},
    {.name = "mainText3",  .kind = Kind::TextBox,  .at = {720, 3600, 6255, 285},  .caption = "mainText3",  .tab = 8},
    PanelFrame::saveButtonRow("mainCommand1", 9),
    PanelFrame::restoreButtonRow("mainCommand2", 10),
};
// clang-format on

} // namespace

ui::Declaration MainTab::declaration()
{
    return kMainTab;
}

MainTab::MainTab(TabContext context, QWidget* parent)
    : PanelFrame(std::move(context), "Main settings", parent)
{
    setObjectName("Pictab_main");
    const ui::Controls controls = build(kMainTab, "mainCommand1", "mainCommand2");

    auto* heading = controls.get<QLabel>("mainLabel1");
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    heading->setWordWrap(true);
    portLabel_ = controls.get<QLabel>("mainLabel2");
    portBox_ = controls.get<QLineEdit>("mainText1");
    connectionLimitLabel_ = controls.get<QLabel>("mainLabel3");
    connectionLimitBox_ = controls.get<QLineEdit>("mainText2");
    freeClubClothesBox_ = controls.get<ui::CheckBox>("mainCheck5");
    wordFilterBox_ = controls.get<ui::CheckBox>("mainCheck1");
    consoleBox_ = controls.get<ui::CheckBox>("mainCheck2");
    ipScanBox_ = controls.get<ui::CheckBox>("mainCheck3");
    welcomeBox_ = controls.get<ui::CheckBox>("mainCheck4");
    welcomeTextBox_ = controls.get<QLineEdit>("mainText3");

    for (QLabel* label : {portLabel_, connectionLimitLabel_})
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (QLineEdit* box : {portBox_, connectionLimitBox_, welcomeTextBox_})
        ui::makeProfileTextBox(box);
    // The connection limit and the IP scan are shown, never edited.
    connectionLimitLabel_->setEnabled(false);
    connectionLimitBox_->setEnabled(false);
    ipScanBox_->setEnabled(false);

    // The text follows its flag also when the loader sets the flag.
    connect(welcomeBox_, &QCheckBox::stateChanged, this,
            [this] { welcomeTextBox_->setEnabled(welcomeBox_->checkState() == Qt::Checked); });
}

void MainTab::loadFields()
{
    const QString settingsFile = context().settingsPath;
    // The console switch is read through the database root.
    const QString consoleFile = store::tree::at(context().databasePath, store::tree::kSettings);
    loaded_.clear();
    for (const Setting& setting : settings()) {
        if (!setting.field)
            continue; // the IP scan is not loaded: it stays unticked
        const QString& file = QByteArray(setting.key) == "console" ? consoleFile : settingsFile;
        loaded_.load(*setting.field,
                     LoadedValues::storedProfile(setting.section, setting.key, file));
    }
}

void MainTab::showWelcomeMessage(const QString& value)
{
    // A value without a comma leaves the text as it is; an empty value
    // counts as switched on.
    const settings::Welcome welcome = settings::welcome(value);
    if (welcome.text)
        welcomeTextBox_->setText(*welcome.text);
    welcomeTextBox_->setEnabled(welcome.on);
    welcomeBox_->setCheckState(welcome.on ? Qt::Checked : Qt::Unchecked);
}

std::vector<MainTab::Setting> MainTab::settings()
{
    const auto text = [](const char* key, QLabel* caption, QLineEdit* box) {
        return LoadedValues::Field{key, caption->text(), [box] { return box->text(); },
                                   [box](const QString& value) { box->setText(value); }};
    };
    // A value that gives no state leaves the box as it was.
    const auto check = [](const char* key, ui::CheckBox* box) {
        return LoadedValues::Field{
            key, box->text(), [box] { return ui::checkDigit(box); },
            [box](const QString& value) { ui::setCheckStateFromText(box, value); }};
    };
    const QHash<QString, std::pair<QLabel*, QLineEdit*>> textBoxes{
        {"port", {portLabel_, portBox_}},
        {"connection_limit", {connectionLimitLabel_, connectionLimitBox_}}};
    const QHash<QString, ui::CheckBox*> switches{{"bobba_filter", wordFilterBox_},
                                                 {"console", consoleBox_},
                                                 {"freehcclothes", freeClubClothesBox_}};
    std::vector<Setting> made;
    for (const settings::Key& key : settings::ofPanel("main")) {
        switch (key.kind) {
        case settings::Kind::Text:
        case settings::Kind::ShownOnly: {
            const auto [label, box] = textBoxes.value(key.name);
            if (!box)
                qFatal("The main panel shows no value %s", key.name);
            made.push_back({key.section, key.key, text(key.key, label, box)});
            break;
        }
        case settings::Kind::Switch: {
            ui::CheckBox* box = switches.value(key.name);
            if (!box)
                qFatal("The main panel shows no value %s", key.name);
            made.push_back({key.section, key.key, check(key.key, box)});
            break;
        }
        case settings::Kind::WelcomeSwitch:
            // The flag and the text are one value, "flag,text".
            made.push_back(
                {key.section, key.key,
                 LoadedValues::Field{
                     key.key, welcomeBox_->text(),
                     [this] { return ui::checkDigit(welcomeBox_) + ',' + welcomeTextBox_->text(); },
                     [this](const QString& value) { showWelcomeMessage(value); }}});
            break;
        default: break; // the welcome text: saved with its flag
        }
    }
    // The IP scan is no value of the operator's: always written unticked.
    made.push_back({"server", "ipscan", std::nullopt});
    return made;
}

void MainTab::saveFields(ui::SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    const QString& file = context().settingsPath;
    for (const Setting& setting : settings()) {
        // A value another program stored since the load is not written
        // over unless the operator changed it too and chooses to; the rule
        // is made on what the file holds as it is written.
        const store::Written written =
            setting.field
                ? loaded_.saveProfile(this, *setting.field, setting.section, setting.key, file)
                : store::writeIni(setting.section, setting.key, ui::checkDigit(ipScanBox_), file);
        report.note(written, store::tree::kSettings);
    }
}
