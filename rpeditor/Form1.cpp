#include "rpeditor/Form1.h"

#include "rpeditor/Module1.h"
#include "rpeditor/look.h"
#include "store/files.h"
#include "store/paths.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/pictures.h"

#include <QPainter>
#include <utility>
#include <vector>

const QStringList Form1::kRanks{"admin", "moderator", "Derod"};

namespace {

QString joinedNames(const QStringList& files)
{
    return files.join(", ");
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
    fill("pass.txt", [&](const QString& t) { look::setBoxText(Text2, t); });
    fill("mission.txt", [&](const QString& t) { look::setBoxText(Text3, t); });
    fill("job.txt", [&](const QString& t) { look::setBoxText(Text4, t); }); // names the job at once
    fill("credits.txt", [&](const QString& t) { look::setBoxText(Text5, t); });
    fill("rank.txt", [&](const QString& t) { look::setBoxText(Combo2->lineEdit(), t); });
    fill("strength.txt", [&](const QString& t) { look::setBoxText(Text7, t); });
    Label1->setText("(" + JobName(DatabasePath, Text4->text()) + ")");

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
    const std::vector<std::pair<const char*, QString>> records{
        {"pass.txt", Text2->text()},         {"mission.txt", Text3->text()},
        {"job.txt", Text4->text()},          {"credits.txt", Text5->text()},
        {"rank.txt", Combo2->currentText()}, {"strength.txt", Text7->text()},
    };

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
    for (const auto& record : records)
        if (!store::isFile(userFolder(name) + '\\' + record.first))
            missing << record.first;
    if (!missing.isEmpty()) {
        ui::messageBox(this,
                       QString("These files of the user \"%1\" are missing: %2. Nothing was "
                               "saved.")
                           .arg(name, joinedNames(missing)),
                       {}, ui::Icon::Critical);
        return;
    }

    // A file that refuses the write (a read-only one) is only found out by
    // writing; the files written before it then get their earlier text back.
    std::vector<QString> earlier;
    for (const auto& record : records)
        earlier.push_back(
            store::readAll(userFolder(name) + '\\' + record.first).value_or(QString()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (store::writeExisting(userFolder(name) + '\\' + records[i].first, records[i].second))
            continue;
        QStringList notRestored;
        for (std::size_t j = 0; j < i; ++j)
            if (!store::writeExisting(userFolder(name) + '\\' + records[j].first, earlier[j]))
                notRestored << records[j].first;
        QString message = QString("The file %1 of the user \"%2\" could not be written. Nothing "
                                  "was saved.")
                              .arg(records[i].first, name);
        if (!notRestored.isEmpty())
            message = QString("The file %1 of the user \"%2\" could not be written, and these "
                              "files already saved could not be put back: %3.")
                          .arg(records[i].first, name, joinedNames(notRestored));
        ui::messageBox(this, message, {}, ui::Icon::Critical);
        return;
    }

    ui::messageBox(this, "Information Saved!", "Information Saved", ui::Icon::Warning);
}
