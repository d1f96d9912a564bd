#include "ui/savehistory.h"

#include "rules/saves.h"
#include "store/history.h"
#include "store/treelayout.h"
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {
namespace {

namespace history = store::history;

// What a save saved, as the list shows it: an undo by the save it undid
// and that save's time ("Undo of Users, 20:27:13"), as long as the history
// still holds it.
QString shownWhat(const history::Entry& entry, const std::vector<history::Entry>& all)
{
    const QString id = history::undoneId(entry);
    if (id.isEmpty())
        return entry.what;
    const auto undone = std::find_if(all.begin(), all.end(),
                                     [&](const history::Entry& other) { return other.id == id; });
    if (undone == all.end())
        return entry.what;
    return QString("Undo of %1, %2")
        .arg(shownWhat(*undone, all), undone->time.toLocalTime().toString("HH:mm:ss"));
}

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
// operator may put the save's files back anyway. True when it was undone.
bool undoEntry(QWidget* parent, const QString& programFolder, const history::Entry& entry,
               const std::vector<history::Entry>& all)
{
    const QString question = QString("Undo the save \"%1\" of %2 (%3)?\n\nThese files get back "
                                     "what they held before it: %4")
                                 .arg(shownWhat(entry, all), saves::shownTime(entry.time),
                                      entry.program, filesOf(entry));
    if (messageBox(parent, question, {}, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return false;
    store::Written undone = history::undo(programFolder, entry, false);
    if (!undone) {
        const QStringList changed = history::changedSince(programFolder, entry);
        if (!changed.isEmpty()) {
            const QString again =
                QString("These files changed since that save: %1\n\nPut back what they held "
                        "before it anyway, losing the later change?")
                    .arg(changed.join(", "));
            if (messageBox(parent, again, {}, Icon::Warning, Buttons::YesNo) != Answer::Yes)
                return false;
            undone = history::undo(programFolder, entry, true);
        }
    }
    if (!undone)
        messageBox(parent, undone.reason, {}, Icon::Critical);
    return undone;
}

} // namespace

void undoLastSave(QWidget* parent, const QString& programFolder, const SaveOrigin& origin)
{
    const QString what = origin.what ? origin.what() : QString();
    const std::vector<history::Entry> all = history::entries(programFolder);
    // The saves an undo still in force undid: newest first, an undo is seen
    // before the save it undid, and after any undo of itself.
    QSet<QString> undone;
    for (const history::Entry& entry : all) {
        if (undone.contains(entry.id))
            continue;
        if (const QString id = history::undoneId(entry); !id.isEmpty())
            undone.insert(id);
        if (entry.program != origin.program || (!what.isEmpty() && entry.what != what))
            continue;
        if (undoEntry(parent, programFolder, entry, all) && origin.reload)
            origin.reload();
        return;
    }
    messageBox(parent,
               what.isEmpty() ? QString("There is no save of %1 to undo.").arg(origin.program)
                              : QString("There is no save of \"%1\" to undo.").arg(what),
               {}, Icon::Information);
}

SaveHistoryDialog::SaveHistoryDialog(const QString& programFolder, QWidget* parent,
                                     std::function<void()> reload)
    : QDialog(parent), programFolder_(programFolder), reload_(std::move(reload)),
      list_(new QTreeWidget), diff_(new QPlainTextEdit)
{
    setObjectName("saveHistory");
    setWindowTitle("History of saves");
    list_->setObjectName("saveHistoryList");
    list_->setHeaderLabels({"Time", "Program", "Saved", "Files"});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setStretchLastSection(true);
    diff_->setObjectName("saveHistoryDiff");
    diff_->setReadOnly(true);
    diff_->setLineWrapMode(QPlainTextEdit::NoWrap);
    diff_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* split = new QSplitter(this);
    split->addWidget(list_);
    split->addWidget(diff_);
    connect(list_, &QTreeWidget::currentItemChanged, this, &SaveHistoryDialog::showChosen);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* undo = buttons->addButton("Undo", QDialogButtonBox::ActionRole);
    undo->setObjectName("undoChosen");
    connect(undo, &QPushButton::clicked, this, &SaveHistoryDialog::undoChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemActivated, this, &SaveHistoryDialog::undoChosen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addWidget(buttons);
    resize(1080, 420);
    refresh();
}

void SaveHistoryDialog::refresh()
{
    list_->clear();
    const std::vector<history::Entry> all = history::entries(programFolder_);
    for (const history::Entry& entry : all) {
        auto* row = new QTreeWidgetItem(
            list_, {saves::shownTime(entry.time), entry.program,
                    entry.damage.isEmpty() ? shownWhat(entry, all) : "damaged: " + entry.damage,
                    filesOf(entry)});
        row->setData(0, Qt::UserRole, entry.id);
    }
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    for (int column = 0; column < 3; ++column)
        list_->resizeColumnToContents(column);
}

void SaveHistoryDialog::showChosen()
{
    const QTreeWidgetItem* row = list_->currentItem();
    const std::optional<history::Entry> entry =
        row ? history::entry(programFolder_, row->data(0, Qt::UserRole).toString()) : std::nullopt;
    QString shown;
    // A damaged entry's copies are not trusted: it says why instead.
    if (entry && !entry->damage.isEmpty())
        shown = "This save cannot be shown or undone: " + entry->damage;
    else if (entry)
        for (const history::FileChange& file : entry->files)
            shown += history::diff(programFolder_, *entry, file);
    diff_->setPlainText(shown);
}

void SaveHistoryDialog::undoChosen()
{
    const QTreeWidgetItem* row = list_->currentItem();
    if (!row)
        return;
    // Read whole (its copies checked) before it is undone.
    const auto entry = history::entry(programFolder_, row->data(0, Qt::UserRole).toString());
    if (entry && undoEntry(this, programFolder_, *entry, history::entries(programFolder_)) &&
        reload_)
        reload_();
    refresh();
}

void addSaveHistoryKeys(QWidget* window, const QString& programFolder, const SaveOrigin& origin)
{
    auto* undo = new QShortcut(QKeySequence("Ctrl+Alt+Z"), window);
    QObject::connect(undo, &QShortcut::activated, window,
                     [=] { undoLastSave(window, programFolder, origin); });
    auto* list = new QShortcut(QKeySequence("Ctrl+Alt+H"), window);
    QObject::connect(list, &QShortcut::activated, window, [=] {
        SaveHistoryDialog dialog(programFolder, window, origin.reload);
        dialog.exec();
    });
}

void addSaveKeys(QWidget* window, QAbstractButton* save, const QString& programFolder,
                 const SaveOrigin& origin)
{
    auto* key = new QShortcut(QKeySequence::Save, window);
    // With save as the context object the connection ends when the button is destroyed, so the
    // captured pointer is not used after that.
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
        SaveHistoryDialog dialog(programFolder, parent->window(), origin.reload);
        dialog.exec();
    });
    control->setMenu(menu);
    QObject::connect(control, &QToolButton::clicked, control,
                     [=] { undoLastSave(parent->window(), programFolder, origin); });
    return control;
}

} // namespace ui
