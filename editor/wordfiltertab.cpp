#include "editor/wordfiltertab.h"

#include "editor/wordlist.h"
#include "rules/filterwords.h"
#include "rules/textlines.h"
#include "store/codepage.h"
#include "store/files.h"
#include "store/history.h"
#include "store/paths.h"
#include "store/profile.h"
#include "store/records.h"
#include "store/treelayout.h"
#include "ui/alive.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"
#include "ui/entrylist.h"
#include "ui/linkfailure.h"
#include "ui/pictures.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ui::Kind;

const QString kTitle = QStringLiteral("Server");

// The two heads are pictures that click, each framed by a sign behind it;
// the caption under each head is the keyboard's stop for its action. The
// search box over the list stands in the right-hand column, between the
// remove caption and the replacement's heading, where it hides nothing (the
// list fills the panel's height).
// clang-format off
const ui::Declared kWordFilterTab[] = {
    {.name = "filterList1",    .kind = Kind::EntryList,      .at = {600, 120, 3375, 4740},  .caption = "tab_filter",       .tab = 2}, // no label of its own: the tab's title names it
    {.name = "filterSearch",   .kind = Kind::SearchBox,      .at = {4560, 3000, 2535, 285}, .caption = "Search the words", .tab = 1, .names = "filterList1"},
    {.name = "filterImage3",   .kind = Kind::Picture,        .at = {4560, 120, 1080, 900},                                                                   .picture = "filter_sign"},
    {.name = "filterImage1",   .kind = Kind::ClickableLabel, .at = {5400, 240, 930, 885},                                                                    .picture = "filter_add"},
    {.name = "filterLabel1",   .kind = Kind::ClickableLabel, .at = {5475, 1200, 765, 195},  .caption = "filterLabel1",     .tab = 3},
    {.name = "filterImage4",   .kind = Kind::Picture,        .at = {4560, 1560, 1080, 900},                                                                  .picture = "filter_sign"},
    {.name = "filterImage2",   .kind = Kind::ClickableLabel, .at = {5400, 1680, 930, 885},                                                                   .picture = "filter_remove"},
    {.name = "filterLabel2",   .kind = Kind::ClickableLabel, .at = {5460, 2640, 795, 195},  .caption = "filterLabel2",     .tab = 4},
    {.name = "filterLabel3",   .kind = Kind::Label,          .at = {5430, 3480, 795, 195},  .caption = "filterLabel3",               .names = "filterText1"},
    // [config] replacement
    {.name = "filterText1",    .kind = Kind::TextBox,        .at = {4560, 3840, 2535, 285}, .caption = "filterText1",      .tab = 5},
    {.name = "filterCommand1", .kind = Kind::PictureButton,  .at = {4920, 4200, 1815, 615}, .caption = "filterCommand1",   .tab = 6,                         .picture = "floppy"},
};
// clang-format on

// The centred captions size themselves to their text about the centre of
// their declared rectangle.
const char* const kCentredCaptions[] = {"filterLabel1", "filterLabel2", "filterLabel3"};

void fitCaption(QLabel* label)
{
    const QRect declared = label->property("declaredRect").toRect();
    const QSize hint = label->sizeHint();
    label->setGeometry(declared.center().x() - hint.width() / 2, declared.top(), hint.width(),
                       std::max(declared.height(), hint.height()));
}

} // namespace

ui::Declaration WordFilterTab::declaration()
{
    return kWordFilterTab;
}

