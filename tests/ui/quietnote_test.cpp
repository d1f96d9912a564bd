// The quiet note that says what was saved and when, over the foot of the
// window, gone after its time; and the note of a file that cannot be written.
#include "ui/quietnote.h"

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(QuietNote, SaysWhatWasSavedAndWhen)
{
    const QTime at(11, 32);
    EXPECT_EQ(ui::savedNote({"configuration\\settings.ini"}, at),
              "Saved configuration/settings.ini at 11:32");
    EXPECT_EQ(ui::savedNote({"a.txt", "b.txt", "c.txt", "d.txt"}, at),
              "Saved a.txt, b.txt and 2 more at 11:32");
}

TEST(QuietNote, ShowsOverTheFootOfTheWindowAndGoes)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    ui::showQuietNote(&window, "Saved configuration/settings.ini at 11:32", 100);
    auto* note = window.findChild<QLabel*>("quietNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_GT(note->y(), window.height() / 2);
    ui::showQuietNote(&window, "Saved again", 100); // the same note, not a second one
    EXPECT_EQ(window.findChildren<QLabel*>("quietNote").size(), 1);
    QTest::qWait(250);
    EXPECT_FALSE(note->isVisible());
}

TEST(QuietNote, SaysWhyAFileCannotBeWritten)
{
    EXPECT_EQ(ui::unwritableNote("configuration\\settings.ini", "The file is read-only."),
              "configuration/settings.ini is read-only: saves will fail");
    EXPECT_EQ(ui::unwritableNote("configuration\\settings.ini", "No space left on device"),
              "configuration/settings.ini could not be written (No space left on device): "
              "saves will fail");
    // A reason told as a sentence loses its full stop inside the brackets.
    EXPECT_EQ(ui::unwritableNote("configuration\\settings.ini", "Its folder does not exist."),
              "configuration/settings.ini could not be written (Its folder does not exist): "
              "saves will fail");
}

TEST(QuietNote, ATextWiderThanTheWindowWrapsInsideIt)
{
    QWidget window;
    window.resize(200, 300);
    window.show();
    const QString text = "configuration/settings.ini could not be written (Another program kept "
                         "changing the file while it was saved): saves will fail";
    ui::showQuietNote(&window, text, 1000);
    auto* note = window.findChild<QLabel*>("quietNote");
    ASSERT_NE(note, nullptr);
    EXPECT_GE(note->x(), 0);
    EXPECT_LE(note->x() + note->width(), window.width());
    EXPECT_LE(note->y() + note->height(), window.height());
    EXPECT_GE(note->height(), 2 * note->fontMetrics().height()); // more than one line
    // A short text afterwards is one line again, no wider than it needs.
    ui::showQuietNote(&window, "Saved a.txt at 11:32", 1000);
    EXPECT_LT(note->width(), window.width() - 16);
    EXPECT_LT(note->height(), 2 * note->fontMetrics().height());
}

} // namespace
