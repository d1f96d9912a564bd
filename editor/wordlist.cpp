#include "editor/wordlist.h"

#include "store/codepage.h"
#include "store/diskio.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

namespace {

using Bytes = const unsigned char*;

// The character each byte stands for, as store::decode reads it.
const std::array<char16_t, 256>& characters()
{
    static const std::array<char16_t, 256> table = [] {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString decoded = store::decode(all);
        std::array<char16_t, 256> chars{};
        for (int b = 0; b < 256; ++b)
            chars[size_t(b)] = decoded.at(b).unicode();
        return chars;
    }();
    return table;
}

// Each byte's place in the list box order of single characters, from 1
// (0 ends a word): bytes whose characters are equal with letter case aside
// share a place. Words compared place by place, a shorter one first when
// one begins the other, are in the order ui::listBoxLess gives their
// decoded texts, since that compares character by character.
const std::array<quint8, 256>& ranks()
{
    static const std::array<quint8, 256> table = [] {
        std::array<int, 256> bytes{};
        for (int b = 0; b < 256; ++b)
            bytes[size_t(b)] = b;
        const auto text = [](int b) { return QString(QChar(characters()[size_t(b)])); };
        std::stable_sort(bytes.begin(), bytes.end(),
                         [&](int a, int b) { return ui::listBoxLess(text(a), text(b)); });
        std::array<quint8, 256> rank{};
        int place = 1;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0 && ui::listBoxLess(text(bytes[i - 1]), text(bytes[i])))
                ++place;
            // Letters of two cases share places, so fewer than 256 are used.
            rank[size_t(bytes[i])] = quint8(std::min(place, 255));
        }
        return rank;
    }();
    return table;
}

bool endsAt(Bytes p)
{
    return p[0] == '\r' && p[1] == '\n';
}

// The end of the word at p: its CR LF (every word in a buffer ending at
// end has one).
Bytes wordEnd(Bytes p, Bytes end)
{
    for (;;) {
        p = static_cast<Bytes>(std::memchr(p, '\r', size_t(end - p)));
        if (p[1] == '\n')
            return p;
        ++p;
    }
}

// The first eight places of the word at p, the first the highest.
quint64 headOf(Bytes p)
{
    const std::array<quint8, 256>& rank = ranks();
    quint64 head = 0;
    int i = 0;
    for (; i < 8 && !endsAt(p); ++i, ++p)
        head = (head << 8) | rank[*p];
    return head << (8 * (8 - i));
}

// The order of two words from the character at offset from on (the ones
// before it equal): negative, zero or positive.
int compareFrom(Bytes a, Bytes b, int from)
{
    const std::array<quint8, 256>& rank = ranks();
    a += from;
    b += from;
    for (;; ++a, ++b) {
        const bool endA = endsAt(a);
        const bool endB = endsAt(b);
        if (endA || endB)
            return int(endB) - int(endA);
        if (const int order = int(rank[*a]) - int(rank[*b]))
            return order;
    }
}

// A word and where it starts, with its first eight places for a sort that
// mostly looks at them alone: 12 bytes a word with a four-byte start.
template <class Start> struct Keyed {
    quint32 high;
    quint32 low;
    Start start;
};

template <class Start> struct KeyedLess {
    Bytes data;
    bool operator()(const Keyed<Start>& a, const Keyed<Start>& b) const
    {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        // Equal heads ending inside them are equal words.
        if ((a.low & 0xFF) != 0)
            if (const int order = compareFrom(data + a.start, data + b.start, 8))
                return order < 0;
        return a.start < b.start; // file order
    }
};

// The first line start at or after position from of a buffer of CR LF lines.
qsizetype lineStartFrom(const QByteArray& bytes, qsizetype from)
{
    if (from <= 0)
        return 0;
    const qsizetype end = bytes.indexOf("\r\n", from - 2 < 0 ? 0 : from - 2);
    return end < 0 ? bytes.size() : end + 2;
}

// Runs work(share) for every share from 0 to shares - 1, each on a thread
// of its own (the calling one too), and returns when all are done.
void runShares(int shares, const std::function<void(int)>& work)
{
    std::vector<std::thread> pool;
    for (int share = 1; share < shares; ++share)
        pool.emplace_back(work, share);
    work(0);
    for (std::thread& thread : pool)
        thread.join();
}

