#include "editor/guestroomstab.h"

#include "editor/categoriespanel.h"
#include "rules/rooms.h"
#include "store/files.h"
#include "store/parallel.h"
#include "store/paths.h"
#include "store/treelayout.h"
#include "ui/alive.h"
#include "ui/clickable.h"
#include "ui/entrylist.h"
#include "ui/linkfailure.h"
#include "ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <limits>

namespace {

using ui::Kind;

// The panel's own controls, then the guest-room sub-panel's (standing in
// Pictab_guestroom). Every caption is set from the interface texts under the
// control's own name; the buttons' under "savebutton" and "restorebutton".
// The room-category sub-panel (CategoriesPanel, with its own table) lies on
// the same spot as the guest-room one. The search box stands left of Save, under the boxes'
// captions, where it hides nothing.
// clang-format off
const ui::Declared kGuestRoomsTab[] = {
    {.name = "guestLabel1",            .kind = Kind::ClickableLabel, .at = {2115, 0, 1500, 300},    .caption = "guestLabel1",            .tab = 1},
    {.name = "guestLabel2",            .kind = Kind::ClickableLabel, .at = {3960, 0, 1500, 300},    .caption = "guestLabel2",            .tab = 2},
    {.name = "Line3",                  .kind = Kind::Frame,          .at = {120, 360, 7335, 15}}, // the rule under the headers
    {.name = "Pictab_guestroom",       .kind = Kind::Panel,          .at = {120, 480, 7335, 4455},                                       .tab = 3},
    {.name = "guestroomLabel6",        .kind = Kind::Label,          .at = {480, 0, 1215, 195},     .caption = "guestroomLabel6",                  .names = "guestroomList1",                       .parent = "Pictab_guestroom"},
    {.name = "guestroomList1",         .kind = Kind::EntryList,      .at = {480, 240, 6375, 1230},                                       .tab = 2,                                                  .parent = "Pictab_guestroom"},
    {.name = "guestroomSearch",        .kind = Kind::SearchBox,      .at = {480, 3765, 1215, 285},  .caption = "Search the guest rooms", .tab = 1, .names = "guestroomList1",                       .parent = "Pictab_guestroom"},
    {.name = "guestroomLabel1",        .kind = Kind::Label,          .at = {1440, 1680, 1575, 255}, .caption = "guestroomLabel1",                  .names = "guestroomText1",                       .parent = "Pictab_guestroom"},
    {.name = "guestroomText1",         .kind = Kind::TextBox,        .at = {3120, 1680, 3255, 285},                                      .tab = 3,                                                  .parent = "Pictab_guestroom"}, // room id
    {.name = "guestroomLabel2",        .kind = Kind::Label,          .at = {1440, 2040, 1575, 255}, .caption = "guestroomLabel2",                  .names = "guestroomText2",                       .parent = "Pictab_guestroom"},
    {.name = "guestroomText2",         .kind = Kind::TextBox,        .at = {3120, 2040, 3255, 285},                                      .tab = 4,                                                  .parent = "Pictab_guestroom"}, // owner
    {.name = "guestroomLabel3",        .kind = Kind::Label,          .at = {1440, 2400, 1575, 255}, .caption = "guestroomLabel3",                  .names = "guestroomText3",                       .parent = "Pictab_guestroom"},
    {.name = "guestroomText3",         .kind = Kind::TextBox,        .at = {3120, 2400, 3255, 285},                                      .tab = 5,                                                  .parent = "Pictab_guestroom"}, // name
    {.name = "guestroomLabel4",        .kind = Kind::Label,          .at = {1440, 2760, 1575, 255}, .caption = "guestroomLabel4",                  .names = "guestroomText4",                       .parent = "Pictab_guestroom"},
    {.name = "guestroomText4",         .kind = Kind::TextBox,        .at = {3120, 2760, 3255, 285},                                      .tab = 6,                                                  .parent = "Pictab_guestroom"}, // description
    {.name = "guestroomLabel5",        .kind = Kind::Label,          .at = {1440, 3120, 1575, 255}, .caption = "guestroomLabel5",                  .names = "guestroomText5",                       .parent = "Pictab_guestroom"},
    {.name = "guestroomText5",         .kind = Kind::TextBox,        .at = {3120, 3120, 3255, 285},                                      .tab = 7,                                                  .parent = "Pictab_guestroom"}, // password
    {.name = "guestroomCommand1",      .kind = Kind::PictureButton,  .at = {1800, 3600, 1815, 615}, .caption = "savebutton",             .tab = 8,                            .picture = "floppy",  .parent = "Pictab_guestroom"},
    {.name = "guestroomCommand2",      .kind = Kind::PictureButton,  .at = {3720, 3600, 1815, 615}, .caption = "restorebutton",          .tab = 9,                            .picture = "restore", .parent = "Pictab_guestroom"},
    {.name = "Pictab_guestcategories", .kind = Kind::Part,           .at = {120, 480, 7335, 4455},                                       .tab = 4},
};
// clang-format on

// The captions the guest-room sub-panel sets each time it is filled: its
// own labels and buttons, not the headers.
bool roomCaption(const ui::Declared& row)
{
    return row.caption && row.parent &&
           (row.kind == Kind::Label || row.kind == Kind::PictureButton);
}

void setItalic(QLabel* label, bool italic)
{
    QFont font = label->font();
    font.setItalic(italic);
    label->setFont(font);
    label->adjustSize();
}

// A record box: the record's whole value, disabled until a room is loaded.
QLineEdit* recordBox(const ui::Controls& controls, const char* name)
{
    auto* box = controls.get<QLineEdit>(name);
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setEnabled(false);
    return box;
}

// A record file's whole content; a missing or empty file reads as empty.
QString recordText(const QString& path)
{
    return store::readAll(path).value_or(QString());
}

} // namespace

