#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace ui {
namespace {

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
    case Buttons::Ok: break;
    }
    return QMessageBox::Ok;
}

Answer firstButton(Buttons buttons)
{
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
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

}  // namespace

Answer messageBox(QWidget* parent, const QString& text, const QString& title, Icon icon,
                  Buttons buttons)
{
    if (activeRecorder) {
        activeRecorder->boxes.push_back({text, titleOrProgramName(title), icon, buttons, false});
        if (activeRecorder->answers.empty())
            return firstButton(buttons);
        Answer answer = activeRecorder->answers.front();
        activeRecorder->answers.pop_front();
        return answer;
    }
    QMessageBox box(toQt(icon), titleOrProgramName(title), text, toQt(buttons), parent);
    box.setTextFormat(Qt::PlainText);  // names from the tree are shown as they are, never as markup
    return fromQt(box.exec());
}

QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                 const QString& defaultText)
{
    if (activeRecorder) {
        activeRecorder->boxes.push_back({prompt, titleOrProgramName(title), Icon::None,
                                         Buttons::OkCancel, true});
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

DialogRecorder::DialogRecorder() { activeRecorder = this; }

DialogRecorder::~DialogRecorder() { activeRecorder = nullptr; }

std::vector<QString> DialogRecorder::texts() const
{
    std::vector<QString> result;
    for (const Box& box : boxes)
        result.push_back(box.text);
    return result;
}

}  // namespace ui
