#include "rpeditor/Form2.h"

#include "rpeditor/Module1.h"
#include "rpeditor/look.h"
#include "store/diskio.h"
#include "store/files.h"
#include "store/paths.h"
#include "store/profile.h"
#include "ui/busyguard.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/pictures.h"

#include <QPainter>
#include <utility>
#include <vector>

namespace {

// The id that follows a stored counter: the counter plus one.
QString idAfter(const QString& counter)
{
    return NumberText(LeadingNumber(counter) + 1);
}

// Writes the counter for the job being created. The shown id is handed out
// while the counter still holds what it held when the window showed that id;
// when the server handed out ids meanwhile, the id follows the counter as it
// is then, so that no job takes an id in use. The id written goes to id.
store::Written advanceCounter(const QString& settingsFile, const QString& loadedCounter,
                              const QString& shownId, QString& id)
{
    // Made on the content the rename replaces: when another writer changes
    // the file in between, the change is made again on its fresh counter.
    return store::diskio::updateAtomically(
        store::diskio::resolvedForWrite(settingsFile),
        [&](const std::optional<QByteArray>& current) {
            const QByteArray bytes = current.value_or(QByteArray());
            const QString stored = store::profileValue(bytes, "server", "jobs");
            id = stored == loadedCounter ? shownId : idAfter(stored);
            return store::withProfileValue(bytes, "server", "jobs", id);
        });
}

// A reason as a sentence of its own: the system's texts come without the
// final full stop ("No space left on device"), ours with it.
QString asSentence(const QString& reason)
{
    return reason.endsWith('.') ? reason : reason + '.';
}

// Writes the job file whole, replacing a job file of the same name. A file
// that cannot be written whole leaves an earlier job file as it was and no
// new, empty one behind.
store::Written writeJobFile(const QString& path, const QString& content)
{
    if (store::isFile(path))
        return store::writeExisting(path, content);
    if (store::Written created = store::createEmpty(path); !created)
        return created;
    const store::Written written = store::writeExisting(path, content);
    if (!written)
        store::deleteFile(path);
    return written;
}

} // namespace

Form2::Form2(const QString& programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(programFolder)
{
    look::setUpWindow(this, "Form2", "Job Creator", 4695, 7065);
    const QFont labelFont = look::sansSerif(9.75, true);

    Picture1 =
        look::pictureBox(this, "Picture1", "lorimen_banner_jobcreator", 1200, 480, 2535, 375);
    Label2 = look::label(this, "Label2", "ID:", 480, 1200, 975, 255, labelFont);
    Label1 = look::label(this, "Label1", QString(), 2160, 1200, 1095, 495, labelFont);
    Label3 = look::label(this, "Label3", "Name:", 480, 1800, 615, 375, labelFont);
    Text1 = ui::control<QLineEdit>(this, "Text1", 2160, 1800, 1575, 285);
    Label4 = look::label(this, "Label4", "Description:", 480, 2280, 1215, 255, labelFont);
    Text2 = ui::control<QLineEdit>(this, "Text2", 2160, 2280, 1815, 285);
    Label5 = look::label(this, "Label5", "Wage:", 480, 2760, 855, 255, labelFont);
    Text3 = ui::control<QLineEdit>(this, "Text3", 2160, 2760, 495, 285);
    Label6 = look::label(this, "Label6", "Positions", 480, 3240, 1095, 255, labelFont);
    Combo1 = ui::control<QComboBox>(this, "Combo1", 2160, 3240, 735, 315);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Label7 = look::label(this, "Label7", "RoomID:", 480, 3720, 1215, 375, labelFont);
    Text4 = ui::control<QLineEdit>(this, "Text4", 2160, 3720, 495, 285);
    Label9 = look::label(this, "Label9", "Commands:", 480, 4200, 1335, 255, labelFont);

    // The command boxes on their blue ground, captions in the window-text colour.
    auto commandBox = [this](const char* name, const char* caption, int left, int top, int width,
                             int height) {
        auto* box = ui::control<QCheckBox>(this, name, left, top, width, height);
        box->setText(caption);
        QPalette palette = box->palette();
        const QColor windowText = palette.color(QPalette::WindowText);
        box->setBackgroundRole(QPalette::Window);
        box->setForegroundRole(QPalette::WindowText);
        palette.setColor(QPalette::Window, QColor(0x65, 0xA4, 0xC8));
        palette.setColor(QPalette::WindowText, windowText);
        box->setPalette(palette);
        box->setAutoFillBackground(true);
        return box;
    };
    Check1 = commandBox("Check1", "Arrest", 2160, 4200, 1095, 255);
    Check2 = commandBox("Check2", "Release", 3360, 4200, 1215, 255);
    Check4 = commandBox("Check4", "backup", 2160, 4560, 1215, 255);
    Check3 = commandBox("Check3", "Get 911 calls", 3360, 4560, 2415, 255);
    Check5 = commandBox("Check5", "Stun", 2160, 4920, 1335, 255);
    Check6 = commandBox("Check6", "Unstun", 3360, 4920, 1335, 255);
    Check7 = commandBox("Check7", "Healuser", 2160, 5280, 1455, 255);

    Label10 = look::label(this, "Label10", "Badge:", 600, 5640, 855, 375, labelFont);
    Text6 = ui::control<QLineEdit>(this, "Text6", 2160, 5640, 735, 285);
    Command1 = look::pictureButton(this, "Command1", "lorimen_button_createjob", "CREATE JOB", 1320,
                                   6240, 2535, 615);

    background_ = look::picture("lorimen_background", size());

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);

    look::unlimitTextBoxes(this);
    // Tab in reading order; each field named by the label beside it.
    ui::setUpKeyboard(this);
    Form_Load();
    look::centreOnScreen(this);
}

