#include "ui/entrylist.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace ui {

bool listBoxLess(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

namespace {

// The entry as the case-blind comparison sees it: each character folded as
// QString::compare(a, b, Qt::CaseInsensitive) folds it (a low surrogate
// together with the high one before it). Plain comparison of two keys
// orders them as listBoxLess orders the entries, without folding every
// character again in each of the many comparisons of a sort.
QString foldedKey(const QString& text)
{
    QString key(text.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.utf16());
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    char16_t last = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = in[i];
        if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(last))
            c = QChar::surrogateToUcs4(last, in[i]);
        last = in[i];
        out[i] = char16_t(QChar::toCaseFolded(c));
    }
    return key;
}

// Finds a search text in entries letter case aside, as
// QStringView::contains(text, Qt::CaseInsensitive) finds it. Case folding
// makes of a plain ASCII character its lower case letter and nothing else,
// so where the text is plain ASCII an entry is compared with only A to Z
// lowered, until a character of the entry outside ASCII comes into a
// comparison: some of them fold into ASCII letters (the Kelvin sign into
// k), so that entry is left to Qt's comparison.
class CaseBlindFinder {
public:
    explicit CaseBlindFinder(const QString& text) : text_(text)
    {
        lowered_.reserve(size_t(text.size()));
        for (const QChar c : text) {
            if (c.unicode() >= 0x80) {
                lowered_.clear();
                return;
            }
            lowered_.push_back(lowered(c.unicode()));
        }
    }

    bool foundIn(QStringView entry) const
    {
        const auto asQt = [&] { return entry.contains(text_, Qt::CaseInsensitive); };
        const size_t length = lowered_.size();
        if (length == 0)
            return asQt();
        const char16_t* at = entry.utf16();
        const qsizetype last = entry.size() - qsizetype(length);
        for (qsizetype i = 0; i <= last; ++i) {
            if (at[i] >= 0x80)
                return asQt();
            if (lowered(at[i]) != lowered_[0])
                continue;
            size_t k = 1;
            for (; k < length; ++k) {
                const char16_t c = at[i + qsizetype(k)];
                if (c >= 0x80)
                    return asQt();
                if (lowered(c) != lowered_[k])
                    break;
            }
            if (k == length)
                return true;
        }
        return false;
    }

private:
    static char16_t lowered(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; }

    QString text_;
    std::vector<char16_t> lowered_; // the text lowered; empty when it is not plain ASCII
};

} // namespace

QStringList sortedEntries(const QStringList& entries)
{
    struct Keyed {
        quint64 head[2]; // the key's first eight characters, four in each, the first the highest
        QString key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QString key = foldedKey(entries[i]);
        quint64 head[2] = {0, 0};
        for (qsizetype c = 0; c < 8; ++c)
            head[c / 4] = (head[c / 4] << 16) | (c < key.size() ? key.at(c).unicode() : 0);
        keyed.push_back({{head[0], head[1]}, std::move(key), i});
    }
    // Most entries differ in their first eight characters: the whole keys
    // are compared only where those are the same.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        const int order = QString::compare(a.key, b.key, Qt::CaseSensitive);
        return order < 0 || (order == 0 && a.index < b.index);
    });
    QStringList sorted;
    sorted.reserve(entries.size());
    for (const Keyed& entry : keyed)
        sorted.append(entries[entry.index]);
    return sorted;
}

PackedEntries packEntries(const QStringList& entries)
{
    PackedEntries packed;
    qsizetype length = 0;
    for (const QString& entry : entries)
        length += entry.size();
    packed.text.reserve(length);
    packed.begins.reserve(size_t(entries.size()) + 1);
    for (const QString& entry : entries) {
        packed.text.append(entry);
        packed.begins.push_back(packed.text.size());
    }
    return packed;
}

void EntryListModel::setEntries(const QStringList& entries, bool sorted)
{
    setPacked(packEntries(sorted ? sortedEntries(entries) : entries));
}

void EntryListModel::setPacked(PackedEntries entries)
{
    // The old entries are let go after the view has been told.
    replaceEntries([&] { std::swap(packed_, entries); });
}

void EntryListModel::replaceEntries(const std::function<void()>& store)
{
    beginResetModel();
    store();
    searching_ = false;
    search_.clear();
    shown_.clear();
    shown_.shrink_to_fit();
    endResetModel();
}

QStringView EntryListModel::entryView(qsizetype entry, QString&) const
{
    return QStringView(packed_.text)
        .mid(packed_.begins[size_t(entry)],
             packed_.begins[size_t(entry) + 1] - packed_.begins[size_t(entry)]);
}

QString EntryListModel::entryAt(qsizetype entry) const
{
    if (entry < 0 || entry >= entryCount())
        return {};
    QString scratch;
    return entryView(entry, scratch).toString();
}

