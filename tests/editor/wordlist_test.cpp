// The word filter's compact list: the file's non-empty lines in the list box
// order (letter case aside, words equal but for case in file order, every
// byte of the code page), also when the sort is shared over threads; and the
// model's rows after one word is added or removed, with a search showing or
// not, against the list made afresh from the file it stands for.
#include "editor/wordlist.h"
#include "rules/filterwords.h"
#include "store/codepage.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QStringList listed(const WordList& list)
{
    QStringList words;
    for (qsizetype place = 0; place < list.size(); ++place)
        words << store::decode(list.wordAt(place).toByteArray());
    return words;
}

QStringList rows(const QAbstractItemModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data().toString();
    return texts;
}

// The list box order of a file's words, as a sorted list box shows them.
QStringList listBoxOrder(const QByteArray& file)
{
    QStringList words = filterwords::words(store::decode(file));
    std::stable_sort(words.begin(), words.end(), ui::listBoxLess);
    return words;
}

QByteArray randomWords(int count, quint32 seed, bool sharedHeads)
{
    QRandomGenerator random(seed);
    QByteArray file;
    for (int i = 0; i < count; ++i) {
        // Long shared beginnings make the sort look past its first eight
        // characters.
        if (sharedHeads && i % 3)
            file += i % 2 ? "prefix_a" : "PREFIX_A";
        for (int c = 0, n = random.bounded(1, 12); c < n; ++c) {
            const int byte =
                random.bounded(3) ? random.bounded(0x41, 0x7B) : random.bounded(0x80, 0x100);
            file += char(byte);
        }
        file += i % 50 == 0 ? "\r\n\r\n" : "\r\n";
    }
    return file;
}

TEST(WordList, SplitsAtCrLfOnlyAndKeepsNoEmptyLine)
{
    struct Case {
        QByteArray file;
        QStringList words; // in the list's order
    };
    const Case cases[] = {
        {"", {}},
        {"\r\n\r\n\r\n", {}},
        {"b\r\n\r\na", {"a", "b"}},
        {"\r\nb\r\na\r\n", {"a", "b"}},
        {"x\ry\r\nx\ny\r\n", {"x\ny", "x\ry"}},
        {"\r\r\n\n\r\n", {"\n", "\r"}},
        {"a\r", {"a\r"}},
        {" ass \r\nass\r\n", {" ass ", "ass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const WordList list = WordList::fromFile(c.file);
        EXPECT_EQ(listed(list), c.words);
        EXPECT_TRUE(list.holdsLinesOf(store::decode(c.file)));
    }
}

TEST(WordList, OrdersAsTheListBoxDoesForEveryByteOfTheCodePage)
{
    QByteArray file = "bob\r\nBob\r\nBOB\r\nalice\r\n\xC4rger\r\narger\r\nstra\xDF"
                      "e\r\nSTRASSE\r\nStrasse\r\n10\r\n2\r\nabcdefghij\r\nabcdefghiJ\r\n"
                      "abcdefghI\r\n\x8A"
                      "a\r\n\x9A"
                      "A\r\n\xB5\r\n\x80\r\n";
    // Every byte but CR and LF, alone and before a letter.
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n')
            file += QByteArray(1, char(byte)) + "\r\n" + QByteArray(1, char(byte)) + "x\r\n";
    file += randomWords(2000, 7, true);
    EXPECT_EQ(listed(WordList::fromFile(file)), listBoxOrder(file));
}

TEST(WordList, ALongListSortedOnSeveralThreadsKeepsTheSameOrder)
{
    // Several hundred kilobytes: the sort is shared and its runs merged.
    const QByteArray file = randomWords(150000, 11, true);
    ASSERT_GT(file.size(), 1024 * 1024);
    const WordList list = WordList::fromFile(file);
    EXPECT_EQ(listed(list), listBoxOrder(file));
    EXPECT_TRUE(list.holdsLinesOf(store::decode(file)));
}

TEST(WordList, HoldsTheLinesOfTheFileItWasMadeFromOnly)
{
    const WordList list = WordList::fromFile("foo\r\nbar\r\n");
    const std::pair<QString, bool> cases[] = {
        {"foo\r\nbar\r\n", true},  {"\r\nfoo\r\n\r\nbar", true},
        {"bar\r\nfoo\r\n", false}, {"foo\r\nbar\r\nb\r\n", false},
        {"foo\r\n", false},        {"foo\r\nbaz\r\n", false},
        {"foo\r\nbar\n", false},   {"", false},
    };
    for (const auto& [text, holds] : cases)
        EXPECT_EQ(list.holdsLinesOf(text), holds) << text.toStdString();
    EXPECT_TRUE(WordList().holdsLinesOf(QString("\r\n")));
}

// After each add or remove, the rows are those of the list made afresh
// from the text the file then holds, searched or not.
TEST(WordListModel, AddsAndRemovesOneWordAsARefillWouldShowIt)
{
    struct Step {
        const char* add;    // or
        const char* remove; // every line equal to it
    };
    const Step steps[] = {
        {"ass", nullptr},    {"crud", nullptr},      {"ASS", nullptr}, {"ass", nullptr},
        {nullptr, "ass"},    {"\xE9t\xE9", nullptr}, {"a", nullptr},   {nullptr, "grass"},
        {nullptr, "absent"}, {nullptr, "ASS"},       {"zz", nullptr},  {nullptr, "a"},
        {nullptr, "Ass"},    {nullptr, "\xE9t\xE9"},
    };
    for (const char* search : {"", "as", "\xC9"}) {
        SCOPED_TRACE(search);
        QString text = "Ass\r\ngrass\r\n\r\nheck\r\nass\r\n";
        WordListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setWords(WordList::fromFile(store::encode(text)));
        const QString searched = store::decode(search);
        model.setSearch(searched);
        for (const Step& step : steps) {
            if (step.add) {
                SCOPED_TRACE(step.add);
                text = filterwords::normalizeWordList(text) + store::decode(step.add) + "\r\n";
                model.addWord(step.add);
            } else {
                SCOPED_TRACE(step.remove);
                text = filterwords::withoutLine(filterwords::normalizeWordList(text),
                                                store::decode(step.remove));
                model.removeWord(step.remove);
            }
            QStringList expected = listBoxOrder(store::encode(text));
            if (!searched.isEmpty())
                expected = expected.filter(searched, Qt::CaseInsensitive);
            EXPECT_EQ(rows(model), expected);
            EXPECT_TRUE(model.words().holdsLinesOf(text));
        }
        model.setSearch({});
        EXPECT_EQ(rows(model), listBoxOrder(store::encode(text)));
    }
}

TEST(WordListModel, TheViewShowsTheChangedListFromItsStartWithNothingSelected)
{
    ui::EntryListView view;
    auto* model = new WordListModel(&view);
    view.setEntryModel(model);
    EXPECT_EQ(view.entries(), model);
    model->setWords(WordList::fromFile("ass\r\nbobba\r\ndarn\r\ngrass\r\nheck\r\npoop\r\n"));
    for (const char* word : {"crud", "darn", "bobba", "zed"}) {
        view.setCurrentRow(2);
        ASSERT_FALSE(view.selectedText().isEmpty());
        if (model->words().placesOf(word).empty())
            model->addWord(word);
        else
            model->removeWord(word);
        view.showFromStart();
        EXPECT_FALSE(view.currentIndex().isValid()) << word;
        EXPECT_TRUE(view.selectedText().isEmpty()) << word;
    }
    EXPECT_EQ(rows(*model), (QStringList{"ass", "crud", "grass", "heck", "poop", "zed"}));
}

} // namespace
