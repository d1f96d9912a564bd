#include "rpeditor/usereditor.h"

#include "rpeditor/windowstyle.h"
#include "rules/jobs.h"
#include "rules/users.h"
#include "store/codepage.h"
#include "store/history.h"
#include "store/paths.h"
#include "store/records.h"
#include "ui/alive.h"
#include "ui/dialogs.h"
#include "ui/entrylist.h"
#include "ui/linkfailure.h"
#include "ui/savehistory.h"
#include "ui/savereport.h"

#include <QCompleter>
#include <QListView>
#include <QPainter>
#include <atomic>

// The name this window's saves carry in the history of saves.
constexpr const char* kUserEditorSave = "User editor";

namespace lorimen {
namespace {

using ui::Kind;

// clang-format off
const ui::Declared kUserEditor[] = {
    {.name = "Picture1", .kind = Kind::Picture,     .at = {1080, 360, 2535, 480},                                                            .picture = "lorimen_banner_usereditor"},
    // The user list; typing into it shows the entries holding the text.
    {.name = "Label9",   .kind = Kind::Label,       .at = {240, 960, 2055, 375},   .caption = "Select a name:",           .names = "Combo1"},
    {.name = "Combo1",   .kind = Kind::ComboBox,    .at = {1920, 960, 2175, 315},                               .tab = 1},
    // The name box: the folder a save writes to.
    {.name = "Label2",   .kind = Kind::Label,       .at = {480, 1680, 855, 255},   .caption = "Name:",                    .names = "Text1"},
    {.name = "Text1",    .kind = Kind::TextBox,     .at = {1680, 1680, 1335, 285},                              .tab = 2},
    // The six fields, one record file each.
    {.name = "Label6",   .kind = Kind::Label,       .at = {480, 2040, 855, 255},   .caption = "Pass:",                    .names = "Text2"},
    {.name = "Text2",    .kind = Kind::TextBox,     .at = {1680, 2040, 1335, 285},                              .tab = 3},
    {.name = "Label5",   .kind = Kind::Label,       .at = {480, 2400, 855, 255},   .caption = "Mission:",                 .names = "Text3"},
    {.name = "Text3",    .kind = Kind::TextBox,     .at = {1680, 2400, 1335, 285},                              .tab = 4},
    {.name = "Label4",   .kind = Kind::Label,       .at = {480, 2760, 855, 255},   .caption = "Job:",                     .names = "Text4"},
    {.name = "Text4",    .kind = Kind::TextBox,     .at = {1680, 2760, 495, 285},                               .tab = 5},
    // The name of the job whose id the job box holds.
    {.name = "Label1",   .kind = Kind::Label,       .at = {2280, 2760, 1455, 255}, .caption = "User Editor"},
    {.name = "Label3",   .kind = Kind::Label,       .at = {480, 3120, 855, 255},   .caption = "Credits:",                 .names = "Text5"},
    {.name = "Text5",    .kind = Kind::TextBox,     .at = {1680, 3120, 1335, 285},                              .tab = 6},
    {.name = "Label7",   .kind = Kind::Label,       .at = {480, 3480, 735, 255},   .caption = "Rank:",                    .names = "Combo2"},
    {.name = "Combo2",   .kind = Kind::ComboBox,    .at = {1680, 3480, 1335, 315},                              .tab = 7},
    {.name = "Label8",   .kind = Kind::Label,       .at = {480, 3840, 1095, 495},  .caption = "Strength:",                .names = "Text7"},
    {.name = "Text7",    .kind = Kind::TextBox,     .at = {1680, 3840, 1335, 285},                              .tab = 8},
    // The save button.
    {.name = "Command1", .kind = Kind::DrawnButton, .at = {1560, 4200, 2175, 495}, .caption = "EDIT USER",      .tab = 9,                    .picture = "lorimen_button_edituser"},
};
// clang-format on

// The user list: an editable combo box over a model of our own, unsorted.
// Typing shows, under the box, the entries that hold the typed text without
// regard to letter case; choosing one of them chooses that user, as the
// list does.
ui::EntryListModel* makeUserList(QComboBox* list)
{
    auto* users = new ui::EntryListModel(list);
    list->setModel(users);
    if (auto* view = qobject_cast<QListView*>(list->view()))
        view->setUniformItemSizes(true);
    auto* search = new QCompleter(users, list);
    search->setCaseSensitivity(Qt::CaseInsensitive);
    search->setFilterMode(Qt::MatchContains);
    search->setCompletionMode(QCompleter::PopupCompletion);
    search->setModelSorting(QCompleter::UnsortedModel);
    list->setCompleter(search);
    if (auto* view = qobject_cast<QListView*>(search->popup()))
        view->setUniformItemSizes(true);
    return users;
}

} // namespace

ui::Declaration UserEditor::declaration()
{
    return kUserEditor;
}

UserEditor::UserEditor(const QString& programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(programFolder)
{
    windowstyle::setUpWindow(this, "Form1", "Form1", 4725, 4860);
    const ui::Controls controls = windowstyle::build(this, kUserEditor);
    userList_ = controls.get<QComboBox>("Combo1");
    nameBox_ = controls.get<QLineEdit>("Text1");
    passwordBox_ = controls.get<QLineEdit>("Text2");
    missionBox_ = controls.get<QLineEdit>("Text3");
    jobBox_ = controls.get<QLineEdit>("Text4");
    jobNameLabel_ = controls.get<QLabel>("Label1");
    creditsBox_ = controls.get<QLineEdit>("Text5");
    rankBox_ = controls.get<QComboBox>("Combo2");
    strengthBox_ = controls.get<QLineEdit>("Text7");
    saveButton_ = controls.get<QPushButton>("Command1");

    users_ = makeUserList(userList_);
    passwordBox_->setEchoMode(QLineEdit::Password);
    jobNameLabel_->setFont(windowstyle::sansSerif(8.25, false));
    jobNameLabel_->setWordWrap(false);
    background_ = windowstyle::picture("lorimen_background", size());

    connect(userList_, &QComboBox::activated, this, &UserEditor::showUser);
    connect(jobBox_, &QLineEdit::textChanged, this, &UserEditor::showJobName);
    connect(saveButton_, &QPushButton::clicked, this, &UserEditor::save);
    // Ctrl+S is the button; Ctrl+Alt+Z undoes this window's last save.
    ui::addSaveKeys(this, saveButton_, programFolder_,
                    {QStringLiteral("Lorimen"), [] { return QString(kUserEditorSave); },
                     [this] { reloadUser(); }});

    windowstyle::finish(this);
    load();
}

void UserEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), background_);
}