ui::Declaration GuestRoomsTab::declaration()
{
    return kGuestRoomsTab;
}

GuestRoomsTab::GuestRoomsTab(TabContext context, QWidget* parent)
    : PanelFrame(std::move(context), QStringLiteral("Guest room"), parent)
{
    setObjectName("Pictab_guest");
    resize(ui::twips(7575), ui::twips(5055));
    categoriesPanel_ = new CategoriesPanel(
        this->context(), [this] { showSubPanel(true); }, this);
    categoriesPanel_->hide();
    controls_ = build(kGuestRoomsTab, "guestroomCommand1", "guestroomCommand2");

    QFont headerFont("MS Sans Serif", 12, QFont::Bold);
    headerFont.setStyleHint(QFont::SansSerif);
    roomsHeader_ = controls_.get<ui::ClickableLabel>("guestLabel1");
    categoriesHeader_ = controls_.get<ui::ClickableLabel>("guestLabel2");
    for (auto* header : {roomsHeader_, categoriesHeader_}) {
        header->setFont(headerFont);
        header->setHandCursor(true);
    }
    roomsHeader_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    categoriesHeader_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* rule = controls_.get<QFrame>("Line3");
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setLineWidth(1);

    roomsPanel_ = controls_.widget("Pictab_guestroom");
    roomList_ = controls_.get<ui::EntryListView>("guestroomList1");
    searchBox_ = controls_.get<ui::SearchBox>("guestroomSearch");
    for (int n = 1; n <= 5; ++n)
        controls_.get<QLabel>(QString("guestroomLabel%1").arg(n))
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    idBox_ = recordBox(controls_, "guestroomText1");
    ownerBox_ = recordBox(controls_, "guestroomText2");
    nameBox_ = recordBox(controls_, "guestroomText3");
    descriptionBox_ = recordBox(controls_, "guestroomText4");
    passwordBox_ = recordBox(controls_, "guestroomText5");
    passwordBox_->setEchoMode(QLineEdit::Password);

    connect(roomsHeader_, &ui::ClickableLabel::clicked, this, &GuestRoomsTab::showRooms);
    connect(categoriesHeader_, &ui::ClickableLabel::clicked, categoriesPanel_,
            &CategoriesPanel::load);
    connect(roomList_, &ui::EntryListView::chosen, this, &GuestRoomsTab::loadSelectedRoom);
}

