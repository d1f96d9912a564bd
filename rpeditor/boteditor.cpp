#include "rpeditor/boteditor.h"

#include "rpeditor/windowstyle.h"
#include "rules/bots.h"
#include "rules/textlines.h"
#include "store/diskio.h"
#include "store/history.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/dialogs.h"
#include "ui/linkfailure.h"
#include "ui/savehistory.h"
#include "ui/savereport.h"

#include <QLabel>
#include <QPainter>
#include <vector>

// The name this window's saves carry in the history of saves.
constexpr const char* kBotEditorSave = "Bot editor";

namespace lorimen {
namespace {

using ui::Kind;

// clang-format off
const ui::Declared kBotEditor[] = {
    {.name = "Picture1", .kind = Kind::Picture,     .at = {1440, 480, 2295, 375},                                                         .picture = "lorimen_banner_boteditor"},
    // The room number: typing it loads the room's bot.
    {.name = "Label2",   .kind = Kind::Label,       .at = {840, 1200, 975, 255},   .caption = "ID:",                   .names = "Text5"},
    {.name = "Text5",    .kind = Kind::TextBox,     .at = {2520, 1200, 855, 285},                           .tab = 1},
    {.name = "Label3",   .kind = Kind::Label,       .at = {840, 1800, 615, 375},   .caption = "Name:",                 .names = "Text1"},
    {.name = "Text1",    .kind = Kind::TextBox,     .at = {2520, 1800, 1575, 285},                          .tab = 2},
    {.name = "Label4",   .kind = Kind::Label,       .at = {840, 2280, 1215, 255},  .caption = "Mission:",              .names = "Text2"},
    {.name = "Text2",    .kind = Kind::TextBox,     .at = {2520, 2280, 1815, 285},                          .tab = 3},
    {.name = "Label5",   .kind = Kind::Label,       .at = {840, 2760, 855, 255},   .caption = "Figure:",               .names = "Text3"},
    {.name = "Text3",    .kind = Kind::TextBox,     .at = {2520, 2760, 1815, 285},                          .tab = 4},
    {.name = "Label6",   .kind = Kind::Label,       .at = {840, 3240, 1095, 255},  .caption = "Enabled",               .names = "Combo1"},
    {.name = "Combo1",   .kind = Kind::ComboBox,    .at = {2520, 3240, 1455, 315},                          .tab = 5},
    // The position: X and Y on one row under one heading.
    {.name = "Label7",   .kind = Kind::Label,       .at = {840, 3720, 1215, 375},  .caption = "Position:"},
    {.name = "Label1",   .kind = Kind::Label,       .at = {2280, 3720, 255, 255},  .caption = "X",                     .names = "Text4"},
    {.name = "Text4",    .kind = Kind::TextBox,     .at = {2520, 3720, 495, 285},                           .tab = 6},
    {.name = "Label8",   .kind = Kind::Label,       .at = {3120, 3720, 255, 255},  .caption = "Y",                     .names = "Text7"},
    {.name = "Text7",    .kind = Kind::TextBox,     .at = {3360, 3720, 375, 285},                           .tab = 7},
    {.name = "Label10",  .kind = Kind::Label,       .at = {840, 4320, 1575, 375},  .caption = "Speech 1:",             .names = "Text6"},
    {.name = "Text6",    .kind = Kind::TextBox,     .at = {2520, 4320, 1815, 285},                          .tab = 8},
    {.name = "Label9",   .kind = Kind::Label,       .at = {840, 4800, 1575, 375},  .caption = "Speech 2:",             .names = "Text8"},
    {.name = "Text8",    .kind = Kind::TextBox,     .at = {2520, 4800, 1815, 285},                          .tab = 9},
    // The save button.
    {.name = "Command1", .kind = Kind::DrawnButton, .at = {1440, 5280, 2535, 615}, .caption = "CREATE BOT", .tab = 10,                    .picture = "lorimen_button_createbot"},
};
// clang-format on

} // namespace

ui::Declaration BotEditor::declaration()
{
    return kBotEditor;
}

BotEditor::BotEditor(const QString& programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(programFolder)
{
    windowstyle::setUpWindow(this, "Form4", "Bot Editor", 4710, 6060);
    const ui::Controls controls = windowstyle::build(this, kBotEditor);
    roomBox_ = controls.get<QLineEdit>("Text5");
    nameBox_ = controls.get<QLineEdit>("Text1");
    missionBox_ = controls.get<QLineEdit>("Text2");
    figureBox_ = controls.get<QLineEdit>("Text3");
    enabledBox_ = controls.get<QComboBox>("Combo1");
    xBox_ = controls.get<QLineEdit>("Text4");
    yBox_ = controls.get<QLineEdit>("Text7");
    speech1Box_ = controls.get<QLineEdit>("Text6");
    speech2Box_ = controls.get<QLineEdit>("Text8");
    saveButton_ = controls.get<QPushButton>("Command1");
    // The axis letters in the smaller bold face.
    for (const char* axis : {"Label1", "Label8"})
        controls.get<QLabel>(axis)->setFont(windowstyle::sansSerif(8.25, true));
    background_ = windowstyle::picture("lorimen_background", size());

    connect(roomBox_, &QLineEdit::textChanged, this, &BotEditor::showRoom);
    connect(saveButton_, &QPushButton::clicked, this, &BotEditor::save);
    // Ctrl+S is the button; Ctrl+Alt+Z undoes this window's last save.
    ui::addSaveKeys(this, saveButton_, programFolder_,
                    {QStringLiteral("Lorimen"), [] { return QString(kBotEditorSave); },
                     [this] {
                         // After an undo: the bot shown, from its file again.
                         if (!loadedFile_.isEmpty())
                             showRoom();
                     }});

    windowstyle::finish(this);
    load();
}

void BotEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), background_);
}

