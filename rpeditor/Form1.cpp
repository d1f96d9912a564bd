#include "rpeditor/Form1.h"

#include "rpeditor/Module1.h"
#include "rpeditor/look.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/freshness.h"
#include "store/paths.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/pictures.h"

#include <QPainter>

const QStringList Form1::kRanks{"admin", "moderator", "Derod"};

namespace {

QString joinedNames(const QStringList& files)
{
    return files.join(", ");
}

// A reason as a sentence of its own: the system's texts come without the
// final full stop ("No space left on device"), ours with it.
QString asSentence(const QString& reason)
{
    return reason.endsWith('.') ? reason : reason + '.';
}

} // namespace

Form1::Form1(const QString& programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(programFolder)
{
    look::setUpWindow(this, "Form1", "Form1", 4725, 4860);
    const QFont fieldFont = look::sansSerif(9.75, true);

    Picture1 =
        look::pictureBox(this, "Picture1", "lorimen_banner_usereditor", 1080, 360, 2535, 480);
    Label9 = look::label(this, "Label9", "Select a name:", 240, 960, 2055, 375, fieldFont);
    Combo1 = ui::control<QComboBox>(this, "Combo1", 1920, 960, 2175, 315);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Label2 = look::label(this, "Label2", "Name:", 480, 1680, 855, 255, fieldFont);
    Text1 = ui::control<QLineEdit>(this, "Text1", 1680, 1680, 1335, 285);
    Label6 = look::label(this, "Label6", "Pass:", 480, 2040, 855, 255, fieldFont);
    Text2 = ui::control<QLineEdit>(this, "Text2", 1680, 2040, 1335, 285);
    Text2->setEchoMode(QLineEdit::Password);
    Label5 = look::label(this, "Label5", "Mission:", 480, 2400, 855, 255, fieldFont);
    Text3 = ui::control<QLineEdit>(this, "Text3", 1680, 2400, 1335, 285);
    Label4 = look::label(this, "Label4", "Job:", 480, 2760, 855, 255, fieldFont);
    Text4 = ui::control<QLineEdit>(this, "Text4", 1680, 2760, 495, 285);
    Label1 = look::label(this, "Label1", "User Editor", 2280, 2760, 1455, 255,
                         look::sansSerif(8.25, false));
    Label1->setWordWrap(false);
    Label3 = look::label(this, "Label3", "Credits:", 480, 3120, 855, 255, fieldFont);
    Text5 = ui::control<QLineEdit>(this, "Text5", 1680, 3120, 1335, 285);
    Label7 = look::label(this, "Label7", "Rank:", 480, 3480, 735, 255, fieldFont);
    Combo2 = ui::control<QComboBox>(this, "Combo2", 1680, 3480, 1335, 315);
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    // The rank is saved as typed: a typed beginning of an offered rank is
    // not completed to it.
    Combo2->setCompleter(nullptr);
    Label8 = look::label(this, "Label8", "Strength:", 480, 3840, 1095, 495, fieldFont);
    Text7 = ui::control<QLineEdit>(this, "Text7", 1680, 3840, 1335, 285);
    Command1 = look::pictureButton(this, "Command1", "lorimen_button_edituser", "EDIT USER", 1560,
                                   4200, 2175, 495);

    background_ = look::picture("lorimen_background", size());

    connect(Combo1, &QComboBox::activated, this, &Form1::Combo1_Click);
    connect(Text4, &QLineEdit::textChanged, this, &Form1::Text4_Change);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    look::unlimitTextBoxes(this);
    // Tab in reading order; each field named by the label beside it.
    ui::setUpKeyboard(this);
    Form_Load();
    look::centreOnScreen(this);
}

void Form1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), background_);
}

QString Form1::userFolder(const QString& name) const
{
    return DatabasePath + "habbos\\" + name;
}