void GuestRoomsTab::showSubPanel(bool categories)
{
    // Both sub-panels live on this panel, which is in view whenever one of
    // them is switched, so only the sub-panel and its header change here.
    roomsPanel_->setVisible(!categories);
    categoriesPanel_->setVisible(categories);
    // This panel's keys (Ctrl+S, the undo and the list of saves) are the
    // rooms'; while the categories show, the categories panel's answer alone
    // (two of a kind in view would both stay silent).
    for (QShortcut* key : findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        key->setEnabled(!categories);
    setItalic(roomsHeader_, !categories);
    setItalic(categoriesHeader_, categories);
}

void GuestRoomsTab::loadFields()
{
    // The headers have their captions now; the tab opens on the guest rooms.
    showRooms();
}

void GuestRoomsTab::restoreFields()
{
    showRooms();
}

void GuestRoomsTab::reloadFields()
{
    if (categoriesPanel_->isVisible()) {
        categoriesPanel_->reload();
        return;
    }
    const QString id = idBox_->text();
    showRooms();
    if (!id.isEmpty() && store::isPlainName(id) &&
        store::isFolder(store::tree::roomFolder(context().databasePath, id)))
        loadRoom(id);
}

QString GuestRoomsTab::captionOf(const QWidget* control) const
{
    for (const ui::Declared& row : kGuestRoomsTab)
        if (row.names && control->objectName() == row.names)
            return controls_.get<QLabel>(row.name)->text();
    return {};
}

void GuestRoomsTab::showRooms()
{
    showSubPanel(false);

    for (const ui::Declared& row : kGuestRoomsTab) {
        if (!roomCaption(row))
            continue;
        const QString caption = text(row.caption);
        if (auto* label = qobject_cast<QLabel*>(controls_.widget(row.name)))
            label->setText(caption);
        else if (auto* button = qobject_cast<QPushButton*>(controls_.widget(row.name)))
            button->setText(caption);
    }
    controls_.get<QLabel>("guestroomLabel6")->adjustSize(); // sizes itself to its caption

    for (QLineEdit* box : {idBox_, ownerBox_, nameBox_, descriptionBox_, passwordBox_})
        box->clear();
    loaded_.clear();

    // Every room folder that is not marked deleted and has a readable name
    // and owner gives one line. The rooms are read and the lines sorted on
    // other threads while the window goes on painting; the operator's input
    // waits until the list is filled. What the search box holds still
    // applies to the new list.
    std::atomic<qsizetype> looked{0};
    ui::PackedEntries lines;
    ui::runAlive(window(), {QStringLiteral("Reading the guest rooms"), &looked, 0}, [&] {
        if (auto listed = rooms::listRooms(context().databasePath, &looked)) {
            // Each line made on the pool, the room's texts let go there.
            std::vector<QString> made(listed->size());
            store::forEachShared(qsizetype(listed->size()), [&](qsizetype i) {
                const rooms::ListedRoom room = std::move((*listed)[size_t(i)]);
                made[size_t(i)] = rooms::roomLine(room.id, room.name, room.owner);
            });
            QStringList unsorted;
            unsorted.reserve(qsizetype(made.size()));
            for (QString& line : made)
                unsorted.append(std::move(line));
            lines = ui::packEntries(
                store::sortedShared(unsorted, ui::sortedEntries, store::caseBlindLess));
        }
    });
    roomList_->fillPacked(std::move(lines));
    roomList_->entries()->setSearch(searchBox_->text());
}

void GuestRoomsTab::loadSelectedRoom()
{
    namespace tree = store::tree;
    // The current line, selected or not (none: an empty text, no id).
    const QString id = rooms::roomIdOf(roomList_->textAt(roomList_->currentRow()));
    if (!id.isEmpty() && store::isFolder(tree::roomFolder(context().databasePath, id)))
        loadRoom(id);
    ui::tellLinkFailure(this);
}

void GuestRoomsTab::loadRoom(const QString& id)
{
    namespace tree = store::tree;
    idBox_->setText(id);
    ownerBox_->setText(recordText(tree::roomFile(context().databasePath, id, tree::room::kOwner)));
    loaded_.clear();
    for (const LoadedValues::Field& record : records())
        loaded_.load(record, LoadedValues::recordAtLoad(
                                 tree::roomFile(context().databasePath, id, record.id)));
    nameBox_->setEnabled(true);
    descriptionBox_->setEnabled(true);
}

void GuestRoomsTab::showPassword(const QString& pass)
{
    passwordBox_->setText(pass);
    // The panel changes a password a room has, but gives none to a room
    // without one.
    passwordBox_->setEnabled(!rooms::isNoPassword(pass));
}

std::vector<LoadedValues::Field> GuestRoomsTab::records()
{
    namespace room = store::tree::room;
    // A record file is never left empty: an empty field is stored as one space.
    const auto stored = [](QLineEdit* box) {
        return [box] { return rooms::storedText(box->text()); };
    };
    const auto show = [](QLineEdit* box) {
        return [box](const QString& value) { box->setText(value); };
    };
    return {{room::kName, captionOf(nameBox_), stored(nameBox_), show(nameBox_), false, false},
            {room::kDescription, captionOf(descriptionBox_), stored(descriptionBox_),
             show(descriptionBox_), false, false},
            {room::kPassword, captionOf(passwordBox_), stored(passwordBox_),
             [this](const QString& value) { showPassword(value); }, true, false}};
}

void GuestRoomsTab::saveFields(ui::SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    namespace tree = store::tree;
    const QString id = idBox_->text();
    if (!store::isPlainName(id) || !store::isFolder(tree::roomFolder(context().databasePath, id)))
        return;

    // A record file is never left empty: an empty field is stored as one space.
    for (QLineEdit* box : {nameBox_, descriptionBox_, passwordBox_})
        if (box->text().isEmpty())
            box->setText(rooms::storedText(box->text()));

    // Each file on its own: one that cannot be written keeps its content and
    // the others are still saved. None is created. A record another program
    // stored since the load is not written over unless the operator changed
    // it too and chooses to.
    for (const LoadedValues::Field& record : records()) {
        const QString file = tree::roomFile(context().databasePath, id, record.id);
        report.note(loaded_.saveRecord(this, record, file),
                    tree::roomFile(QString(), id, record.id));
    }
}