void EntryListModel::setSearch(const QString& text)
{
    if (text == search_)
        return;
    beginResetModel();
    if (text.isEmpty()) {
        searching_ = false;
        shown_.clear();
        shown_.shrink_to_fit();
    } else {
        // A longer search text only narrows what the last one showed.
        const bool narrows = searching_ && text.contains(search_, Qt::CaseInsensitive);
        std::vector<qsizetype> shown;
        QString scratch;
        const CaseBlindFinder finder(text);
        const auto consider = [&](qsizetype entry) {
            if (finder.foundIn(entryView(entry, scratch)))
                shown.push_back(entry);
        };
        if (narrows)
            for (qsizetype entry : shown_)
                consider(entry);
        else
            for (qsizetype entry = 0; entry < entryCount(); ++entry)
                consider(entry);
        shown_ = std::move(shown);
        searching_ = true;
    }
    search_ = text;
    endResetModel();
}

qsizetype EntryListModel::entryOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return searching_ ? shown_[size_t(row)] : row;
}

QString EntryListModel::textAt(int row) const
{
    return entryAt(entryOfRow(row));
}

int EntryListModel::rowOf(const QString& text) const
{
    QString scratch;
    for (int row = 0; row < rowCount(); ++row)
        if (entryView(entryOfRow(row), scratch) == text)
            return row;
    return -1;
}

int EntryListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // A view counts its rows in an int.
    return int(std::min<qsizetype>(searching_ ? qsizetype(shown_.size()) : entryCount(),
                                   std::numeric_limits<int>::max()));
}

void EntryListModel::insertEntry(qsizetype entry, const QString& text,
                                 const std::function<void()>& store)
{
    if (!searching_) {
        beginInsertRows({}, int(entry), int(entry));
        store();
        endInsertRows();
        return;
    }
    // The shown entries from this place on move one down; the new one shows
    // when it holds the search text.
    const auto at = std::lower_bound(shown_.begin(), shown_.end(), entry);
    const int row = int(at - shown_.begin());
    const auto moveDown = [this, row] {
        for (size_t i = size_t(row); i < shown_.size(); ++i)
            ++shown_[i];
    };
    if (!text.contains(search_, Qt::CaseInsensitive)) {
        store();
        moveDown();
        return;
    }
    beginInsertRows({}, row, row);
    store();
    moveDown();
    shown_.insert(shown_.begin() + row, entry);
    endInsertRows();
}

void EntryListModel::removeEntry(qsizetype entry, const std::function<void()>& store)
{
    if (!searching_) {
        beginRemoveRows({}, int(entry), int(entry));
        store();
        endRemoveRows();
        return;
    }
    const auto at = std::lower_bound(shown_.begin(), shown_.end(), entry);
    const int row = int(at - shown_.begin());
    const bool shown = at != shown_.end() && *at == entry;
    if (shown)
        beginRemoveRows({}, row, row);
    store();
    if (shown)
        shown_.erase(shown_.begin() + row);
    for (size_t i = size_t(row); i < shown_.size(); ++i)
        --shown_[i];
    if (shown)
        endRemoveRows();
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::EditRole)
        return {};
    return textAt(index.row());
}

EntryListView::EntryListView(QWidget* parent) : QListView(parent), model_(new EntryListModel(this))
{
    setModel(model_);
    // Every entry is one line of the same font: the view need not measure
    // each of 100,000 entries to lay them out.
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    connect(this, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { emit chosen(index.row()); });
}

void EntryListView::setEntryModel(EntryListModel* model)
{
    QItemSelectionModel* oldSelection = selectionModel();
    EntryListModel* old = model_;
    model_ = model;
    setModel(model_);
    delete oldSelection;
    if (old && old->parent() == this)
        delete old;
}

void EntryListView::fill(const QStringList& entries, bool sorted)
{
    model_->setEntries(entries, sorted);
    showFromStart();
}

void EntryListView::fillPacked(PackedEntries entries)
{
    model_->setPacked(std::move(entries));
    showFromStart();
}

void EntryListView::showFromStart()
{
    if (selectionModel()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    scrollToTop();
    horizontalScrollBar()->setValue(0);
}

void EntryListView::setCurrentRow(int row)
{
    setCurrentIndex(model_->index(row));
}

QString EntryListView::selectedText() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return {};
    return model_->textAt(current.row());
}

void EntryListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        emit chosen(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

SearchBox::SearchBox(EntryListView* list, QWidget* parent) : QLineEdit(parent), list_(list)
{
    setPlaceholderText(QStringLiteral("Search"));
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textChanged, list_,
            [this](const QString& text) { list_->entries()->setSearch(text); });
}

void SearchBox::keyPressEvent(QKeyEvent* event)
{
    // From the box into the list: Down, or Enter to choose the only entry
    // shown (or the first).
    if (event->key() == Qt::Key_Down && list_->count() > 0) {
        list_->setFocus();
        list_->setCurrentRow(0);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && list_->count() > 0) {
        list_->setCurrentRow(0);
        emit list_->chosen(0);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace ui
