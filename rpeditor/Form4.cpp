#include "rpeditor/Form4.h"

#include "rpeditor/look.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/freshness.h"
#include "store/paths.h"
#include "store/profile.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/pictures.h"

#include <QPainter>

namespace {

// A reason as a sentence of its own: the system's texts come without the
// final full stop ("No space left on device"), ours with it.
QString asSentence(const QString& reason)
{
    return reason.endsWith('.') ? reason : reason + '.';
}

} // namespace

Form4::Form4(const QString& programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(programFolder)
{
    look::setUpWindow(this, "Form4", "Bot Editor", 4710, 6060);
    const QFont labelFont = look::sansSerif(9.75, true);
    const QFont axisFont = look::sansSerif(8.25, true);

    Picture1 = look::pictureBox(this, "Picture1", "lorimen_banner_boteditor", 1440, 480, 2295, 375);
    Label2 = look::label(this, "Label2", "ID:", 840, 1200, 975, 255, labelFont);
    Text5 = ui::control<QLineEdit>(this, "Text5", 2520, 1200, 855, 285);
    Label3 = look::label(this, "Label3", "Name:", 840, 1800, 615, 375, labelFont);
    Text1 = ui::control<QLineEdit>(this, "Text1", 2520, 1800, 1575, 285);
    Label4 = look::label(this, "Label4", "Mission:", 840, 2280, 1215, 255, labelFont);
    Text2 = ui::control<QLineEdit>(this, "Text2", 2520, 2280, 1815, 285);
    Label5 = look::label(this, "Label5", "Figure:", 840, 2760, 855, 255, labelFont);
    Text3 = ui::control<QLineEdit>(this, "Text3", 2520, 2760, 1815, 285);
    Label6 = look::label(this, "Label6", "Enabled", 840, 3240, 1095, 255, labelFont);
    Combo1 = ui::control<QComboBox>(this, "Combo1", 2520, 3240, 1455, 315);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // The text is saved as typed: a typed beginning of "Enabled" or
    // "Disabled" is not completed to it.
    Combo1->setCompleter(nullptr);
    Label7 = look::label(this, "Label7", "Position:", 840, 3720, 1215, 375, labelFont);
    Label1 = look::label(this, "Label1", "X", 2280, 3720, 255, 255, axisFont);
    Text4 = ui::control<QLineEdit>(this, "Text4", 2520, 3720, 495, 285);
    Label8 = look::label(this, "Label8", "Y", 3120, 3720, 255, 255, axisFont);
    Text7 = ui::control<QLineEdit>(this, "Text7", 3360, 3720, 375, 285);
    Label10 = look::label(this, "Label10", "Speech 1:", 840, 4320, 1575, 375, labelFont);
    Text6 = ui::control<QLineEdit>(this, "Text6", 2520, 4320, 1815, 285);
    Label9 = look::label(this, "Label9", "Speech 2:", 840, 4800, 1575, 375, labelFont);
    Text8 = ui::control<QLineEdit>(this, "Text8", 2520, 4800, 1815, 285);
    Command1 = look::pictureButton(this, "Command1", "lorimen_button_createbot", "CREATE BOT", 1440,
                                   5280, 2535, 615);

    background_ = look::picture("lorimen_background", size());

    connect(Text5, &QLineEdit::textChanged, this, &Form4::Text5_Change);
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);

    look::unlimitTextBoxes(this);
    // Tab in reading order; each field named by the label beside it.
    ui::setUpKeyboard(this);
    Form_Load();
    look::centreOnScreen(this);
}

void Form4::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), background_);
}

// Qt has no role for the active window border; the window colour is the
// colour a classic desktop gives it.
QColor Form4::idleColour() const
{
    return palette().color(QPalette::Active, QPalette::Window);
}

QColor Form4::editingColour() const
{
    return palette().color(QPalette::Active, QPalette::HighlightedText);
}

std::array<Form4::BotKey, 8> Form4::botKeys() const
{
    return {{{"name", "Name", Text1},
             {"mission", "Mission", Text2},
             {"figure", "Figure", Text3},
             {"posx", "X", Text4},
             {"posy", "Y", Text7},
             {"talk1", "Speech 1", Text6},
             {"talk2", "Speech 2", Text8},
             {"enabled", "Enabled", Combo1->lineEdit()}}};
}

std::array<QLineEdit*, 7> Form4::botFields() const
{
    return {Text1, Text2, Text3, Text4, Text6, Text7, Text8};
}

void Form4::setBackground(QWidget* field, const QColor& colour)
{
    QPalette palette = field->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    field->setPalette(palette);
}

void Form4::setIdleLook()
{
    for (QLineEdit* field : botFields()) {
        setBackground(field, idleColour());
        field->setEnabled(false);
    }
}

void Form4::Form_Load()
{
    DatabasePath = store::DatabasePath(programFolder_);
    Combo1->clear();
    Combo1->addItems({"Enabled", "Disabled"});
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    setBackground(Combo1, idleColour());
    setIdleLook();
}

