#include "editor/categoriespanel.h"

#include "editor/savereport.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/paths.h"
#include "store/profile.h"
#include "ui/busyguard.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/pictures.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The ten categories in their fixed order; the codes are used as they
// stand, brackets included.
const char* const kCodes[CategoriesPanel::kRows] = {"SL", "RL", "PR", "RQ", "SV",
                                                    "Q]", "R]", "PL", "RN", "RR"};

const QStringList kProperties{"0", "1", "2"};

int rowTop(int row)
{
    return 240 + 240 * row;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* picture, int left)
{
    return ui::pictureButton(parent, name, picture, left, 3600, 1815, 615);
}

} // namespace

QString CategoriesPanel::categoryCode(int row)
{
    return kCodes[row];
}

QString CategoriesPanel::nameKey(int row)
{
    return QString("categorie_%1").arg(row + 1);
}

CategoriesPanel::CategoriesPanel(TabContext context, std::function<void()> showPanel,
                                 QWidget* parent)
    : QWidget(parent), context_(std::move(context)), showPanel_(std::move(showPanel))
{
    setObjectName("Pictab_guestcategories");
    resize(ui::twips(7335), ui::twips(4455));

    guestcategoriesLabel1 = new QLabel(this);
    guestcategoriesLabel1->setObjectName("guestcategoriesLabel1");
    ui::place(guestcategoriesLabel1, 720, 0, 495, 255);
    guestcategoriesLabel2 = new QLabel(this);
    guestcategoriesLabel2->setObjectName("guestcategoriesLabel2");
    ui::place(guestcategoriesLabel2, 1440, 0, 1605, 195);
    guestcategoriesLabel3 = new QLabel(this);
    guestcategoriesLabel3->setObjectName("guestcategoriesLabel3");
    guestcategoriesLabel3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ui::place(guestcategoriesLabel3, 6240, 0, 615, 255);

    for (int row = 0; row < kRows; ++row) {
        const QString index = QString("(%1)").arg(row);

        catprop[row] = new QListWidget(this);
        catprop[row]->setObjectName("catprop" + index);
        catprop[row]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        catprop[row]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ui::place(catprop[row], 720, rowTop(row), 495, 255);

        catname[row] = new QLineEdit("ERROR", this);
        catname[row]->setObjectName("catname" + index);
        // A name is one value of the language file: a whole one, on one line.
        ui::makeProfileTextBox(catname[row]);
        ui::place(catname[row], 1440, rowTop(row), 4815, 285);

        allowtraden[row] = new QCheckBox(this);
        allowtraden[row]->setObjectName("allowtraden" + index);
        ui::place(allowtraden[row], 6480, rowTop(row), 255, 255);
    }

    guestcategoriesLabel4 = new QLabel(this);
    guestcategoriesLabel4->setObjectName("guestcategoriesLabel4");
    guestcategoriesLabel4->setWordWrap(true);
    guestcategoriesLabel4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::place(guestcategoriesLabel4, 720, 2730, 6135, 645);

    guestcategoriesCommand1 = makeButton(this, "guestcategoriesCommand1", "floppy", 1800);
    guestcategoriesCommand2 = makeButton(this, "guestcategoriesCommand2", "restore", 3720);
    connect(guestcategoriesCommand1, &QPushButton::clicked, this, &CategoriesPanel::save);
    connect(guestcategoriesCommand2, &QPushButton::clicked, this, &CategoriesPanel::restore);
}

QString CategoriesPanel::propertyFile() const
{
    return context_.DatabasePath + "room_categories\\categories.ini";
}

QString CategoriesPanel::tradeMarker(int row) const
{
    return context_.DatabasePath + "room_categories\\allowtrade_" + categoryCode(row) + ".txt";
}

void CategoriesPanel::LoadCategoryPanel()
{
    if (showPanel_)
        showPanel_();

    QLabel* captions[] = {guestcategoriesLabel1, guestcategoriesLabel2, guestcategoriesLabel3,
                          guestcategoriesLabel4};
    for (QLabel* caption : captions)
        caption->setText(store::LocaleText(context_.programFolder, caption->objectName()));
    guestcategoriesLabel2->adjustSize();
    guestcategoriesCommand1->setText(store::LocaleText(context_.programFolder, "savebutton"));
    guestcategoriesCommand2->setText(store::LocaleText(context_.programFolder, "restorebutton"));

    // The names are shown from the interface texts but saved into the
    // server's language file: what that file held is what a save compares.
    const std::optional<QString> names =
        namesFile(store::ReadIni("server", "lang", context_.SettingsPath));
    loaded_.clear();
    for (int row = 0; row < kRows; ++row) {
        QListWidget* property = catprop[row];
        property->clear();
        property->addItems(kProperties);
        loaded_.load(propertyField(row),
                     store::ReadIni("categories", categoryCode(row), propertyFile()));

        catname[row]->setText(store::LocaleText(context_.programFolder, nameKey(row)));
        if (names)
            loaded_.remember(
                nameField(row, *names),
                store::ReadIni("locale", nameKey(row), context_.programFolder + "\\" + *names));

        // The loader only ever ticks: a tick set on screen survives a reload
        // until Save makes the marker follow it.
        if (store::isFile(tradeMarker(row)))
            allowtraden[row]->setChecked(true);
    }
}

