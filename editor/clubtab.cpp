#include "editor/clubtab.h"

#include "editor/savereport.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/paths.h"
#include "store/profile.h"
#include "ui/busyguard.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/pictures.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace {

const char* const kSection = "HC";

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top,
              int width, int height)
{
    auto* control = ui::control<QLabel>(parent, name, left, top, width, height);
    control->setText(caption);
    return control;
}

// Every box holds one value of the settings file: a whole one, on one line.
QLineEdit* box(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* made = ui::control<QLineEdit>(parent, name, left, top, width, height);
    ui::makeProfileTextBox(made);
    return made;
}

} // namespace

QColor ClubTab::missingFolderColour()
{
    return QColor(255, 128, 128);
}

ClubTab::ClubTab(TabContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_club");
    resize(ui::twips(7335), ui::twips(4935));

    clubLabel1 = label(this, "clubLabel1", "clubLabel1", 120, 240, 7575, 615);
    clubLabel1->setAlignment(Qt::AlignCenter);
    clubLabel1->setWordWrap(true);

    for (int i = 0; i < club::kPresentCount; ++i) {
        m[i] = label(this, QStringLiteral("m(%1)").arg(i), QString::number(i + 1), 240,
                     1095 + 240 * i, 495, 255);
        hcpresent[i] =
            box(this, QStringLiteral("hcpresent(%1)").arg(i), 720, 1080 + 240 * i, 4335, 285);
    }

    clubLabel2 = label(this, "clubLabel2", "clubLabel2", 5160, 1560, 2415, 255);
    clubLabel2->setAlignment(Qt::AlignCenter);
    clubText1 = box(this, "clubText1", 5520, 1800, 1695, 285);
    clubText1->setAlignment(Qt::AlignCenter);
    clubLabel3 = label(this, "clubLabel3", "clubLabel3", 5160, 2640, 2415, 255);
    clubLabel3->setAlignment(Qt::AlignCenter);
    clubText2 = box(this, "clubText2", 5520, 2880, 1695, 285);
    clubText2->setAlignment(Qt::AlignCenter);

    clubCommand1 = ui::pictureButton(this, "clubCommand1", "floppy", 1920, 4080, 1815, 615);
    clubCommand2 = ui::pictureButton(this, "clubCommand2", "restore", 3840, 4080, 1815, 615);

    // The presents are read down their column before the two badges beside it.
    QList<QWidget*> order(std::begin(hcpresent), std::end(hcpresent));
    order << clubText1 << clubText2 << clubCommand1 << clubCommand2;
    ui::setTabUnits(this, order);

    connect(clubCommand1, &QPushButton::clicked, this, [this] { save(); });
    connect(clubCommand2, &QPushButton::clicked, this, [this] { restore(); });
}

QString ClubTab::text(const QString& key) const
{
    return store::LocaleText(context_.programFolder, key);
}

QString ClubTab::settingsFile() const
{
    return context_.DatabasePath + "configuration\\settings.ini";
}

void ClubTab::LoadClubTab()
{
    if (context_.activate)
        context_.activate();

    for (QLabel* heading : {clubLabel1, clubLabel2, clubLabel3})
        heading->setText(text(heading->objectName()));
    clubCommand1->setText(text("savebutton"));
    clubCommand2->setText(text("restorebutton"));

    // The boxes keep their background: a box marked for a missing folder
    // stays marked.
    const QString file = settingsFile();
    loaded_.clear();
    for (int i = 0; i < club::kPresentCount; ++i)
        loaded_.load(presentField(i), store::ReadIni(kSection, club::presentKey(i), file));
    loaded_.load(badgeField("hcbadge", clubLabel2, clubText1),
                 store::ReadIni(kSection, "hcbadge", file));
    loaded_.load(badgeField("hcbadge2", clubLabel3, clubText2),
                 store::ReadIni(kSection, "hcbadge2", file));
}

LoadedValues::Field ClubTab::presentField(int index)
{
    QLineEdit* box = hcpresent[index];
    return {club::presentKey(index), club::presentKey(index),
            [box] { return club::normalizeClubText(box->text()); },
            [box](const QString& value) { box->setText(value); }};
}

LoadedValues::Field ClubTab::badgeField(const char* key, QLabel* caption, QLineEdit* box)
{
    // A badge is shown without its first character (its ";").
    return {key, caption->text(), [box] { return club::normalizeClubText(box->text()); },
            [box](const QString& value) { box->setText(value.mid(1)); }};
}

std::optional<QString> ClubTab::missingItem(const QString& present) const
{
    for (const QString& item : club::presentItems(present)) {
        // An item that is not one plain name cannot be a folder there.
        if (!store::isPlainName(item) ||
            !store::isFolder(context_.DatabasePath + "buy_furni\\club_furni\\" + item))
            return item;
    }
    return std::nullopt;
}

void ClubTab::save()
{
    SaveReport report;
    {
        ui::BusyGuard busy(window(), {clubCommand1, clubCommand2});
        const QString file = settingsFile();
        const QString shown = "configuration\\settings.ini";

        // A value another program stored since the load is not written over
        // unless the operator changed it too and chooses to; a box is put
        // into its stored form as it is written.
        const auto save = [&](const LoadedValues::Field& field, const QString& key, QLineEdit* box,
                              const QString& stored) {
            report.note(loaded_.save(this, field, stored,
                                     [&](const QString& value) {
                                         box->setText(value);
                                         return store::WriteIni(kSection, key, value, file);
                                     }),
                        shown);
        };

        for (int i = 0; i < club::kPresentCount; ++i) {
            const LoadedValues::Field field = presentField(i);
            const QString key = club::presentKey(i);
            const QString stored = store::ReadIni(kSection, key, file);
            if (loaded_.rule(field, stored) != store::FieldSave::KeepStored) {
                const QString present = field.mine();
                if (std::optional<QString> missing = missingItem(present)) {
                    hcpresent[i]->setText(present);
                    QPalette palette = hcpresent[i]->palette();
                    palette.setColor(QPalette::Base, missingFolderColour());
                    hcpresent[i]->setPalette(palette);
                    QString message = text("folder_doesnt_exists");
                    message.replace("%foldername%", *missing);
                    ui::messageBox(this, message, "Server", ui::Icon::Critical);
                    continue;
                }
            }
            save(field, key, hcpresent[i], stored);
        }

        // The badges are saved whatever happened to the presents.
        save(badgeField("hcbadge", clubLabel2, clubText1), "hcbadge", clubText1,
             store::ReadIni(kSection, "hcbadge", file));
        save(badgeField("hcbadge2", clubLabel3, clubText2), "hcbadge2", clubText2,
             store::ReadIni(kSection, "hcbadge2", file));
    }
    report.tell(this);
}

void ClubTab::restore()
{
    ui::BusyGuard busy(window(), {clubCommand1, clubCommand2});
    LoadClubTab();
}
