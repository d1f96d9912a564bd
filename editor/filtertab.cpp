#include "editor/filtertab.h"

#include "editor/filterwords.h"
#include "editor/savereport.h"
#include "editor/sortedlist.h"
#include "store/files.h"
#include "store/locale.h"
#include "store/paths.h"
#include "store/profile.h"
#include "ui/clickable.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/pictures.h"
#include "ui/textbox.h"
#include "ui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString kTitle = QStringLiteral("Server");

QLabel* picture(QLabel* label, const QString& name, const char* objectName, int left, int top,
                int width, int height)
{
    label->setObjectName(QString::fromLatin1(objectName));
    ui::place(label, left, top, width, height);
    // Drawn for the sharpest screen, and at least at twice the size, so the
    // picture stays sharp on a high-dpi screen it is moved to.
    label->setPixmap(
        ui::picturePixmap(name, label->size(), std::max<qreal>(2.0, qApp->devicePixelRatio())));
    return label;
}

void fitCaption(QLabel* label)
{
    QRect design = label->property("designRect").toRect();
    QSize hint = label->sizeHint();
    label->setGeometry(design.center().x() - hint.width() / 2, design.top(), hint.width(),
                       std::max(design.height(), hint.height()));
}

} // namespace

FilterTab::FilterTab(TabContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context))
{
    setObjectName("Pictab_filter");
    resize(ui::twips(7575), ui::twips(5055));

    filterList1 = new QListWidget(this);
    filterList1->setObjectName("filterList1");
    filterList1->setUniformItemSizes(true);
    filterList1->setSelectionMode(QAbstractItemView::SingleSelection);
    filterList1->setAccessibleName("tab_filter");
    ui::place(filterList1, 600, 120, 3375, 4740);

    filterImage3 = picture(new QLabel(this), "filter_sign", "filterImage3", 4560, 120, 1080, 900);
    filterImage1 = new ui::ClickableLabel(this);
    picture(filterImage1, "filter_add", "filterImage1", 5400, 240, 930, 885);
    filterLabel1 = new ui::ClickableLabel("filterLabel1", this);
    filterLabel1->setObjectName("filterLabel1");
    placeCaption(filterLabel1, 5475, 1200, 765, 195);

    filterImage4 = picture(new QLabel(this), "filter_sign", "filterImage4", 4560, 1560, 1080, 900);
    filterImage2 = new ui::ClickableLabel(this);
    picture(filterImage2, "filter_remove", "filterImage2", 5400, 1680, 930, 885);
    filterLabel2 = new ui::ClickableLabel("filterLabel2", this);
    filterLabel2->setObjectName("filterLabel2");
    placeCaption(filterLabel2, 5460, 2640, 795, 195);

    filterLabel3 = new QLabel("filterLabel3", this);
    filterLabel3->setObjectName("filterLabel3");
    placeCaption(filterLabel3, 5430, 3480, 795, 195);

    filterText1 = new QLineEdit("filterText1", this);
    filterText1->setObjectName("filterText1");
    filterText1->setAlignment(Qt::AlignCenter);
    // The replacement is one profile value: a pasted line break becomes a
    // blank, and a long stored text is held whole.
    ui::makeProfileTextBox(filterText1);
    ui::place(filterText1, 4560, 3840, 2535, 285);

    filterCommand1 = ui::pictureButton(this, "filterCommand1", "floppy", 4920, 4200, 1815, 615);

    // The signs sit behind the heads they frame.
    filterImage3->lower();
    filterImage4->lower();

    for (ui::ClickableLabel* control : {filterImage1, filterLabel1, filterImage2, filterLabel2})
        control->setHandCursor(true);
    // The caption under each picture is the keyboard's stop for its action;
    // the picture does the same for the mouse alone.
    filterImage1->setFocusPolicy(Qt::NoFocus);
    filterImage2->setFocusPolicy(Qt::NoFocus);
    connect(filterImage1, &ui::ClickableLabel::clicked, this, [this] { addWord(); });
    connect(filterLabel1, &ui::ClickableLabel::clicked, this, [this] { addWord(); });
    connect(filterImage2, &ui::ClickableLabel::clicked, this, [this] { removeWord(); });
    connect(filterLabel2, &ui::ClickableLabel::clicked, this, [this] { removeWord(); });
    connect(filterText1, &QLineEdit::textChanged, this,
            [this] { filterCommand1->setEnabled(true); });
    connect(filterCommand1, &QPushButton::clicked, this, [this] { saveReplacement(); });
}