std::array<UserEditor::Field, 6> UserEditor::fields() const
{
    return {{{"Pass", passwordBox_},
             {"Mission", missionBox_},
             {"Job", jobBox_},
             {"Credits", creditsBox_},
             {"Rank", rankBox_->lineEdit()},
             {"Strength", strengthBox_}}};
}

std::vector<LoadedValues::Field> UserEditor::records() const
{
    std::vector<LoadedValues::Field> records;
    const std::array<Field, 6> shown = fields();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        QLineEdit* box = shown[i].box;
        records.push_back({users::lorimenRecords()[i].file, shown[i].caption,
                           [box] { return box->text(); },
                           [box](const QString& text) { windowstyle::setBoxText(box, text); },
                           box == passwordBox_, false});
    }
    return records;
}

void UserEditor::load()
{
    databasePath_ = store::databasePath(programFolder_);
    loadedFolder_.clear();
    loadedName_.clear();
    loaded_.clear();

    std::atomic<qsizetype> read{0};
    const std::optional<QStringList> names = ui::runAliveFor<std::optional<QStringList>>(
        this, {QStringLiteral("Reading the users"), &read, 0},
        [&] { return users::lorimenListNames(databasePath_, &read); });
    users_->setEntries(names.value_or(QStringList()), false);
    // The rank list holds the three ranks once some user is listed.
    rankBox_->clear();
    if (names && !names->isEmpty())
        rankBox_->addItems(users::lorimenRankChoices());

    // An editable combo box takes its first entry as its text; the window
    // shows the prompt and an empty rank until a user is chosen.
    userList_->setCurrentIndex(-1);
    userList_->setEditText("Select a name!");
    rankBox_->setCurrentIndex(-1);
    rankBox_->setEditText(QString());
    for (QLineEdit* box : {nameBox_, passwordBox_, missionBox_, jobBox_, creditsBox_, strengthBox_})
        box->clear();
    jobNameLabel_->setText("User Editor");

    if (ui::tellLinkFailure(this))
        return; // what the link did not carry is no missing folder
    if (!names)
        ui::messageBox(this, users::lorimenNoUsersFolder(), {}, ui::Icon::Warning);
}

void UserEditor::showUser(int entry)
{
    if (entry >= 0)
        showUserNamed(userList_->itemText(entry));
}

void UserEditor::reloadUser()
{
    if (!loadedFolder_.isEmpty())
        showUserNamed(QString(loadedName_));
}