std::array<Form1::Record, 6> Form1::records() const
{
    return {{{"pass.txt", "Pass", Text2},
             {"mission.txt", "Mission", Text3},
             {"job.txt", "Job", Text4},
             {"credits.txt", "Credits", Text5},
             {"rank.txt", "Rank", Combo2->lineEdit()},
             {"strength.txt", "Strength", Text7}}};
}

void Form1::Form_Load()
{
    DatabasePath = store::DatabasePath(programFolder_);

    const std::optional<QStringList> folders = store::subFolderNames(DatabasePath + "habbos");
    if (!folders) {
        ui::messageBox(this,
                       "The folder habbos of the database does not exist, so no user can be "
                       "listed.",
                       {}, ui::Icon::Warning);
    } else {
        // Filled in bulk: the user list in one insertion, and the rank list
        // once, as it stands after the last listed user.
        QStringList names;
        names.reserve(folders->size());
        for (const QString& folder : *folders) {
            const QString nameFile = DatabasePath + "habbos\\" + folder + "\\name.txt";
            // One read of each name file; only one that reads as nothing is
            // asked whether it is there (an empty name file gives an empty entry).
            if (std::optional<QString> name = store::readAll(nameFile))
                names.append(*name);
            else if (store::isFile(nameFile))
                names.append(QString());
        }
        Combo1->addItems(names);
        if (!names.isEmpty()) {
            Combo2->clear();
            Combo2->addItems(kRanks);
        }
    }

    // An editable combo box takes its first entry as its text; the design
    // shows the prompt and an empty rank until a user is chosen.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText("Select a name!");
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
}

void Form1::Combo1_Click(int index)
{
    if (index < 0)
        return;
    const QString name = Combo1->itemText(index);
    look::setBoxText(Text1, name);

    // A name that cannot stand as one folder name names no user folder; it is
    // never joined into a path.
    const bool folderFound = store::isPlainName(name) && store::isFolder(userFolder(name));
    QStringList missing;
    auto fill = [&](const char* file, auto&& setText) {
        const QString path = userFolder(name) + '\\' + file;
        if (folderFound && store::isFile(path)) {
            setText(store::readAll(path).value_or(QString())); // empty file: empty text
        } else {
            setText(QString());
            missing << file;
        }
    };
    // Setting the job box names the job at once.
    for (const Record& record : records())
        fill(record.file, [&](const QString& t) { look::setBoxText(record.box, t); });
    Label1->setText("(" + JobName(DatabasePath, Text4->text()) + ")");

    // What the fields were loaded from, for the save to compare with.
    loadedFolder_ = folderFound ? store::hostPath(userFolder(name)) : QString();
    for (std::size_t i = 0; i < loaded_.size(); ++i)
        loaded_[i] = records()[i].box->text();

    if (!folderFound) {
        ui::messageBox(this,
                       QString("The folder of the user \"%1\" was not found in habbos, so "
                               "the fields are left empty.")
                           .arg(name),
                       {}, ui::Icon::Warning);
    } else if (!missing.isEmpty()) {
        ui::messageBox(this,
                       QString("These files of the user \"%1\" are missing, so their fields "
                               "are left empty: %2.")
                           .arg(name, joinedNames(missing)),
                       {}, ui::Icon::Warning);
    }
}

void Form1::Text4_Change()
{
    Label1->setText(JobName(DatabasePath, Text4->text()));
}

