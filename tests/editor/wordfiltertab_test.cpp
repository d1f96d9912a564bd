// The word filter panel against small fixture trees: the list as the file
// holds it, adding and removing words, and the replacement text.
#include "editor/wordfiltertab.h"
#include "rules/filterwords.h"
#include "support/drive.h"
#include "support/find.h"
#include "support/tree.h"
#include "ui/clickable.h"
#include "ui/dialogs.h"
#include "ui/entrylist.h"
#include "ui/twips.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the word filter panel with mouse clicks, key presses and answered input boxes, then
// compares the words shown, the dialogs raised and the exact bytes left on disk. A test writes its
// files first, calls open() to build and load the panel, and then acts through add(), select() and
// remove(). An add or a remove works from the file as it stands at that moment, not from the rows
// shown. The last two tests stand apart: one loads 100,000 words into a panel of its own, the
// other calls the normalization directly, and its cases explain the empty lines expected in the
// files of the other tests.
const char* const kList = "configuration/bobbafilter.ini";

// GoogleTest builds a new fixture object for each test, so the tree, the panel and the activation
// count start afresh every time.
class FilterTabTest : public ::testing::Test {
protected:
    // Writes the settings but neither a word list nor a locale.ini. A test that adds neither sees
    // a missing list, and captions and messages that show their own keys, such as
    // "word_inacceptable".
    void SetUp() override
    {
        QCoreApplication::setApplicationName("Editor");
        tree.write("configuration/settings.ini", "[config]\r\nreplacement=bobba\r\n");
    }

    // Builds a new panel and destroys the one before it, so a second call in a test reads the
    // files again. Write the files a test needs before calling it.
    WordFilterTab& open()
    {
        TabContext context{tree.programFolder(), tree.databasePath(), tree.settingsPath(),
                           [this] { ++activations; }};
        tab = std::make_unique<WordFilterTab>(context);
        tab->show();
        tab->load();
        return *tab;
    }

    // Looks in the current panel. A pointer taken before another open() belongs to the panel which
    // that call destroys, so fetch it again.
    template <typename T> T* control(const char* name)
    {
        return find<T>(tab, QString::fromLatin1(name));
    }

    ui::EntryListView* list() { return control<ui::EntryListView>("filterList1"); }

    // Reads the rows through the view, so a search in force narrows the result. Compare the file's
    // bytes to check words the search hides.
    QStringList listed()
    {
        QStringList words;
        for (int i = 0; i < list()->count(); ++i)
            words << list()->textAt(i);
        return words;
    }

    // Adds through the picture or its caption, answering the input box.
    ui::DialogRecorder::Box add(const QString& typed, const char* through = "filterImage1")
    {
        ui::DialogRecorder boxes;
        // The answer must be queued before the click, because the panel asks for the word while
        // the click is being handled.
        boxes.inputs.push_back(typed);
        QTest::mouseClick(control<QWidget>(through), Qt::LeftButton);
        EXPECT_GE(boxes.boxes.size(), 1u);
        lastBoxes = boxes.boxes;
        // The last box tells the outcome: the input box itself when the word was taken, or the
        // message that followed it when the add was refused or failed.
        return boxes.boxes.back();
    }

