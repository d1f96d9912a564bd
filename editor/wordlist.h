#pragma once
// The word filter's list, kept compactly for lists of millions of words:
// the file's bytes as read (code page text, every line ended by CR LF), in
// one buffer; and where each word (each non-empty line) starts, in the
// list's order (case-blind, as a sorted list box shows them, words equal
// but for letter case in file order). A 100 MB list takes about its own
// size and four bytes a word: no text and no widget item per word.
#include "ui/entrylist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

class WordList {
public:
    WordList() = default;

    // The non-empty lines of a word list file (cut at CR LF only), sorted.
    // A long list is split and sorted on several threads.
    static WordList fromFile(QByteArray file);
    // The words of the list file at a data path, read as the store reads
    // every file; none when it is missing, empty or unreadable.
    static WordList read(const QString& path);

    qsizetype size() const;
    // The word at a place of the list's order.
    QByteArrayView wordAt(qsizetype place) const;

    // The place a word added at the end of the file takes: after every word
    // equal to it with letter case aside.
    qsizetype placeFor(QByteArrayView word) const;
    // Adds the word as the file's last line, at placeFor(word).
    void insert(qsizetype place, QByteArrayView word);
    // The places of the words that equal word exactly, in the list's order.
    std::vector<qsizetype> placesOf(QByteArrayView word) const;
    // Takes the word at a place out of the list; its bytes go at compact().
    void erase(qsizetype place);
    void compact();

    // True when the words, in file order, are the non-empty lines of list
    // (a word list as text, decoded from the code page).
    bool holdsLinesOf(QStringView list) const;

private:
    // Where each word starts: four bytes a word while the buffer is below
    // 4 GiB, eight beyond.
    class Starts {
    public:
        qsizetype size() const;
        qsizetype operator[](qsizetype place) const;
        void insert(qsizetype place, qsizetype start);
        void erase(qsizetype place);
        template <class Change> void changeEach(const Change& change);

        std::vector<quint32> narrow;
        std::vector<quint64> wide;
        bool isWide = false;
    };

    QByteArray bytes_;            // the file's lines, each ended by CR LF
    Starts starts_;               // in the list's order
    std::vector<qsizetype> gone_; // starts of erased words, until compact()
};

// The word list's rows for the list view: the words decoded as they are
// shown, searched as every long list is.
class WordListModel : public ui::EntryListModel {
public:
    using ui::EntryListModel::EntryListModel;

    // Every word anew; no search is kept.
    void setWords(WordList words);
    const WordList& words() const { return words_; }
    // A word added as the file's last line: its row comes in its place.
    void addWord(const QByteArray& word);
    // Every word that equals word exactly goes, with its row.
    void removeWord(const QByteArray& word);

    qsizetype entryCount() const override { return words_.size(); }

protected:
    QStringView entryView(qsizetype entry, QString& scratch) const override;

private:
    WordList words_;
};