void Form2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), background_);
}

QString Form2::jobNameProblem(const QString& name)
{
    if (name.contains('\\') || name.contains('/'))
        return "it holds a folder separator";
    if (name == "." || name == "..")
        return "it names a folder, not a file";
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return "it holds a control character, such as a line end";
        if (QStringLiteral("<>:\"|?*").contains(c))
            return QString("it holds the character %1, which file names cannot hold").arg(c);
    }
    return {};
}

void Form2::showNextId(const QString& settingsFile)
{
    loadedCounter_ = store::ReadIni("server", "jobs", settingsFile);
    Label1->setText(idAfter(loadedCounter_));
}

void Form2::Form_Load()
{
    DatabasePath = store::DatabasePath(programFolder_);
    SettingsPath = store::SettingsPath(programFolder_);
    showNextId(SettingsPath);
    Combo1->addItems({"1", "2", "3", "4", "5", "10", "20", "30", "50", "100"});
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
}

void Form2::Command1_Click()
{
    ui::BusyGuard busy(nullptr, {Command1});

    const std::vector<std::pair<QCheckBox*, const char*>> commandTokens{
        {Check1, ",arrest"}, {Check2, ",release"}, {Check3, ",911"},      {Check4, ",backup"},
        {Check5, ",stun"},   {Check6, ",unstun"},  {Check7, ",healuser"},
    };
    QString commands;
    for (const auto& [box, token] : commandTokens)
        if (box->checkState() == Qt::Checked)
            commands += token;

    const QString name = Text1->text();
    if (const QString problem = jobNameProblem(name); !problem.isEmpty()) {
        ui::messageBox(this,
                       QString("The job name \"%1\" cannot name a job file: %2. No job was "
                               "created.")
                           .arg(name, problem),
                       {}, ui::Icon::Critical);
        return;
    }
    const QString broken = look::boxWithLineBreak({{"Description", Text2->text()},
                                                   {"Wage", Text3->text()},
                                                   {"RoomID", Text4->text()},
                                                   {"Badge", Text6->text()}});
    if (!broken.isEmpty()) {
        ui::messageBox(this,
                       QString("The %1 box holds a line break, which a line of the job file "
                               "cannot hold. No job was created.")
                           .arg(broken),
                       {}, ui::Icon::Critical);
        return;
    }
    const QString jobsFolder = DatabasePath + "jobs";
    if (!store::isFolder(jobsFolder)) {
        ui::messageBox(this, "The folder jobs of the database does not exist. No job was created.",
                       {}, ui::Icon::Critical);
        return;
    }

    // The counter goes first: it then holds the id of the job being created.
    const QString settingsFile = DatabasePath + "configuration\\settings.ini";
    QString id;
    if (const store::Written advanced =
            advanceCounter(settingsFile, loadedCounter_, Label1->text(), id);
        !advanced) {
        ui::messageBox(this,
                       QString("The job counter could not be written to "
                               "configuration\\settings.ini: %1 No job was created.")
                           .arg(asSentence(advanced.reason)),
                       {}, ui::Icon::Critical);
        return;
    }
    // The id the job got, which differs from the one shown when the server
    // handed out ids meanwhile; the counter holds it now.
    Label1->setText(id);
    loadedCounter_ = id;

    const QString jobFile = DatabasePath + "jobs\\" + name + ".ini";
    const QString content = "[job]\r\nid=" + id + "\r\nname=" + name +
                            "\r\ndescription=" + Text2->text() + "\r\nwage=" + Text3->text() +
                            "\r\npositions=" + NumberText(LeadingNumber(Combo1->currentText())) +
                            "\r\nroomid=" + Text4->text() + "\r\ncommands=" + commands +
                            "\r\nbadge=" + Text6->text();
    if (const store::Written written = writeJobFile(jobFile, content); !written) {
        ui::messageBox(this,
                       QString("The job file jobs\\%1.ini could not be written: %2 The job "
                               "counter already holds its id %3; the job was not created.")
                           .arg(name, asSentence(written.reason), id),
                       {}, ui::Icon::Critical);
        return;
    }

    Text1->clear();
    Text2->clear();
    Text3->clear();
    Text4->clear();
    Text6->clear();
    Combo1->setEditText("0");
    for (const auto& commandToken : commandTokens)
        commandToken.first->setChecked(false);
    showNextId(settingsFile);
    Command1->setEnabled(true);

    ui::messageBox(this, "Job Created");
}