void Form1::Command1_Click()
{
    const QString name = Text1->text();
    const std::array<Record, 6> fields = records();

    // Everything is checked before the first file is written, so that a
    // save either writes all six files or none.
    if (!store::isPlainName(name)) {
        ui::messageBox(this,
                       QString("\"%1\" is not a user name that names a folder (it is empty, "
                               "\".\" or \"..\", or holds a separator). Nothing was saved.")
                           .arg(name),
                       {}, ui::Icon::Critical);
        return;
    }
    if (!store::isFolder(userFolder(name))) {
        ui::messageBox(this,
                       QString("There is no user \"%1\": the folder habbos\\%1 does not "
                               "exist. Nothing was saved.")
                           .arg(name),
                       {}, ui::Icon::Critical);
        return;
    }
    QStringList missing;
    for (const Record& record : fields)
        if (!store::isFile(userFolder(name) + '\\' + record.file))
            missing << record.file;
    if (!missing.isEmpty()) {
        ui::messageBox(this,
                       QString("These files of the user \"%1\" are missing: %2. Nothing was "
                               "saved.")
                           .arg(name, joinedNames(missing)),
                       {}, ui::Icon::Critical);
        return;
    }
    // The save stores all six files; one that refuses every write is found
    // before any is written, also when its field is unchanged.
    QStringList readOnly;
    for (const Record& record : fields)
        if (store::diskio::isReadOnly(
                store::diskio::resolvedForWrite(userFolder(name) + '\\' + record.file)))
            readOnly << record.file;
    if (!readOnly.isEmpty()) {
        ui::messageBox(this,
                       QString("These files of the user \"%1\" are read-only: %2. Nothing was "
                               "saved.")
                           .arg(name, joinedNames(readOnly)),
                       {}, ui::Icon::Critical);
        return;
    }

    // The server writes these files too. For the user the fields were loaded
    // from, a record that changed on disk since is left to the disk (and
    // shown) unless the operator changed it as well, and then the operator
    // chooses. Under a typed name of another user every field is written.
    const bool sameUser =
        !loadedFolder_.isEmpty() && store::hostPath(userFolder(name)) == loadedFolder_;
    std::array<QString, 6> stored;
    std::array<bool, 6> write{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        stored[i] = store::readAll(userFolder(name) + '\\' + fields[i].file).value_or(QString());
        const QString shown = fields[i].box->text();
        bool keepMine = true;
        if (sameUser) {
            switch (store::fieldSave(loaded_[i], shown, stored[i])) {
            case store::FieldSave::Write: break;
            case store::FieldSave::KeepStored: keepMine = false; break;
            case store::FieldSave::Ask:
                keepMine = ui::askWhichToKeep(this, fields[i].field, shown, stored[i],
                                              fields[i].box == Text2) == ui::Answer::KeepMine;
                break;
            }
        }
        if (!keepMine) {
            look::setBoxText(fields[i].box, stored[i]);
            loaded_[i] = stored[i];
        }
        // A record that already holds the field's text is not written again:
        // that would only open a moment in which the server's write is lost.
        write[i] = keepMine && stored[i] != shown;
    }

    // A file the disk cannot take (no room left, a failing disk) is only found
    // out by writing; the files written before it then get their earlier text
    // back.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!write[i])
            continue;
        const store::Written written =
            store::writeExisting(userFolder(name) + '\\' + fields[i].file, fields[i].box->text());
        if (written)
            continue;
        QStringList notRestored;
        for (std::size_t j = 0; j < i; ++j)
            if (write[j] &&
                !store::writeExisting(userFolder(name) + '\\' + fields[j].file, stored[j]))
                notRestored << fields[j].file;
        QString message = QString("The file %1 of the user \"%2\" could not be written: %3 "
                                  "Nothing was saved.")
                              .arg(fields[i].file, name, asSentence(written.reason));
        if (!notRestored.isEmpty())
            message = QString("The file %1 of the user \"%2\" could not be written: %3 These "
                              "files already saved could not be put back: %4.")
                          .arg(fields[i].file, name, asSentence(written.reason),
                               joinedNames(notRestored));
        ui::messageBox(this, message, {}, ui::Icon::Critical);
        return;
    }

    // The disk now holds what the fields show, in the folder of that name.
    loadedFolder_ = store::hostPath(userFolder(name));
    for (std::size_t i = 0; i < fields.size(); ++i)
        loaded_[i] = fields[i].box->text();
    ui::messageBox(this, "Information Saved!", "Information Saved", ui::Icon::Warning);
}