// Sorts the words of a buffer of CR LF lines (the empty ones are no words).
// The lines are shared among threads by their place in the buffer; each
// counts its words by their first two characters, the words go to their
// bucket in one block, and the threads sort the buckets one by one, each
// in place, writing its starts where the bucket lies.
template <class Start> std::vector<Start> sortedStarts(const QByteArray& bytes)
{
    const auto data = reinterpret_cast<Bytes>(bytes.constData());
    const Bytes dataEnd = data + bytes.size();
    constexpr qsizetype kShareBytes = 256 * 1024;
    const int shares = int(std::clamp<qsizetype>(
        bytes.size() / kShareBytes, 1, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<qsizetype> bounds(static_cast<size_t>(shares) + 1);
    for (int t = 0; t <= shares; ++t)
        bounds[size_t(t)] = lineStartFrom(bytes, bytes.size() * t / shares);
    const auto forEachWord = [&](int share, const auto& use) {
        const Bytes end = data + bounds[size_t(share) + 1];
        for (Bytes p = data + bounds[size_t(share)]; p < end; p = wordEnd(p, dataEnd) + 2)
            if (!endsAt(p))
                use(p);
    };

    // A word's bucket: its first two places.
    const int buckets = shares == 1 ? 1 : 1 << 16;
    const auto bucketOf = [buckets](quint64 head) {
        return buckets == 1 ? size_t(0) : size_t(head >> 48);
    };
    std::vector<std::vector<qsizetype>> next(static_cast<size_t>(shares),
                                             std::vector<qsizetype>(size_t(buckets)));
    runShares(shares, [&](int share) {
        std::vector<qsizetype>& counts = next[size_t(share)];
        forEachWord(share, [&](Bytes p) { ++counts[bucketOf(headOf(p))]; });
    });
    // Where each bucket begins, and where each share puts its first word of it.
    std::vector<qsizetype> bucketBegins(static_cast<size_t>(buckets) + 1);
    qsizetype total = 0;
    for (size_t bucket = 0; bucket < size_t(buckets); ++bucket) {
        bucketBegins[bucket] = total;
        for (std::vector<qsizetype>& counts : next) {
            const qsizetype count = counts[bucket];
            counts[bucket] = total;
            total += count;
        }
    }
    bucketBegins[size_t(buckets)] = total;

    // One block for every word, so that it goes back to the system whole.
    std::vector<Keyed<Start>> keyed(static_cast<size_t>(total));
    runShares(shares, [&](int share) {
        std::vector<qsizetype>& places = next[size_t(share)];
        forEachWord(share, [&](Bytes p) {
            const quint64 head = headOf(p);
            keyed[size_t(places[bucketOf(head)]++)] = {quint32(head >> 32), quint32(head),
                                                       Start(p - data)};
        });
    });
    std::vector<std::vector<qsizetype>>().swap(next);

    std::vector<Start> starts(static_cast<size_t>(total));
    std::atomic<qsizetype> nextBucket{0};
    runShares(shares, [&](int) {
        for (qsizetype bucket; (bucket = nextBucket++) < buckets;) {
            const auto begin = keyed.begin() + bucketBegins[size_t(bucket)];
            const auto end = keyed.begin() + bucketBegins[size_t(bucket) + 1];
            std::sort(begin, end, KeyedLess<Start>{data});
            for (auto word = begin; word != end; ++word)
                starts[size_t(word - keyed.begin())] = word->start;
        }
    });
    return starts;
}

// The order of two words with letter case aside: negative, zero, positive.
int compareWords(QByteArrayView a, QByteArrayView b)
{
    const std::array<quint8, 256>& rank = ranks();
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i)
        if (const int order = int(rank[quint8(a[i])]) - int(rank[quint8(b[i])]))
            return order;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

} // namespace

// --- Starts -------------------------------------------------------------------

qsizetype WordList::Starts::size() const
{
    return isWide ? qsizetype(wide.size()) : qsizetype(narrow.size());
}

qsizetype WordList::Starts::operator[](qsizetype place) const
{
    return isWide ? qsizetype(wide[size_t(place)]) : qsizetype(narrow[size_t(place)]);
}

void WordList::Starts::insert(qsizetype place, qsizetype start)
{
    if (!isWide && quint64(start) > std::numeric_limits<quint32>::max()) {
        wide.assign(narrow.begin(), narrow.end());
        std::vector<quint32>().swap(narrow);
        isWide = true;
    }
    if (isWide)
        wide.insert(wide.begin() + place, quint64(start));
    else
        narrow.insert(narrow.begin() + place, quint32(start));
}

void WordList::Starts::erase(qsizetype place)
{
    if (isWide)
        wide.erase(wide.begin() + place);
    else
        narrow.erase(narrow.begin() + place);
}

template <class Change> void WordList::Starts::changeEach(const Change& change)
{
    if (isWide)
        for (quint64& start : wide)
            start = quint64(change(qsizetype(start)));
    else
        for (quint32& start : narrow)
            start = quint32(change(qsizetype(start)));
}

// --- WordList -----------------------------------------------------------------

WordList WordList::fromFile(QByteArray file)
{
    // The file's own buffer becomes the list's; a last line without its
    // CR LF gets one, so that every word ends with one.
    if (!file.isEmpty() && !file.endsWith("\r\n"))
        file.append("\r\n");
    WordList list;
    list.bytes_ = std::move(file);
    if (quint64(list.bytes_.size()) <= std::numeric_limits<quint32>::max()) {
        list.starts_.narrow = sortedStarts<quint32>(list.bytes_);
    } else {
        list.starts_.wide = sortedStarts<quint64>(list.bytes_);
        list.starts_.isWide = true;
    }
    return list;
}

WordList WordList::read(const QString& path)
{
    std::optional<QByteArray> bytes = store::diskio::readBytes(path);
    return bytes ? fromFile(std::move(*bytes)) : WordList();
}

qsizetype WordList::size() const
{
    return starts_.size();
}

QByteArrayView WordList::wordAt(qsizetype place) const
{
    const auto data = reinterpret_cast<Bytes>(bytes_.constData());
    const Bytes begin = data + starts_[place];
    return QByteArrayView(begin, wordEnd(begin, data + bytes_.size()) - begin);
}

qsizetype WordList::placeFor(QByteArrayView word) const
{
    qsizetype low = 0;
    qsizetype high = size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (compareWords(word, wordAt(middle)) < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void WordList::insert(qsizetype place, QByteArrayView word)
{
    const qsizetype start = bytes_.size();
    bytes_.append(word.data(), word.size());
    bytes_.append("\r\n", 2);
    starts_.insert(place, start);
}

std::vector<qsizetype> WordList::placesOf(QByteArrayView word) const
{
    // The words equal with letter case aside stand together, just before
    // where the word would be added.
    std::vector<qsizetype> places;
    for (qsizetype place = placeFor(word) - 1; place >= 0; --place) {
        const QByteArrayView listed = wordAt(place);
        if (compareWords(word, listed) != 0)
            break;
        if (listed == word)
            places.push_back(place);
    }
    std::reverse(places.begin(), places.end());
    return places;
}

void WordList::erase(qsizetype place)
{
    gone_.push_back(starts_[place]);
    starts_.erase(place);
}

void WordList::compact()
{
    if (gone_.empty())
        return;
    std::sort(gone_.begin(), gone_.end());
    // The bytes each erased line held, and in all before each erased start.
    char* out = bytes_.data();
    const auto data = reinterpret_cast<Bytes>(out);
    const Bytes dataEnd = data + bytes_.size();
    std::vector<qsizetype> removedBefore(gone_.size() + 1, 0);
    qsizetype written = gone_.front();
    for (size_t i = 0; i < gone_.size(); ++i) {
        const qsizetype lineEnd = (wordEnd(data + gone_[i], dataEnd) - data) + 2;
        removedBefore[i + 1] = removedBefore[i] + (lineEnd - gone_[i]);
        const qsizetype keptEnd = i + 1 < gone_.size() ? gone_[i + 1] : bytes_.size();
        std::memmove(out + written, out + lineEnd, size_t(keptEnd - lineEnd));
        written += keptEnd - lineEnd;
    }
    bytes_.resize(written);
    starts_.changeEach([&](qsizetype start) {
        const size_t before =
            size_t(std::upper_bound(gone_.begin(), gone_.end(), start) - gone_.begin());
        return start - removedBefore[before];
    });
    gone_.clear();
}

bool WordList::holdsLinesOf(QStringView list) const
{
    const std::array<char16_t, 256>& chars = characters();
    const auto data = reinterpret_cast<Bytes>(bytes_.constData());
    const qsizetype size = bytes_.size();
    qsizetype at = 0; // in bytes_, whose every line ends with CR LF
    const auto skipEmptyLines = [&] {
        while (at < size && endsAt(data + at))
            at += 2;
    };
    qsizetype read = 0;
    while (read < list.size()) {
        qsizetype end = list.indexOf(u"\r\n", read);
        if (end < 0)
            end = list.size();
        const qsizetype length = end - read;
        if (length > 0) {
            skipEmptyLines();
            if (at + length + 2 > size || !endsAt(data + at + length))
                return false;
            for (qsizetype i = 0; i < length; ++i)
                if (list[read + i].unicode() != chars[data[at + i]])
                    return false;
            at += length + 2;
        }
        read = end + 2;
    }
    skipEmptyLines();
    return at == size;
}

// --- WordListModel --------------------------------------------------------------

void WordListModel::setWords(WordList words)
{
    replaceEntries([&] { words_ = std::move(words); });
}

void WordListModel::addWord(const QByteArray& word)
{
    const qsizetype place = words_.placeFor(word);
    insertEntry(place, store::decode(word), [&] { words_.insert(place, word); });
}

void WordListModel::removeWord(const QByteArray& word)
{
    const std::vector<qsizetype> places = words_.placesOf(word);
    for (auto place = places.rbegin(); place != places.rend(); ++place)
        removeEntry(*place, [&] { words_.erase(*place); });
    words_.compact();
}

QStringView WordListModel::entryView(qsizetype entry, QString& scratch) const
{
    const std::array<char16_t, 256>& chars = characters();
    const QByteArrayView word = words_.wordAt(entry);
    scratch.resize(word.size());
    char16_t* out = reinterpret_cast<char16_t*>(scratch.data());
    for (qsizetype i = 0; i < word.size(); ++i)
        out[i] = chars[quint8(word[i])];
    return scratch;
}
