#include "editor/guesttab.h"

#include "editor/categoriespanel.h"
#include "editor/savereport.h"
#include "editor/sortedlist.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/paths.h"
#include "ui/busyguard.h"
#include "ui/clickable.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <limits>

namespace {

ui::ClickableLabel* makeHeader(QWidget* parent, const char* name, int left, Qt::Alignment align)
{
    auto* header = new ui::ClickableLabel(parent);
    header->setObjectName(name);
    QFont font("MS Sans Serif", 12, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    header->setFont(font);
    header->setAlignment(align | Qt::AlignTop);
    header->setHandCursor(true);
    ui::place(header, left, 0, 1500, 300);
    return header;
}

QLabel* makeCaption(QWidget* parent, const char* name, int top)
{
    auto* label = ui::control<QLabel>(parent, name, 1440, top, 1575, 255);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* makeBox(QWidget* parent, const char* name, int top)
{
    auto* box = ui::control<QLineEdit>(parent, name, 3120, top, 3255, 285);
    // Record values may be long (badges); the text box takes them whole.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setEnabled(false);
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* picture, int left)
{
    return ui::pictureButton(parent, name, picture, left, 3600, 1815, 615);
}

void setItalic(QLabel* label, bool italic)
{
    QFont font = label->font();
    font.setItalic(italic);
    label->setFont(font);
    label->adjustSize();
}

// A record file's whole content; a missing or empty file reads as empty.
QString recordText(const QString& path)
{
    return store::readAll(path).value_or(QString());
}

} // namespace

QString GuestTab::roomLine(const QString& id, const QString& name, const QString& owner)
{
    return id + ") Name: " + name + " # Owner: " + owner;
}

QString GuestTab::roomIdOf(const QString& line)
{
    QString id = line;
    id.remove(')');
    const qsizetype space = id.indexOf(' ');
    if (space >= 0)
        id.truncate(space);
    // Room folders are named by whole numbers: digits only, nothing else.
    if (id.isEmpty())
        return {};
    for (QChar c : id)
        if (c < '0' || c > '9')
            return {};
    return id;
}

bool GuestTab::isNoPassword(const QString& pass)
{
    return pass.isEmpty() || pass == "null" || pass == " ";
}

GuestTab::GuestTab(TabContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_guest");
    resize(ui::twips(7575), ui::twips(5055));

    guestLabel1 = makeHeader(this, "guestLabel1", 2115, Qt::AlignRight);
    guestLabel2 = makeHeader(this, "guestLabel2", 3960, Qt::AlignLeft);

    Line3 = new QFrame(this);
    Line3->setObjectName("Line3");
    Line3->setFrameShape(QFrame::HLine);
    Line3->setFrameShadow(QFrame::Plain);
    Line3->setLineWidth(1);
    Line3->setGeometry(ui::twips(120), ui::twips(360), ui::twips(7440 - 120) + 1, 1);

    Pictab_guestroom = new QWidget(this);
    Pictab_guestroom->setObjectName("Pictab_guestroom");
    ui::place(Pictab_guestroom, 120, 480, 7335, 4455);

    auto* room = Pictab_guestroom;
    guestroomLabel6 = new QLabel(room);
    guestroomLabel6->setObjectName("guestroomLabel6");
    ui::place(guestroomLabel6, 480, 0, 1215, 195);
    guestroomList1 = new QListWidget(room);
    guestroomList1->setObjectName("guestroomList1");
    guestroomList1->setUniformItemSizes(true);
    ui::place(guestroomList1, 480, 240, 6375, 1230);

    guestroomLabel1 = makeCaption(room, "guestroomLabel1", 1680);
    guestroomText1 = makeBox(room, "guestroomText1", 1680);
    guestroomLabel2 = makeCaption(room, "guestroomLabel2", 2040);
    guestroomText2 = makeBox(room, "guestroomText2", 2040);
    guestroomLabel3 = makeCaption(room, "guestroomLabel3", 2400);
    guestroomText3 = makeBox(room, "guestroomText3", 2400);
    guestroomLabel4 = makeCaption(room, "guestroomLabel4", 2760);
    guestroomText4 = makeBox(room, "guestroomText4", 2760);
    guestroomLabel5 = makeCaption(room, "guestroomLabel5", 3120);
    guestroomText5 = makeBox(room, "guestroomText5", 3120);
    guestroomText5->setEchoMode(QLineEdit::Password);

    guestroomCommand1 = makeButton(room, "guestroomCommand1", "floppy", 1800);
    guestroomCommand2 = makeButton(room, "guestroomCommand2", "restore", 3720);

    Pictab_guestcategories = new CategoriesPanel(
        context_, [this] { showSubPanel(true); }, this);
    ui::place(Pictab_guestcategories, 120, 480, 7335, 4455);
    Pictab_guestcategories->hide();

    connect(guestLabel1, &ui::ClickableLabel::clicked, this, &GuestTab::LoadGuestRoomPanel);
    connect(guestLabel2, &ui::ClickableLabel::clicked, Pictab_guestcategories,
            &CategoriesPanel::LoadCategoryPanel);
    connect(guestroomList1, &QListWidget::itemDoubleClicked, this, &GuestTab::loadSelectedRoom);
    connect(guestroomCommand1, &QPushButton::clicked, this, &GuestTab::save);
    connect(guestroomCommand2, &QPushButton::clicked, this, &GuestTab::restore);
}

QString GuestTab::roomsFolder() const
{
    return context_.DatabasePath + "privaterooms\\";
}

void GuestTab::showSubPanel(bool categories)
{
    // Both sub-panels live on this panel, which is in view whenever one of
    // them is switched, so only the sub-panel and its header change here.
    Pictab_guestroom->setVisible(!categories);
    Pictab_guestcategories->setVisible(categories);
    setItalic(guestLabel1, !categories);
    setItalic(guestLabel2, categories);
}

void GuestTab::LoadGuestRoomsTab()
{
    if (context_.activate)
        context_.activate();
    guestLabel1->setText(store::LocaleText(context_.programFolder, "guestLabel1"));
    guestLabel2->setText(store::LocaleText(context_.programFolder, "guestLabel2"));
    LoadGuestRoomPanel();
}

void GuestTab::LoadGuestRoomPanel()
{
    showSubPanel(false);

    QLabel* captions[] = {guestroomLabel1, guestroomLabel2, guestroomLabel3,
                          guestroomLabel4, guestroomLabel5, guestroomLabel6};
    for (QLabel* caption : captions)
        caption->setText(store::LocaleText(context_.programFolder, caption->objectName()));
    guestroomLabel6->adjustSize();

    for (QLineEdit* box :
         {guestroomText1, guestroomText2, guestroomText3, guestroomText4, guestroomText5})
        box->clear();
    loaded_.clear();

    guestroomCommand1->setText(store::LocaleText(context_.programFolder, "savebutton"));
    guestroomCommand2->setText(store::LocaleText(context_.programFolder, "restorebutton"));

    // Every room folder that is not marked deleted and has a readable name
    // and owner gives one line.
    QStringList lines;
    const QString rooms = roomsFolder();
    if (auto ids = store::subFolderNames(rooms)) {
        lines.reserve(ids->size());
        for (const QString& id : *ids) {
            const QString folder = rooms + id + "\\";
            if (store::isFile(folder + "deleted.txt"))
                continue;
            auto name = store::readAll(folder + "name.txt");
            if (!name)
                continue;
            auto owner = store::readAll(folder + "owner.txt");
            if (!owner)
                continue;
            lines.append(roomLine(id, *name, *owner));
        }
    }
    fillSorted(guestroomList1, lines);
}

void GuestTab::loadSelectedRoom()
{
    QListWidgetItem* line = guestroomList1->currentItem();
    const QString id = roomIdOf(line ? line->text() : QString());
    if (id.isEmpty() || !store::isFolder(roomsFolder() + id))
        return;

    guestroomText1->setText(id);
    const QString folder = roomsFolder() + guestroomText1->text() + "\\";
    guestroomText2->setText(recordText(folder + "owner.txt"));
    loaded_.clear();
    for (const LoadedValues::Field& record : records())
        loaded_.load(record, LoadedValues::recordAtLoad(folder + record.id));
    guestroomText3->setEnabled(true);
    guestroomText4->setEnabled(true);
}

void GuestTab::showPassword(const QString& pass)
{
    guestroomText5->setText(pass);
    // The panel changes a password a room has, but gives none to a room
    // without one.
    guestroomText5->setEnabled(!isNoPassword(pass));
}

std::vector<LoadedValues::Field> GuestTab::records()
{
    // A record file is never left empty: an empty field is stored as one space.
    const auto stored = [](QLineEdit* box) {
        return [box] { return box->text().isEmpty() ? QStringLiteral(" ") : box->text(); };
    };
    const auto show = [](QLineEdit* box) {
        return [box](const QString& value) { box->setText(value); };
    };
    return {{"name.txt", guestroomLabel3->text(), stored(guestroomText3), show(guestroomText3),
             false, false},
            {"description.txt", guestroomLabel4->text(), stored(guestroomText4),
             show(guestroomText4), false, false},
            {"pass.txt", guestroomLabel5->text(), stored(guestroomText5),
             [this](const QString& value) { showPassword(value); }, true, false}};
}

void GuestTab::save()
{
    SaveReport report;
    {
        ui::BusyGuard busy(window(), {guestroomCommand1, guestroomCommand2});
        const QString id = guestroomText1->text();
        if (!store::isPlainName(id) || !store::isFolder(roomsFolder() + id))
            return;

        // A record file is never left empty: an empty field is stored as one space.
        for (QLineEdit* box : {guestroomText3, guestroomText4, guestroomText5})
            if (box->text().isEmpty())
                box->setText(" ");

        // Each file on its own: one that cannot be written keeps its content
        // and the others are still saved. None is created. A record another
        // program stored since the load is not written over unless the
        // operator changed it too and chooses to.
        const QString folder = roomsFolder() + id + "\\";
        for (const LoadedValues::Field& record : records()) {
            const QString file = folder + record.id;
            report.note(
                loaded_.save(this, record, LoadedValues::storedRecord(file),
                             [&](const QString& text) { return store::writeExisting(file, text); }),
                "privaterooms\\" + id + "\\" + record.id);
        }
    }
    report.tell(this);
}

void GuestTab::restore()
{
    ui::BusyGuard busy(window(), {guestroomCommand1, guestroomCommand2});
    LoadGuestRoomPanel();
}
