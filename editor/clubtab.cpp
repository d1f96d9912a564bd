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
    for (int i = 0; i < club::kPresentCount; ++i)
        hcpresent[i]->setText(store::ReadIni(kSection, club::presentKey(i), file));
    clubText1->setText(store::ReadIni(kSection, "hcbadge", file).mid(1));
    clubText2->setText(store::ReadIni(kSection, "hcbadge2", file).mid(1));
}

QString ClubTab::normalizeBox(QLineEdit* box)
{
    box->setText(club::normalizeClubText(box->text()));
    return box->text();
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

        for (int i = 0; i < club::kPresentCount; ++i) {
            const QString present = normalizeBox(hcpresent[i]);
            if (std::optional<QString> missing = missingItem(present)) {
                QPalette palette = hcpresent[i]->palette();
                palette.setColor(QPalette::Base, missingFolderColour());
                hcpresent[i]->setPalette(palette);
                QString message = text("folder_doesnt_exists");
                message.replace("%foldername%", *missing);
                ui::messageBox(this, message, "Server", ui::Icon::Critical);
                continue;
            }
            report.note(store::WriteIni(kSection, club::presentKey(i), present, file), shown);
        }

        // The badges are saved whatever happened to the presents.
        report.note(store::WriteIni(kSection, "hcbadge", normalizeBox(clubText1), file), shown);
        report.note(store::WriteIni(kSection, "hcbadge2", normalizeBox(clubText2), file), shown);
    }
    report.tell(this);
}

void ClubTab::restore()
{
    ui::BusyGuard busy(window(), {clubCommand1, clubCommand2});
    LoadClubTab();
}