    void select(const QString& word)
    {
        const int row = list()->entries()->rowOf(word);
        ASSERT_GE(row, 0) << word.toStdString();
        // Scroll first: the row's rectangle depends on the scroll position, and a click outside
        // the viewport would miss the row.
        list()->scrollTo(list()->entries()->index(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->rowRect(row).center());
        ASSERT_EQ(list()->selectedText(), word);
    }

    void remove(const char* through = "filterImage2")
    {
        QTest::mouseClick(control<QWidget>(through), Qt::LeftButton);
    }

    // Declared before the panel, so it is destroyed after it and the files outlast the panel that
    // uses them.
    FixtureTree tree;
    std::unique_ptr<WordFilterTab> tab;
    // The boxes of the latest add(), copied out because the recorder ends with that call.
    std::vector<ui::DialogRecorder::Box> lastBoxes;
    int activations = 0;
};

TEST_F(FilterTabTest, EnteringListsTheWordsSortedAndShowsTheReplacement)
{
    // The empty line gives no entry, the blanks around "ass" stay, and the lone \n inside
    // "Bob\nby" does not split the word, as lines end at \r\n. "_x" before "Apple" fits a
    // comparison in lower case: '_' is 0x5F and 'a' is 0x61, while a capital 'A', 0x41, would come
    // first.
    tree.write(kList, "zebra\r\n\r\nApple\r\n ass \r\nbanana\r\n_x\r\napple\r\nBob\nby\r\n");
    tree.write("configuration/locale.ini",
               "[locale]\r\nfilterLabel1=Add\r\nfilterCommand1=Save it\r\n");
    open();
    EXPECT_EQ(activations, 1);
    // Case-blind order; words equal but for case keep the file's order.
    EXPECT_EQ(listed(),
              (QStringList{" ass ", "_x", "Apple", "apple", "banana", "Bob\nby", "zebra"}));
    EXPECT_EQ(control<QLabel>("filterLabel1")->text(), "Add");
    // The locale file has no entry for this label, so its key stands in as the caption.
    EXPECT_EQ(control<QLabel>("filterLabel2")->text(), "filterLabel2");
    EXPECT_EQ(control<QPushButton>("filterCommand1")->text(), "Save it");
    EXPECT_EQ(control<QLineEdit>("filterText1")->text(), "bobba");
    // Loading the replacement into the box does not count as an edit, so there is nothing to save
    // yet.
    EXPECT_FALSE(control<QPushButton>("filterCommand1")->isEnabled());
    for (const char* name : {"filterImage1", "filterLabel1", "filterImage2", "filterLabel2"})
        EXPECT_EQ(control<QWidget>(name)->cursor().shape(), Qt::PointingHandCursor) << name;
    EXPECT_FALSE(control<QLabel>("filterImage3")->pixmap().isNull());
}

TEST_F(FilterTabTest, AMissingOrEmptyListShowsNoWord)
{
    open();
    EXPECT_TRUE(listed().isEmpty());
    tree.write(kList, "");
    open();
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(FilterTabTest, AddingStoresTheWordInLowerCaseAndRefusesItInAnyCaseAfterwards)
{
    tree.write(kList, "bar\r\n");
    tree.write("configuration/locale.ini",
               "[locale]\r\nenter_bobba_word=Word?\r\ntitle_bobba_word_win=New word\r\n"
               "word_already_on_list_msg=Already there.\r\n");
    open();
    ui::DialogRecorder::Box asked = add("Foo");
    EXPECT_TRUE(asked.isInput);
    EXPECT_EQ(asked.text, "Word?");
    EXPECT_EQ(asked.title, "New word");
    // A word that is taken raises no message after the input box.
    EXPECT_EQ(lastBoxes.size(), 1u);
    // The line end the file ended with leaves an empty line before the word.
    EXPECT_EQ(tree.read(kList), "bar\r\n\r\nfoo\r\n");
    EXPECT_EQ(listed(), (QStringList{"bar", "foo"}));

    ui::DialogRecorder::Box refused = add("FOO", "filterLabel1");
    EXPECT_EQ(refused.text, "Already there.");
    EXPECT_EQ(refused.title, "Server");
    EXPECT_EQ(refused.icon, ui::Icon::Critical);
    EXPECT_EQ(tree.read(kList), "bar\r\n\r\nfoo\r\n");

    // The next add collapses the empty line.
    add("baz");
    EXPECT_EQ(tree.read(kList), "bar\r\nfoo\r\n\r\nbaz\r\n");
}

TEST_F(FilterTabTest, RefusalsOfAnAdd)
{
    struct Case {
        QByteArray file;
        QString typed;
        QString message;
    };
    // No locale.ini is written here, so the expected messages are the bare keys. The list is
    // checked before the length: an empty word matches the empty piece after the last \r\n of
    // "foo\r\nbar\r\n" and is "already on list", but without that line end it is merely too short.
    const Case cases[] = {
        {"foo\r\nbar\r\n", "foo", "word_already_on_list_msg"}, // the first line
        {"foo\r\nbar\r\n", "BAR", "word_already_on_list_msg"},
        {"foo\r\nbar\r\n", "x", "word_inacceptable"},
        // Cancel gives an empty word: the list's last line end makes it an empty line.
        {"foo\r\nbar\r\n", "", "word_already_on_list_msg"},
        {"foo\r\nbar", "", "word_inacceptable"},
        {"foo\r\nbar", "b", "word_inacceptable"},
    };
    for (const Case& c : cases) {
        tree.write(kList, c.file);
        open();
        ui::DialogRecorder::Box box = add(c.typed);
        EXPECT_EQ(box.text, c.message) << c.typed.toStdString();
        EXPECT_EQ(box.title, "Server");
        EXPECT_EQ(box.icon, ui::Icon::Critical);
        // A refused add leaves the file as it was, without even normalizing its line ends.
        EXPECT_EQ(tree.read(kList), c.file) << c.typed.toStdString();
    }
}

TEST_F(FilterTabTest, AWordHeldInAnotherCaseDoesNotBlockItsLowerCase)
{
    tree.write(kList, "Foo\r\n");
    open();
    // The typed word is lowered, but the lines of the file are compared as they stand, so "foo"
    // does not match "Foo". A capitalised line therefore blocks no add.
    add("foo");
    EXPECT_EQ(tree.read(kList), "Foo\r\n\r\nfoo\r\n");
    EXPECT_EQ(listed(), (QStringList{"Foo", "foo"}));
}

TEST_F(FilterTabTest, AWordIsTakenWithItsBlanks)
{
    tree.write(kList, "foo\r\n");
    open();
    add(" Two Words ");
    EXPECT_EQ(tree.read(kList), "foo\r\n\r\n two words \r\n");
}

TEST_F(FilterTabTest, APastedLineBreakInAWordCannotAddLinesOfItsOwn)
{
    struct Case {
        QString typed;
        QByteArray file; // after the add
        QString message; // the refusal, if any
    };
    // A run of line breaks becomes one blank, so "a\r\n\r\nb\nc" gives "a b c". "FOO\r\n" becomes
    // "foo " with its blank, which differs from the listed "foo" and is taken.
    const Case cases[] = {
        // One word with blanks, never one line per piece.
        {"Two\r\nWords", "foo\r\n\r\ntwo words\r\n", {}},
        {"a\r\n\r\nb\nc", "foo\r\n\r\na b c\r\n", {}},
        // Never two one-letter words, which an add refuses, nor a second
        // line of a word already listed.
        {"x\r\ny", "foo\r\n\r\nx y\r\n", {}},
        {"bar\r\nfoo", "foo\r\n\r\nbar foo\r\n", {}},
        // The blank stands where the line break stood.
        {"FOO\r\n", "foo\r\n\r\nfoo \r\n", {}},
        // A word that is only a line break is one blank: refused as too short.
        {"\r\n", "foo\r\n", "word_inacceptable"},
    };
    for (const Case& c : cases) {
        tree.write(kList, "foo\r\n");
        open();
        ui::DialogRecorder::Box box = add(c.typed);
        EXPECT_EQ(tree.read(kList), c.file) << c.typed.toStdString();
        // With no refusal, the returned box is the input box itself, so the number of boxes is
        // checked instead of a text.
        if (c.message.isEmpty()) {
            EXPECT_EQ(lastBoxes.size(), 1u) << c.typed.toStdString();
        } else {
            EXPECT_EQ(box.text, c.message) << c.typed.toStdString();
        }
    }
}

TEST_F(FilterTabTest, AddingToAnEmptyListFile)
{
    tree.write(kList, "");
    open();
    add("foo");
    // The empty file normalizes to a single line end, and the word goes after it. The empty first
    // line is not listed.
    EXPECT_EQ(tree.read(kList), "\r\nfoo\r\n");
    EXPECT_EQ(listed(), QStringList{"foo"});
}

TEST_F(FilterTabTest, RemovingTakesWholeEqualLinesOnly)
{
    // Both "ass" lines go. "Ass" differs in case, while "grass" and "assassin" merely contain the
    // word. The empty line in the middle collapses on the way.
    tree.write(kList, "ass\r\ngrass\r\nAss\r\nassassin\r\n\r\nass\r\n");
    open();
    select("ass");
    remove();
    // The line end the normalization always appends stays as an empty line.
    EXPECT_EQ(tree.read(kList), "grass\r\nAss\r\nassassin\r\n\r\n");
    EXPECT_EQ(listed(), (QStringList{"Ass", "assassin", "grass"}));
}

TEST_F(FilterTabTest, RemovingTheOnlyWordLeavesOneLineEnd)
{
    tree.write(kList, "foo\r\n");
    open();
    select("foo");
    remove("filterLabel2");
    // Taking "foo" out leaves an empty text, which normalizes to one line end and not to an empty
    // file.
    EXPECT_EQ(tree.read(kList), "\r\n");
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(FilterTabTest, AWordWithBlanksAroundItIsListedAndRemovedAsItStands)
{
    tree.write(kList, " foo \r\nfoo\r\n");
    open();
    EXPECT_EQ(listed(), (QStringList{" foo ", "foo"}));
    select(" foo ");
    remove();
    // The comparison includes the blanks, so the plain "foo" stays.
    EXPECT_EQ(tree.read(kList), "foo\r\n\r\n");
    EXPECT_EQ(listed(), QStringList{"foo"});
}

TEST_F(FilterTabTest, RemovingWithNothingSelectedChangesNothing)
{
    // The empty line in the middle is deliberate input: a rewrite would collapse it, so the equal
    // snapshots show that the file was not written at all.
    tree.write(kList, "foo\r\n\r\nbar\r\n");
    open();
    auto before = tree.snapshot();
    ui::DialogRecorder boxes;
    remove();
    EXPECT_EQ(tree.snapshot(), before);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FilterTabTest, AMissingListFileIsReportedAndNotCreated)
{
    open();
    auto before = tree.snapshot();
    {
        ui::DialogRecorder boxes;
        boxes.inputs.push_back("foo");
        QTest::mouseClick(control<QWidget>("filterImage1"), Qt::LeftButton);
        // One box, and not an input box: the missing file is reported before a word is asked for,
        // and the queued answer goes unused.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_FALSE(boxes.boxes[0].isInput);
        EXPECT_EQ(boxes.boxes[0].title, "Server");
        EXPECT_EQ(boxes.boxes[0].icon, ui::Icon::Critical);
        EXPECT_TRUE(boxes.boxes[0].text.contains("bobbafilter.ini"));
    }
    // The file goes while the list still shows it.
    tree.write(kList, "foo\r\n");
    open();
    QFile::remove(tree.hostPath(kList));
    // The selection still works after the file is gone, because the rows were filled by open().
    // The file is missed when remove() goes to read it.
    select("foo");
    before = tree.snapshot();
    ui::DialogRecorder boxes;
    remove();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, ui::Icon::Critical);
    EXPECT_EQ(tree.snapshot(), before);
}

TEST_F(FilterTabTest, AFailedWriteIsReportedAndTheListShowsTheFile)
{
    tree.write(kList, "foo\r\n");
    tree.makeReadOnly(kList);
    open();
    add("bar");
    // The input box comes first and the error second: the word was accepted and then the write
    // failed.
    ASSERT_EQ(lastBoxes.size(), 2u);
    EXPECT_EQ(lastBoxes[1].title, "Server");
    EXPECT_EQ(lastBoxes[1].icon, ui::Icon::Critical);
    EXPECT_EQ(tree.read(kList), "foo\r\n");
    EXPECT_EQ(listed(), QStringList{"foo"});
}

TEST_F(FilterTabTest, TheReplacementIsSavedAsTypedAndItsButtonFollowsTheEdits)
{
    open();
    auto* text = control<QLineEdit>("filterText1");
    auto* button = control<QPushButton>("filterCommand1");
    text->selectAll();
    QTest::keyClick(text, Qt::Key_Delete);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isEnabled());
    // An empty replacement keeps its key with nothing after the equals sign.
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[config]\r\nreplacement=\r\n");

    QTest::keyClicks(text, "*censored*");
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(tree.read("configuration/settings.ini"), "[config]\r\nreplacement=*censored*\r\n");
}

TEST_F(FilterTabTest, APastedLineBreakInTheReplacementCannotAddLinesToTheFile)
{
    // A section follows the replacement, so a pasted line that got through as a line of its own
    // would show in the bytes compared at the end.
    tree.write("configuration/settings.ini",
               "[config]\r\nreplacement=bobba\r\n[server]\r\nport=1\r\n");
    open();
    auto* text = control<QLineEdit>("filterText1");
    text->clear();
    QGuiApplication::clipboard()->setText("***\r\n[server]\r\nport=2\n\nend");
    text->paste();
    EXPECT_EQ(text->text(), "*** [server] port=2 end");
    QTest::mouseClick(control<QPushButton>("filterCommand1"), Qt::LeftButton);
    EXPECT_EQ(tree.read("configuration/settings.ini"),
              "[config]\r\nreplacement=*** [server] port=2 end\r\n[server]\r\nport=1\r\n");
}

TEST_F(FilterTabTest, ALongReplacementIsSavedWhole)
{
    // QLineEdit holds 32767 characters by default, so 40000 would be cut short unless the panel
    // raises the limit.
    const QByteArray replacement(40000, 'r');
    tree.write("configuration/settings.ini", "[config]\r\nreplacement=" + replacement + "\r\n");
    open();
    EXPECT_EQ(control<QLineEdit>("filterText1")->text().size(), replacement.size());
    // Moves the cursor behind the last character, so the "!" is appended.
    QTest::keyClick(control<QLineEdit>("filterText1"), Qt::Key_End);
    QTest::keyClicks(control<QLineEdit>("filterText1"), "!");
    QTest::mouseClick(control<QPushButton>("filterCommand1"), Qt::LeftButton);
    EXPECT_EQ(tree.read("configuration/settings.ini"),
              "[config]\r\nreplacement=" + replacement + "!\r\n");
}

TEST_F(FilterTabTest, TheSearchShowsTheWordsHoldingItsTextAndClearingShowsThemAll)
{
    tree.write(kList, "grass\r\nheck\r\nAss\r\nbobba\r\nPASS\r\n");
    open();
    auto* search = control<ui::SearchBox>("filterSearch");
    QTest::keyClicks(search, "aS");
    EXPECT_EQ(listed(), (QStringList{"Ass", "grass", "PASS"}));

    // An add or a remove changes the rows the search shows, and the file as
    // always.
    add("Sassy");
    // "darn" does not contain "as", so the search hides it, yet it is written to the file like the
    // other word.
    add("darn");
    EXPECT_EQ(listed(), (QStringList{"Ass", "grass", "PASS", "sassy"}));
    select("grass");
    remove();
    EXPECT_EQ(listed(), (QStringList{"Ass", "PASS", "sassy"}));
    // The first add left an empty line before "sassy" and the second one before "darn". Each later
    // write collapsed what stood there, and the final line end comes from the remove.
    EXPECT_EQ(tree.read(kList), "heck\r\nAss\r\nbobba\r\nPASS\r\nsassy\r\ndarn\r\n\r\n");

    // A reload still applies the search; emptied, it shows every word.
    tab->load();
    EXPECT_EQ(listed(), (QStringList{"Ass", "PASS", "sassy"}));
    search->clear();
    EXPECT_EQ(listed(), (QStringList{"Ass", "bobba", "darn", "heck", "PASS", "sassy"}));
}

TEST_F(FilterTabTest, AfterAnAddOrARemoveTheListShowsTheFileAsWrittenFromItsStart)
{
    tree.write(kList, "bar\r\nfoo\r\n");
    open();
    select("foo");
    add("baz");
    EXPECT_EQ(listed(), (QStringList{"bar", "baz", "foo"}));
    // The refill drops both the current row and the selection, so a remove straight after an add
    // has no word to act on.
    EXPECT_FALSE(list()->currentIndex().isValid());
    EXPECT_TRUE(list()->selectedText().isEmpty());

    // Another program changed the file since the list was filled: the list
    // shows what the add or the remove wrote, not what it showed before.
    tree.write(kList, "qux\r\nbar\r\n");
    add("zip");
    EXPECT_EQ(tree.read(kList), "qux\r\nbar\r\n\r\nzip\r\n");
    EXPECT_EQ(listed(), (QStringList{"bar", "qux", "zip"}));
    tree.write(kList, "one\r\nbar\r\ntwo\r\n");
    // "bar" is both among the rows shown and in the file just rewritten; the selection needs the
    // first, the removal the second.
    select("bar");
    remove();
    EXPECT_EQ(tree.read(kList), "one\r\ntwo\r\n\r\n");
    EXPECT_EQ(listed(), (QStringList{"one", "two"}));
}

TEST_F(FilterTabTest, EveryControlStandsWhereDeclaredAndTheSearchBoxHidesNone)
{
    open();
    const QRect search = control<QWidget>("filterSearch")->geometry();
    for (const ui::Declared& row : WordFilterTab::declaration()) {
        SCOPED_TRACE(row.name);
        QWidget* widget = control<QWidget>(row.name);
        ASSERT_NE(widget, nullptr);
        const QRect declared = ui::twipsRect(row.at.left, row.at.top, row.at.width, row.at.height);
        // The centred captions size themselves to their text.
        if (QString(row.name).startsWith("filterLabel"))
            EXPECT_EQ(widget->y(), declared.top());
        else
            EXPECT_EQ(widget->geometry(), declared);
        if (QString(row.name) != "filterSearch") {
            EXPECT_FALSE(widget->geometry().intersects(search));
        }
    }
}

TEST_F(FilterTabTest, AHundredThousandWordsLoadWhileOtherActionsWait)
{
    constexpr int kWords = 100000;
    QByteArray words;
    for (int i = kWords - 1; i >= 0; --i)
        words += (i % 2 ? "Word" : "word") + QByteArray::number(i).rightJustified(6, '0') + "\r\n";
    tree.write(kList, words);
    TabContext context{tree.programFolder(), tree.databasePath(), tree.settingsPath(), [] {}};
    WordFilterTab panel(context);
    panel.show();

    // The timer and the queued call fall due while the load runs; they wait
    // until it has ended, then come.
    const EventsMeanwhile events(&panel);
    panel.load();
    events.expectHeldUntilNowThenCome();
    auto* shown = find<ui::EntryListView>(panel, "filterList1");
    ASSERT_EQ(shown->count(), kWords);
    EXPECT_EQ(shown->textAt(0), "word000000");
    EXPECT_EQ(shown->textAt(1), "Word000001");
    EXPECT_EQ(shown->textAt(kWords - 1), "Word099999");
}

TEST(FilterWords, WordListNormalization)
{
    // Leading line ends go, runs between words shrink, and one line end is appended. The limit at
    // 8 and 9 fits three passes that each turn a pair of line ends into one: 8 become 4, 2, 1,
    // while 9 become 5, 3, 2 and leave one empty line.
    const std::pair<QString, QString> cases[] = {
        {"", "\r\n"},
        {"a", "a\r\n"},
        {"a\r\n", "a\r\n\r\n"},
        {"\r\na\r\n", "a\r\n\r\n"},
        {"a\r\n\r\nb\r\n", "a\r\nb\r\n\r\n"},
        {"a" + QString("\r\n").repeated(8) + "b", "a\r\nb\r\n"},
        {"a" + QString("\r\n").repeated(9) + "b", "a\r\n\r\nb\r\n"},
        {"a\nb", "a\nb\r\n"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(filterwords::normalizeWordList(in), out) << in.toStdString();
}

} // namespace
