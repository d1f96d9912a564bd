#include "editor/panelframe.h"

#include "store/history.h"
#include "store/locale.h"
#include "ui/busyguard.h"
#include "ui/dialogs.h"
#include "ui/linkfailure.h"
#include "ui/quietnote.h"
#include "ui/savehistory.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

namespace {

// The kinds whose caption is an interface text the loader sets: the text
// shown, or a list's name.
bool captioned(ui::Kind kind)
{
    switch (kind) {
    case ui::Kind::Label:
    case ui::Kind::ClickableLabel:
    case ui::Kind::CheckBox:
    case ui::Kind::Button:
    case ui::Kind::PictureButton:
    case ui::Kind::ListBox:
    case ui::Kind::EntryList:
    case ui::Kind::ComboBox: return true;
    default: return false;
    }
}

} // namespace

PanelFrame::PanelFrame(TabContext context, QString saveName, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), saveName_(std::move(saveName))
{
}

ui::Controls PanelFrame::build(ui::Declaration declaration, const char* save, const char* restore)
{
    declaration_ = declaration;
    controls_ = ui::build(this, declaration);
    saveButton_ = controls_.get<QPushButton>(save);
    connect(saveButton_, &QPushButton::clicked, this, &PanelFrame::save);
    if (restore) {
        restoreButton_ = controls_.get<QPushButton>(restore);
        connect(restoreButton_, &QPushButton::clicked, this, &PanelFrame::restore);
    }
    // Ctrl+S is the Save button of the panel in view (a hidden panel's keys
    // do not answer); Ctrl+Alt+Z undoes its last save, Ctrl+Alt+H lists them.
    ui::addSaveKeys(this, saveButton_, context_.programFolder,
                    {QStringLiteral("Editor"), [this] { return saveName_; }, [this] { reload(); }});
    return controls_;
}

QString PanelFrame::text(const QString& key) const
{
    return store::localeText(context_.programFolder, key);
}

void PanelFrame::load()
{
    if (context_.activate)
        context_.activate();
    for (const ui::Declared& row : declaration_) {
        if (!row.caption || !captioned(row.kind))
            continue;
        QWidget* control = controls_.widget(QString::fromUtf8(row.name));
        const QString caption = text(QString::fromUtf8(row.caption));
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(caption);
        else
            control->setAccessibleName(caption);
    }
    loadFields();
    ui::tellLinkFailure(this);
}

void PanelFrame::save()
{
    ui::SaveReport report(PanelFrame::kReportTitle);
    {
        ui::BusyGuard busy(window(), {saveButton_, restoreButton_});
        const store::history::Save entry(saveName_);
        saveFields(report);
    }
    afterSave();
    report.tell(this);
    // The panels confirm no save with a box: a quiet note says what was
    // stored and when.
    if (!report.failed() && !report.saved().isEmpty())
        ui::showQuietNote(window(), ui::savedNote(report.saved(), QTime::currentTime()));
}

void PanelFrame::restore()
{
    {
        ui::BusyGuard busy(window(), {saveButton_, restoreButton_});
        restoreFields();
    }
    ui::tellLinkFailure(this);
}

void PanelFrame::restoreFields()
{
    // UsersTab overrides this to reread just the selected user, where load() would refill the
    // whole list.
    load();
}

void PanelFrame::reload()
{
    {
        ui::BusyGuard busy(window(), {saveButton_, restoreButton_});
        reloadFields();
    }
    ui::tellLinkFailure(this);
}

void PanelFrame::reloadFields()
{
    load();
}