WordFilterTab::WordFilterTab(TabContext context, QWidget* parent)
    : PanelFrame(std::move(context), "Word filter", parent)
{
    setObjectName("Pictab_filter");
    resize(ui::twips(7575), ui::twips(5055));
    const ui::Controls controls = build(kWordFilterTab, "filterCommand1");

    wordList_ = controls.get<ui::EntryListView>("filterList1");
    words_ = new WordListModel(this);
    wordList_->setEntryModel(words_);
    // A list of millions of words is laid out in batches, the window going
    // on painting between them (a list of some thousands in one).
    wordList_->setLayoutMode(QListView::Batched);
    wordList_->setBatchSize(50000);
    searchBox_ = controls.get<ui::SearchBox>("filterSearch");

    // Drawn for the sharpest screen, and at least at twice the size, so the
    // pictures stay sharp on a high-dpi screen they are moved to.
    const qreal ratio = std::max<qreal>(2.0, qApp->devicePixelRatio());
    for (const ui::Declared& row : kWordFilterTab) {
        if (!row.picture || row.kind == Kind::PictureButton)
            continue;
        auto* picture = controls.get<QLabel>(row.name);
        picture->setPixmap(ui::picturePixmap(row.picture, picture->size(), ratio));
    }
    // The signs sit behind the heads they frame.
    controls.widget("filterImage3")->lower();
    controls.widget("filterImage4")->lower();

    for (const char* name : kCentredCaptions) {
        auto* caption = controls.get<QLabel>(name);
        caption->setAlignment(Qt::AlignCenter);
        caption->setProperty("declaredRect", caption->geometry());
        fitCaption(caption);
    }
    addCaption_ = controls.get<QLabel>("filterLabel1");
    removeCaption_ = controls.get<QLabel>("filterLabel2");
    replacementLabel_ = controls.get<QLabel>("filterLabel3");

    replacementBox_ = controls.get<QLineEdit>("filterText1");
    replacementBox_->setAlignment(Qt::AlignCenter);
    // The replacement is one profile value: a pasted line break becomes a
    // blank, and a long stored text is held whole.
    ui::makeProfileTextBox(replacementBox_);

    auto* addPicture = controls.get<ui::ClickableLabel>("filterImage1");
    auto* addCaption = controls.get<ui::ClickableLabel>("filterLabel1");
    auto* removePicture = controls.get<ui::ClickableLabel>("filterImage2");
    auto* removeCaption = controls.get<ui::ClickableLabel>("filterLabel2");
    for (ui::ClickableLabel* control : {addPicture, addCaption, removePicture, removeCaption})
        control->setHandCursor(true);
    // The picture does the same as its caption, for the mouse alone.
    addPicture->setFocusPolicy(Qt::NoFocus);
    removePicture->setFocusPolicy(Qt::NoFocus);
    connect(addPicture, &ui::ClickableLabel::clicked, this, [this] { addWord(); });
    connect(addCaption, &ui::ClickableLabel::clicked, this, [this] { addWord(); });
    connect(removePicture, &ui::ClickableLabel::clicked, this, [this] { removeWord(); });
    connect(removeCaption, &ui::ClickableLabel::clicked, this, [this] { removeWord(); });
    connect(replacementBox_, &QLineEdit::textChanged, this,
            [this] { saveButton()->setEnabled(true); });
}

QString WordFilterTab::wordFile() const
{
    return store::tree::at(context().databasePath, store::tree::kWordList);
}

void WordFilterTab::loadFields()
{
    for (QLabel* caption : {addCaption_, removeCaption_, replacementLabel_})
        fitCaption(caption);

    refreshList();

    loaded_.clear();
    loaded_.load(replacementField(),
                 LoadedValues::storedProfile("config", "replacement", context().settingsPath));
    saveButton()->setEnabled(false);
}

LoadedValues::Field WordFilterTab::replacementField() const
{
    return {"replacement", replacementLabel_->text(), [this] { return replacementBox_->text(); },
            [this](const QString& value) { replacementBox_->setText(value); }};
}

void WordFilterTab::refreshList()
{
    // A missing or empty file gives an empty list. What the search box
    // holds still applies to the new list.
    WordList words;
    const QString file = wordFile();
    ui::runAlive(window(), {QStringLiteral("Reading the word list")},
                 [&] { words = WordList::read(file); });
    showWords(std::move(words));
}

void WordFilterTab::showWritten(const QString& list)
{
    WordList words;
    ui::runAlive(window(), {QStringLiteral("Sorting the word list")},
                 [&] { words = WordList::fromFile(store::encode(list)); });
    showWords(std::move(words));
}

