#include "editor/sortedlist.h"

#include <QScrollBar>

#include <algorithm>
#include <utility>
#include <vector>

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

// The entries in list box order; equal entries keep their order.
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

} // namespace

void fillSorted(QListWidget* list, QStringList entries)
{
    entries = sortedEntries(entries);
    // Every entry is one line of the same font: the view need not measure
    // each of 100,000 entries to lay them out.
    list->setUniformItemSizes(true);
    list->setUpdatesEnabled(false);

    // The rows the list already shows as they must be, at its start and at
    // its end; after an add or a remove of one word, or a reload of an
    // unchanged list, that is nearly every row, and only the rest is redone.
    const int shown = list->count();
    const int wanted = int(entries.size());
    int head = 0;
    while (head < shown && head < wanted && list->item(head)->text() == entries[head])
        ++head;
    int tail = 0;
    while (tail < shown - head && tail < wanted - head &&
           list->item(shown - 1 - tail)->text() == entries[wanted - 1 - tail])
        ++tail;

    if (head == 0 && tail == 0) {
        list->clear();
        list->addItems(entries);
    } else {
        // As an emptied and refilled list: nothing current, nothing
        // selected, the first entry in view.
        list->setCurrentItem(nullptr);
        list->clearSelection();
        for (int row = shown - tail - 1; row >= head; --row)
            delete list->takeItem(row);
        list->insertItems(head, entries.mid(head, wanted - tail - head));
        list->scrollToTop();
        list->horizontalScrollBar()->setValue(0);
    }
    list->setUpdatesEnabled(true);
}
