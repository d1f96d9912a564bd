#include "editor/maintab.h"

#include "editor/savereport.h"
#include "store/locale.h"
#include "store/profile.h"
#include "ui/busyguard.h"
#include "ui/checkbox.h"
#include "ui/controls.h"
#include "ui/keyboard.h"
#include "ui/pictures.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* label(QWidget* parent, const char* name, Qt::Alignment alignment, int left, int top,
              int width, int height)
{
    auto* control = new QLabel(name, parent);
    control->setObjectName(name);
    control->setAlignment(alignment | Qt::AlignTop);
    ui::place(control, left, top, width, height);
    return control;
}

QLineEdit* textBox(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* control = new QLineEdit(parent);
    control->setObjectName(name);
    ui::makeProfileTextBox(control);
    ui::place(control, left, top, width, 285);
    return control;
}

ui::CheckBox* checkBox(QWidget* parent, const char* name, int top)
{
    auto* control = new ui::CheckBox(name, parent);
    control->setObjectName(name);
    ui::place(control, 720, top, 3735, 255);
    return control;
}

QPushButton* pictureButton(QWidget* parent, const char* name, const char* picture, int left)
{
    return ui::pictureButton(parent, name, picture, left, 4080, 1815, 615);
}

} // namespace

MainTab::MainTab(TabContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_main");

    mainLabel1 = label(this, "mainLabel1", Qt::AlignHCenter, 0, 240, 7575, 615);
    mainLabel1->setWordWrap(true);
    mainLabel2 = label(this, "mainLabel2", Qt::AlignRight, 480, 840, 1935, 255);
    mainText1 = textBox(this, "mainText1", 2640, 840, 1935);
    mainLabel3 = label(this, "mainLabel3", Qt::AlignRight, 480, 1200, 1935, 255);
    mainLabel3->setEnabled(false);
    mainText2 = textBox(this, "mainText2", 2640, 1200, 1935);
    mainText2->setEnabled(false);
    mainCheck5 = checkBox(this, "mainCheck5", 1800);
    mainCheck1 = checkBox(this, "mainCheck1", 2160);
    mainCheck2 = checkBox(this, "mainCheck2", 2520);
    mainCheck3 = checkBox(this, "mainCheck3", 2880);
    mainCheck3->setEnabled(false);
    mainCheck4 = checkBox(this, "mainCheck4", 3240);
    mainText3 = textBox(this, "mainText3", 720, 3600, 6255);
    mainText3->setText("mainText3");
    mainCommand1 = pictureButton(this, "mainCommand1", "floppy", 1920);
    mainCommand2 = pictureButton(this, "mainCommand2", "restore", 3840);

    // The welcome text has no label: the check box over it names it.
    ui::nameAfter(mainText3, mainCheck4);

    // The field follows its flag also when the loader sets the flag.
    connect(mainCheck4, &QCheckBox::stateChanged, this, &MainTab::mainCheck4_Click);
    connect(mainCommand1, &QPushButton::clicked, this, &MainTab::mainCommand1_Click);
    connect(mainCommand2, &QPushButton::clicked, this, &MainTab::mainCommand2_Click);
}

void MainTab::LoadMainTab()
{
    context_.activate();

    const QString& folder = context_.programFolder;
    mainLabel1->setText(store::LocaleText(folder, "mainLabel1"));
    mainLabel2->setText(store::LocaleText(folder, "mainLabel2"));
    mainLabel3->setText(store::LocaleText(folder, "mainLabel3"));
    mainCheck1->setText(store::LocaleText(folder, "mainCheck1"));
    mainCheck2->setText(store::LocaleText(folder, "mainCheck2"));
    mainCheck3->setText(store::LocaleText(folder, "mainCheck3"));
    mainCheck4->setText(store::LocaleText(folder, "mainCheck4"));
    mainCheck5->setText(store::LocaleText(folder, "mainCheck5"));
    mainCommand1->setText(store::LocaleText(folder, "savebutton"));
    mainCommand2->setText(store::LocaleText(folder, "restorebutton"));

    loaded_.clear();
    for (const Setting& setting : settings()) {
        if (!setting.field)
            continue; // mainCheck3 (ipscan) is not loaded: it stays unticked
        // The console switch is read through the database root.
        const QString file = QByteArray(setting.key) == "console"
                                 ? context_.DatabasePath + "configuration\\settings.ini"
                                 : context_.SettingsPath;
        loaded_.load(*setting.field, store::ReadIni(setting.section, setting.key, file));
    }
}

void MainTab::showWelcomeMessage(const QString& value)
{
    // "flag,text": the flag is the field before the first comma; every
    // further comma belongs to the text. A value without a comma leaves the
    // field's text as it is; an empty value counts as switched on.
    const qsizetype comma = value.indexOf(',');
    const bool on = value.isEmpty() || value.left(comma < 0 ? value.size() : comma) == "1";
    if (comma >= 0)
        mainText3->setText(value.mid(comma + 1));
    mainText3->setEnabled(on);
    mainCheck4->setCheckState(on ? Qt::Checked : Qt::Unchecked);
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
        "welcome_message", mainCheck4->text(),
        [this] { return ui::checkDigit(mainCheck4) + ',' + mainText3->text(); },
        [this](const QString& value) { showWelcomeMessage(value); }};
    return {{"server", "port", text("port", mainLabel2, mainText1)},
            {"server", "connection_limit", text("connection_limit", mainLabel3, mainText2)},
            {"config", "bobba_filter", check("bobba_filter", mainCheck1)},
            {"config", "console", check("console", mainCheck2)},
            {"server", "ipscan", std::nullopt},
            {"config", "welcome_message", welcome},
            {"config", "freehcclothes", check("freehcclothes", mainCheck5)}};
}

void MainTab::mainCheck4_Click()
{
    mainText3->setEnabled(mainCheck4->checkState() == Qt::Checked);
}

void MainTab::mainCommand1_Click()
{
    SaveReport report;
    {
        ui::BusyGuard busy(window(), {mainCommand1, mainCommand2});
        const QString& file = context_.SettingsPath;
        for (const Setting& setting : settings()) {
            const auto write = [&](const QString& value) {
                return store::WriteIni(setting.section, setting.key, value, file);
            };
            // A value another program stored since the load is not written
            // over unless the operator changed it too and chooses to.
            const store::Written written =
                setting.field
                    ? loaded_.save(this, *setting.field,
                                   store::ReadIni(setting.section, setting.key, file), write)
                    : write(ui::checkDigit(mainCheck3));
            report.note(written, "configuration\\settings.ini");
        }
    }
    report.tell(this);
}

void MainTab::mainCommand2_Click()
{
    ui::BusyGuard busy(window(), {mainCommand1, mainCommand2});
    LoadMainTab();
}