std::optional<QString> CategoriesPanel::namesFile(const QString& lang) const
{
    // The language names one folder under the program's locale folder; a
    // value that would lead elsewhere names no file.
    if (!lang.isEmpty() && !store::isPlainName(lang))
        return std::nullopt;
    return "locale\\" + lang + "\\locale.txt";
}

void CategoriesPanel::showProperty(int row, const QString& value)
{
    QListWidget* property = catprop[row];
    const int chosen = kProperties.indexOf(value);
    if (chosen < 0) {
        // No property of the three: none is chosen.
        property->clearSelection();
        property->setCurrentItem(nullptr);
        return;
    }
    property->setCurrentRow(chosen);
    property->scrollToItem(property->item(chosen), QAbstractItemView::PositionAtTop);
}

LoadedValues::Field CategoriesPanel::propertyField(int row)
{
    return {categoryCode(row), QString("%1 %2").arg(guestcategoriesLabel1->text()).arg(row + 1),
            [this, row] {
                const QList<QListWidgetItem*> selected = catprop[row]->selectedItems();
                return selected.isEmpty() ? QString() : selected.first()->text();
            },
            [this, row](const QString& value) { showProperty(row, value); }};
}

LoadedValues::Field CategoriesPanel::nameField(int row, const QString& namesFile)
{
    QLineEdit* box = catname[row];
    return {namesFile + '|' + nameKey(row),
            QString("%1 %2").arg(guestcategoriesLabel2->text()).arg(row + 1),
            [box] { return box->text(); }, [box](const QString& value) { box->setText(value); }};
}

void CategoriesPanel::save()
{
    SaveReport report;
    bool languageRefused = false;
    QString refusedLanguage;
    {
        ui::BusyGuard busy(window(), {guestcategoriesCommand1, guestcategoriesCommand2});
        for (int row = 0; row < kRows; ++row) {
            // Each step of a row is tried on its own; one that fails is
            // skipped. A value another program stored since the load is not
            // written over unless the operator changed it too and chooses to.
            const QString code = categoryCode(row);
            report.note(loaded_.save(this, propertyField(row),
                                     store::ReadIni("categories", code, propertyFile()),
                                     [&](const QString& value) {
                                         return store::WriteIni("categories", code, value,
                                                                propertyFile());
                                     }),
                        "room_categories\\categories.ini");

            // The language is read afresh for every row. It names one folder
            // under the program's locale folder; a value that would lead
            // elsewhere is refused, and the names are then not written.
            const QString lang = store::ReadIni("server", "lang", context_.SettingsPath);
            if (const std::optional<QString> names = namesFile(lang)) {
                const QString file = context_.programFolder + "\\" + *names;
                const QString key = nameKey(row);
                report.note(loaded_.save(this, nameField(row, *names),
                                         store::ReadIni("locale", key, file),
                                         [&](const QString& value) {
                                             return store::WriteIni("locale", key, value, file);
                                         }),
                            store::collapseDoubledBackslashes(*names) + " (beside the program)");
            } else {
                languageRefused = true;
                refusedLanguage = lang;
            }

            const QString marker = tradeMarker(row);
            const bool ticked = allowtraden[row]->isChecked();
            const bool present = store::isFile(marker);
            const QString shownMarker = "room_categories\\allowtrade_" + categoryCode(row) + ".txt";
            if (ticked && !present)
                report.note(store::createEmpty(marker), shownMarker);
            else if (!ticked && present)
                report.note(store::deleteFile(marker), shownMarker);
        }
    }
    if (languageRefused)
        ui::messageBox(this,
                       "The category names were not saved: the language \"" + refusedLanguage +
                           "\" in settings.ini is not a plain folder name.",
                       "Server", ui::Icon::Critical);
    report.tell(this);
}

void CategoriesPanel::restore()
{
    ui::BusyGuard busy(window(), {guestcategoriesCommand1, guestcategoriesCommand2});
    LoadCategoryPanel();
}
