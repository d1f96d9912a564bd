#include "rpeditor/jobcreator.h"

#include "rpeditor/windowstyle.h"
#include "rules/jobs.h"
#include "store/files.h"
#include "store/history.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/treelayout.h"
#include "ui/busyguard.h"
#include "ui/linkfailure.h"
#include "ui/savehistory.h"
#include "ui/savereport.h"

#include <QPainter>

// The name this window's saves carry in the history of saves.
constexpr const char* kJobCreatorSave = "Job creator";

namespace lorimen {
namespace {

using ui::Kind;

// clang-format off
const ui::Declared kJobCreator[] = {
    {.name = "Picture1", .kind = Kind::Picture,     .at = {1200, 480, 2535, 375},                                                            .picture = "lorimen_banner_jobcreator"},
    // The id the next job gets.
    {.name = "Label2",   .kind = Kind::Label,       .at = {480, 1200, 975, 255},   .caption = "ID:"},
    {.name = "Label1",   .kind = Kind::Label,       .at = {2160, 1200, 1095, 495}},
    {.name = "Label3",   .kind = Kind::Label,       .at = {480, 1800, 615, 375},   .caption = "Name:",                    .names = "Text1"},
    {.name = "Text1",    .kind = Kind::TextBox,     .at = {2160, 1800, 1575, 285},                             .tab = 1},
    {.name = "Label4",   .kind = Kind::Label,       .at = {480, 2280, 1215, 255},  .caption = "Description:",             .names = "Text2"},
    {.name = "Text2",    .kind = Kind::TextBox,     .at = {2160, 2280, 1815, 285},                             .tab = 2},
    {.name = "Label5",   .kind = Kind::Label,       .at = {480, 2760, 855, 255},   .caption = "Wage:",                    .names = "Text3"},
    {.name = "Text3",    .kind = Kind::TextBox,     .at = {2160, 2760, 495, 285},                              .tab = 3},
    {.name = "Label6",   .kind = Kind::Label,       .at = {480, 3240, 1095, 255},  .caption = "Positions",                .names = "Combo1"},
    {.name = "Combo1",   .kind = Kind::ComboBox,    .at = {2160, 3240, 735, 315},                              .tab = 4},
    {.name = "Label7",   .kind = Kind::Label,       .at = {480, 3720, 1215, 375},  .caption = "RoomID:",                  .names = "Text4"},
    {.name = "Text4",    .kind = Kind::TextBox,     .at = {2160, 3720, 495, 285},                              .tab = 5},
    // The roleplay commands the job allows, two to a row.
    {.name = "Label9",   .kind = Kind::Label,       .at = {480, 4200, 1335, 255},  .caption = "Commands:"},
    {.name = "Check1",   .kind = Kind::CheckBox,    .at = {2160, 4200, 1095, 255}, .caption = "Arrest",        .tab = 6},
    {.name = "Check2",   .kind = Kind::CheckBox,    .at = {3360, 4200, 1215, 255}, .caption = "Release",       .tab = 7},
    {.name = "Check4",   .kind = Kind::CheckBox,    .at = {2160, 4560, 1215, 255}, .caption = "backup",        .tab = 8},
    {.name = "Check3",   .kind = Kind::CheckBox,    .at = {3360, 4560, 2415, 255}, .caption = "Get 911 calls", .tab = 9},
    {.name = "Check5",   .kind = Kind::CheckBox,    .at = {2160, 4920, 1335, 255}, .caption = "Stun",          .tab = 10},
    {.name = "Check6",   .kind = Kind::CheckBox,    .at = {3360, 4920, 1335, 255}, .caption = "Unstun",        .tab = 11},
    {.name = "Check7",   .kind = Kind::CheckBox,    .at = {2160, 5280, 1455, 255}, .caption = "Healuser",      .tab = 12},
    {.name = "Label10",  .kind = Kind::Label,       .at = {600, 5640, 855, 375},   .caption = "Badge:",                   .names = "Text6"},
    {.name = "Text6",    .kind = Kind::TextBox,     .at = {2160, 5640, 735, 285},                              .tab = 13},
    // The create button.
    {.name = "Command1", .kind = Kind::DrawnButton, .at = {1320, 6240, 2535, 615}, .caption = "CREATE JOB",    .tab = 14,                    .picture = "lorimen_button_createjob"},
};
// clang-format on

// A command box on its blue ground, its caption in the window-text colour.
void paintBlueGround(QCheckBox* box)
{
    QPalette palette = box->palette();
    const QColor windowText = palette.color(QPalette::WindowText);
    box->setBackgroundRole(QPalette::Window);
    box->setForegroundRole(QPalette::WindowText);
    palette.setColor(QPalette::Window, QColor(0x65, 0xA4, 0xC8));
    palette.setColor(QPalette::WindowText, windowText);
    box->setPalette(palette);
    box->setAutoFillBackground(true);
}

} // namespace

ui::Declaration JobCreator::declaration()
{
    return kJobCreator;
}

JobCreator::JobCreator(const QString& programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(programFolder)
{
    windowstyle::setUpWindow(this, "Form2", "Job Creator", 4695, 7065);
    const ui::Controls controls = windowstyle::build(this, kJobCreator);
    idLabel_ = controls.get<QLabel>("Label1");
    nameBox_ = controls.get<QLineEdit>("Text1");
    descriptionBox_ = controls.get<QLineEdit>("Text2");
    wageBox_ = controls.get<QLineEdit>("Text3");
    positionsBox_ = controls.get<QComboBox>("Combo1");
    roomBox_ = controls.get<QLineEdit>("Text4");
    // Check1 to Check7 allow the commands in their order.
    for (int i = 0; i < jobs::kCommandCount; ++i) {
        commandBoxes_[size_t(i)] = controls.get<QCheckBox>(QString("Check%1").arg(i + 1));
        paintBlueGround(commandBoxes_[size_t(i)]);
    }
    badgeBox_ = controls.get<QLineEdit>("Text6");
    createButton_ = controls.get<QPushButton>("Command1");
    background_ = windowstyle::picture("lorimen_background", size());

    connect(createButton_, &QPushButton::clicked, this, &JobCreator::create);
    // Ctrl+S is the button; Ctrl+Alt+Z undoes this window's last save.
    ui::addSaveKeys(this, createButton_, programFolder_,
                    {QStringLiteral("Lorimen"), [] { return QString(kJobCreatorSave); },
                     [this] { showNextId(); }}); // an undo may put the counter back

    windowstyle::finish(this);
    load();
}

void JobCreator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), background_);
}