void UserEditor::showUserNamed(const QString& name)
{
    windowstyle::setBoxText(nameBox_, name);

    // A name that cannot stand as one folder name names no user folder; it is
    // never joined into a path.
    const std::optional<QString> folder = users::lorimenUserFolder(databasePath_, name);
    const bool folderFound = folder && users::exists(*folder);
    // The record files are read and decoded on another thread (one may be
    // very large: the server stores what it is given) while the window goes
    // on painting; the operator's input waits until the boxes are filled.
    // A file that is not there is named; one that is there but could not be
    // read shows empty and is not saved over unless the operator fills it.
    struct Record {
        bool there = false;
        std::optional<QString> text;
    };
    using Records = std::array<Record, users::kLorimenRecordCount>;
    const Records read =
        ui::runAliveFor<Records>(this, {QStringLiteral("Reading the user's record")}, [&] {
            Records records;
            if (!folderFound)
                return records;
            QStringList files;
            for (const auto& record : users::lorimenRecords())
                files << users::recordFile(*folder, record.file);
            std::vector<store::PathKind> kinds;
            const std::vector<std::optional<QString>> texts =
                LoadedValues::recordsAtLoad(files, kinds);
            for (std::size_t i = 0; i < records.size(); ++i)
                if (kinds[i] == store::PathKind::File)
                    records[i] = {true, texts[i]};
            return records;
        });
    QStringList missing;
    // What the fields were loaded from, for the save to compare with.
    // Setting the job box names the job at once.
    loaded_.clear();
    const std::vector<LoadedValues::Field> shown = records();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        loaded_.load(shown[i], read[i].there ? read[i].text : QString());
        if (!read[i].there)
            missing << users::lorimenRecords()[i].file;
    }
    jobNameLabel_->setText("(" + jobName(databasePath_, jobBox_->text()) + ")");
    loadedFolder_ = folderFound ? store::hostPath(*folder) : QString();
    loadedName_ = name;

    if (ui::tellLinkFailure(this))
        return; // what the link did not carry is no missing file
    if (!folderFound)
        ui::messageBox(this, users::lorimenUserNotFound(name), {}, ui::Icon::Warning);
    else if (!missing.isEmpty())
        ui::messageBox(this, users::lorimenMissingOnLoad(name, missing), {}, ui::Icon::Warning);
}

void UserEditor::showJobName()
{
    jobNameLabel_->setText(jobName(databasePath_, jobBox_->text()));
}

void UserEditor::save()
{
    ui::SaveReport report;
    {
        const store::history::Save entry(kUserEditorSave);
        saveInto(report);
    } // ended before it is told: its end is part of what is told
    report.tell(this);
}

void UserEditor::saveInto(ui::SaveReport& report)
{
    const QString name = nameBox_->text();
    // Everything is checked before the first file is written, so that a
    // save either writes all six files or none.
    if (const QString refusal = users::lorimenSaveRefusal(databasePath_, name);
        !refusal.isEmpty()) {
        report.fail(refusal);
        return;
    }
    const QString folder = *users::lorimenUserFolder(databasePath_, name);

    // The server writes these files too. For the user the fields were loaded
    // from, a record that changed on disk since is left to the disk (and
    // shown) unless the operator changed it as well, and then the operator
    // chooses; the rule is made again on what each file holds as it is
    // written. Under a typed name of another user every field is written:
    // none was loaded from there.
    const bool sameUser = !loadedFolder_.isEmpty() && store::hostPath(folder) == loadedFolder_;
    LoadedValues typed;
    LoadedValues& values = sameUser ? loaded_ : typed;
    // What the fields were loaded from, should the save be undone.
    const LoadedValues before = values;
    const std::vector<LoadedValues::Field> fields = records();
    if (!LoadedValues::mayStoreFields(this, fields))
        return; // the operator chose not to store "?"

    // Every question is asked before the first file is written.
    std::vector<std::optional<LoadedValues::Asked>> asked;
    for (const LoadedValues::Field& field : fields)
        asked.push_back(values.ask(this, field, [&] {
            return LoadedValues::storedRecord(users::recordFile(folder, field.id));
        }));

    // A record that already holds the field's text is not written again:
    // that would only open a moment in which the server's write is lost.
    struct Replaced {
        QString file;
        QString before; // what the save replaced
        QString text;   // what it wrote
    };
    std::vector<Replaced> written;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString& file = fields[i].id;
        Replaced made{file, {}, {}};
        bool changed = false;
        const store::Written stored =
            values.saveAnswered(this, fields[i], std::move(asked[i]), [&](const auto& decide) {
                return store::updateRecord(users::recordFile(folder, file),
                                           [&](const QString& current) -> std::optional<QString> {
                                               std::optional<QString> text = decide(current);
                                               changed = text && *text != current;
                                               made = {file, current, text.value_or(current)};
                                               return text;
                                           });
            });
        if (changed && stored)
            written.push_back(std::move(made));
        if (stored)
            continue;

        // All or none: the records written before get back what they held,
        // unless another program stored something else there since.
        QStringList notRestored;
        for (const Replaced& done : written) {
            const QString back = store::decode(store::encode(done.text));
            if (!store::updateRecord(users::recordFile(folder, done.file),
                                     [&](const QString& current) -> std::optional<QString> {
                                         if (current != back)
                                             return std::nullopt;
                                         return done.before;
                                     }))
                notRestored << done.file;
        }
        values = before;
        report.fail(notRestored.isEmpty()
                        ? users::lorimenNotWritten(file, name, stored.reason)
                        : users::lorimenNotPutBack(file, name, stored.reason, notRestored));
        return;
    }

    // The disk now holds what the fields show, in the folder of that name.
    if (!sameUser)
        loaded_ = std::move(typed);
    loadedFolder_ = store::hostPath(folder);
    report.confirm(users::lorimenSaved(), "Information Saved", ui::Icon::Warning);
}

} // namespace lorimen
