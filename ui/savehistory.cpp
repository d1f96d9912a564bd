#include "ui/savehistory.h"

#include "rules/saves.h"
#include "store/history.h"
#include "store/treelayout.h"
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ui {
namespace {

namespace history = store::history;

// The files of a save, by name; a password file is said to be one, so
// that nothing is shown of it but that it changed.
QString filesOf(const history::Entry& entry)
{
    QStringList files;
    for (const history::FileChange& file : entry.files)
        files << (store::tree::isPasswordFile(file.path)
                      ? file.path + " (" + store::tree::kPasswordChanged + ")"
                      : file.path);
    return files.join(", ");
}

// Undoes entry after asking; a file changed since is named, and the
// operator may put the save's files back anyway.
void undoEntry(QWidget* parent, const QString& programFolder, const history::Entry& entry)
{
    const QString question =
        QString("Undo the save \"%1\" of %2 (%3)?\n\nThese files get back "
                "what they held before it: %4")
            .arg(entry.what, saves::shownTime(entry.time), entry.program, filesOf(entry));
    if (messageBox(parent, question, {}, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return;
    store::Written undone = history::undo(programFolder, entry, false);
    if (!undone) {
        const QStringList changed = history::changedSince(programFolder, entry);
        if (!changed.isEmpty()) {
            const QString again =
                QString("These files changed since that save: %1\n\nPut back what they held "
                        "before it anyway, losing the later change?")
                    .arg(changed.join(", "));
            if (messageBox(parent, again, {}, Icon::Warning, Buttons::YesNo) != Answer::Yes)
                return;
            undone = history::undo(programFolder, entry, true);
        }
    }
    if (!undone)
        messageBox(parent, undone.reason, {}, Icon::Critical);
}

} // namespace

void undoLastSave(QWidget* parent, const QString& programFolder, const SaveOrigin& origin)
{
    const QString what = origin.what ? origin.what() : QString();
    for (const history::Entry& entry : history::entries(programFolder)) {
        if (entry.program != origin.program || (!what.isEmpty() && entry.what != what))
            continue;
        undoEntry(parent, programFolder, entry);
        return;
    }
    messageBox(parent,
               what.isEmpty() ? QString("There is no save of %1 to undo.").arg(origin.program)
                              : QString("There is no save of \"%1\" to undo.").arg(what),
               {}, Icon::Information);
}

SaveHistoryDialog::SaveHistoryDialog(const QString& programFolder, QWidget* parent)
    : QDialog(parent), programFolder_(programFolder), list_(new QTreeWidget(this))
{
    setObjectName("saveHistory");
    setWindowTitle("History of saves");
    list_->setObjectName("saveHistoryList");
    list_->setHeaderLabels({"Time", "Program", "Saved", "Files"});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* undo = buttons->addButton("Undo", QDialogButtonBox::ActionRole);
    undo->setObjectName("undoChosen");
    connect(undo, &QPushButton::clicked, this, &SaveHistoryDialog::undoChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemActivated, this, &SaveHistoryDialog::undoChosen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(720, 360);
    refresh();
}

void SaveHistoryDialog::refresh()
{
    list_->clear();
    for (const history::Entry& entry : history::entries(programFolder_)) {
        auto* row = new QTreeWidgetItem(
            list_,
            {saves::shownTime(entry.time), entry.program,
             entry.damage.isEmpty() ? entry.what : "damaged: " + entry.damage, filesOf(entry)});
        row->setData(0, Qt::UserRole, entry.id);
    }
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    for (int column = 0; column < 3; ++column)
        list_->resizeColumnToContents(column);
}

void SaveHistoryDialog::undoChosen()
{
    const QTreeWidgetItem* row = list_->currentItem();
    if (!row)
        return;
    if (const auto entry = history::entry(programFolder_, row->data(0, Qt::UserRole).toString()))
        undoEntry(this, programFolder_, *entry);
    refresh();
}

void addSaveHistoryKeys(QWidget* window, const QString& programFolder, const SaveOrigin& origin)
{
    auto* undo = new QShortcut(QKeySequence("Ctrl+Alt+Z"), window);
    QObject::connect(undo, &QShortcut::activated, window,
                     [=] { undoLastSave(window, programFolder, origin); });
    auto* list = new QShortcut(QKeySequence("Ctrl+Alt+H"), window);
    QObject::connect(list, &QShortcut::activated, window, [=] {
        SaveHistoryDialog dialog(programFolder, window);
        dialog.exec();
    });
}

void addSaveKeys(QWidget* window, QAbstractButton* save, const QString& programFolder,
                 const SaveOrigin& origin)
{
    auto* key = new QShortcut(QKeySequence::Save, window);
    QObject::connect(key, &QShortcut::activated, save, [save] {
        if (save->isEnabled())
            save->click();
    });
    addSaveHistoryKeys(window, programFolder, origin);
}

QWidget* makeUndoControl(QWidget* parent, const QString& programFolder, const SaveOrigin& origin)
{
    auto* control = new QToolButton(parent);
    control->setObjectName("undoLastSave");
    control->setText("Undo save");
    control->setToolTip("Undo the last save of this window (Ctrl+Alt+Z); the menu shows every "
                        "save (Ctrl+Alt+H)");
    control->setAutoRaise(false); // its own face, readable over any background
    control->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(control);
    menu->addAction("History of saves…", control, [=] {
        SaveHistoryDialog dialog(programFolder, parent->window());
        dialog.exec();
    });
    control->setMenu(menu);
    QObject::connect(control, &QToolButton::clicked, control,
                     [=] { undoLastSave(parent->window(), programFolder, origin); });
    return control;
}

} // namespace ui