// Qt has no role for the active window border; the window colour is the
// colour a classic desktop gives it.
QColor BotEditor::idleColour() const
{
    return palette().color(QPalette::Active, QPalette::Window);
}

QColor BotEditor::editingColour() const
{
    return palette().color(QPalette::Active, QPalette::HighlightedText);
}

std::array<QLineEdit*, 8> BotEditor::keyBoxes() const
{
    return {nameBox_, missionBox_, figureBox_,  xBox_,
            yBox_,    speech1Box_, speech2Box_, enabledBox_->lineEdit()};
}

std::vector<LoadedValues::Field> BotEditor::keyFields() const
{
    std::vector<LoadedValues::Field> fields;
    const std::array<QLineEdit*, 8> boxes = keyBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        QLineEdit* box = boxes[i];
        fields.push_back({QString::fromLatin1(bots::fields()[i].key),
                          QString::fromLatin1(bots::fields()[i].caption),
                          [box] { return box->text(); },
                          [box](const QString& text) { windowstyle::setBoxText(box, text); }});
    }
    return fields;
}

std::array<QLineEdit*, 7> BotEditor::botFields() const
{
    return {nameBox_, missionBox_, figureBox_, xBox_, speech1Box_, yBox_, speech2Box_};
}

void BotEditor::setBackground(QWidget* field, const QColor& colour)
{
    QPalette palette = field->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    field->setPalette(palette);
}

void BotEditor::setIdleLook()
{
    for (QLineEdit* field : botFields()) {
        setBackground(field, idleColour());
        field->setEnabled(false);
    }
}

void BotEditor::load()
{
    databasePath_ = store::databasePath(programFolder_);
    enabledBox_->clear();
    enabledBox_->addItems(bots::enabledChoices());
    enabledBox_->setCurrentIndex(-1);
    enabledBox_->setEditText(QString());
    setBackground(enabledBox_, idleColour());
    setIdleLook();
}

