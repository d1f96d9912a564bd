#pragma once
// Long sorted lists (100,000 users, rooms or filter words) as a view over a
// compact model of our own: the entries kept in one text with their offsets,
// sorted once without regard to letter case (as a sorted Windows list box
// shows them, equal entries in their given order), and filtered by a search
// text. The view draws only the rows in sight.
#include <QAbstractListModel>
#include <QLineEdit>
#include <QListView>
#include <QStringList>
#include <functional>
#include <vector>

namespace ui {

// The list box order: true when a comes before b.
bool listBoxLess(const QString& a, const QString& b);

// The entries in list box order; equal entries keep their order.
QStringList sortedEntries(const QStringList& entries);

// Entries in the form a model keeps them: one text, each entry's start in it
// and the end. Made on any thread (a worker's, so that a long list is put
// together while the window paints) and handed to the model on its own.
struct PackedEntries {
    QString text;
    std::vector<qsizetype> begins{0};
};
PackedEntries packEntries(const QStringList& entries);

// The entries are numbered in the list's order. A model that keeps them in
// a storage of its own (the word filter's code page bytes) gives their
// number and each one's text through entryCount() and entryView(); the
// search and the rows work on those.
class EntryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces the entries, sorted (sorted = false keeps the given order).
    void setEntries(const QStringList& entries, bool sorted = true);
    // Replaces the entries by these, in their order.
    void setPacked(PackedEntries entries);
    // Every entry, and the number of them, whatever the search shows.
    virtual qsizetype entryCount() const { return qsizetype(packed_.begins.size()) - 1; }
    QString entryAt(qsizetype entry) const;

    // Shows only the entries that hold text, letter case aside; an empty
    // text shows them all.
    void setSearch(const QString& text);
    QString search() const { return search_; }

    // The entry shown in a row.
    QString textAt(int row) const;
    // The first row that shows exactly text, or -1.
    int rowOf(const QString& text) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    // The text of an entry (0 <= entry < entryCount()): a view of the
    // model's own text, or of scratch, which a model may fill and reuse.
    virtual QStringView entryView(qsizetype entry, QString& scratch) const;

    // For a model that changes its entries one at a time, keeping the rows
    // the search shows: store() makes the change to the storage, while the
    // view is told which row came or went. insertEntry: the entry, of this
    // text, will stand at this place of the list's order (the entries from
    // there on move one down). removeEntry: the entry at this place goes.
    void insertEntry(qsizetype entry, const QString& text, const std::function<void()>& store);
    void removeEntry(qsizetype entry, const std::function<void()>& store);
    // A new set of entries: store() replaces the storage; no search is kept.
    void replaceEntries(const std::function<void()>& store);

private:
    qsizetype entryOfRow(int row) const;

    PackedEntries packed_;         // the entries one after another, where each starts, and the end
    std::vector<qsizetype> shown_; // the entries the search shows
    bool searching_ = false;
    QString search_;
};

// A list box over an EntryListModel. A double click or Enter on an entry
// chooses it.
class EntryListView : public QListView {
    Q_OBJECT
public:
    explicit EntryListView(QWidget* parent = nullptr);

    EntryListModel* entries() const { return model_; }
    // Shows another model (of a storage of its own) instead of the view's;
    // the view's own is deleted. The view does not take model's ownership.
    void setEntryModel(EntryListModel* model);
    // Replaces the entries of the view's own model (sorted unless told
    // otherwise), then shows the list from its start.
    void fill(const QStringList& entries, bool sorted = true);
    // Replaces them by these, in their order, likewise.
    void fillPacked(PackedEntries entries);
    // As an emptied and refilled list box: nothing current, nothing
    // selected, the first entry in view.
    void showFromStart();

    int count() const { return model_->rowCount(); }
    QString textAt(int row) const { return model_->textAt(row); }
    int currentRow() const { return currentIndex().row(); }
    void setCurrentRow(int row);
    // The entry that is current and selected; empty when none is.
    QString selectedText() const;
    // The rectangle of a row in the viewport, for a test's clicks.
    QRect rowRect(int row) const { return visualRect(model_->index(row)); }

signals:
    void chosen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    EntryListModel* model_;
};

// A search box over a list: typing shows the entries that hold the text,
// clearing it shows them all; Enter or Down moves into the list.
class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    SearchBox(EntryListView* list, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    EntryListView* list_;
};

} // namespace ui