void WordFilterTab::showWords(WordList words)
{
    words_->setWords(std::move(words));
    words_->setSearch(searchBox_->text());
    wordList_->showFromStart();
}

bool WordFilterTab::listExists()
{
    if (store::isFile(wordFile()))
        return true;
    ui::messageBox(this, filterwords::listMissing(), kTitle, ui::Icon::Critical);
    return false;
}

std::optional<QString> WordFilterTab::normalizedList()
{
    if (!listExists())
        return std::nullopt;
    // An existing file that reads as nothing is an empty list.
    return filterwords::normalizeWordList(store::readAll(wordFile()).value_or(QString()));
}

void WordFilterTab::addWord()
{
    // No word is asked for when there is no list to put it in.
    if (!listExists())
        return;
    const QString word = textlines::oneLine(
        ui::inputBox(this, text("enter_bobba_word"), text("title_bobba_word_win")));
    std::optional<QString> list = normalizedList();
    if (!list)
        return;
    const QString lowered = store::lowerCase(word);
    if (filterwords::holdsLine(*list, lowered)) {
        ui::messageBox(this, text("word_already_on_list_msg"), kTitle, ui::Icon::Critical);
        return;
    }
    if (word.size() < 2) {
        ui::messageBox(this, text("word_inacceptable"), kTitle, ui::Icon::Critical);
        return;
    }
    if (!ui::mayStore(this, {{text("title_bobba_word_win"), lowered}}))
        return;
    // Another program may have added the word meanwhile: the list then
    // stays as it is.
    writeChange(
        [lowered](const QString& found) -> std::optional<QString> {
            if (filterwords::holdsLine(found, lowered))
                return std::nullopt;
            return found + lowered + "\r\n";
        },
        [&] { words_->addWord(store::encode(lowered)); });
}

void WordFilterTab::removeWord()
{
    const QString word = wordList_->selectedText();
    if (word.isEmpty())
        return;
    if (!listExists())
        return;
    writeChange([word](const QString& found) { return filterwords::withoutLine(found, word); },
                [&] { words_->removeWord(store::encode(word)); });
}

void WordFilterTab::writeChange(const Change& change, const std::function<void()>& changeRows)
{
    // A save of this panel, as its replacement's is: the panel's undo key
    // (which looks for its saves by the panel's name) reaches it. The new
    // list is made from the list the write replaces, so that a word another
    // program added or removed meanwhile stays added or removed.
    QString found, changed;
    bool left = false;
    const store::Written written = [&] {
        const store::history::Save entry(saveName());
        return store::updateRecord(wordFile(),
                                   [&](const QString& stored) -> std::optional<QString> {
                                       found = filterwords::normalizeWordList(stored);
                                       std::optional<QString> made = change(found);
                                       left = !made;
                                       changed = made.value_or(found);
                                       return made;
                                   });
    }();
    if (!written) {
        ui::messageBox(this,
                       "The word list configuration\\bobbafilter.ini could not be written (" +
                           written.reason + "). The list shows the file as it is.",
                       kTitle, ui::Icon::Critical);
        refreshList();
        ui::tellLinkFailure(this);
        return;
    }
    // When the list showed the words the file held, only the changed word's
    // rows come or go; otherwise (another program changed the file, or
    // already added the word) the list shows what the file holds now.
    if (left || !words_->words().holdsLinesOf(found)) {
        showWritten(changed);
        return;
    }
    changeRows();
    wordList_->showFromStart();
}

void WordFilterTab::saveFields(ui::SaveReport& report)
{
    if (!loaded_.mayStore(this))
        return; // the operator chose not to store "?"
    // A replacement another program stored since the load stays unless the
    // operator changed it too and chooses to write over it.
    const QString file = store::tree::at(context().databasePath, store::tree::kSettings);
    report.note(loaded_.saveProfile(this, replacementField(), "config", "replacement", file),
                store::tree::kSettings);
}

void WordFilterTab::afterSave()
{
    // The button waits for the next edit.
    saveButton()->setEnabled(false);
}