QString FilterTab::text(const QString& key) const
{
    return store::LocaleText(context_.programFolder, key);
}

QString FilterTab::wordFile() const
{
    return context_.DatabasePath + "configuration\\bobbafilter.ini";
}

// A centred caption sizes itself to its text about its designed centre.
void FilterTab::placeCaption(QLabel* label, int left, int top, int width, int height)
{
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("designRect", ui::twipsRect(left, top, width, height));
    fitCaption(label);
}

void FilterTab::LoadFilterTab()
{
    if (context_.activate)
        context_.activate();

    for (QLabel* label :
         {static_cast<QLabel*>(filterLabel1), static_cast<QLabel*>(filterLabel2), filterLabel3}) {
        label->setText(text(label->objectName()));
        fitCaption(label);
    }
    filterCommand1->setText(text("filterCommand1"));
    // The word list has no label of its own; the tab's title names it.
    filterList1->setAccessibleName(text("tab_filter"));

    refreshList();

    loaded_.clear();
    loaded_.load(replacementField(),
                 store::ReadIni("config", "replacement", context_.SettingsPath));
    filterCommand1->setEnabled(false);
}

LoadedValues::Field FilterTab::replacementField() const
{
    return {"replacement", filterLabel3->text(), [this] { return filterText1->text(); },
            [this](const QString& value) { filterText1->setText(value); }};
}

void FilterTab::refreshList()
{
    // A missing or empty file gives an empty list.
    QStringList entries;
    if (auto list = store::readAll(wordFile()))
        entries = filterwords::words(*list);
    fillSorted(filterList1, entries);
}

bool FilterTab::listExists()
{
    if (store::isFile(wordFile()))
        return true;
    ui::messageBox(this,
                   "The word list configuration\\bobbafilter.ini does not exist. "
                   "Nothing was changed.",
                   kTitle, ui::Icon::Critical);
    return false;
}

std::optional<QString> FilterTab::normalizedList()
{
    if (!listExists())
        return std::nullopt;
    // An existing file that reads as nothing is an empty list.
    return filterwords::normalizeWordList(store::readAll(wordFile()).value_or(QString()));
}

void FilterTab::writeList(const QString& list)
{
    const store::Written written = store::writeExisting(wordFile(), list);
    if (!written)
        ui::messageBox(this,
                       "The word list configuration\\bobbafilter.ini could not be written (" +
                           written.reason + "). The list shows the file as it is.",
                       kTitle, ui::Icon::Critical);
}

void FilterTab::addWord()
{
    // No word is asked for when there is no list to put it in.
    if (!listExists())
        return;
    const QString word = filterwords::oneLine(
        ui::inputBox(this, text("enter_bobba_word"), text("title_bobba_word_win")));
    std::optional<QString> list = normalizedList();
    if (!list)
        return;
    const QString lowered = store::LowerCase(word);
    if (filterwords::holdsLine(*list, lowered)) {
        ui::messageBox(this, text("word_already_on_list_msg"), kTitle, ui::Icon::Critical);
        return;
    }
    if (word.size() < 2) {
        ui::messageBox(this, text("word_inacceptable"), kTitle, ui::Icon::Critical);
        return;
    }
    writeList(*list + lowered + "\r\n");
    refreshList();
}

void FilterTab::removeWord()
{
    const QList<QListWidgetItem*> selected = filterList1->selectedItems();
    if (selected.isEmpty())
        return;
    const QString word = selected.first()->text();
    std::optional<QString> list = normalizedList();
    if (!list)
        return;
    writeList(filterwords::withoutLine(*list, word));
    refreshList();
}

void FilterTab::saveReplacement()
{
    SaveReport report;
    // A replacement another program stored since the load stays unless the
    // operator changed it too and chooses to write over it.
    const QString file = context_.DatabasePath + "configuration\\settings.ini";
    report.note(loaded_.save(this, replacementField(),
                             store::ReadIni("config", "replacement", file),
                             [&](const QString& value) {
                                 return store::WriteIni("config", "replacement", value, file);
                             }),
                "configuration\\settings.ini");
    filterCommand1->setEnabled(false);
    report.tell(this);
}
