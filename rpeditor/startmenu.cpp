#include "rpeditor/startmenu.h"

#include "rpeditor/windowstyle.h"
#include "ui/savehistory.h"
#include "ui/twips.h"

#include <QKeyEvent>

namespace lorimen {
namespace {

using ui::Kind;

// The buttons stand one below the other over the background, in the order
// user editor, job creator, bot editor; the job creator's lies on the
// window itself. Their captions are the words their pictures show.
// clang-format off
const ui::Declared kStartMenu[] = {
    {.name = "Picture1", .kind = Kind::Picture,     .at = {0, 0, 4710, 4095},                                          .picture = "lorimen_menu_background"},
    {.name = "Picture2", .kind = Kind::Picture,     .at = {720, 480, 3495, 495},                                       .picture = "lorimen_banner_editor",     .parent = "Picture1"},
    {.name = "Command2", .kind = Kind::DrawnButton, .at = {1080, 1440, 2775, 735}, .caption = "USER EDITOR", .tab = 1, .picture = "lorimen_button_usereditor", .parent = "Picture1"},
    {.name = "Command1", .kind = Kind::DrawnButton, .at = {1080, 2280, 2775, 735}, .caption = "JOB CREATOR", .tab = 2, .picture = "lorimen_button_jobcreator"},
    {.name = "Command3", .kind = Kind::DrawnButton, .at = {1080, 3120, 2775, 735}, .caption = "BOT EDITOR",  .tab = 3, .picture = "lorimen_button_boteditor",  .parent = "Picture1"},
};
// clang-format on

// Shows the editor window, creating it (and so loading it) when it is not
// open; an open one comes to the front as it is.
template <class Window> void showEditor(QPointer<Window>& window, const QString& programFolder)
{
    if (!window) {
        window = new Window(programFolder);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

ui::Declaration StartMenu::declaration()
{
    return kStartMenu;
}

StartMenu::StartMenu(const QString& programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(programFolder)
{
    windowstyle::setUpWindow(this, "Form3", "Corvalle - Lorimen", 4680, 4095);
    const ui::Controls controls = windowstyle::build(this, kStartMenu);
    auto* userEditorButton = controls.get<QPushButton>("Command2");
    jobCreatorButton_ = controls.get<QPushButton>("Command1");
    auto* botEditorButton = controls.get<QPushButton>("Command3");

    // Enter clicks the button that has the focus, and the job creator's
    // button when no other one has it.
    for (QPushButton* button : {userEditorButton, jobCreatorButton_, botEditorButton})
        button->setAutoDefault(true);
    jobCreatorButton_->setDefault(true);

    connect(userEditorButton, &QPushButton::clicked, this, &StartMenu::openUserEditor);
    connect(jobCreatorButton_, &QPushButton::clicked, this, &StartMenu::openJobCreator);
    connect(botEditorButton, &QPushButton::clicked, this, &StartMenu::openBotEditor);

    // Between the banner and the first button, where only the background
    // stands: the undo of Lorimen's last save, and the list of every save.
    QWidget* undo = ui::makeUndoControl(this, programFolder_, {QStringLiteral("Lorimen"), {}});
    ui::place(undo, 1080, 1050, 2775, 330);
    undo->setFocusPolicy(Qt::NoFocus); // each window's Ctrl+Alt+Z does the same for its saves

    windowstyle::finish(this);
}

StartMenu::~StartMenu()
{
    // The editors are windows of their own; those still open go with the program.
    delete userEditor_.data();
    delete jobCreator_.data();
    delete botEditor_.data();
}

void StartMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    jobCreatorButton_->setFocus();
}

void StartMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused && isAncestorOf(focused) ? focused : jobCreatorButton_)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StartMenu::openUserEditor()
{
    showEditor(userEditor_, programFolder_);
}

void StartMenu::openJobCreator()
{
    showEditor(jobCreator_, programFolder_);
}

void StartMenu::openBotEditor()
{
    showEditor(botEditor_, programFolder_);
}

} // namespace lorimen
