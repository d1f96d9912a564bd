#include "editor/maintab.h"

#include "rules/settings.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/checkbox.h"
#include "ui/textbox.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using ui::Kind;

const ui::Declared kMainTab[] = {
    {"mainLabel1", Kind::Label, {0, 240, 7575, 615}, "mainLabel1"},
    {"mainLabel2", Kind::Label, {480, 840, 1935, 255}, "mainLabel2", 0, "mainText1"},
    {"mainText1", Kind::TextBox, {2640, 840, 1935, 285}, nullptr, 1}, // [server] port
    {"mainLabel3", Kind::Label, {480, 1200, 1935, 255}, "mainLabel3", 0, "mainText2"},
    {"mainText2", Kind::TextBox, {2640, 1200, 1935, 285}, nullptr, 2}, // [server] connection_limit
    {"mainCheck5",
     Kind::CheckBox,
     {720, 1800, 3735, 255},
     "mainCheck5",
     3}, // [config] freehcclothes
    {"mainCheck1",
     Kind::CheckBox,
     {720, 2160, 3735, 255},
     "mainCheck1",
     4}, // [config] bobba_filter
    {"mainCheck2", Kind::CheckBox, {720, 2520, 3735, 255}, "mainCheck2", 5}, // [config] console
    {"mainCheck3", Kind::CheckBox, {720, 2880, 3735, 255}, "mainCheck3", 6}, // [server] ipscan
    // [config] welcome_message: its flag, and its text, which has no label:
    // the check box over it names it.
    {"mainCheck4", Kind::CheckBox, {720, 3240, 3735, 255}, "mainCheck4", 7, "mainText3"},
    {"mainText3", Kind::TextBox, {720, 3600, 6255, 285}, "mainText3", 8},
    PanelFrame::saveButtonRow("mainCommand1", 9),
    PanelFrame::restoreButtonRow("mainCommand2", 10),
};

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
    const QString settingsFile = context().SettingsPath;
    // The console switch is read through the database root.
    const QString consoleFile = store::tree::at(context().DatabasePath, store::tree::kSettings);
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
    const LoadedValues::Field welcome{
        "welcome_message", welcomeBox_->text(),
        [this] { return ui::checkDigit(welcomeBox_) + ',' + welcomeTextBox_->text(); },
        [this](const QString& value) { showWelcomeMessage(value); }};
    return {{"server", "port", text("port", portLabel_, portBox_)},
            {"server", "connection_limit",
             text("connection_limit", connectionLimitLabel_, connectionLimitBox_)},
            {"config", "bobba_filter", check("bobba_filter", wordFilterBox_)},
            {"config", "console", check("console", consoleBox_)},
            {"server", "ipscan", std::nullopt},
            {"config", "welcome_message", welcome},
            {"config", "freehcclothes", check("freehcclothes", freeClubClothesBox_)}};
}

void MainTab::saveFields(SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    const QString& file = context().SettingsPath;
    for (const Setting& setting : settings()) {
        // A value another program stored since the load is not written
        // over unless the operator changed it too and chooses to; the rule
        // is made on what the file holds as it is written.
        const store::Written written =
            setting.field
                ? loaded_.saveProfile(this, *setting.field, setting.section, setting.key, file)
                : store::WriteIni(setting.section, setting.key, ui::checkDigit(ipScanBox_), file);
        report.note(written, store::tree::kSettings);
    }
}