void JobCreator::showNextId()
{
    loadedCounter_ =
        store::readIni("server", "jobs", store::tree::at(databasePath_, store::tree::kSettings));
    idLabel_->setText(jobs::nextJobId(loadedCounter_));
}

void JobCreator::load()
{
    databasePath_ = store::databasePath(programFolder_);
    showNextId();
    positionsBox_->clear();
    for (const char* positions : jobs::kPositionChoices)
        positionsBox_->addItem(positions);
    positionsBox_->setCurrentIndex(-1);
    positionsBox_->setEditText(QString());
    ui::tellLinkFailure(this);
}

void JobCreator::create()
{
    ui::SaveReport report;
    const jobs::Job job = typedJob();
    // Refused or not agreed to: nothing is written and the window keeps
    // what the operator typed. The question is asked before the save
    // starts, so nothing another window saves meanwhile is taken for this
    // one's.
    if (!refused(job, report) && mayStore(job) && mayReplace(job)) {
        ui::BusyGuard busy(nullptr, {createButton_});
        const store::history::Save entry(kJobCreatorSave);
        createInto(job, report);
    }
    report.tell(this);
}

jobs::Job JobCreator::typedJob() const
{
    jobs::Job job;
    job.name = nameBox_->text();
    job.description = descriptionBox_->text();
    job.wage = wageBox_->text();
    job.positions = positionsBox_->currentText();
    job.roomId = roomBox_->text();
    for (int i = 0; i < jobs::kCommandCount; ++i)
        job.commands[size_t(i)] = commandBoxes_[size_t(i)]->checkState() == Qt::Checked;
    job.badge = badgeBox_->text();
    return job;
}

bool JobCreator::refused(const jobs::Job& job, ui::SaveReport& report) const
{
    if (const QString problem = jobs::nameProblem(job.name); !problem.isEmpty()) {
        report.fail(jobs::nameRefusal(job.name, problem));
        return true;
    }
    if (const QString broken = jobs::boxWithLineBreak(job); !broken.isEmpty()) {
        report.fail(jobs::lineBreakRefusal(broken));
        return true;
    }
    if (!store::isFolder(store::tree::at(databasePath_, store::tree::kJobs))) {
        report.fail(jobs::noJobsFolder());
        return true;
    }
    return false;
}

bool JobCreator::mayStore(const jobs::Job& job)
{
    return ui::mayStore(this, {{"Name", job.name},
                               {"Description", job.description},
                               {"Wage", job.wage},
                               {"Positions", job.positions},
                               {"RoomID", job.roomId},
                               {"Badge", job.badge}});
}

bool JobCreator::mayReplace(const jobs::Job& job)
{
    const std::optional<jobs::ExistingJob> existing = jobs::existingJob(databasePath_, job.name);
    return !existing ||
           ui::messageBox(this, jobs::replaceQuestion(*existing), "Lorimen", ui::Icon::Question,
                          ui::Buttons::YesNo, ui::Answer::No) == ui::Answer::Yes;
}

void JobCreator::createInto(jobs::Job job, ui::SaveReport& report)
{
    // The counter goes first: it then holds the id of the job being created.
    const store::Written advanced =
        jobs::advanceCounter(store::tree::at(databasePath_, store::tree::kSettings), loadedCounter_,
                             idLabel_->text(), job.id);
    if (!advanced) {
        report.fail(jobs::counterNotWritten(advanced.reason));
        return;
    }
    // The id the job got, which differs from the one shown when the server
    // handed out ids meanwhile; the counter holds it now.
    idLabel_->setText(job.id);
    loadedCounter_ = job.id;

    if (const store::Written written =
            jobs::writeJobFile(store::tree::jobFile(databasePath_, job.name), jobs::fileText(job));
        !written) {
        report.fail(jobs::fileNotWritten(job.name, job.id, written.reason));
        return;
    }

    // Ready for the next job; the positions box keeps a 0.
    for (QLineEdit* box : {nameBox_, descriptionBox_, wageBox_, roomBox_, badgeBox_})
        box->clear();
    positionsBox_->setEditText("0");
    for (QCheckBox* box : commandBoxes_)
        box->setChecked(false);
    showNextId();
    report.confirm(jobs::created());
}

} // namespace lorimen