std::optional<QString> BotEditor::roomFolder() const
{
    return bots::roomFolder(databasePath_, roomBox_->text());
}

void BotEditor::showRoomMissing()
{
    ui::messageBox(this, bots::roomMissing(), "Error!!", ui::Icon::Critical);
}

void BotEditor::showRoom()
{
    // An empty box names no room: nothing to check and nothing to load.
    if (roomBox_->text().isEmpty())
        return;
    if (!roomFolder()) {
        showRoomMissing();
        return;
    }
    const QString botFile =
        store::tree::roomFile(databasePath_, roomBox_->text(), store::tree::room::kBot);
    // The fields in the order of the window: name, mission, figure, the
    // position, the two phrases and the enabled text.
    loaded_.clear();
    for (const LoadedValues::Field& field : keyFields())
        loaded_.load(field, LoadedValues::storedProfile("bot", field.id, botFile));
    loadedFile_ = store::diskio::resolvedForWrite(botFile);
    for (QLineEdit* field : botFields()) {
        setBackground(field, editingColour());
        field->setEnabled(true);
    }
    ui::tellLinkFailure(this);
}

void BotEditor::save()
{
    ui::SaveReport report;
    {
        const store::history::Save entry(kBotEditorSave);
        saveInto(report);
    } // ended before it is told: its end is part of what is told
    report.tell(this);
    if (report.failed())
        return; // the edits stay for another try
    // Told first, then ready for another room.
    for (QLineEdit* field : botFields())
        field->clear();
    roomBox_->clear();
    loadedFile_.clear();
    loaded_.clear();
    setBackground(enabledBox_, idleColour());
    enabledBox_->setEditText(QString());
    setIdleLook();
}

void BotEditor::saveInto(ui::SaveReport& report)
{
    if (!roomFolder()) {
        report.fail(bots::roomMissing(), "Error!!");
        return;
    }
    const std::array<QLineEdit*, 8> boxes = keyBoxes();
    std::vector<std::pair<QString, QString>> shown;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        shown.emplace_back(QString::fromLatin1(bots::fields()[i].caption), boxes[i]->text());
    if (const QString broken = textlines::firstWithLineBreak(shown); !broken.isEmpty()) {
        report.fail(bots::lineBreakRefusal(broken), "Error!!");
        return;
    }
    const QString botFile =
        store::tree::roomFile(databasePath_, roomBox_->text(), store::tree::room::kBot);

    // The server writes this file too. For the bot the fields were loaded
    // from, a key that changed in the file since is left to the file (and
    // shown) unless the operator changed it as well, and then the operator
    // chooses; the rule is made again on what the file holds as the keys
    // are written, all in one replacement. Another room's file takes every
    // field: none was loaded from there.
    const bool sameFile =
        !loadedFile_.isEmpty() && store::diskio::resolvedForWrite(botFile) == loadedFile_;
    LoadedValues otherRoom;
    LoadedValues& values = sameFile ? loaded_ : otherRoom;
    const std::vector<LoadedValues::Field> fields = keyFields();
    if (!LoadedValues::mayStoreFields(this, fields))
        return; // the operator chose not to store "?"
    QStringList keys;
    std::vector<std::optional<LoadedValues::Asked>> asked;
    for (const LoadedValues::Field& field : fields) {
        keys << field.id;
        asked.push_back(values.ask(
            this, field, [&] { return LoadedValues::storedProfile("bot", field.id, botFile); }));
    }
    if (const store::Written written =
            values.saveTogether(this, fields, std::move(asked),
                                [&](const LoadedValues::Decision& decide) {
                                    return store::updateIni("bot", keys, botFile, decide);
                                });
        !written) {
        report.fail(bots::notSaved(roomBox_->text(), written.reason));
        return;
    }

    report.confirm(bots::saved(), "Bot Saved", ui::Icon::Warning);
}

} // namespace lorimen