std::optional<QString> Form4::roomFolder() const
{
    // A number that is not one plain folder name names no room; it never
    // becomes part of a path.
    const QString id = Text5->text();
    if (!store::isPlainName(id))
        return std::nullopt;
    const QString folder = DatabasePath + "privaterooms\\" + id;
    if (!store::isFolder(folder))
        return std::nullopt;
    return folder;
}

void Form4::showRoomMissing()
{
    ui::messageBox(this, "Room doesnt Exist", "Error!!", ui::Icon::Critical);
}

void Form4::Text5_Change()
{
    // An empty box names no room: nothing to check and nothing to load.
    if (Text5->text().isEmpty())
        return;
    const std::optional<QString> folder = roomFolder();
    if (!folder) {
        showRoomMissing();
        return;
    }
    const QString botFile = *folder + "\\data.ini";
    // The fields in the order of the design: name, mission, figure, the
    // position, the two phrases and the enabled text.
    const std::array<BotKey, 8> keys = botKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        loaded_[i] = store::ReadIni("bot", keys[i].key, botFile);
        look::setBoxText(keys[i].box, loaded_[i]);
    }
    loadedFile_ = store::diskio::resolvedForWrite(botFile);
    for (QLineEdit* field : botFields()) {
        setBackground(field, editingColour());
        field->setEnabled(true);
    }
}

void Form4::Command1_Click()
{
    const std::optional<QString> folder = roomFolder();
    if (!folder) {
        showRoomMissing();
        return;
    }
    const QString broken = look::boxWithLineBreak({{"Name", Text1->text()},
                                                   {"Mission", Text2->text()},
                                                   {"Figure", Text3->text()},
                                                   {"X", Text4->text()},
                                                   {"Y", Text7->text()},
                                                   {"Speech 1", Text6->text()},
                                                   {"Speech 2", Text8->text()},
                                                   {"Enabled", Combo1->currentText()}});
    if (!broken.isEmpty()) {
        ui::messageBox(this,
                       QString("The %1 box holds a line break, which a line of the bot file "
                               "cannot hold. The bot was not saved.")
                           .arg(broken),
                       "Error!!", ui::Icon::Critical);
        return;
    }
    const QString botFile = *folder + "\\data.ini";
    const QString host = store::diskio::resolvedForWrite(botFile);
    const std::array<BotKey, 8> keys = botKeys();

    // The server writes this file too. For the bot the fields were loaded
    // from, a key that changed in the file since is left to the file (and
    // shown) unless the operator changed it as well, and then the operator
    // chooses. Another room's file takes every field.
    const bool sameFile = !loadedFile_.isEmpty() && host == loadedFile_;
    std::array<QString, 8> stored;
    std::array<bool, 8> write{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        stored[i] = store::ReadIni("bot", keys[i].key, botFile);
        const QString shown = keys[i].box->text();
        bool keepMine = true;
        if (sameFile) {
            switch (store::fieldSave(loaded_[i], shown, stored[i])) {
            case store::FieldSave::Write: break;
            case store::FieldSave::KeepStored: keepMine = false; break;
            case store::FieldSave::Ask:
                keepMine = ui::askWhichToKeep(this, keys[i].field, shown, stored[i]) ==
                           ui::Answer::KeepMine;
                break;
            }
        }
        if (!keepMine) {
            look::setBoxText(keys[i].box, stored[i]);
            loaded_[i] = stored[i];
        }
        write[i] = keepMine;
    }

    // The keys go into the file in one replacement, in their order, each as
    // a WriteIni of its own would write it: a file that cannot take them all
    // keeps every byte. When another writer changes the file in between, the
    // change is made again on its content; a key the operator did not edit
    // that it changed again since the comparison above stays as it wrote it.
    const store::Written written =
        store::diskio::updateAtomically(host, [&](const std::optional<QByteArray>& current) {
            QByteArray bytes = current.value_or(QByteArray());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (!write[i])
                    continue;
                const QString shown = keys[i].box->text();
                const QString now = store::profileValue(bytes, "bot", keys[i].key);
                if (sameFile && shown == loaded_[i] && now != stored[i])
                    continue;
                bytes = store::withProfileValue(std::move(bytes), "bot", keys[i].key, shown);
            }
            return bytes;
        });
    if (!written) {
        ui::messageBox(this,
                       QString("The bot of room %1 could not be saved: its file "
                               "privaterooms\\%1\\data.ini could not be written: %2")
                           .arg(Text5->text(), asSentence(written.reason)),
                       {}, ui::Icon::Critical);
        return;
    }

    ui::messageBox(this, "Bot Saved!", "Bot Saved", ui::Icon::Warning);

    for (QLineEdit* field : botFields())
        field->clear();
    Text5->clear();
    loadedFile_.clear();
    setBackground(Combo1, idleColour());
    Combo1->setEditText(QString());
    setIdleLook();
}
