#include "rpeditor/Form3.h"

#include "rpeditor/Form1.h"
#include "rpeditor/Form2.h"
#include "rpeditor/Form4.h"
#include "rpeditor/look.h"
#include "ui/keyboard.h"

#include <QKeyEvent>

namespace {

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

Form3::Form3(const QString& programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(programFolder)
{
    look::setUpWindow(this, "Form3", "Corvalle - Lorimen", 4680, 4095);

    Picture1 = look::pictureBox(this, "Picture1", "lorimen_menu_background", 0, 0, 4710, 4095);
    Picture2 = look::pictureBox(Picture1, "Picture2", "lorimen_banner_editor", 720, 480, 3495, 495);
    Command2 = look::pictureButton(Picture1, "Command2", "lorimen_button_usereditor", "USER EDITOR",
                                   1080, 1440, 2775, 735);
    Command1 = look::pictureButton(this, "Command1", "lorimen_button_jobcreator", "JOB CREATOR",
                                   1080, 2280, 2775, 735);
    Command3 = look::pictureButton(Picture1, "Command3", "lorimen_button_boteditor", "BOT EDITOR",
                                   1080, 3120, 2775, 735);
    Command1->raise();

    // Enter clicks the button that has the focus, and the job creator's
    // button when no other one has it.
    for (QPushButton* button : {Command1, Command2, Command3})
        button->setAutoDefault(true);
    Command1->setDefault(true);
    // Tab goes down the buttons as they stand: user editor, job creator,
    // bot editor.
    ui::setUpKeyboard(this);

    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form3::Command3_Click);

    look::centreOnScreen(this);
}

Form3::~Form3()
{
    // The editors are windows of their own; those still open go with the program.
    delete form1_.data();
    delete form2_.data();
    delete form4_.data();
}

void Form3::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Command1->setFocus();
}

void Form3::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused && isAncestorOf(focused) ? focused : Command1)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form3::Command1_Click()
{
    showEditor(form2_, programFolder_);
}

void Form3::Command2_Click()
{
    showEditor(form1_, programFolder_);
}

void Form3::Command3_Click()
{
    showEditor(form4_, programFolder_);
}
