#include "editor/limitstab.h"

#include "editor/savereport.h"
#include "store/locale.h"
#include "store/profile.h"
#include "ui/busyguard.h"
#include "ui/controls.h"
#include "ui/pictures.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The keys in [config] of the five rows, in the order they are read and written.
const std::array<const char*, 5> kLimitKeys{"maxroomsperuser", "maxguestroomsinlist",
                                            "maxfavouriterooms", "maxrollersinroom",
                                            "maxpetsinroom"};

QPushButton* pictureButton(QWidget* parent, const char* name, const char* picture, int left)
{
    return ui::pictureButton(parent, name, picture, left, 4080, 1815, 615);
}

} // namespace

LimitsTab::LimitsTab(TabContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_limits");

    QLabel** rowLabels[5] = {&limitsLabel1, &limitsLabel2, &limitsLabel3, &limitsLabel4,
                             &limitsLabel5};
    QLineEdit** rowTexts[5] = {&limitsText1, &limitsText2, &limitsText3, &limitsText4,
                               &limitsText5};
    for (int row = 0; row < 5; ++row) {
        const int top = 480 + 480 * row;
        const QString number = QString::number(row + 1);
        auto* label = new QLabel("limitsLabel" + number, this);
        label->setObjectName("limitsLabel" + number);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        ui::place(label, 960, top, 1935, 255);
        *rowLabels[row] = label;
        auto* text = new QLineEdit(this);
        text->setObjectName("limitsText" + number);
        ui::makeProfileTextBox(text);
        ui::place(text, 3000, top, 2535, 285);
        *rowTexts[row] = text;
    }
    limitsCommand1 = pictureButton(this, "limitsCommand1", "floppy", 1920);
    limitsCommand2 = pictureButton(this, "limitsCommand2", "restore", 3840);

    connect(limitsCommand1, &QPushButton::clicked, this, &LimitsTab::limitsCommand1_Click);
    connect(limitsCommand2, &QPushButton::clicked, this, &LimitsTab::limitsCommand2_Click);
}

void LimitsTab::LoadLimitsTab()
{
    context_.activate();

    const QString& folder = context_.programFolder;
    const std::array<QLabel*, 5> rowLabels = labels();
    // The caption keys are lower case, unlike the labels' names.
    for (std::size_t row = 0; row < rowLabels.size(); ++row)
        rowLabels[row]->setText(
            store::LocaleText(folder, "limitslabel" + QString::number(row + 1)));
    limitsCommand1->setText(store::LocaleText(folder, "savebutton"));
    limitsCommand2->setText(store::LocaleText(folder, "restorebutton"));

    loaded_.clear();
    for (std::size_t row = 0; row < kLimitKeys.size(); ++row)
        loaded_.load(field(row), store::ReadIni("config", kLimitKeys[row], context_.SettingsPath));
}

LoadedValues::Field LimitsTab::field(std::size_t row) const
{
    QLineEdit* box = texts()[row];
    return {kLimitKeys[row], labels()[row]->text(), [box] { return box->text(); },
            [box](const QString& value) { box->setText(value); }};
}

void LimitsTab::limitsCommand1_Click()
{
    SaveReport report;
    {
        ui::BusyGuard busy(window(), {limitsCommand1, limitsCommand2});
        // Written as typed: the server reads them, the editor does not judge
        // them. A limit another program stored since the load stays unless
        // the operator changed it too and chooses to write over it.
        const QString& file = context_.SettingsPath;
        for (std::size_t row = 0; row < kLimitKeys.size(); ++row) {
            const char* key = kLimitKeys[row];
            report.note(loaded_.save(this, field(row), store::ReadIni("config", key, file),
                                     [&](const QString& value) {
                                         return store::WriteIni("config", key, value, file);
                                     }),
                        "configuration\\settings.ini");
        }
    }
    report.tell(this);
}

void LimitsTab::limitsCommand2_Click()
{
    ui::BusyGuard busy(window(), {limitsCommand1, limitsCommand2});
    LoadLimitsTab();
}

std::array<QLabel*, 5> LimitsTab::labels() const
{
    return {limitsLabel1, limitsLabel2, limitsLabel3, limitsLabel4, limitsLabel5};
}

std::array<QLineEdit*, 5> LimitsTab::texts() const
{
    return {limitsText1, limitsText2, limitsText3, limitsText4, limitsText5};
}
