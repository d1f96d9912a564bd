#include "ui/dialogs.h"

#include "store/codepage.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <optional>

namespace ui {
namespace {

// Not owned. There is room for one recorder, so two must not overlap in time.
DialogRecorder* activeRecorder = nullptr;

QString titleOrProgramName(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok:
    case Buttons::MineOrStored:
    case Buttons::SaveAnywayCancel: break;
    }
    return QMessageBox::Ok;
}

Answer firstButton(Buttons buttons)
{
    if (buttons == Buttons::MineOrStored)
        return Answer::KeepMine;
    if (buttons == Buttons::SaveAnywayCancel)
        return Answer::SaveAnyway;
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

// The recorder's answer to a box, when one is recording.
std::optional<Answer> recordedAnswer(const DialogRecorder::Box& box)
{
    if (!activeRecorder)
        return std::nullopt;
    activeRecorder->boxes.push_back(box);
    // Runs before the queue is read, so the callback can still add the answer to this very box.
    if (activeRecorder->onBox)
        activeRecorder->onBox(box);
    // With No alone in the queue, a first YesNo box gets No and a second one gets Yes.
    if (activeRecorder->answers.empty())
        return firstButton(box.buttons);
    Answer answer = activeRecorder->answers.front();
    activeRecorder->answers.pop_front();
    return answer;
}

QMessageBox::StandardButton toQt(Answer answer)
{
    switch (answer) {
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Ok:
    case Answer::KeepMine:
    case Answer::KeepStored:
    case Answer::SaveAnyway: break;
    }
    return QMessageBox::Ok;
}

Answer fromQt(int button)
{
    switch (button) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Ok;
    }
}

} // namespace

Answer messageBox(QWidget* parent, const QString& text, const QString& title, Icon icon,
                  Buttons buttons, std::optional<Answer> defaultButton)
{
    if (auto answer =
            recordedAnswer({text, titleOrProgramName(title), icon, buttons, false, defaultButton}))
        return *answer;
    QMessageBox box(toQt(icon), titleOrProgramName(title), text, toQt(buttons), parent);
    box.setTextFormat(Qt::PlainText); // names from the tree are shown as they are, never as markup
    if (defaultButton)
        box.setDefaultButton(toQt(*defaultButton));
    return fromQt(box.exec());
}

Answer askWhichToKeep(QWidget* parent, const QString& field, const QString& mine,
                      const QString& stored, bool secret)
{
    // All three values go in with one arg() call, which fills the places in a single pass: a value
    // of "50%3" is shown as typed, where chained calls would put the stored value into it. The
    // secret text has no place for the values, so they reach neither the screen nor the recorder.
    const QString text =
        secret ? QString("%1 was changed by another program since it was loaded, and you "
                         "changed it too.\n\nWhich one do you want to keep?")
                     .arg(field)
               : QString("%1 was changed by another program since it was loaded, and you "
                         "changed it too.\n\nYours: %2\nStored now: %3\n\nWhich one do you "
                         "want to keep?")
                     .arg(field, mine, stored);
    const QString title = QCoreApplication::applicationName();
    if (auto answer = recordedAnswer(
            {text, title, Icon::Question, Buttons::MineOrStored, false, std::nullopt}))
        return *answer;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    // The values may look like markup, which Qt would otherwise detect and render.
    box.setTextFormat(Qt::PlainText);
    QPushButton* keepMine = box.addButton("Keep mine", QMessageBox::AcceptRole);
    QPushButton* keepStored = box.addButton("Keep the stored one", QMessageBox::RejectRole);
    box.setDefaultButton(keepMine);
    // Escape or closing the window counts as this button, so the stored value stays unless the
    // operator chose Keep mine. A recorder with no queued answer goes the other way and gives
    // KeepMine.
    box.setEscapeButton(keepStored);
    box.exec();
    return box.clickedButton() == keepMine ? Answer::KeepMine : Answer::KeepStored;
}

bool mayStore(QWidget* parent, const std::vector<TypedText>& texts)
{
    QStringList lines;
    for (const TypedText& typed : texts) {
        const QStringList characters = store::unholdable(typed.text);
        if (characters.isEmpty())
            continue;
        const QString named = typed.secret ? QString("a character (a password is not shown)")
                                           : store::namedCharacters(characters);
        // A caption is often a label's text, with its colon.
        const QString field = typed.field.endsWith(':') ? typed.field.chopped(1) : typed.field;
        if (const QString line = field + ": " + named; !lines.contains(line))
            lines << line;
    }
    if (lines.isEmpty())
        return true;
    const QString text = QString("The tree's code page (Windows-1252) cannot hold these "
                                 "characters; each would be stored as \"?\":\n\n%1\n\nSave "
                                 "anyway?")
                             .arg(lines.join('\n'));
    const QString title = QCoreApplication::applicationName();
    if (auto answer = recordedAnswer(
            {text, title, Icon::Warning, Buttons::SaveAnywayCancel, false, Answer::Cancel}))
        return *answer == Answer::SaveAnyway;
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* saveAnyway = box.addButton("Save anyway", QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton("Cancel", QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == saveAnyway;
}

QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                 const QString& defaultText)
{
    if (activeRecorder) {
        // The default text is not part of the record, and an empty queue gives an empty text
        // rather than the default.
        activeRecorder->boxes.push_back(
            {prompt, titleOrProgramName(title), Icon::None, Buttons::OkCancel, true, std::nullopt});
        if (activeRecorder->onBox)
            activeRecorder->onBox(activeRecorder->boxes.back());
        if (activeRecorder->inputs.empty())
            return {};
        QString text = activeRecorder->inputs.front();
        activeRecorder->inputs.pop_front();
        return text;
    }
    bool ok = false;
    QString text = QInputDialog::getText(parent, titleOrProgramName(title), prompt,
                                         QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

DialogRecorder::DialogRecorder()
{
    activeRecorder = this;
}

DialogRecorder::~DialogRecorder()
{
    activeRecorder = nullptr;
}

std::vector<QString> DialogRecorder::texts() const
{
    std::vector<QString> result;
    for (const Box& box : boxes)
        result.push_back(box.text);
    return result;
}

} // namespace ui
